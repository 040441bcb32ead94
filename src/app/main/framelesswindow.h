// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// A top-level window without a window-manager frame that draws its own caption (CaptionBar) and a
// thin sizing frame: moving and resizing through the window manager, the resize cursors, the
// caption double click that switches between the tool and the normal caption, a minimum usable
// size, and placement on the screens. Its client area (clientArea()) is where the program's
// controls live; "outer size" is the whole window.

#include "app/main/captionbar.h"

#include <QWidget>

namespace fumikazo {

class FramelessWindow : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle { SizeToolWin, Sizeable };

    explicit FramelessWindow(QWidget* parent = nullptr);

    [[nodiscard]] BorderStyle borderStyle() const;
    [[nodiscard]] QWidget* clientArea() const { return client_; }
    [[nodiscard]] CaptionBar* captionBar() const { return caption_; }
    // The caption as shown (the window title, before any escaping for the window system).
    [[nodiscard]] QString caption() const { return caption_->title(); }
    void setCaption(const QString& caption);

    // Stay-on-top on the live window: it is not re-created, moved or activated.
    void setStaysOnTop(bool on);
    [[nodiscard]] bool staysOnTop() const;

    // A left double click on the caption or the frame, at `globalPos` in screen coordinates:
    // switches the caption style when it lies near enough to the top (switchesCaptionStyle()).
    void shutUp(QPoint globalPos);

    // Sets the smallest usable size (the caption, the frame and one line of the window's font
    // in the client area); call once the window's font is set.
    void limitToUsableSize();
    // Brings the window to a usable size on the screens, as a window system would.
    void bringOntoScreens();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void layoutChrome();

private:
    [[nodiscard]] Qt::Edges frameEdgesAt(QPoint pos) const;

    CaptionBar* caption_;
    QWidget* client_;
    Qt::Edges pressEdges_;
    QPoint pressGlobal_;
};

} // namespace fumikazo
