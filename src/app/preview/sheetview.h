// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// One manuscript sheet on screen: paintSheet() of the paper library drawn by Pango on Cairo into
// an image surface the size of the widget (in device pixels), the very drawing the PDF gets. The
// sheet that holds the end of the text carries a mark after its last character.

#include "paper/sheet.h"
#include "text/layout.h"

#include <QImage>
#include <QWidget>

namespace fumikazo {

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // What to draw: sheet `sheet` (0-based) of `layout` on paper of `paper` points. The layout
    // must outlive the view or be given again.
    void showSheet(const ManuscriptLayout* layout, qint32 sheet, const SheetStyle& style,
                   PaperSize paper);
    // The widget's size for a zoom factor, 1 being the whole sheet within `room`.
    [[nodiscard]] QSize sizeFor(QSize room, double zoom) const;
    [[nodiscard]] PaperSize paper() const { return paper_; }

    // The sheet as last drawn (device pixels), for tests and screenshots.
    [[nodiscard]] QImage image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render(QSize pixels);

    const ManuscriptLayout* layout_ = nullptr;
    qint32 sheet_ = 0;
    SheetStyle style_;
    PaperSize paper_ = paperSize(Paper::A4, true);
    QImage image_;
    bool stale_ = true;
};

} // namespace fumikazo
