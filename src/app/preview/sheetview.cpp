// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// A manuscript sheet painted by Cairo into an image, shown in a widget: see sheetview.h.

#include "app/preview/sheetview.h"

#include <cairo.h>

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fumikazo {

namespace {

// The mark after the last character of the text: a short bar across the line, in a blue that
// no sheet uses otherwise.
void paintEndMark(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet,
                  const SheetStyle& style, const SheetGeometry& g) {
    if (layout.lines.isEmpty() || sheet != layout.sheetCount() - 1)
        return;
    const qint32 last = qint32(layout.lines.size()) - 1;
    const qint32 onSheet = last - layout.firstLineOfSheet(sheet);
    const QList<LayoutCell> cells = layout.cellsOf(last);
    const qint32 halfEnd = cells.isEmpty() ? 0 : cells.last().halfStart + cells.last().halfWidth;
    const double along = halfEnd * g.cellPitch / 2 + g.cell * 0.12;
    const double across = g.cell * 0.8;
    const double thick = std::max(g.cell * 0.12, 0.8);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.1, 0.35, 0.85);
    if (style.vertical) {
        const double middle = g.left + g.width - (onSheet + 0.5) * g.linePitch;
        cairo_rectangle(cr, middle - across / 2, g.top + along, across, thick);
    } else {
        const double middle = g.top + (onSheet + 0.5) * g.linePitch;
        cairo_rectangle(cr, g.left + along, middle - across / 2, thick, across);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

SheetView::Content contentOf(const ManuscriptLayout* layout, qint32 sheet, const SheetStyle& style,
                             PaperSize paper) {
    SheetView::Content content;
    content.sheet = sheet;
    content.style = style;
    content.paper = paper;
    if (!layout)
        return content;
    content.charsPerLine = layout->charsPerLine;
    content.linesPerPage = layout->linesPerPage;
    content.hangingCells = hangingCellsOf(*layout);
    content.holdsTheEnd = !layout->lines.isEmpty() && sheet == layout->sheetCount() - 1;
    const qint32 first = layout->firstLineOfSheet(sheet);
    content.lines = layout->lines.mid(first, layout->linesOnSheet(sheet));
    for (ManuscriptLine& line : content.lines) {
        content.textLines << layout->textLines.at(line.textLine);
        line.textLine = 0; // where its text line stands in the text does not show
    }
    return content;
}

} // namespace

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sheetView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetView::showSheet(const ManuscriptLayout* layout, qint32 sheet, const SheetStyle& style,
                          PaperSize paper) {
    layout_ = layout;
    sheet_ = sheet;
    style_ = style;
    paper_ = paper;
    Content content = contentOf(layout, sheet, style, paper);
    if (!stale_ && content == shown_)
        return;
    shown_ = std::move(content);
    stale_ = true;
    update();
}

QSize SheetView::sizeFor(QSize room, double zoom) const {
    const double fit = std::min(room.width() / paper_.width, room.height() / paper_.height);
    const double scale = std::max(fit, 0.05) * zoom;
    return {std::max(1, int(std::lround(paper_.width * scale))),
            std::max(1, int(std::lround(paper_.height * scale)))};
}

const QImage& SheetView::ground(QSize pixels) {
    Content wanted;
    wanted.charsPerLine = shown_.charsPerLine;
    wanted.linesPerPage = shown_.linesPerPage;
    wanted.hangingCells = shown_.hangingCells;
    wanted.style = style_;
    wanted.style.fontFamily.clear(); // the grid has no text
    wanted.paper = paper_;
    if (ground_.size() == pixels && wanted == groundOf_)
        return ground_;
    groundOf_ = wanted;
    ground_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    ground_.fill(Qt::white);
    if (style_.grid) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            ground_.bits(), CAIRO_FORMAT_ARGB32, ground_.width(), ground_.height(),
            int(ground_.bytesPerLine()));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, pixels.width() / paper_.width, pixels.height() / paper_.height);
        paintSheetGrid(cr, *layout_, style_, paper_.width, paper_.height);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    return ground_;
}

ShapedRunCache& SheetView::shapedRuns(QSize pixels) {
    // Few runs: those of the sheets the writer reads, a sheet holding some hundreds.
    constexpr qsizetype kRunsKept = 2048;
    const auto wanted = std::make_tuple(pixels, paper_, style_);
    if (!runs_ || runs_->isFull() || wanted != runsFor_) {
        runs_ = std::make_unique<ShapedRunCache>(kRunsKept);
        runsFor_ = wanted;
    }
    return *runs_;
}

void SheetView::render(QSize pixels) {
    ++drawings_;
    // The image of the last drawing is drawn over while the size stays.
    if (image_.size() != pixels)
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!layout_ || layout_->charsPerLine < 1 || layout_->linesPerPage < 1) {
        image_.fill(Qt::white);
        stale_ = false;
        return;
    }
    const SheetGeometry geometry =
        sheetGeometry(shown_.charsPerLine, shown_.linesPerPage, style_.vertical, paper_.width,
                      paper_.height, shown_.hangingCells);
    const QImage& paper = ground(pixels);
    std::memcpy(image_.bits(), paper.constBits(), size_t(image_.sizeInBytes()));
    // Cairo draws straight into the image's memory: ARGB32 is the same layout in both.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(image_.bits(), CAIRO_FORMAT_ARGB32, image_.width(),
                                            image_.height(), int(image_.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixels.width() / paper_.width, pixels.height() / paper_.height);
    paintSheetText(cr, *layout_, sheet_, style_, paper_.width, paper_.height, geometry,
                   shapedRuns(pixels));
    paintEndMark(cr, *layout_, sheet_, style_, geometry);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    stale_ = false;
}

QImage SheetView::image() {
    const QSize pixels = size() * devicePixelRatioF();
    if (stale_ || image_.size() != pixels)
        render(pixels);
    return image_;
}

void SheetView::paintEvent(QPaintEvent* /*event*/) {
    QImage shown = image();
    shown.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown);
}

} // namespace fumikazo
