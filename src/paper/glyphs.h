// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The characters of a manuscript that no installed font can draw: Pango would draw each as a box
// of hex digits. Asked of Pango's font map (fontconfig's coverage of every installed font, the
// sheet's face first), before a sheet is drawn.

#include "text/layout.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace fumikazo {

struct GlyphCoverage {
    QStringList missing;          // the characters without a glyph, once each, in text order
    bool japaneseMissing = false; // the text has kana or kanji and not one of them has a glyph
    bool operator==(const GlyphCoverage&) const = default;
};

// The coverage of the characters that a sheet of `layout` draws with `fontFamily` and its
// fallbacks. Spaces, control and format characters, combining marks and variation selectors
// draw no glyph of their own and are not asked about.
[[nodiscard]] GlyphCoverage glyphCoverage(const ManuscriptLayout& layout,
                                          const QString& fontFamily);

// The coverage of a manuscript that changes a little at a time, as the preview follows a file
// being written: each character is asked about once for a face, and only the text lines from the
// first one that changed since the last call are read again. Gives what glyphCoverage() gives.
class GlyphCoverageTracker {
public:
    GlyphCoverageTracker();
    ~GlyphCoverageTracker();
    GlyphCoverageTracker(const GlyphCoverageTracker&) = delete;
    GlyphCoverageTracker& operator=(const GlyphCoverageTracker&) = delete;

    // The coverage of `layout` drawn with `fontFamily`, its first `sameLines` text lines being
    // those of the layout of the last call (they are not read again unless the face changed).
    [[nodiscard]] GlyphCoverage coverage(const ManuscriptLayout& layout, const QString& fontFamily,
                                         qint32 sameLines);

private:
    struct State; // the face's fonts, the answers so far and the text lines read
    std::unique_ptr<State> state_;
};

// Why a manuscript cannot be written out without a Japanese font, and what to install.
inline const QString kNoJapaneseFont =
    QStringLiteral("日本語のフォントがないため原稿を書けません。fonts-noto-cjk を入れてください"
                   "（sudo apt install fonts-noto-cjk）");
// The characters drawn as boxes, named after it.
inline const QString kCharactersWithoutGlyph =
    QStringLiteral("どのフォントにも字形がなく四角で書かれる文字：");

// The characters as the notice names them: each with its code point ("📖 (U+1F4D6)").
[[nodiscard]] QString charactersNamed(const QStringList& characters);

} // namespace fumikazo
