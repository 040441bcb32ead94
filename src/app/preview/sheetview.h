// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// One manuscript sheet on screen: paintSheet() of the paper library drawn by Pango on Cairo into
// an image surface the size of the widget (in device pixels), the very drawing the PDF gets. The
// sheet that holds the end of the text carries a mark after its last character. The sheet is
// drawn again only when what it shows changed: a save that changes other sheets costs no drawing.

#include "paper/sheet.h"
#include "text/layout.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace fumikazo {

class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // What to draw: sheet `sheet` (0-based) of `layout` on paper of `paper` points. The layout
    // must outlive the view or be given again. Repaints only when the sheet would look otherwise
    // than as last shown.
    void showSheet(const ManuscriptLayout* layout, qint32 sheet, const SheetStyle& style,
                   PaperSize paper);
    // The widget's size for a zoom factor, 1 being the whole sheet within `room`.
    [[nodiscard]] QSize sizeFor(QSize room, double zoom) const;
    [[nodiscard]] PaperSize paper() const { return paper_; }

    // The sheet as last drawn (device pixels), for tests and screenshots.
    [[nodiscard]] QImage image();
    // How many times the sheet was drawn (not only shown again), for tests.
    [[nodiscard]] qint64 drawings() const { return drawings_; }

    // What a sheet shows: all that its drawing depends on.
    struct Content {
        qint32 sheet = 0;
        qint32 charsPerLine = 0;
        qint32 linesPerPage = 0;
        qint32 hangingCells = 0; // room for hanging marks: where the grid stands
        bool holdsTheEnd = false;
        QList<ManuscriptLine> lines; // of the sheet, with the text lines they come from
        QStringList textLines;
        SheetStyle style;
        PaperSize paper;
        bool operator==(const Content&) const = default;
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the sheet into the image at the size of `pixels`: whole, or only within `part`.
    void render(QSize pixels, QRect part);
    // The white paper with its grid at the size of `pixels`, drawn once for every sheet alike.
    const QImage& ground(QSize pixels);
    // The runs of text shaped so far for the style and scale of the sheet in view.
    ShapedRunCache& shapedRuns(QSize pixels);

    const ManuscriptLayout* layout_ = nullptr;
    qint32 sheet_ = 0;
    SheetStyle style_;
    PaperSize paper_ = paperSize(Paper::A4, true);
    Content shown_;
    QImage image_;
    QImage ground_;
    Content groundOf_; // what the ground was drawn for (its lines and sheet not looked at)
    std::unique_ptr<ShapedRunCache> runs_;
    std::tuple<QSize, PaperSize, SheetStyle> runsFor_; // what the runs were shaped for
    bool stale_ = true;                                // the whole sheet is to be drawn again
    QRect dirty_; // else this part of it (in the image's pixels)
    qint64 drawings_ = 0;
};

} // namespace fumikazo
