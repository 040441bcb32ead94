// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The manuscript laid out on its grid: which characters of which text line stand on each
// manuscript line, and in which cell. It follows the line counter's rules to the letter (every
// text line starts a manuscript line; a half-width character takes half a cell and two of them
// share one; a line ends after the character that fills it unless a kinsoku character follows,
// which then hangs after the last cell), so the number of its lines is always StringToLines of the
// same text lines. It is made only when something shows or prints the manuscript; the live count
// never builds it.

#include "text/manuscript.h"
#include "text/notation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace fumikazo {

// One manuscript line: a run of characters of one text line.
struct ManuscriptLine {
    qint32 textLine = 0; // index of the text line it comes from
    qint32 from = 0;     // position of its first character in that text line (UTF-16 units)
    qint32 length = 0;   // its characters (UTF-16 units); 0 for an empty text line
    qint32 indent = 0;   // blank cells before its first character (a notation's indent)
    bool operator==(const ManuscriptLine&) const = default;
};

// What one cell of a manuscript line holds. Places are counted in half-cells from the head of
// the line: a full-width character takes two from `halfStart`, a half-width one takes one, and
// two half-width characters starting on a cell boundary share that cell (as does a character
// outside the Basic Multilingual Plane, whose two halves are each half-width).
struct LayoutCell {
    qint32 from = 0;      // position of its first character in the text line
    qint32 length = 1;    // its characters: 1, or 2 for a shared cell or a surrogate pair
    qint32 halfStart = 0; // where it starts on the line, in half-cells
    qint32 halfWidth = 2; // how many half-cells it takes: 1 or 2
    bool hanging = false; // it stands after the last cell of the grid (a hanging kinsoku mark)
    bool operator==(const LayoutCell&) const = default;
};

struct ManuscriptLayout {
    QStringList textLines;   // the text lines laid out, ruby already left out when asked
    qint32 charsPerLine = 0; // the format: characters per manuscript line
    qint32 linesPerPage = 1; // and manuscript lines per page (at least 1)
    QList<ManuscriptLine> lines;
    QList<qint32> newSheets;   // the notation's new sheets (NotationText::newSheets); none in
                               // 青空文庫 notation
    QList<LineIndent> indents; // and its indents (NotationText::indents)
    bool operator==(const ManuscriptLayout&) const = default;

    // Whole pages and the lines of the last partial page, as the count shows them.
    [[nodiscard]] PageCount count() const;
    // The sheets the manuscript fills: whole pages plus one for a partial last page.
    [[nodiscard]] qint32 sheetCount() const;
    // The manuscript lines of sheet `sheet` (0-based): [first, first + size) of `lines`.
    [[nodiscard]] qint32 firstLineOfSheet(qint32 sheet) const;
    [[nodiscard]] qint32 linesOnSheet(qint32 sheet) const;
    // The text of manuscript line `line`.
    [[nodiscard]] QStringView textOf(qint32 line) const;
    // The cells of manuscript line `line`, in reading order.
    [[nodiscard]] QList<LayoutCell> cellsOf(qint32 line) const;
    // The sheet holding the given position of a text line (the sheet where that character stands).
    [[nodiscard]] qint32 sheetOf(qint32 textLine, qint32 position) const;
};

// Lays text lines out at `LineCount` characters per line and `linesPerPage` lines per page
// (below 1 counts as 1) with the kinsoku set `kinsokuSet`. `LineCount` may be 0 or negative, as the
// counter allows: then every character followed by a non-kinsoku character ends a line.
[[nodiscard]] ManuscriptLayout layOutManuscript(QStringList textLines, qint32 LineCount,
                                                qint32 linesPerPage, QStringView kinsokuSet);

// The same for a decoded text, split into text lines (ruby left out when asked) as the count
// splits it.
[[nodiscard]] ManuscriptLayout layOutText(QStringView text, bool leaveOutRuby, qint32 LineCount,
                                          qint32 linesPerPage, QStringView kinsokuSet);

// The text that a notation counts, laid out as countNotationText() counts it: an indented line's
// manuscript lines begin with their blank cells, and before a new sheet the rest of the page is
// filled with empty manuscript lines (they belong to the text line before them).
[[nodiscard]] ManuscriptLayout layOutNotationText(const NotationText& counted, qint32 LineCount,
                                                  qint32 linesPerPage, QStringView kinsokuSet);

// A decoded text written in `notation`, laid out as countInNotation() counts it.
[[nodiscard]] ManuscriptLayout layOutText(QStringView text, Notation notation, bool leaveOutRuby,
                                          qint32 LineCount, qint32 linesPerPage,
                                          QStringView kinsokuSet);

// A manuscript of several texts (chapters), each starting a text line of its own, laid out one
// after the other as the chapters' counts add up (linesAfter()); with `chapterBreak` each chapter
// after the first starts on a new sheet. One text is layOutText() of it.
[[nodiscard]] ManuscriptLayout layOutChapters(const QStringList& texts, Notation notation,
                                              bool leaveOutRuby, qint32 LineCount,
                                              qint32 linesPerPage, QStringView kinsokuSet,
                                              bool chapterBreak);

// The same manuscript laid out again after a change, `previous` being its layout before the
// change by the same rules (notation, ruby switch, kinsoku set, chapter break): the manuscript
// lines of the text lines before the first one that changed are kept from it, only the rest is
// laid out anew. The result is always the layout layOutChapters() gives (a `previous` of another
// format is laid out whole). The text lines that did not change keep their strings, and the lists
// their storage. `keptLines`, when given, receives how many text lines at the head were kept.
[[nodiscard]] ManuscriptLayout layOutChaptersAgain(ManuscriptLayout previous,
                                                   const QStringList& texts, Notation notation,
                                                   bool leaveOutRuby, qint32 LineCount,
                                                   qint32 linesPerPage, QStringView kinsokuSet,
                                                   bool chapterBreak, qint32* keptLines = nullptr);

} // namespace fumikazo
