// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The window's own caption bar. The window has no frame from the window manager, so it draws its
// caption itself in one of two styles: a thin tool caption with a close button only, or a normal
// caption with the window's icon and minimize, maximize and close buttons. Dragging the caption
// moves the window with the pointer; a double click is reported to the window, which
// decides what it means (the window manager never sees it, so it never maximizes the window).

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>

class QLabel;
class QToolButton;

namespace fumikazo {

// The window's frame and caption metrics, in pixels.
inline constexpr int kFrameWidth = 4;           // the sizing frame around the whole window
inline constexpr int kToolCaptionHeight = 17;   // the thin tool caption
inline constexpr int kNormalCaptionHeight = 22; // the normal caption
// The band below the window's top in which a double click switches the caption style.
inline constexpr int kCaptionSwitchBand = kNormalCaptionHeight + 2 * kFrameWidth;
// The narrowest the window can be made: the caption keeps its buttons and some of its title.
inline constexpr int kMinimumOuterWidth = 120;

// Whether a left double click at screen height `clickY` on the caption or the frame of a window
// whose outer top is `outerTop` and outer height `outerHeight` switches the caption style: only
// within kCaptionSwitchBand of the top, and only when the window is taller than that band.
[[nodiscard]] constexpr bool switchesCaptionStyle(int outerTop, int outerHeight, int clickY) {
    return clickY < outerTop + kCaptionSwitchBand && outerHeight > kCaptionSwitchBand;
}

class CaptionBar : public QWidget {
    Q_OBJECT
public:
    enum class Style { Tool, Normal };

    explicit CaptionBar(QWidget* parent);

    [[nodiscard]] Style captionStyle() const { return style_; }
    void setCaptionStyle(Style style);
    [[nodiscard]] static int heightOf(Style style);

    // The window was maximized or restored: the maximize button shows what it would do now.
    void windowStateChanged();

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);

signals:
    // A left double click anywhere on the caption, its icon included; screen coordinates.
    void doubleClicked(QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layoutButtons();
    // Background and text colour of the caption.
    [[nodiscard]] std::pair<QColor, QColor> captionColours(bool active) const;
    [[nodiscard]] QToolButton* makeButton(const QString& name, const QString& accessibleName);

    Style style_ = Style::Tool;
    QString title_;
    QLabel* icon_;
    QToolButton* minimize_;
    QToolButton* maximize_;
    QToolButton* close_;
    bool pressed_ = false;
    bool movingByHand_ = false;
    QPoint pressGlobal_;
    QPoint windowAtPress_;
};

} // namespace fumikazo
