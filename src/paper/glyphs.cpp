// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The characters no installed font can draw: see glyphs.h.

#include "paper/glyphs.h"

#include <pango/pangocairo.h>

#include <QHash>
#include <QSet>

#include <algorithm>

#include <memory>

namespace fumikazo {

namespace {

// Deleter for the Pango objects held in unique_ptr; each holds one reference, released here, and a
// null object is skipped.
struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};

// Deleter for the description made by pango_font_description_new in FaceFonts, freed once the
// fontset is loaded.
struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Whether the character is drawn with a glyph of its own.
bool drawsGlyph(char32_t character) {
    // Controls, format characters, surrogates, unassigned code points, non-spacing and enclosing
    // marks and all separators are never looked up, so none of them is ever listed as missing;
    // U+FFFD is left out the same way.
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return character != QChar::ReplacementCharacter;
    }
}

// Han, Hiragana or Katakana; used only to tell whether the face draws any Japanese at all.
bool isJapanese(char32_t character) {
    const QChar::Script script = QChar::script(character);
    return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
           script == QChar::Script_Katakana;
}

// Calls `f(character, position)` for each character of `line` (a surrogate pair as one).
template <typename F> void forEachCharacter(const QString& line, F f) {
    // The position passed is the index of the character's first UTF-16 unit: for "a😀b" the
    // positions are 0, 1 and 3. A lone surrogate is passed on as its own unit, which drawsGlyph
    // then skips.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype at = i;
        char32_t character = line[i].unicode();
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(line[i], line[i + 1]);
            ++i;
        }
        f(character, qint32(at));
    }
}

// The fonts Pango draws a face with, its fallbacks after it, asked whether they have a glyph.
class FaceFonts {
public:
    // Loads the fontset Pango would use for the family, with the "ja" language steering its
    // fallbacks; the size is fixed at 12 * PANGO_SCALE.
    explicit FaceFonts(const QString& fontFamily) {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        context_.reset(pango_font_map_create_context(map));
        const std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
        const QByteArray family = fontFamily.toUtf8();
        pango_font_description_set_family(font.get(), family.constData());
        pango_font_description_set_absolute_size(font.get(), 12 * PANGO_SCALE);
        fonts_.reset(pango_font_map_load_fontset(map, context_.get(), font.get(),
                                                 pango_language_from_string("ja")));
    }

    // Without a fontset every character counts as not drawn. pango_fontset_get_font picks the font
    // for the character and returns a reference of its own, released when `found` goes.
    [[nodiscard]] bool draws(char32_t character) const {
        if (!fonts_)
            return false;
        const std::unique_ptr<PangoFont, GObjectDeleter> found(
            pango_fontset_get_font(fonts_.get(), character));
        return found && pango_font_has_char(found.get(), gunichar(character));
    }

private:
    std::unique_ptr<PangoContext, GObjectDeleter> context_;
    std::unique_ptr<PangoFontset, GObjectDeleter> fonts_;
};

} // namespace

// Each glyph-drawing character is asked about once, however often it appears, and the missing ones
// are listed in order of first appearance. japaneseMissing is set only when the text has Japanese
// and not one Japanese character was drawn.
GlyphCoverage glyphCoverage(const ManuscriptLayout& layout, const QString& fontFamily) {
    GlyphCoverage coverage;
    const FaceFonts fonts(fontFamily);
    QSet<char32_t> asked;
    bool japanese = false, japaneseDrawn = false;
    for (const QString& line : layout.textLines) {
        forEachCharacter(line, [&](char32_t character, qint32) {
            if (!drawsGlyph(character) || asked.contains(character))
                return;
            asked.insert(character);
            const bool drawn = fonts.draws(character);
            if (isJapanese(character)) {
                japanese = true;
                japaneseDrawn = japaneseDrawn || drawn;
            }
            if (!drawn)
                coverage.missing << QString::fromUcs4(&character, 1);
        });
    }
    coverage.japaneseMissing = japanese && !japaneseDrawn;
    return coverage;
}

// The lookups for one face, kept between calls so that only the changed tail of the text is read
// again.
struct GlyphCoverageTracker::State {
    explicit State(const QString& face) : face(face), fonts(face) {}
    // Where a character first stands in the text.
    struct Place {
        qint32 line = 0;
        qint32 position = 0;
        // Orders by line, then by position in the line, so the missing characters come out in
        // reading order.
        bool operator<(const Place& other) const {
            return line != other.line ? line < other.line : position < other.position;
        }
    };
    QString face;
    FaceFonts fonts;
    // What is known of a character asked about.
    struct Answer {
        bool drawn = false; // it has a glyph
        bool japanese = false;
    };
    // Answers outlive the characters' removal from the text, so a character that comes back is not
    // asked of the fonts again.
    QHash<char32_t, Answer> answers;   // the characters asked about
    QHash<char32_t, Place> firstPlace; // the characters of the text that draw a glyph
    qint32 lineCount = 0;              // the text lines read
    GlyphCoverage last;                // the coverage of those lines

    // Forgets the characters first met from text line `from` on and reads them again.
    void readFrom(const QStringList& textLines, qint32 from) {
        // `changes` counts both the removed and the newly placed characters. When it stays 0 (no
        // first place at or after `from`, none new), `last` is kept rather than rebuilt. A
        // character whose first place was at line `from` or later is placed again at its first
        // place from `from` on.
        qsizetype changes =
            firstPlace.removeIf([from](const auto& entry) { return entry.value().line >= from; });
        for (qint32 line = from; line < textLines.size(); ++line) {
            forEachCharacter(textLines.at(line), [&](char32_t character, qint32 position) {
                if (!drawsGlyph(character) || firstPlace.contains(character))
                    return;
                firstPlace.insert(character, {line, position});
                ++changes;
                if (!answers.contains(character))
                    answers.insert(character, {fonts.draws(character), isJapanese(character)});
            });
        }
        // Bounds the `sameLines` of the next call.
        lineCount = qint32(textLines.size());
        if (changes > 0)
            last = coverage();
    }

    [[nodiscard]] GlyphCoverage coverage() const {
        GlyphCoverage coverage;
        bool japanese = false, japaneseDrawn = false;
        QList<std::pair<Place, char32_t>> missing;
        for (auto at = firstPlace.cbegin(); at != firstPlace.cend(); ++at) {
            const Answer answer = answers.value(at.key());
            if (answer.japanese) {
                japanese = true;
                japaneseDrawn = japaneseDrawn || answer.drawn;
            }
            if (!answer.drawn)
                missing.append({at.value(), at.key()});
        }
        std::sort(missing.begin(), missing.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [place, character] : missing)
            coverage.missing << QString::fromUcs4(&character, 1);
        coverage.japaneseMissing = japanese && !japaneseDrawn;
        return coverage;
    }
};

GlyphCoverageTracker::GlyphCoverageTracker() = default;

GlyphCoverageTracker::~GlyphCoverageTracker() = default;

GlyphCoverage GlyphCoverageTracker::coverage(const ManuscriptLayout& layout,
                                             const QString& fontFamily, qint32 sameLines) {
    // A new face drops every answer, and `sameLines` is set to 0 so the whole text is read with
    // the new fonts.
    if (!state_ || state_->face != fontFamily) {
        state_ = std::make_unique<State>(fontFamily);
        sameLines = 0;
    }
    state_->readFrom(layout.textLines, std::clamp<qint32>(sameLines, 0, state_->lineCount));
    return state_->last;
}

// Names each character with its code point: "a" becomes "a (U+0061)". The hex is zero-padded to at
// least four digits, and an empty entry shows as U+0000. The names are joined with the ideographic
// comma.
QString charactersNamed(const QStringList& characters) {
    QStringList named;
    for (const QString& character : characters)
        named << QStringLiteral("%1 (U+%2)")
                     .arg(character)
                     .arg(QString::number(character.toUcs4().value(0), 16).toUpper(), 4, u'0');
    return named.join(QStringLiteral("、"));
}

} // namespace fumikazo
