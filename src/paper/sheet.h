// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Manuscript sheets drawn with Pango on Cairo: one sheet of a manuscript layout on any Cairo
// surface (the preview's image, a PDF page). Vertical writing uses Pango's east gravity, so that
// HarfBuzz shapes with the font's own vertical forms (、。 in the upper right, brackets and ー
// turned, small kana in place) and turns Latin letters and digits, or keeps them upright when
// asked. Every character is drawn in the cell the layout gives it, line after line in reading
// order, with its text attached, so a PDF carries the true characters in reading order.

#include "text/layout.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

typedef struct _cairo cairo_t;

namespace fumikazo {

// Paper sizes in PostScript points (1/72 inch), portrait.
enum class Paper { A4, B5 };
struct PaperSize {
    double width = 0;
    double height = 0;
    bool operator==(const PaperSize&) const = default;
};
[[nodiscard]] PaperSize paperSize(Paper paper, bool landscape);
[[nodiscard]] std::optional<Paper> paperFromName(QStringView name); // "A4", "B5" (any case)

inline const QString kDefaultSheetFont = QStringLiteral("Noto Serif CJK JP");

// How sheets look.
struct SheetStyle {
    bool vertical = true;      // columns from right to left; else lines from top to bottom
    bool grid = true;          // draw the cells
    bool uprightLatin = false; // vertical writing: Latin letters and digits upright, not turned
    bool pageNumbers = true;   // the sheet's number at the foot
    QString fontFamily = kDefaultSheetFont;
    double ink[3] = {0, 0, 0};            // characters and page numbers
    double gridInk[3] = {0.55, 0.2, 0.1}; // the grid (the usual red-brown of manuscript paper)
    bool operator==(const SheetStyle&) const = default;
};

// Where the grid of a sheet stands on paper of a given size (all in the surface's units).
struct SheetGeometry {
    double left = 0, top = 0; // top-left corner of the grid block
    double width = 0, height = 0;
    double linePitch = 0; // distance between manuscript lines (at least `cell`)
    double cellPitch = 0; // distance between cells along a line (`cell`: they touch)
    double cell = 0;      // side of a cell's square
    double fontSize = 0;  // the characters' size
    double footTop = 0;   // the top of the foot, where the page number stands: below the grid
                          // and the hanging marks
};
// The grid of a sheet with room after every line for `hangingCells` hanging marks (at least one)
// on the paper, clear of the page number.
[[nodiscard]] SheetGeometry sheetGeometry(qint32 charsPerLine, qint32 linesPerPage, bool vertical,
                                          double paperWidth, double paperHeight,
                                          qint32 hangingCells = 1);
// The grid of the sheets of `layout`, with room for the most hanging marks one of its lines has.
[[nodiscard]] SheetGeometry sheetGeometry(const ManuscriptLayout& layout, bool vertical,
                                          double paperWidth, double paperHeight);
// The most cells past the grid's last cell that one line of `layout` takes (at least 1).
[[nodiscard]] qint32 hangingCellsOf(const ManuscriptLayout& layout);

// Paints sheet `sheet` (0-based) of `layout` on `cr`, over a page `paperWidth` × `paperHeight`
// with a white ground. `charsPerLine` and `linesPerPage` of the layout must be at least 1.
void paintSheet(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet, const SheetStyle& style,
                double paperWidth, double paperHeight);

// The two parts of paintSheet() after the white ground: the grid (the same on every sheet of a
// layout; style.grid is not looked at) and the characters with the page number.
void paintSheetGrid(cairo_t* cr, const ManuscriptLayout& layout, const SheetStyle& style,
                    double paperWidth, double paperHeight);
void paintSheetText(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet,
                    const SheetStyle& style, double paperWidth, double paperHeight);

// The glyphs of the runs of text that the sheets of one manuscript draw, kept to be drawn again:
// a novel repeats the same short runs of kana and kanji thousands of times, and each is shaped
// once. Runs whose shape can depend on the text around them (scripts that join their letters)
// are shaped each time. For the sheets of one style drawn on surfaces of one scale.
class ShapedRunCache {
public:
    // At most `mostKept` runs are kept: the runs that come again are mostly met early, and the
    // rest is not kept, which bounds the memory a long manuscript takes.
    explicit ShapedRunCache(qsizetype mostKept = 8192);
    ~ShapedRunCache();
    ShapedRunCache(const ShapedRunCache&) = delete;
    ShapedRunCache& operator=(const ShapedRunCache&) = delete;

    struct Store; // the runs' glyphs by their text, font and analysis
    [[nodiscard]] Store& store() const { return *store_; }
    [[nodiscard]] qsizetype size() const; // the runs kept
    [[nodiscard]] bool isFull() const;    // no more runs are kept

private:
    std::unique_ptr<Store> store_;
};

// The same with what the sheets of a layout share worked out once for all of them: their
// geometry, sheetGeometry(layout, style.vertical, paperWidth, paperHeight), and the runs of text
// shaped so far.
void paintSheetText(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet,
                    const SheetStyle& style, double paperWidth, double paperHeight,
                    const SheetGeometry& geometry, ShapedRunCache& runs);

// The text at the foot of a sheet: its number.
[[nodiscard]] QString sheetNumberText(qint32 sheet);

// One shaped cell as Pango and HarfBuzz give it, for tests: the glyphs drawn for `text` in the
// given style, their ink box relative to the cell's square (0..1 in both directions, x to the
// right and y down on the page) and whether the glyph is turned from the upright form.
struct ShapedCell {
    int glyphs = 0;
    unsigned firstGlyph = 0; // the font's glyph index of the first glyph
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    QList<QRectF> glyphInks; // the ink box of every glyph that has ink, in drawing order
    bool operator==(const ShapedCell&) const = default;
};
[[nodiscard]] ShapedCell shapeCell(const QString& text, const SheetStyle& style);

} // namespace fumikazo
