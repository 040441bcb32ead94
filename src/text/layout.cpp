// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The manuscript laid out on its grid: see layout.h.

#include "text/layout.h"

#include "text/linecounter.h"

#include <QChar>

#include <algorithm>

namespace fumikazo {

namespace {

qint32 halves(char16_t unit) {
    return isHalfWidth(unit) ? 1 : 2;
}

} // namespace

PageCount ManuscriptLayout::count() const {
    return pagesOf(qint32(lines.size()), linesPerPage);
}

qint32 ManuscriptLayout::sheetCount() const {
    const qint64 perPage = std::max(linesPerPage, 1);
    return qint32((lines.size() + perPage - 1) / perPage);
}

qint32 ManuscriptLayout::firstLineOfSheet(qint32 sheet) const {
    return qint32(std::min<qint64>(qint64(sheet) * std::max(linesPerPage, 1), lines.size()));
}

qint32 ManuscriptLayout::linesOnSheet(qint32 sheet) const {
    if (sheet < 0)
        return 0;
    const qint64 first = qint64(sheet) * std::max(linesPerPage, 1);
    return qint32(std::clamp<qint64>(lines.size() - first, 0, std::max(linesPerPage, 1)));
}

QStringView ManuscriptLayout::textOf(qint32 line) const {
    const ManuscriptLine& at = lines.at(line);
    return QStringView(textLines.at(at.textLine)).mid(at.from, at.length);
}

QList<LayoutCell> ManuscriptLayout::cellsOf(qint32 line) const {
    const QStringView text = textOf(line);
    const qint32 from = lines.at(line).from;
    const qint64 gridHalves = 2 * qint64(charsPerLine);
    QList<LayoutCell> cells;
    cells.reserve(text.size());
    qint32 half = 0;
    for (qint32 p = 0; p < text.size();) {
        LayoutCell cell;
        cell.from = from + p;
        cell.halfStart = half;
        const char16_t unit = text[p].unicode();
        const bool more = p + 1 < text.size();
        const char16_t next = more ? text[p + 1].unicode() : u'\0';
        if (QChar::isHighSurrogate(unit) && more && QChar::isLowSurrogate(next)) {
            // Two half-width halves: one character, one cell.
            cell.length = 2;
            cell.halfWidth = halves(unit) + halves(next);
        } else if (halves(unit) == 1 && half % 2 == 0 && more && halves(next) == 1 &&
                   !QChar::isSurrogate(next)) {
            cell.length = 2; // two half-width characters share the cell
            cell.halfWidth = 2;
        } else {
            cell.length = 1;
            cell.halfWidth = halves(unit);
        }
        cell.hanging = half >= gridHalves;
        cells.append(cell);
        half += cell.halfWidth;
        p += cell.length;
    }
    return cells;
}

qint32 ManuscriptLayout::sheetOf(qint32 textLine, qint32 position) const {
    // The last manuscript line that starts at or before the position.
    const auto after = std::upper_bound(
        lines.cbegin(), lines.cend(), ManuscriptLine{textLine, position, 0},
        [](const ManuscriptLine& a, const ManuscriptLine& b) {
            return a.textLine != b.textLine ? a.textLine < b.textLine : a.from < b.from;
        });
    const qsizetype line = std::max<qsizetype>(after - lines.cbegin() - 1, 0);
    return qint32(line / std::max(linesPerPage, 1));
}

ManuscriptLayout layOutManuscript(QStringList textLines, qint32 LineCount, qint32 linesPerPage,
                                  QStringView kinsokuSet) {
    ManuscriptLayout layout;
    layout.charsPerLine = LineCount;
    layout.linesPerPage = std::max(linesPerPage, 1);
    const qint64 limit = 2 * qint64(LineCount);
    for (qint32 index = 0; index < textLines.size(); ++index) {
        const QString& line = textLines.at(index);
        const qint32 last = qint32(line.size()) - 1; // the last character never ends a line
        qint64 width = 0;
        qint32 start = 0;
        for (qint32 p = 0; p < last; ++p) {
            width += halves(line[p].unicode());
            if (limit <= width && !kinsokuSet.contains(line[p + 1])) {
                layout.lines.append({index, start, p + 1 - start});
                start = p + 1;
                width = 0;
            }
        }
        layout.lines.append({index, start, qint32(line.size()) - start});
    }
    layout.textLines = std::move(textLines);
    return layout;
}

ManuscriptLayout layOutText(QStringView text, bool leaveOutRuby, qint32 LineCount,
                            qint32 linesPerPage, QStringView kinsokuSet) {
    return layOutManuscript(splitTextLines(text, leaveOutRuby), LineCount, linesPerPage,
                            kinsokuSet);
}

} // namespace fumikazo
