// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The page arithmetic: see pages.h.

#include "text/pages.h"

#include <algorithm>

namespace fumikazo {

namespace {

// 32-bit two's-complement arithmetic that wraps around instead of overflowing.
qint32 wrappingAdd(qint32 a, qint32 b) {
    // Adding as unsigned wraps modulo 2^32 with no signed overflow, and converting back gives the
    // two's-complement result.
    return qint32(quint32(a) + quint32(b));
}

qint32 wrappingSub(qint32 a, qint32 b) {
    return qint32(quint32(a) - quint32(b));
}

} // namespace

PageCount pagesOf(qint64 manuscriptLines, qint32 linesPerPage) {
    // A divisor below 1 becomes 1, so there is no division by zero; 75 lines at 34 a page give 2
    // pages and 7 lines.
    const qint64 p = std::max(linesPerPage, 1);
    return {qint32(manuscriptLines / p), qint32(manuscriptLines % p)};
}

PageCount progressSince(PageCount now, PageCount previous, qint32 linesPerPage) {
    PageCount progress{wrappingSub(now.pages, previous.pages),
                       wrappingSub(now.lines, previous.lines)};
    // A single borrow: from 1 page 10 lines to 3 pages 2 lines at 34 gives 2 pages and −8 lines,
    // then 1 page and 26 lines.
    if (progress.lines < 0) {
        progress.pages = wrappingSub(progress.pages, 1);
        progress.lines = wrappingAdd(progress.lines, std::max(linesPerPage, 1));
    }
    return progress;
}

Progress growthSince(qint64 earlierLines, Format earlierFormat, qint64 lines, Format format) {
    if (!(earlierFormat == format))
        return {false, {}};
    return {true, progressSince(pagesOf(lines, format.linesPerPage),
                                pagesOf(earlierLines, format.linesPerPage), format.linesPerPage)};
}

QString rubyRuleKey(bool rubyLeftOut) {
    return rubyLeftOut ? QStringLiteral("ruby-out") : QStringLiteral("ruby-in");
}

// Only the ruby switch goes into the key; the format is compared apart from it in growthSince().
QString countingRuleKey(const CountSnapshot& count) {
    return rubyRuleKey(count.ruby);
}

} // namespace fumikazo
