// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Manuscript sheets drawn with Pango on Cairo: see sheet.h.
//
// Each manuscript line is one Pango layout, shaped as a whole (so HarfBuzz sees the line's
// scripts and picks vertical forms), then every glyph is moved along the line into the cell its
// character belongs to, centred there, and each run is drawn with its text and clusters, in
// order. A vertical line is drawn in a frame turned a quarter clockwise: the layout's x axis runs
// down the column and east gravity turns the glyphs back upright.

#include "paper/sheet.h"

#include "text/linecounter.h"

#include <cairo.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <QByteArray>
#include <QRectF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fumikazo {

namespace {

constexpr double kMmToPt = 72.0 / 25.4;

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

void setInk(cairo_t* cr, const double (&ink)[3]) {
    cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
}

// The first grapheme boundary at or after `position` in `textLine`: where a character begins
// that does not continue the one before it (the second half of a surrogate pair, a combining
// mark, a variation selector continue it).
qint32 characterStartFrom(QStringView textLine, qint32 position) {
    if (position <= 0 || position >= textLine.size())
        return std::clamp<qint32>(position, 0, qint32(textLine.size()));
    // A few characters of context on either side are enough to tell a boundary.
    constexpr qint32 kContext = 16;
    qint32 from = std::max(position - kContext, 0);
    if (from > 0 && textLine[from].isLowSurrogate())
        --from;
    const qint32 to = std::min<qint32>(position + kContext, qint32(textLine.size()));
    const QString window = textLine.mid(from, to - from).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(position - from);
    if (finder.isAtBoundary())
        return position;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? to : from + qint32(next);
}

// The layout's text: the line as UTF-8, and for each byte the cell its character belongs to. A
// character that a line end splits (a surrogate pair, a base and its marks) is drawn whole in the
// cell where it begins: the line takes the rest of it from the next line, and the next line
// leaves that part out, keeping its cell empty.
struct LineText {
    QByteArray utf8;
    std::vector<int> cellOfByte;
};

LineText lineText(QStringView textLine, const QList<LayoutCell>& cells) {
    LineText out;
    if (cells.isEmpty())
        return out;
    const qint32 lineEnd = cells.constLast().from + cells.constLast().length;
    const qint32 drawFrom = characterStartFrom(textLine, cells.constFirst().from);
    const qint32 drawEnd = std::max(characterStartFrom(textLine, lineEnd), lineEnd);
    out.utf8.reserve((drawEnd - cells.constFirst().from) * 3);
    for (int c = 0; c < cells.size(); ++c) {
        const LayoutCell& cell = cells.at(c);
        const qint32 from = std::max(cell.from, drawFrom);
        const qint32 to = c + 1 == cells.size() ? drawEnd : cell.from + cell.length;
        if (from >= to)
            continue;
        QString piece = textLine.mid(from, to - from).toString();
        for (qsizetype i = 0; i < piece.size(); ++i) {
            QChar& ch = piece[i];
            const bool paired =
                (ch.isHighSurrogate() && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) ||
                (ch.isLowSurrogate() && i > 0 && piece[i - 1].isHighSurrogate());
            if (ch.isSurrogate() && !paired)
                ch = QChar(QChar::ReplacementCharacter); // a lone half in the text itself
            else if (ch.category() == QChar::Other_Control)
                ch = QChar(u' '); // a tab or a control character: nothing drawn, the cell kept
        }
        const QByteArray bytes = piece.toUtf8();
        out.utf8 += bytes;
        out.cellOfByte.insert(out.cellOfByte.end(), size_t(bytes.size()), c);
    }
    return out;
}

// Whether the font has vertical metrics of its own (the vmtx table), as Japanese fonts have.
bool hasVerticalMetrics(PangoFont* font) {
    hb_font_t* hbFont = pango_font_get_hb_font(font);
    if (!hbFont)
        return false;
    hb_blob_t* table =
        hb_face_reference_table(hb_font_get_face(hbFont), HB_TAG('v', 'm', 't', 'x'));
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
}

// Whether the code point is a variation selector (VS1–VS16, VS17–VS256).
bool isVariationSelector(char32_t character) {
    return (character >= 0xFE00 && character <= 0xFE0F) ||
           (character >= 0xE0100 && character <= 0xE01EF);
}

// Pango puts a variation selector that its base's font lacks, or (written vertically) that takes
// another gravity than its base, in a run of its own, where HarfBuzz never sees the sequence
// (葛 with VS17 loses its variant glyph) and the selector's empty glyph leaves it out of the text.
// Moves every such selector into its base's run, at the end of the base's cluster, and gives the
// base the variant glyph its font has for the sequence.
void joinSelectorsToTheirBase(GSList* runs, const QByteArray& utf8) {
    PangoGlyphItem* previous = nullptr;
    for (GSList* run = runs; run; run = run->next) {
        auto* current = static_cast<PangoGlyphItem*>(run->data);
        PangoItem* item = current->item;
        PangoGlyphString* string = current->glyphs;
        while (previous && previous->glyphs->num_glyphs > 0 && string->num_glyphs > 0 &&
               item->length > 0 && string->glyphs[0].glyph == PANGO_GLYPH_EMPTY) {
            const char* at = utf8.constData() + item->offset;
            const char32_t selector = g_utf8_get_char(at);
            const int bytes = int(g_utf8_next_char(at) - at);
            if (!isVariationSelector(selector) || bytes > item->length ||
                (string->num_glyphs > 1 && string->log_clusters[1] < bytes))
                break;
            PangoGlyphString* base = previous->glyphs;
            PangoGlyphInfo& baseGlyph = base->glyphs[base->num_glyphs - 1];
            const char32_t baseCharacter =
                g_utf8_get_char(utf8.constData() + previous->item->offset +
                                base->log_clusters[base->num_glyphs - 1]);
            hb_codepoint_t variant = 0;
            if (hb_font_t* font = pango_font_get_hb_font(previous->item->analysis.font);
                font && hb_font_get_variation_glyph(font, baseCharacter, selector, &variant))
                baseGlyph.glyph = variant;
            previous->item->length += bytes;
            previous->item->num_chars += 1;
            item->offset += bytes;
            item->length -= bytes;
            item->num_chars -= 1;
            for (int g = 1; g < string->num_glyphs; ++g) {
                string->glyphs[g - 1] = string->glyphs[g];
                string->log_clusters[g - 1] = string->log_clusters[g] - bytes;
            }
            string->num_glyphs -= 1;
        }
        if (string->num_glyphs > 0)
            previous = current;
    }
}

// Whether any glyph of the string puts ink on the page (a box for a missing glyph does).
bool drawsInk(PangoFont* font, const PangoGlyphString* string) {
    for (int g = 0; g < string->num_glyphs; ++g) {
        const PangoGlyph glyph = string->glyphs[g].glyph;
        if (glyph == PANGO_GLYPH_EMPTY)
            continue;
        if (glyph & PANGO_GLYPH_UNKNOWN_FLAG)
            return true;
        PangoRectangle ink;
        pango_font_get_glyph_extents(font, glyph, &ink, nullptr);
        if (ink.width > 0 && ink.height > 0)
            return true;
    }
    return false;
}

// Adds to a string of blank glyphs, whose pen ends at `pen`, the font's full stop in the last
// cluster, its ink centred on `along` on the line's middle (`middle` above the baseline).
void addHiddenInk(PangoFont* font, PangoGlyphString* string, int pen, double along, double middle) {
    hb_font_t* hbFont = pango_font_get_hb_font(font);
    hb_codepoint_t stop = 0;
    if (!hbFont || !hb_font_get_nominal_glyph(hbFont, u'.', &stop))
        return;
    PangoRectangle ink;
    pango_font_get_glyph_extents(font, stop, &ink, nullptr);
    const int last = string->num_glyphs;
    pango_glyph_string_set_size(string, last + 1);
    PangoGlyphInfo& glyph = string->glyphs[last];
    glyph.glyph = stop;
    glyph.geometry.width = 0;
    glyph.geometry.x_offset = int(std::lround(along - ink.x - ink.width / 2.0)) - pen;
    glyph.geometry.y_offset = int(std::lround(middle * PANGO_SCALE - ink.y - ink.height / 2.0));
    glyph.attr.is_cluster_start = 0;
    string->log_clusters[last] = string->log_clusters[last - 1];
}

// A character that no font has a glyph for comes from Pango as an unknown glyph, which it draws
// as a box of hex digits whose text in a PDF is those digits. It is drawn instead as the font's
// own box for missing glyphs (glyph 0), which keeps the character as its text.
void boxMissingGlyphs(GSList* runs) {
    for (GSList* run = runs; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        PangoGlyphString* string = item->glyphs;
        for (int g = 0; g < string->num_glyphs; ++g) {
            PangoGlyphInfo& glyph = string->glyphs[g];
            if (glyph.glyph == PANGO_GLYPH_EMPTY || !(glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG))
                continue;
            PangoRectangle logical;
            pango_font_get_glyph_extents(item->item->analysis.font, 0, nullptr, &logical);
            glyph.glyph = 0;
            if (logical.width > 0)
                glyph.geometry.width = logical.width;
        }
    }
}

// The glyphs a line drew, for tests: each glyph's index in its font and its ink box on the
// surface (device units).
struct DrawnGlyphs {
    std::vector<unsigned> glyphs;
    std::vector<QRectF> inks;
};

// Records a glyph drawn with its origin at (x, y) of the current frame.
void noteGlyph(cairo_t* cr, PangoFont* font, PangoGlyphInfo glyph, double x, double y,
               DrawnGlyphs* drawn) {
    if (!drawn)
        return;
    drawn->glyphs.push_back(glyph.glyph);
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* measure = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(measure, &matrix);
    glyph.geometry.width = 0;
    PangoGlyphString one{1, &glyph, nullptr, 0};
    int cluster = 0;
    one.log_clusters = &cluster;
    cairo_move_to(measure, x, y);
    pango_cairo_show_glyph_string(measure, font, &one);
    cairo_destroy(measure);
    double left = 0, top = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(surface, &left, &top, &width, &height);
    cairo_surface_destroy(surface);
    drawn->inks.push_back(QRectF(left, top, width, height));
}

// How a half-width character standing upright in a column is set: one alone in its half of a
// cell, or one of two sharing a cell (side by side across it, the first on the left, as two
// digits set across a column).
enum class UprightHalf { None, Alone, FirstOfPair, SecondOfPair };

UprightHalf uprightHalfOf(QStringView textLine, const LayoutCell& cell, bool secondCharacter) {
    if (cell.length == 1 && cell.halfWidth == 1)
        return UprightHalf::Alone;
    if (cell.length == 2 && cell.halfWidth == 2 && !textLine[cell.from].isHighSurrogate())
        return secondCharacter ? UprightHalf::SecondOfPair : UprightHalf::FirstOfPair;
    return UprightHalf::None;
}

// Part of a run: glyphs [first, end) and the bytes of their clusters, as a glyph item of its own
// that carries its text. Freed with pango_glyph_item_free().
PangoGlyphItem* partOfRun(const PangoGlyphItem* run, const char* text, int first, int end) {
    const PangoGlyphString* string = run->glyphs;
    const int fromByte = string->log_clusters[first];
    const int toByte = end < string->num_glyphs ? string->log_clusters[end] : run->item->length;
    auto* part = g_slice_new0(PangoGlyphItem);
    part->item = pango_item_copy(run->item);
    part->item->offset = run->item->offset + fromByte;
    part->item->length = toByte - fromByte;
    part->item->num_chars = int(g_utf8_strlen(text + part->item->offset, part->item->length));
    part->glyphs = pango_glyph_string_new();
    pango_glyph_string_set_size(part->glyphs, end - first);
    for (int g = first; g < end; ++g) {
        part->glyphs->glyphs[g - first] = string->glyphs[g];
        part->glyphs->log_clusters[g - first] = string->log_clusters[g] - fromByte;
    }
    return part;
}

// What the glyphs of one manuscript line are placed and drawn with.
struct LineDrawing {
    cairo_t* cr;
    QStringView textLine;
    const LineText& line;
    const QList<LayoutCell>& cells;
    double halfCell;          // half a cell, in Pango units
    DrawnGlyphs* drawn;       // receives the glyphs in drawing order, when given
    std::vector<int> advance; // the natural advance of each cell's glyphs, to centre them
    std::vector<int> used;    // the advance of each cell's glyphs placed so far

    [[nodiscard]] size_t cellOf(const PangoGlyphItem* item, int glyph) const {
        return size_t(
            line.cellOfByte[size_t(item->item->offset + item->glyphs->log_clusters[glyph])]);
    }
};

// The natural advance of each cell's glyphs on the line.
std::vector<int> cellAdvances(GSList* runs, const LineText& line, qsizetype cells) {
    std::vector<int> advance(size_t(cells), 0);
    for (GSList* run = runs; run; run = run->next) {
        const auto* item = static_cast<PangoGlyphItem*>(run->data);
        for (int g = 0; g < item->glyphs->num_glyphs; ++g) {
            const int byte = item->item->offset + item->glyphs->log_clusters[g];
            advance[size_t(line.cellOfByte[size_t(byte)])] +=
                item->glyphs->glyphs[g].geometry.width;
        }
    }
    return advance;
}

// One run's glyphs as placed: where each glyph's pen stands and how an upright half-width one
// is set.
struct RunPlacement {
    double middle = 0;      // the run's middle across the line
    double firstMiddle = 0; // the middle of the run's first cell, along the line
    int pen = 0;            // the pen after the last glyph
    std::vector<int> penAt;
    std::vector<UprightHalf> halves;
    bool anyHalf = false;
    bool clustersInOrder = true;
};

// Moves `glyph`, whose pen stands at `pen`, to `at` along the line. A glyph whose ink is centred
// (`centreInk`, or a missing glyph's box) has its ink centred on the cell's middle across the
// line (`middle`) as well.
void placeGlyph(PangoGlyphInfo& glyph, PangoFont* font, bool centreInk, int at, int pen,
                double middle) {
    if ((centreInk && glyph.glyph != PANGO_GLYPH_EMPTY) || glyph.glyph == 0) {
        PangoRectangle ink;
        pango_font_get_glyph_extents(font, glyph.glyph, &ink, nullptr);
        const double centre = at + glyph.geometry.width / 2.0;
        glyph.geometry.x_offset = int(std::lround(centre - ink.x - ink.width / 2.0)) - pen;
        glyph.geometry.y_offset = int(std::lround(middle * PANGO_SCALE - ink.y - ink.height / 2.0));
    } else {
        glyph.geometry.x_offset += at - pen;
    }
}

// Places the glyphs of one run in their cells, each cell's glyphs centred in it.
RunPlacement placeRun(LineDrawing& d, PangoGlyphItem* item) {
    PangoGlyphString* string = item->glyphs;
    PangoFont* font = item->item->analysis.font;
    RunPlacement placed;
    // Each run centred across the line.
    PangoRectangle logical;
    pango_glyph_string_extents(string, font, nullptr, &logical);
    placed.middle = (logical.y + logical.height / 2.0) / PANGO_SCALE;
    const bool upright = item->item->analysis.gravity == PANGO_GRAVITY_EAST;
    // A font without vertical metrics (a fallback font's emoji or symbol standing upright in a
    // column) has its glyphs placed from made-up vertical origins: their ink is centred in the
    // cell instead.
    const bool centreInk = upright && !hasVerticalMetrics(font);
    // A glyph that draws nothing (a variation selector's) joins the cluster before it, so that
    // its character goes into the text with the character it modifies.
    for (int g = 1; g < string->num_glyphs; ++g) {
        if (string->glyphs[g].glyph == PANGO_GLYPH_EMPTY && string->glyphs[g].geometry.width == 0)
            string->log_clusters[g] = string->log_clusters[g - 1];
    }
    placed.penAt.assign(size_t(string->num_glyphs) + 1, 0);
    placed.halves.assign(size_t(string->num_glyphs), UprightHalf::None);
    for (int g = 0; g < string->num_glyphs; ++g) {
        PangoGlyphInfo& glyph = string->glyphs[g];
        const int byte = item->item->offset + string->log_clusters[g];
        const size_t c = d.cellOf(item, g);
        const LayoutCell& cell = d.cells.at(qsizetype(c));
        const double start = cell.halfStart * d.halfCell;
        const double span = cell.halfWidth * d.halfCell;
        if (g == 0)
            placed.firstMiddle = start + span / 2;
        if (g > 0 && string->log_clusters[g] < string->log_clusters[g - 1])
            placed.clustersInOrder = false;
        if (upright && glyph.glyph != PANGO_GLYPH_EMPTY) {
            const bool second = byte > 0 && size_t(d.line.cellOfByte[size_t(byte - 1)]) == c;
            placed.halves[size_t(g)] = uprightHalfOf(d.textLine, cell, second);
            placed.anyHalf = placed.anyHalf || placed.halves[size_t(g)] != UprightHalf::None;
        }
        const int at = int(std::lround(start + (span - d.advance[c]) / 2)) + d.used[c];
        placeGlyph(glyph, font, centreInk, at, placed.pen, placed.middle);
        d.used[c] += glyph.geometry.width;
        placed.penAt[size_t(g)] = placed.pen;
        placed.pen += glyph.geometry.width;
    }
    placed.penAt[size_t(string->num_glyphs)] = placed.pen;
    return placed;
}

// Draws a run as it was placed. Cairo leaves out a run that puts no ink on the page, text and
// all (a run of spaces beside a turned bracket): a `blank` run is drawn with one inked glyph more,
// in its first cell and in the paper's white, which keeps its text in the PDF.
void drawRunWhole(LineDrawing& d, PangoGlyphItem* item, const RunPlacement& placed, bool blank) {
    PangoGlyphString* string = item->glyphs;
    PangoFont* font = item->item->analysis.font;
    for (int g = 0; g < string->num_glyphs; ++g)
        noteGlyph(d.cr, font, string->glyphs[g], placed.penAt[size_t(g)] / double(PANGO_SCALE),
                  -placed.middle, d.drawn);
    if (blank)
        addHiddenInk(font, string, placed.pen, placed.firstMiddle, placed.middle);
    cairo_move_to(d.cr, 0, -placed.middle);
    if (blank) {
        cairo_save(d.cr);
        cairo_set_source_rgb(d.cr, 1, 1, 1);
    }
    pango_cairo_show_glyph_item(d.cr, d.line.utf8.constData(), item);
    if (blank)
        cairo_restore(d.cr);
}

// The glyphs of consecutive runs of one font on a line, gathered to be drawn with one call to
// Cairo: a PDF page records and replays every call, and a line of Japanese text is many short
// runs (Pango starts a new one where kanji turn to kana). Each glyph stands where
// pango_cairo_show_glyph_item() would put it, and the clusters tie the same text to it.
class GlyphBatch {
public:
    // Adds a run placed by placeRun(), whose pen starts on the line's middle (y = -middle). A run
    // that Pango must draw itself (right to left, a glyph Cairo cannot show, a font Cairo cannot
    // load) is not taken: false.
    bool add(LineDrawing& d, PangoGlyphItem* item, const RunPlacement& placed) {
        PangoFont* font = item->item->analysis.font;
        if ((item->item->analysis.level & 1) != 0 || !PANGO_IS_CAIRO_FONT(font) ||
            !scaledFontOf(font))
            return false;
        const PangoGlyphString* string = item->glyphs;
        for (int g = 0; g < string->num_glyphs; ++g) {
            if (string->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                return false;
        }
        if (font != font_ || item->item->offset != textEnd_)
            flush(d.cr, d.line.utf8.constData());
        if (glyphs_.empty() && clusters_.empty()) {
            font_ = font;
            textStart_ = item->item->offset;
        }
        textEnd_ = item->item->offset + item->item->length;
        addGlyphs(d, item, placed);
        addClusters(d, item);
        return true;
    }

    // Draws what was gathered, with the current source.
    void flush(cairo_t* cr, const char* text) {
        if (glyphs_.empty() && clusters_.empty())
            return;
        cairo_save(cr);
        cairo_set_scaled_font(cr, scaledFontOf(font_));
        cairo_show_text_glyphs(cr, text + textStart_, textEnd_ - textStart_, glyphs_.data(),
                               int(glyphs_.size()), clusters_.data(), int(clusters_.size()),
                               cairo_text_cluster_flags_t(0));
        cairo_restore(cr);
        glyphs_.clear();
        clusters_.clear();
        font_ = nullptr;
    }

private:
    static cairo_scaled_font_t* scaledFontOf(PangoFont* font) {
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        return scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS ? scaled
                                                                                  : nullptr;
    }

    // The glyphs as Pango places them from the current point, which Cairo keeps rounded in
    // device space: the same point is taken here.
    void addGlyphs(LineDrawing& d, PangoGlyphItem* item, const RunPlacement& placed) {
        const PangoGlyphString* string = item->glyphs;
        double baseX = 0, baseY = 0;
        cairo_move_to(d.cr, 0, -placed.middle);
        cairo_get_current_point(d.cr, &baseX, &baseY);
        int pen = 0;
        for (int g = 0; g < string->num_glyphs; ++g) {
            const PangoGlyphInfo& glyph = string->glyphs[g];
            noteGlyph(d.cr, item->item->analysis.font, glyph,
                      placed.penAt[size_t(g)] / double(PANGO_SCALE), -placed.middle, d.drawn);
            if (glyph.glyph != PANGO_GLYPH_EMPTY) {
                const double x = baseX + double(pen + glyph.geometry.x_offset) / PANGO_SCALE;
                const double y = glyph.geometry.y_offset == 0
                                     ? baseY
                                     : baseY + double(glyph.geometry.y_offset) / PANGO_SCALE;
                glyphs_.push_back({glyph.glyph, x, y});
            }
            pen += glyph.geometry.width;
        }
    }

    // One cluster for each of Pango's, its empty glyphs not counted.
    void addClusters(LineDrawing& d, PangoGlyphItem* item) {
        const PangoGlyphString* string = item->glyphs;
        PangoGlyphItemIter iter;
        for (gboolean more = pango_glyph_item_iter_init_start(&iter, item, d.line.utf8.constData());
             more; more = pango_glyph_item_iter_next_cluster(&iter)) {
            int glyphs = 0;
            for (int g = iter.start_glyph; g < iter.end_glyph; ++g)
                glyphs += string->glyphs[g].glyph != PANGO_GLYPH_EMPTY ? 1 : 0;
            clusters_.push_back({iter.end_index - iter.start_index, glyphs});
        }
    }

    PangoFont* font_ = nullptr;
    int textStart_ = 0, textEnd_ = -1;
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
};

// Sets the frame for the upright half-width glyph `g` of `item` (whose glyphs are `part`), placed
// by its ink: centred in its half of the cell, or in its half across the cell it shares, narrowed
// to fit there; and moves to the glyph's origin.
void setUprightHalf(LineDrawing& d, const PangoGlyphItem* item, PangoGlyphItem* part, int g,
                    UprightHalf half) {
    PangoFont* font = item->item->analysis.font;
    const PangoGlyphInfo& glyph = item->glyphs->glyphs[g];
    const LayoutCell& cell = d.cells.at(qsizetype(d.cellOf(item, g)));
    PangoRectangle ink;
    pango_font_get_glyph_extents(font, glyph.glyph, &ink, nullptr);
    const double inkAlong = std::max(ink.width / double(PANGO_SCALE), 1e-6);
    const double inkAcross = std::max(ink.height / double(PANGO_SCALE), 1e-6);
    const double cell1 = 2 * d.halfCell / PANGO_SCALE;
    const double cellStart = cell.halfStart * d.halfCell / PANGO_SCALE;
    double along = 0, across = 0, scaleAlong = 1, scaleAcross = 1;
    if (half == UprightHalf::Alone) {
        along = cellStart + cell1 / 4;
        scaleAlong = scaleAcross =
            std::min({1.0, 0.45 * cell1 / inkAlong, 0.9 * cell1 / inkAcross});
    } else {
        along = cellStart + cell1 / 2;
        across = half == UprightHalf::FirstOfPair ? cell1 / 4 : -cell1 / 4;
        scaleAlong = std::min(1.0, 0.9 * cell1 / inkAlong);
        scaleAcross = std::min(1.0, 0.45 * cell1 / inkAcross);
    }
    cairo_translate(d.cr, along, across);
    cairo_scale(d.cr, scaleAlong, scaleAcross);
    // The glyph's ink centre on the origin; its offsets and advance left out.
    for (int k = 0; k < part->glyphs->num_glyphs; ++k) {
        part->glyphs->glyphs[k].geometry.x_offset = 0;
        part->glyphs->glyphs[k].geometry.y_offset = 0;
        part->glyphs->glyphs[k].geometry.width = 0;
    }
    const double x = -(ink.x + ink.width / 2.0) / PANGO_SCALE;
    const double y = -(ink.y + ink.height / 2.0) / PANGO_SCALE;
    for (int k = 0; k < part->glyphs->num_glyphs; ++k)
        noteGlyph(d.cr, font, part->glyphs->glyphs[k], x, y, d.drawn);
    cairo_move_to(d.cr, x, y);
}

// The end of the part of a run that starts at glyph `g`: the glyphs up to the next upright
// half-width one, or an upright half-width character's glyphs.
int partEnd(const PangoGlyphString* string, const RunPlacement& placed, int g) {
    int end = g + 1;
    if (placed.halves[size_t(g)] == UprightHalf::None) {
        while (end < string->num_glyphs && placed.halves[size_t(end)] == UprightHalf::None)
            ++end;
    } else {
        while (end < string->num_glyphs && string->log_clusters[end] == string->log_clusters[g])
            ++end;
    }
    return end;
}

// Draws a run whose upright half-width characters are drawn each on its own, in its place; the
// glyphs between them as they stand. Every part carries its own text, in order.
void drawRunInParts(LineDrawing& d, PangoGlyphItem* item, const RunPlacement& placed) {
    PangoGlyphString* string = item->glyphs;
    PangoFont* font = item->item->analysis.font;
    for (int g = 0; g < string->num_glyphs;) {
        const UprightHalf half = placed.halves[size_t(g)];
        const int end = partEnd(string, placed, g);
        PangoGlyphItem* part = partOfRun(item, d.line.utf8.constData(), g, end);
        cairo_save(d.cr);
        if (half == UprightHalf::None) {
            for (int k = g; k < end; ++k)
                noteGlyph(d.cr, font, string->glyphs[k],
                          placed.penAt[size_t(k)] / double(PANGO_SCALE), -placed.middle, d.drawn);
            cairo_move_to(d.cr, placed.penAt[size_t(g)] / double(PANGO_SCALE), -placed.middle);
        } else {
            setUprightHalf(d, item, part, g, half);
        }
        pango_cairo_show_glyph_item(d.cr, d.line.utf8.constData(), part);
        cairo_restore(d.cr);
        pango_glyph_item_free(part);
        g = end;
    }
}

} // namespace

struct ShapedRunCache::Store {
    std::unordered_map<std::string, PangoGlyphString*> glyphs;
    std::unordered_set<PangoFont*> fonts;              // a reference to each font of a key
    PangoAttrList* attributes = pango_attr_list_new(); // none: the context's font alone
    size_t mostKept = 0;                               // the most runs kept

    // The glyphs of `item` of the paragraph `text` as PangoLayout shapes them, the caller's to
    // free.
    PangoGlyphString* shape(PangoItem* item, const char* text, int length, PangoShapeFlags flags);

    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() {
        for (const auto& [key, string] : glyphs)
            pango_glyph_string_free(string);
        for (PangoFont* font : fonts)
            g_object_unref(font);
        pango_attr_list_unref(attributes);
    }
};

ShapedRunCache::ShapedRunCache(qsizetype mostKept) : store_(std::make_unique<Store>()) {
    store_->mostKept = size_t(std::max<qsizetype>(mostKept, 0));
}

qsizetype ShapedRunCache::size() const {
    return qsizetype(store_->glyphs.size());
}

bool ShapedRunCache::isFull() const {
    return store_->glyphs.size() >= store_->mostKept;
}

ShapedRunCache::~ShapedRunCache() = default;

namespace {

// Whether HarfBuzz shapes a run the same whatever text stands around it: the scripts of a
// Japanese manuscript do, short runs are the ones that come again.
bool shapedAlike(const PangoItem* item) {
    constexpr int kLongestKept = 16;
    if (item->analysis.extra_attrs || item->num_chars > kLongestKept)
        return false;
    switch (item->analysis.script) {
    case PANGO_SCRIPT_COMMON:
    case PANGO_SCRIPT_HAN:
    case PANGO_SCRIPT_HIRAGANA:
    case PANGO_SCRIPT_KATAKANA:
    case PANGO_SCRIPT_LATIN:
        return true;
    default:
        return false;
    }
}

template <typename T> void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

PangoGlyphString* ShapedRunCache::Store::shape(PangoItem* item, const char* text, int length,
                                               PangoShapeFlags flags) {
    const auto shaped = [&] {
        PangoGlyphString* string = pango_glyph_string_new();
        pango_shape_item(item, text, length, nullptr, string, flags);
        return string;
    };
    if (!shapedAlike(item))
        return shaped();
    // HarfBuzz marks the paragraph's first and last runs: they are kept apart.
    std::string key(text + item->offset, size_t(item->length));
    const PangoAnalysis& analysis = item->analysis;
    appendBytes(key, analysis.font);
    appendBytes(key, analysis.language);
    appendBytes(key, int(analysis.script));
    appendBytes(key, std::array<guint8, 4>{analysis.gravity, analysis.flags, analysis.level,
                                           guint8(flags)});
    appendBytes(key, std::array<bool, 2>{item->offset == 0, item->offset + item->length == length});
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return pango_glyph_string_copy(found->second);
    PangoGlyphString* string = shaped();
    if (glyphs.size() >= mostKept)
        return string;
    if (fonts.insert(analysis.font).second)
        g_object_ref(analysis.font);
    glyphs.emplace(std::move(key), pango_glyph_string_copy(string));
    return string;
}

namespace {

// The runs of a line shaped without a PangoLayout, each distinct run of text shaped once
// through `cache`: the items of pango_itemize() in order, each with its glyphs as PangoLayout
// would shape it. Empty (runs == nullptr) when the line has text written right to left, whose
// runs PangoLayout reorders: such a line is left to it.
struct ShapedRuns {
    GSList* runs = nullptr;

    ShapedRuns() = default;
    ShapedRuns(const ShapedRuns&) = delete;
    ShapedRuns& operator=(const ShapedRuns&) = delete;
    ~ShapedRuns() { g_slist_free_full(runs, GDestroyNotify(pango_glyph_item_free)); }
};

GList* leftToRightItems(PangoContext* context, PangoAttrList* attributes, const QByteArray& utf8) {
    // Without a character written right to left, every item is at level 0 whatever the
    // paragraph's direction; with one, an item has an odd level.
    GList* items = pango_itemize_with_base_dir(context, PANGO_DIRECTION_LTR, utf8.constData(), 0,
                                               int(utf8.size()), attributes, nullptr);
    for (GList* item = items; item; item = item->next) {
        if ((static_cast<PangoItem*>(item->data)->analysis.level & 1) != 0) {
            g_list_free_full(items, GDestroyNotify(pango_item_free));
            return nullptr;
        }
    }
    return items;
}

void shapeRuns(PangoContext* context, const QByteArray& utf8, ShapedRunCache::Store& cache,
               ShapedRuns& shaped) {
    GList* items = leftToRightItems(context, cache.attributes, utf8);
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context)
                                      ? PANGO_SHAPE_ROUND_POSITIONS
                                      : PANGO_SHAPE_NONE;
    for (GList* item = items; item; item = item->next) {
        auto* run = g_slice_new0(PangoGlyphItem);
        run->item = static_cast<PangoItem*>(item->data);
        run->glyphs = cache.shape(run->item, utf8.constData(), int(utf8.size()), flags);
        shaped.runs = g_slist_prepend(shaped.runs, run);
    }
    shaped.runs = g_slist_reverse(shaped.runs);
    g_list_free(items);
}

// Draws one manuscript line. The current frame has its x axis along the line (origin at the head
// of the line's first cell) and its y axis across it (0 on the line's middle, growing to the left
// of a column). `drawn`, when given, receives the glyphs in drawing order. With `cache`, the line
// is shaped through it; else by `layout`.
void drawLine(cairo_t* cr, PangoLayout* layout, ShapedRunCache* cache, QStringView textLine,
              const QList<LayoutCell>& cells, double cellPitch, DrawnGlyphs* drawn) {
    const LineText line = lineText(textLine, cells);
    if (line.utf8.isEmpty())
        return;
    ShapedRuns shaped;
    GSList* runs = nullptr;
    if (cache) {
        PangoContext* context = pango_layout_get_context(layout);
        pango_cairo_update_context(cr, context);
        shapeRuns(context, line.utf8, cache->store(), shaped);
        runs = shaped.runs;
    }
    if (!runs) {
        pango_cairo_update_layout(cr, layout);
        pango_layout_set_text(layout, line.utf8.constData(), int(line.utf8.size()));
        PangoLayoutLine* pangoLine = pango_layout_get_line_readonly(layout, 0);
        if (!pangoLine)
            return;
        runs = pangoLine->runs;
    }
    joinSelectorsToTheirBase(runs, line.utf8);
    boxMissingGlyphs(runs);

    LineDrawing d{cr,
                  textLine,
                  line,
                  cells,
                  cellPitch / 2 * PANGO_SCALE,
                  drawn,
                  cellAdvances(runs, line, cells.size()),
                  std::vector<int>(size_t(cells.size()), 0)};
    GlyphBatch batch;
    for (GSList* run = runs; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        const RunPlacement placed = placeRun(d, item);
        if (item->glyphs->num_glyphs == 0)
            continue;
        const bool blank = !drawsInk(item->item->analysis.font, item->glyphs);
        const bool inParts = !blank && placed.anyHalf && placed.clustersInOrder;
        if (!blank && !inParts && batch.add(d, item, placed))
            continue;
        batch.flush(cr, line.utf8.constData());
        if (inParts)
            drawRunInParts(d, item, placed);
        else
            drawRunWhole(d, item, placed, blank);
    }
    batch.flush(cr, line.utf8.constData());
}

struct Painter {
    cairo_t* cr;
    const ManuscriptLayout& layout;
    const SheetStyle& style;
    SheetGeometry geometry;
    LayoutPtr pango;

    Painter(cairo_t* cr, const ManuscriptLayout& layout, const SheetStyle& style, double width,
            double height)
        : Painter(cr, layout, style, sheetGeometry(layout, style.vertical, width, height)) {}

    Painter(cairo_t* cr, const ManuscriptLayout& layout, const SheetStyle& style,
            const SheetGeometry& geometry)
        : cr(cr), layout(layout), style(style), geometry(geometry),
          pango(pango_cairo_create_layout(cr)) {
        PangoContext* context = pango_layout_get_context(pango.get());
        pango_context_set_base_gravity(context,
                                       style.vertical ? PANGO_GRAVITY_EAST : PANGO_GRAVITY_SOUTH);
        pango_context_set_gravity_hint(context, style.uprightLatin ? PANGO_GRAVITY_HINT_STRONG
                                                                   : PANGO_GRAVITY_HINT_NATURAL);
        const std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
        const QByteArray family = style.fontFamily.toUtf8();
        pango_font_description_set_family(font.get(), family.constData());
        pango_font_description_set_absolute_size(font.get(), geometry.fontSize * PANGO_SCALE);
        pango_layout_set_font_description(pango.get(), font.get());
        pango_layout_set_single_paragraph_mode(pango.get(), TRUE);
        // The font the layout itemizes with, for lines itemized without it.
        const std::unique_ptr<PangoFontDescription, FontDeleter> merged(
            pango_font_description_copy(pango_context_get_font_description(context)));
        pango_font_description_merge(merged.get(), font.get(), TRUE);
        pango_context_set_font_description(context, merged.get());
    }

    // The frame of manuscript line `index` (0-based on the sheet): origin at the head of its
    // first cell on the line's middle, x along the line.
    void enterLine(int index) const {
        const SheetGeometry& g = geometry;
        cairo_save(cr);
        if (style.vertical) {
            const double middle = g.left + g.width - (index + 0.5) * g.linePitch;
            cairo_translate(cr, middle, g.top);
            cairo_rotate(cr, M_PI / 2);
        } else {
            cairo_translate(cr, g.left, g.top + (index + 0.5) * g.linePitch);
        }
    }

    void drawGrid() const {
        const SheetGeometry& g = geometry;
        setInk(cr, style.gridInk);
        cairo_set_line_width(cr, std::max(g.cell * 0.035, 0.2));
        for (int i = 0; i < layout.linesPerPage; ++i) {
            enterLine(i);
            const double across = -g.cell / 2;
            for (int j = 0; j < layout.charsPerLine; ++j)
                cairo_rectangle(cr, j * g.cellPitch + (g.cellPitch - g.cell) / 2, across, g.cell,
                                g.cell);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
        // The frame round the whole block.
        cairo_set_line_width(cr, std::max(g.cell * 0.07, 0.4));
        cairo_rectangle(cr, g.left, g.top, g.width, g.height);
        cairo_stroke(cr);
    }

    void drawNumber(qint32 sheet, double width, double height) const {
        LayoutPtr number(pango_cairo_create_layout(cr));
        const std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
        const QByteArray family = style.fontFamily.toUtf8();
        pango_font_description_set_family(font.get(), family.constData());
        pango_font_description_set_absolute_size(font.get(),
                                                 std::min(width, height) * 0.022 * PANGO_SCALE);
        pango_layout_set_font_description(number.get(), font.get());
        const QByteArray text = sheetNumberText(sheet).toUtf8();
        pango_layout_set_text(number.get(), text.constData(), int(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(number.get(), nullptr, &logical);
        // In the middle of the foot, under the hanging marks.
        const double y = (geometry.footTop + height) / 2 - logical.height / 2.0 / PANGO_SCALE;
        setInk(cr, style.ink);
        cairo_move_to(cr, (width - logical.width / double(PANGO_SCALE)) / 2, y);
        pango_cairo_show_layout(cr, number.get());
    }

    void drawText(qint32 sheet, DrawnGlyphs* drawn, ShapedRunCache* cache) const {
        setInk(cr, style.ink);
        const qint32 first = layout.firstLineOfSheet(sheet);
        const qint32 count = layout.linesOnSheet(sheet);
        for (qint32 i = 0; i < count; ++i) {
            const qint32 line = first + i;
            enterLine(i);
            drawLine(cr, pango.get(), cache, layout.textLines.at(layout.lines.at(line).textLine),
                     layout.cellsOf(line), geometry.cellPitch, drawn);
            cairo_restore(cr);
        }
    }
};

} // namespace

PaperSize paperSize(Paper paper, bool landscape) {
    // ISO A4 is 210 × 297 mm; B5 is the Japanese B5 (JIS), 182 × 257 mm, as Japanese
    // manuscripts and printers use it.
    const PaperSize portrait = paper == Paper::A4 ? PaperSize{210 * kMmToPt, 297 * kMmToPt}
                                                  : PaperSize{182 * kMmToPt, 257 * kMmToPt};
    return landscape ? PaperSize{portrait.height, portrait.width} : portrait;
}

std::optional<Paper> paperFromName(QStringView name) {
    if (name.compare(u"A4", Qt::CaseInsensitive) == 0)
        return Paper::A4;
    if (name.compare(u"B5", Qt::CaseInsensitive) == 0)
        return Paper::B5;
    return std::nullopt;
}

qint32 hangingCellsOf(const ManuscriptLayout& layout) {
    // Only a line of more UTF-16 units than cells can reach past its last cell.
    const qint64 gridHalves = 2 * qint64(std::max(layout.charsPerLine, 1));
    qint64 most = 0;
    for (qint32 line = 0; line < layout.lines.size(); ++line) {
        const QStringView text = layout.textOf(line);
        const qint32 indent = layout.lines.at(line).indent;
        if (text.size() + indent <= layout.charsPerLine)
            continue;
        qint64 halves = 2 * qint64(indent);
        for (const QChar unit : text)
            halves += isHalfWidth(unit.unicode()) ? 1 : 2;
        most = std::max(most, halves - gridHalves);
    }
    return qint32(std::clamp<qint64>((most + 1) / 2, 1, std::numeric_limits<qint32>::max() / 4));
}

SheetGeometry sheetGeometry(qint32 charsPerLine, qint32 linesPerPage, bool vertical,
                            double paperWidth, double paperHeight, qint32 hangingCells) {
    const double chars = std::max(charsPerLine, 1);
    const double lines = std::max(linesPerPage, 1);
    const double hanging = std::max(hangingCells, 1);
    // Margins: room above the lines for nothing; below them for the page number, and in
    // vertical writing for the hanging marks above it.
    const double sideMargin = paperWidth * 0.07;
    const double topMargin = paperHeight * 0.07;
    const double footMargin = paperHeight * 0.1;
    const double areaWidth = paperWidth - 2 * sideMargin;
    const double areaHeight = paperHeight - topMargin - footMargin;
    // Horizontally the grid stays centred, the hanging marks reaching into the right margin
    // but not to the paper's edge.
    const double edge = paperWidth * 0.03;
    const double along =
        vertical ? areaHeight / (chars + hanging)
                 : std::min(areaWidth / chars, (paperWidth - 2 * edge) / (chars + 2 * hanging));
    const double across = vertical ? areaWidth : areaHeight;

    // Cells are squares that touch along the line, as on manuscript paper; lines keep a gap
    // between them when the paper has room across. The characters nearly fill their cells, so
    // that a PDF reader sees the characters of a line as one run of text.
    SheetGeometry g;
    g.cell = std::min(along, across / lines);
    g.cellPitch = g.cell;
    g.linePitch = across / lines;
    g.fontSize = g.cell * 0.92;
    g.width = vertical ? lines * g.linePitch : chars * g.cellPitch;
    g.height = vertical ? chars * g.cellPitch : lines * g.linePitch;
    g.left = (paperWidth - g.width) / 2;
    g.top = vertical ? topMargin + (areaHeight - (chars + hanging) * g.cellPitch) / 2 : topMargin;
    g.footTop = paperHeight - footMargin;
    return g;
}

SheetGeometry sheetGeometry(const ManuscriptLayout& layout, bool vertical, double paperWidth,
                            double paperHeight) {
    return sheetGeometry(layout.charsPerLine, layout.linesPerPage, vertical, paperWidth,
                         paperHeight, hangingCellsOf(layout));
}

void paintSheet(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet, const SheetStyle& style,
                double paperWidth, double paperHeight) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    if (style.grid)
        paintSheetGrid(cr, layout, style, paperWidth, paperHeight);
    paintSheetText(cr, layout, sheet, style, paperWidth, paperHeight);
}

void paintSheetGrid(cairo_t* cr, const ManuscriptLayout& layout, const SheetStyle& style,
                    double paperWidth, double paperHeight) {
    cairo_save(cr);
    Painter(cr, layout, style, paperWidth, paperHeight).drawGrid();
    cairo_restore(cr);
}

void paintSheetText(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet,
                    const SheetStyle& style, double paperWidth, double paperHeight) {
    cairo_save(cr);
    const Painter painter(cr, layout, style, paperWidth, paperHeight);
    painter.drawText(sheet, nullptr, nullptr);
    if (style.pageNumbers)
        painter.drawNumber(sheet, paperWidth, paperHeight);
    cairo_restore(cr);
}

void paintSheetText(cairo_t* cr, const ManuscriptLayout& layout, qint32 sheet,
                    const SheetStyle& style, double paperWidth, double paperHeight,
                    const SheetGeometry& geometry, ShapedRunCache& runs) {
    cairo_save(cr);
    const Painter painter(cr, layout, style, geometry);
    painter.drawText(sheet, nullptr, &runs);
    if (style.pageNumbers)
        painter.drawNumber(sheet, paperWidth, paperHeight);
    cairo_restore(cr);
}

QString sheetNumberText(qint32 sheet) {
    return QString::number(sheet + 1);
}

ShapedCell shapeCell(const QString& text, const SheetStyle& style) {
    // One cell of one line on a square sheet, drawn on a recording surface that measures the ink.
    const ManuscriptLayout layout = layOutManuscript({text}, 1, 1, {});
    constexpr double kSide = 1000;
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    DrawnGlyphs drawn;
    {
        const Painter painter(cr, layout, style, kSide, kSide);
        painter.drawText(0, &drawn, nullptr);
    }
    cairo_destroy(cr);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(surface, &x, &y, &w, &h);
    cairo_surface_destroy(surface);

    const SheetGeometry g = sheetGeometry(layout, style.vertical, kSide, kSide);
    const double cellLeft = g.left + (g.width - g.cell) / 2;
    const double cellTop = g.top + (g.height - g.cell) / 2;
    ShapedCell shaped;
    shaped.glyphs = int(drawn.glyphs.size());
    shaped.firstGlyph = drawn.glyphs.empty() ? 0 : drawn.glyphs.front();
    shaped.inkLeft = (x - cellLeft) / g.cell;
    shaped.inkTop = (y - cellTop) / g.cell;
    shaped.inkRight = (x + w - cellLeft) / g.cell;
    shaped.inkBottom = (y + h - cellTop) / g.cell;
    for (const QRectF& ink : drawn.inks) {
        if (ink.isEmpty())
            continue;
        shaped.glyphInks.append(QRectF((ink.left() - cellLeft) / g.cell,
                                       (ink.top() - cellTop) / g.cell, ink.width() / g.cell,
                                       ink.height() / g.cell));
    }
    return shaped;
}

} // namespace fumikazo
