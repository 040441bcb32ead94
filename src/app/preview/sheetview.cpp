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
#include <optional>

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

// Where on the paper (as shares of its width and height) sheet `now` looks otherwise than sheet
// `before`, when only some of its lines changed: the strips of those lines, with half a line
// more on either side for ink that reaches past a line. Nothing when more than lines changed.
std::optional<QRectF> changedPart(const SheetView::Content& before, const SheetView::Content& now) {
    SheetView::Content same = now;
    same.lines = before.lines;
    same.textLines = before.textLines;
    same.holdsTheEnd = before.holdsTheEnd;
    if (!(same == before) || now.charsPerLine < 1 || now.linesPerPage < 1)
        return std::nullopt;
    const qsizetype count = std::max(before.lines.size(), now.lines.size());
    qsizetype first = count, last = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const bool same = i < before.lines.size() && i < now.lines.size() &&
                          before.lines.at(i) == now.lines.at(i) &&
                          before.textLines.at(i) == now.textLines.at(i);
        if (!same) {
            first = std::min(first, i);
            last = i;
        }
    }
    // The mark after the last character moves with it.
    for (const SheetView::Content* content : {&before, &now}) {
        if (content->holdsTheEnd && !content->lines.isEmpty()) {
            first = std::min(first, content->lines.size() - 1);
            last = std::max(last, content->lines.size() - 1);
        }
    }
    if (last < 0)
        return QRectF();
    const SheetGeometry g = sheetGeometry(now.charsPerLine, now.linesPerPage, now.style.vertical,
                                          now.paper.width, now.paper.height, now.hangingCells);
    const double width = now.paper.width, height = now.paper.height;
    if (now.style.vertical) {
        const double right = g.left + g.width - (double(first) - 0.5) * g.linePitch;
        const double left = g.left + g.width - (double(last) + 1.5) * g.linePitch;
        return QRectF(left / width, 0, (right - left) / width, 1);
    }
    const double top = g.top + (double(first) - 0.5) * g.linePitch;
    const double bottom = g.top + (double(last) + 1.5) * g.linePitch;
    return QRectF(0, top / height, 1, (bottom - top) / height);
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
    const std::optional<QRectF> part = stale_ ? std::nullopt : changedPart(shown_, content);
    shown_ = std::move(content);
    if (!part) {
        stale_ = true;
        update();
        return;
    }
    // Only some lines changed (a save that types on the sheet in view): those are drawn again.
    const QSize pixels = size() * devicePixelRatioF();
    const QRect area = QRectF(part->x() * pixels.width(), part->y() * pixels.height(),
                              part->width() * pixels.width(), part->height() * pixels.height())
                           .toAlignedRect()
                           .intersected(QRect(QPoint(0, 0), pixels));
    dirty_ |= area;
    const double ratio = devicePixelRatioF();
    update(QRectF(area.x() / ratio, area.y() / ratio, area.width() / ratio, area.height() / ratio)
               .toAlignedRect());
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

void SheetView::render(QSize pixels, QRect part) {
    ++drawings_;
    // The image of the last drawing is drawn over while the size stays.
    if (image_.size() != pixels) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        part = QRect();
    }
    dirty_ = QRect();
    stale_ = false;
    if (!layout_ || layout_->charsPerLine < 1 || layout_->linesPerPage < 1) {
        image_.fill(Qt::white);
        return;
    }
    const SheetGeometry geometry =
        sheetGeometry(shown_.charsPerLine, shown_.linesPerPage, style_.vertical, paper_.width,
                      paper_.height, shown_.hangingCells);
    const QImage& paper = ground(pixels);
    if (part.isEmpty()) {
        std::memcpy(image_.bits(), paper.constBits(), size_t(image_.sizeInBytes()));
    } else {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(image_.scanLine(y) + part.left() * 4,
                        paper.constScanLine(y) + part.left() * 4, size_t(part.width()) * 4);
    }
    // Cairo draws straight into the image's memory: ARGB32 is the same layout in both.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(image_.bits(), CAIRO_FORMAT_ARGB32, image_.width(),
                                            image_.height(), int(image_.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    if (!part.isEmpty()) {
        cairo_rectangle(cr, part.x(), part.y(), part.width(), part.height());
        cairo_clip(cr);
    }
    cairo_scale(cr, pixels.width() / paper_.width, pixels.height() / paper_.height);
    paintSheetText(cr, *layout_, sheet_, style_, paper_.width, paper_.height, geometry,
                   shapedRuns(pixels));
    paintEndMark(cr, *layout_, sheet_, style_, geometry);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

QImage SheetView::image() {
    const QSize pixels = size() * devicePixelRatioF();
    if (stale_ || image_.size() != pixels)
        render(pixels, QRect());
    else if (!dirty_.isEmpty())
        render(pixels, dirty_);
    return image_;
}

void SheetView::paintEvent(QPaintEvent* /*event*/) {
    QImage shown = image();
    shown.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown);
}

} // namespace fumikazo
