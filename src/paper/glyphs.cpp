// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The characters no installed font can draw: see glyphs.h.

#include "paper/glyphs.h"

#include <pango/pangocairo.h>

#include <QSet>

#include <memory>

namespace fumikazo {

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};

struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Whether the character is drawn with a glyph of its own.
bool drawsGlyph(char32_t character) {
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

bool isJapanese(char32_t character) {
    const QChar::Script script = QChar::script(character);
    return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
           script == QChar::Script_Katakana;
}

} // namespace

GlyphCoverage glyphCoverage(const ManuscriptLayout& layout, const QString& fontFamily) {
    GlyphCoverage coverage;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    const std::unique_ptr<PangoContext, GObjectDeleter> context(pango_font_map_create_context(map));
    const std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
    const QByteArray family = fontFamily.toUtf8();
    pango_font_description_set_family(font.get(), family.constData());
    pango_font_description_set_absolute_size(font.get(), 12 * PANGO_SCALE);
    const std::unique_ptr<PangoFontset, GObjectDeleter> fonts(pango_font_map_load_fontset(
        map, context.get(), font.get(), pango_language_from_string("ja")));

    QSet<char32_t> asked;
    bool japanese = false, japaneseDrawn = false;
    for (const QString& line : layout.textLines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            char32_t character = line[i].unicode();
            if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
                character = QChar::surrogateToUcs4(line[i], line[i + 1]);
                ++i;
            }
            if (!drawsGlyph(character) || asked.contains(character))
                continue;
            asked.insert(character);
            bool drawn = false;
            if (fonts) {
                const std::unique_ptr<PangoFont, GObjectDeleter> found(
                    pango_fontset_get_font(fonts.get(), character));
                drawn = found && pango_font_has_char(found.get(), gunichar(character));
            }
            if (isJapanese(character)) {
                japanese = true;
                japaneseDrawn = japaneseDrawn || drawn;
            }
            if (!drawn)
                coverage.missing << QString::fromUcs4(&character, 1);
        }
    }
    coverage.japaneseMissing = japanese && !japaneseDrawn;
    return coverage;
}

QString charactersNamed(const QStringList& characters) {
    QStringList named;
    for (const QString& character : characters)
        named << QStringLiteral("%1 (U+%2)")
                     .arg(character)
                     .arg(QString::number(character.toUcs4().value(0), 16).toUpper(), 4, u'0');
    return named.join(QStringLiteral("、"));
}

} // namespace fumikazo
