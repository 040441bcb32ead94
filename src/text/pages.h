// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The page arithmetic, written once: a format, manuscript lines as pages and lines on the last
// page, the progress from one count to another, and the record of one count that crosses from
// the live count to the writing history.

#include "text/notationkind.h"

#include <QString>
#include <QtGlobal>

namespace fumikazo {

// The manuscript paper: characters per line and lines per page.
struct Format {
    qint32 charsPerLine = 42;
    qint32 linesPerPage = 34;
    bool operator==(const Format&) const = default;
};

// 400字詰め: the paper lengths are converted to ("400字詰め換算").
inline constexpr Format kSheet400{20, 20};

struct PageCount {
    qint32 pages = 0; // whole pages
    qint32 lines = 0; // lines on the last, partly filled page
    bool operator==(const PageCount&) const = default;
};

// Manuscript lines divided into pages of `linesPerPage` lines (truncating toward zero; a
// divisor below 1 counts as 1).
[[nodiscard]] PageCount pagesOf(qint64 manuscriptLines, qint32 linesPerPage);

// The difference of whole pages and of lines from `previous` to `now`, with a single borrow of
// one page when the lines come out negative. Every step is 32-bit arithmetic that wraps around,
// so any previous count (a hand-edited settings file included) gives a defined result.
[[nodiscard]] PageCount progressSince(PageCount now, PageCount previous, qint32 linesPerPage);

// Growth in pages and lines, or none that can be measured (the format changed in between).
struct Progress {
    bool measurable = true;
    PageCount growth;
    bool operator==(const Progress&) const = default;
};

// One count of one watched file, as the history records it.
struct CountSnapshot {
    QString file; // full path
    qint64 characters = 0;
    qint64 lines = 0; // manuscript lines
    qint32 lineWidth = 42;
    qint32 pageLines = 34;
    bool ruby = true; // ruby was left out
    Notation notation = Notation::Aozora;
    bool operator==(const CountSnapshot&) const = default;
};

// The counting rule a count was made under, as a key: two counts of a file tell how much was
// written between them only when their keys are the same (switching ruby in or out changes the
// count, not the text). A rule's default settings add nothing to the key beyond the ruby switch,
// so that keys recorded before a new setting existed stay equal to the keys made with its default.
[[nodiscard]] QString countingRuleKey(const CountSnapshot& count);
// The key of counts that differ only in the ruby switch (and are made in the default notation).
[[nodiscard]] QString rubyRuleKey(bool rubyLeftOut);

// The growth of `now` over an earlier count of the same file at the format it was made with:
// not measurable when that format is another one.
[[nodiscard]] Progress growthSince(qint64 earlierLines, Format earlierFormat, qint64 lines,
                                   Format format);

} // namespace fumikazo
