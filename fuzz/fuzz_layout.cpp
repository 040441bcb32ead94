// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Fuzz target: the manuscript layout of arbitrary bytes at a random format, kinsoku set and ruby
// switch, in each notation, never disagrees with the count: its lines are the count's manuscript
// lines, its pages and sheets the count's pages, each text line is cut into consecutive manuscript
// lines that make it up whole, and the cells of each line cover its characters in order, side by
// side, with only kinsoku characters after the last cell of the grid.

#include "plainforms.h"
#include "text/layout.h"
#include "text/linecounter.h"
#include "text/manuscript.h"
#include "text/notation.h"
#include "text/textcodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

using namespace fumikazo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const bool leaveOutRuby = data.ConsumeBool();
    const qint32 charsPerLine = data.ConsumeBool() ? data.ConsumeIntegralInRange(-3, 1000)
                                                   : data.ConsumeIntegralInRange(1, 12);
    const qint32 linesPerPage = data.ConsumeIntegralInRange(-2, 40);
    QString kinsokuSet;
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0:
        kinsokuSet = QStringLiteral("、」。");
        break;
    case 1:
        break;
    default:
        for (int i = data.ConsumeIntegralInRange(1, 6); i > 0; --i)
            kinsokuSet.append(QChar(data.ConsumeIntegral<char16_t>()));
    }
    const Notation notation =
        kNotations[std::size_t(data.ConsumeIntegralInRange<int>(0, int(kNotations.size()) - 1))];
    const std::vector<uint8_t> rest = data.ConsumeRemainingBytes<uint8_t>();
    const std::optional<QString> text = decodeText(
        QByteArrayView(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size())));
    if (!text)
        return 0;

    const ManuscriptLayout layout =
        layOutText(*text, notation, leaveOutRuby, charsPerLine, linesPerPage, kinsokuSet);
    const TextCount count =
        countInNotation(*text, notation, leaveOutRuby, charsPerLine, linesPerPage, kinsokuSet);
    if (notation != Notation::Aozora) {
        const NotationText counted = notationText(*text, notation, leaveOutRuby);
        FUZZ_CHECK(count ==
                   countNotationTextLineByLine(counted, charsPerLine, linesPerPage, kinsokuSet));
    }
    // Counted as the rules read the text, in every notation the default's included, the counts
    // are those of the text that is counted.
    FUZZ_CHECK(countNotationAsRead(*text, notation, leaveOutRuby, charsPerLine, linesPerPage,
                                   kinsokuSet) ==
               countNotationText(notationText(*text, notation, leaveOutRuby), charsPerLine,
                                 linesPerPage, kinsokuSet));
    FUZZ_CHECK(layout.lines.size() == count.manuscriptLines);
    const PageCount pages = pagesOf(count.manuscriptLines, linesPerPage);
    FUZZ_CHECK(layout.count() == pages);
    FUZZ_CHECK(layout.sheetCount() == pages.pages + (pages.lines > 0 ? 1 : 0));

    qint32 textLine = -1, at = 0;
    for (qint32 line = 0; line < layout.lines.size(); ++line) {
        const ManuscriptLine& m = layout.lines.at(line);
        if (m.textLine != textLine) {
            FUZZ_CHECK(textLine < 0 || at == layout.textLines.at(textLine).size());
            FUZZ_CHECK(m.textLine == textLine + 1);
            textLine = m.textLine;
            at = 0;
        }
        FUZZ_CHECK(m.from == at);
        // Only an empty text line, or the rest of a page before a new sheet, is an empty line.
        FUZZ_CHECK(m.length > 0 || m.from == layout.textLines.at(textLine).size());
        at += m.length;
        FUZZ_CHECK(layout.sheetOf(m.textLine, m.from) == line / std::max(linesPerPage, 1));

        const QString& source = layout.textLines.at(textLine);
        qint32 position = m.from, half = 2 * m.indent;
        for (const LayoutCell& cell : layout.cellsOf(line)) {
            FUZZ_CHECK(cell.from == position && cell.halfStart == half);
            FUZZ_CHECK(cell.length == 1 || cell.length == 2);
            FUZZ_CHECK(cell.halfWidth == 1 || cell.halfWidth == 2);
            FUZZ_CHECK(cell.hanging == (half >= 2 * qint64(charsPerLine)));
            if (cell.hanging && charsPerLine > 0) {
                for (qint32 at = cell.from; at < cell.from + cell.length; ++at)
                    FUZZ_CHECK(kinsokuSet.contains(source.at(at)));
            }
            position += cell.length;
            half += cell.halfWidth;
        }
        FUZZ_CHECK(position == m.from + m.length);
    }
    FUZZ_CHECK(textLine == layout.textLines.size() - 1);
    FUZZ_CHECK(textLine < 0 || at == layout.textLines.at(textLine).size());
    return 0;
}
