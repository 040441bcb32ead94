// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The notations a manuscript may be written in, and what each one leaves out of the count: the
// rules of every notation are in notation.cpp, one function each, applied one unit at a time.
//
// 青空文庫 (the default) is the ruby rule of manuscript.h, counted by its fast pass. Every other
// notation gives the text that is counted (NotationText): its text lines without the markup, and
// the few lines that start on a new sheet or begin with blank cells. The layout lays that text
// out; the count takes the same counts as the rules read the text, without building it.

#include "text/manuscript.h"
#include "text/notationkind.h"
#include "text/pages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace fumikazo {

// The notation's name in the settings file, the counter's --notation and its JSON ("aozora").
[[nodiscard]] QString notationName(Notation notation);
// The notation of a name, exactly as notationName() writes it; nothing for any other text.
[[nodiscard]] std::optional<Notation> notationFromName(QStringView name);
// The names joined by "|", for messages ("aozora|aozora-annotated|…").
[[nodiscard]] QString notationNames();
// The notation's caption in the menu ("青空文庫").
[[nodiscard]] QString notationCaption(Notation notation);

// Blank cells at the head of a text line's manuscript lines: `first` before the first one,
// `rest` before each of the others.
struct LineIndent {
    qint32 line = 0; // the text line (0-based)
    qint32 first = 0;
    qint32 rest = 0;
    bool operator==(const LineIndent&) const = default;
};

// The text that is counted, as a notation gives it.
struct NotationText {
    QString text;              // the text lines, each ended by "\n" (no other line break)
    qint32 lineCount = 0;      // the number of text lines
    QList<qint32> newSheets;   // a new sheet starts before each of these text lines, ascending
                               // (lineCount: after the last line)
    QList<LineIndent> indents; // the lines with blank cells at their head, ascending
    bool operator==(const NotationText&) const = default;

    [[nodiscard]] QStringList lines() const;
};

// The text lines of `text` written in `notation`, with the markup the notation leaves out taken
// out (and readings too when `leaveOutRuby`). U+0000 ends the text, as in splitTextLines().
// For Notation::Aozora, the lines of splitTextLines().
[[nodiscard]] NotationText notationText(QStringView text, Notation notation, bool leaveOutRuby);

// The same text read one unit at a time: the reference notationText(), which skips from one unit
// its rule looks at to the next, must agree with.
[[nodiscard]] NotationText notationTextUnitByUnit(QStringView text, Notation notation,
                                                  bool leaveOutRuby);

// The blank cells an indent of `cells` takes at `LineCount` characters a line: at most
// LineCount - 1, so that every manuscript line holds a character; none below 2 characters a line.
[[nodiscard]] qint32 indentCells(qint32 cells, qint32 LineCount);

// The manuscript lines of one text line that begins with `first` blank cells, its other
// manuscript lines with `rest` (already limited by indentCells()), one unit at a time.
[[nodiscard]] qint32 indentedManuscriptLines(QStringView line, qint32 first, qint32 rest,
                                             qint32 LineCount, QStringView kinsokuSet);

// countInNotation() at two formats, `first` and `second`, with one pass over the text where the
// notation allows it and its counted text built once where it does not.
[[nodiscard]] std::pair<TextCount, TextCount>
countInNotationTwice(QStringView text, Notation notation, bool leaveOutRuby, Format first,
                     Format second, QStringView kinsokuSet);

// Manuscript lines rounded up to a whole number of pages (a new sheet starts after them).
[[nodiscard]] qint64 linesToNewSheet(qint64 manuscriptLines, qint32 linesPerPage);

// The manuscript lines of a manuscript of several texts (chapters) counted one after the other:
// `sum` lines of the texts before, then a text of `count.manuscriptLines` (its first
// `count.beforeNewSheet` before its first new sheet; -1: it has none) at `linesPerPage`. With
// `ownSheet` the text starts on a new sheet of its own (the rest of the last page counts as
// written). Sums wrap around at 32 bits as the window's counts do.
[[nodiscard]] qint32 linesAfter(qint32 sum, const TextCount& count, qint32 linesPerPage,
                                bool ownSheet = false);

// The counts of the text that is counted: the plain runs of lines by countText(), the indented
// lines one by one, and each new sheet rounding the manuscript lines up to a whole page.
[[nodiscard]] TextCount countNotationText(const NotationText& counted, qint32 LineCount,
                                          qint32 linesPerPage, QStringView kinsokuSet);

// The same counts one text line and one unit at a time: the reference countNotationText() must
// agree with.
[[nodiscard]] TextCount countNotationTextLineByLine(const NotationText& counted, qint32 LineCount,
                                                    qint32 linesPerPage, QStringView kinsokuSet);

// The counts countNotationText() gives for notationText(), taken as the notation's rules read
// `text`, without the text that is counted being built: the units they keep go straight to the
// line counter, new sheets and indents apply where they are met.
[[nodiscard]] TextCount countNotationAsRead(QStringView text, Notation notation, bool leaveOutRuby,
                                            qint32 LineCount, qint32 linesPerPage,
                                            QStringView kinsokuSet);

// The whole count of `text` in `notation`: countText() for 青空文庫 and for a text without
// markup of its notation, countNotationAsRead() for the others.
[[nodiscard]] TextCount countInNotation(QStringView text, Notation notation, bool leaveOutRuby,
                                        qint32 LineCount, qint32 linesPerPage,
                                        QStringView kinsokuSet);

// Whether a unit is a space as the posting sites leave it out of their character count: U+0020,
// U+3000 (the full-width space) or a tab.
[[nodiscard]] constexpr bool isSpaceUnit(char16_t unit) {
    return unit == u' ' || unit == u'\u3000' || unit == u'\t';
}

// The spaces (isSpaceUnit()) among the characters countInNotation() counts in `text`: its text
// lines in `notation`, ruby left out when `leaveOutRuby`. The characters less these are the
// characters as the posting sites count them (no space and no line break).
[[nodiscard]] qint64 countSpaces(QStringView text, Notation notation, bool leaveOutRuby);

} // namespace fumikazo
