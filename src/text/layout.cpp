// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The manuscript laid out on its grid: see layout.h.

#include "text/layout.h"

#include "text/linecounter.h"
#include "text/notation.h"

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
    qint32 half = 2 * lines.at(line).indent;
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

namespace {

// The manuscript lines of text line `index`, its first beginning with `first` blank cells and
// the others with `rest`: the rule of indentedManuscriptLines(), the lines kept.
void layOutLine(ManuscriptLayout& layout, qint32 index, qint32 first, qint32 rest,
                QStringView kinsokuSet) {
    const QString& line = layout.textLines.at(index);
    const qint64 limit = 2 * qint64(layout.charsPerLine);
    const qint32 last = qint32(line.size()) - 1; // the last character never ends a line
    qint32 indent = first;
    qint64 width = 2 * qint64(indent);
    qint32 start = 0;
    for (qint32 p = 0; p < last; ++p) {
        width += halves(line[p].unicode());
        if (limit <= width && !kinsokuSet.contains(line[p + 1])) {
            layout.lines.append({index, start, p + 1 - start, indent});
            start = p + 1;
            indent = rest;
            width = 2 * qint64(indent);
        }
    }
    layout.lines.append({index, start, qint32(line.size()) - start, indent});
}

} // namespace

ManuscriptLayout layOutManuscript(QStringList textLines, qint32 LineCount, qint32 linesPerPage,
                                  QStringView kinsokuSet) {
    ManuscriptLayout layout;
    layout.charsPerLine = LineCount;
    layout.linesPerPage = std::max(linesPerPage, 1);
    layout.textLines = std::move(textLines);
    for (qint32 index = 0; index < layout.textLines.size(); ++index)
        layOutLine(layout, index, 0, 0, kinsokuSet);
    return layout;
}

namespace {

// Lays out the text lines of `layout` from text line `from` on, after the manuscript lines it
// holds (those of the text lines before `from`), with the new sheets and indents it keeps.
void layOutFrom(ManuscriptLayout& layout, qint32 from, qint32 linesPerPage,
                QStringView kinsokuSet) {
    const qint32 lineCount = layout.charsPerLine;
    qsizetype nextSheet =
        std::lower_bound(layout.newSheets.cbegin(), layout.newSheets.cend(), from) -
        layout.newSheets.cbegin();
    qsizetype nextIndent =
        std::partition_point(layout.indents.cbegin(), layout.indents.cend(),
                             [from](const LineIndent& indent) { return indent.line < from; }) -
        layout.indents.cbegin();
    for (qint32 index = from; index <= layout.textLines.size(); ++index) {
        if (nextSheet < layout.newSheets.size() && layout.newSheets.at(nextSheet) == index) {
            ++nextSheet;
            // The rest of the page, as empty lines at the end of the text line before.
            const qint64 filled = linesToNewSheet(layout.lines.size(), linesPerPage);
            const qint32 before = index - 1;
            const qint32 end = before >= 0 ? qint32(layout.textLines.at(before).size()) : 0;
            while (layout.lines.size() < filled)
                layout.lines.append({std::max(before, 0), end, 0, 0});
        }
        if (index == layout.textLines.size())
            break;
        qint32 first = 0, rest = 0;
        if (nextIndent < layout.indents.size() && layout.indents.at(nextIndent).line == index) {
            first = indentCells(layout.indents.at(nextIndent).first, lineCount);
            rest = indentCells(layout.indents.at(nextIndent).rest, lineCount);
            ++nextIndent;
        }
        layOutLine(layout, index, first, rest, kinsokuSet);
    }
}

} // namespace

ManuscriptLayout layOutNotationText(const NotationText& counted, qint32 LineCount,
                                    qint32 linesPerPage, QStringView kinsokuSet) {
    ManuscriptLayout layout;
    layout.charsPerLine = LineCount;
    layout.linesPerPage = std::max(linesPerPage, 1);
    layout.textLines = counted.lines();
    layout.newSheets = counted.newSheets;
    layout.indents = counted.indents;
    layOutFrom(layout, 0, linesPerPage, kinsokuSet);
    return layout;
}

ManuscriptLayout layOutText(QStringView text, Notation notation, bool leaveOutRuby,
                            qint32 LineCount, qint32 linesPerPage, QStringView kinsokuSet) {
    if (notation == Notation::Aozora)
        return layOutText(text, leaveOutRuby, LineCount, linesPerPage, kinsokuSet);
    return layOutNotationText(notationText(text, notation, leaveOutRuby), LineCount, linesPerPage,
                              kinsokuSet);
}

ManuscriptLayout layOutText(QStringView text, bool leaveOutRuby, qint32 LineCount,
                            qint32 linesPerPage, QStringView kinsokuSet) {
    return layOutManuscript(splitTextLines(text, leaveOutRuby), LineCount, linesPerPage,
                            kinsokuSet);
}

namespace {

// Text lines in a notation, one chapter after another: `chapter` is appended to `whole`, its
// sheets and indents moved to where its lines now stand.
void appendChapter(NotationText& whole, const NotationText& chapter, bool ownSheet) {
    const qint32 offset = whole.lineCount;
    const auto addSheet = [&whole](qint32 line) {
        if (whole.newSheets.isEmpty() || whole.newSheets.back() != line)
            whole.newSheets.append(line);
    };
    if (ownSheet && offset > 0)
        addSheet(offset);
    whole.text += chapter.text;
    for (const qint32 line : chapter.newSheets)
        addSheet(offset + line);
    for (LineIndent indent : chapter.indents) {
        indent.line += offset;
        whole.indents.append(indent);
    }
    whole.lineCount += chapter.lineCount;
}

} // namespace

ManuscriptLayout layOutChapters(const QStringList& texts, Notation notation, bool leaveOutRuby,
                                qint32 LineCount, qint32 linesPerPage, QStringView kinsokuSet,
                                bool chapterBreak) {
    if (texts.size() == 1)
        return layOutText(texts.front(), notation, leaveOutRuby, LineCount, linesPerPage,
                          kinsokuSet);
    NotationText whole;
    for (const QString& text : texts)
        appendChapter(whole, notationText(text, notation, leaveOutRuby), chapterBreak);
    return layOutNotationText(whole, LineCount, linesPerPage, kinsokuSet);
}

namespace {

// The first place where two ascending lists of marks differ, as a text line: the smaller of
// the lines of the first two marks that differ (one list ending first: the other's next mark).
template <typename Mark, typename LineOf>
qint32 firstChangedMark(const QList<Mark>& a, const QList<Mark>& b, qint32 end, LineOf lineOf) {
    const auto [atA, atB] = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    qint32 line = end;
    if (atA != a.cend())
        line = std::min(line, lineOf(*atA));
    if (atB != b.cend())
        line = std::min(line, lineOf(*atB));
    return line;
}

// The first text line from which `now` may be laid out otherwise than `before` was, the text
// lines before `sameText` being the same in both: the first text line or mark that differs,
// moved back before any new sheet that starts there in either (the empty lines that fill a page
// belong to the text line before the new sheet).
qint32 firstChangedLine(const ManuscriptLayout& before, const ManuscriptLayout& now,
                        qint32 sameText) {
    qint32 line = sameText;
    line = firstChangedMark(before.newSheets, now.newSheets, line, [](qint32 l) { return l; });
    line = firstChangedMark(before.indents, now.indents, line,
                            [](const LineIndent& indent) { return indent.line; });
    while (line > 0 && (before.newSheets.contains(line) || now.newSheets.contains(line)))
        --line;
    return line;
}

} // namespace

namespace {

// The lines of a text whose lines each end with "\n" put over `lines` as replaceTextLines() puts
// them. Returns how many lines at the head were already there.
qsizetype replaceLines(QStringList& lines, QStringView text) {
    LineReplacer replacer(lines);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            break; // every line ends with its break: nothing follows the last one
        replacer.put(text.sliced(from, end - from));
        from = end + 1;
    }
    return replacer.finish();
}

} // namespace

ManuscriptLayout layOutChaptersAgain(ManuscriptLayout previous, const QStringList& texts,
                                     Notation notation, bool leaveOutRuby, qint32 LineCount,
                                     qint32 linesPerPage, QStringView kinsokuSet, bool chapterBreak,
                                     qint32* keptLines) {
    if (previous.charsPerLine != LineCount || previous.linesPerPage != std::max(linesPerPage, 1)) {
        if (keptLines)
            *keptLines = 0;
        return layOutChapters(texts, notation, leaveOutRuby, LineCount, linesPerPage, kinsokuSet,
                              chapterBreak);
    }
    // The new text lines go over the old ones, which the unchanged ones keep.
    ManuscriptLayout layout;
    layout.charsPerLine = LineCount;
    layout.linesPerPage = std::max(linesPerPage, 1);
    layout.textLines = std::move(previous.textLines);
    qsizetype sameText = 0;
    if (texts.size() == 1 && notation == Notation::Aozora) {
        sameText = replaceTextLines(layout.textLines, texts.front(), leaveOutRuby);
    } else {
        NotationText whole;
        if (texts.size() == 1)
            whole = notationText(texts.front(), notation, leaveOutRuby);
        else
            for (const QString& text : texts)
                appendChapter(whole, notationText(text, notation, leaveOutRuby), chapterBreak);
        sameText = replaceLines(layout.textLines, whole.text);
        layout.newSheets = std::move(whole.newSheets);
        layout.indents = std::move(whole.indents);
    }
    const qint32 from = firstChangedLine(previous, layout, qint32(sameText));
    if (keptLines)
        *keptLines = from;
    // The manuscript lines of the text lines before `from`, as they were.
    const auto kept =
        std::partition_point(previous.lines.cbegin(), previous.lines.cend(),
                             [from](const ManuscriptLine& line) { return line.textLine < from; });
    previous.lines.resize(kept - previous.lines.cbegin());
    layout.lines = std::move(previous.lines);
    layOutFrom(layout, from, linesPerPage, kinsokuSet);
    return layout;
}

} // namespace fumikazo
