// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Fuzz target: the whole count on arbitrary bytes, at a random format, kinsoku set and ruby
// switch. Decoding, line splitting, ruby removal, the one-pass count and the line counter are held
// to their plain forms (plainforms.h), the width table to the rule worked out without it; the
// refresh's figures and texts to those forms, over a fresh state and over one state reused from
// input to input (the window's case), and its failures to changing nothing. The splitting masks
// are held to their one-unit-at-a-time form.

#include "plainforms.h"
#include "session/refresh.h"
#include "text/linecounter.h"
#include "text/manuscript.h"
#include "text/textcodec.h"
#include "text/windowmasks.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

#include <QLocale>

#include <cstring>
#include <vector>

using namespace fumikazo;

namespace {

QString fuzzedKinsokuSet(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return kDefaultKinsoku;
    case 1:
        return QString();
    case 2:
        return QStringLiteral("、」。）ー』,.!?");
    default: {
        QString set;
        const int size = data.ConsumeIntegralInRange(1, 6);
        for (int i = 0; i < size; ++i)
            set.append(QChar(data.ConsumeIntegral<char16_t>()));
        return set;
    }
    }
}

void checkMasks(const QString& text) {
    std::vector<char16_t> units(size_t(text.size()) + 64, u'x');
    std::memcpy(units.data(), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    for (size_t at = 0; at < size_t(text.size()); at += 64) {
        const detail::WindowMasks plain = detail::windowMasksPortable(units.data() + at);
        for (const detail::WindowMasks fast :
             {detail::windowMasks(units.data() + at), detail::windowMasksHere(units.data() + at)}) {
            FUZZ_CHECK(fast == plain);
        }
    }
}

bool sameOutcome(const RefreshOutcome& a, const RefreshOutcome& b) {
    return a.kind == b.kind && a.failure == b.failure && a.count == b.count &&
           (a.kind != RefreshOutcome::Kind::Counted || a.encoding == b.encoding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The settings come from the end of the input, the file is the rest: a plain text file is a
    // good seed as it is.
    FuzzedDataProvider data(bytes, size);
    const bool leaveOutRuby = data.ConsumeBool();
    const qint32 charsPerLine = data.ConsumeBool() ? data.ConsumeIntegralInRange(-3, 1000)
                                                   : data.ConsumeIntegralInRange(1, 12);
    const qint32 linesPerPage = data.ConsumeIntegralInRange(-2, 40);
    const QString kinsokuSet = fuzzedKinsokuSet(data);
    const std::vector<uint8_t> rest = data.ConsumeRemainingBytes<uint8_t>();
    const QByteArray file(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));

    // Decoding.
    Encoding encoding = Encoding::Utf8, plainEncoding = Encoding::Utf8;
    std::optional<QString> text = decodeText(file, &encoding);
    const std::optional<QString> plainText = plain::decode(file, plainEncoding);
    FUZZ_CHECK(encoding == plainEncoding);
    FUZZ_CHECK(text.has_value() == plainText.has_value());
    FUZZ_CHECK(!text || *text == *plainText);
    if (encoding == Encoding::Cp932)
        FUZZ_CHECK(decodeCp932(file) == decodeCp932WithIcu(file));
    // The refresh counts the text composed: the references below count the same text.
    if (text)
        composeText(*text);

    QStringList lines; // text lines after ruby removal, by the plain forms
    qint64 manuscriptLines = 0;
    if (text) {
        checkMasks(*text);
        const QStringList plainLines = plain::splitLines(*text);
        FUZZ_CHECK(splitTextLines(*text) == plainLines);
        FUZZ_CHECK(countTextLines(*text) == plainLines.size());
        for (const QString& line : plainLines)
            lines.append(leaveOutRuby ? plain::removeRuby(line) : line);
        if (leaveOutRuby)
            FUZZ_CHECK(removeRuby(plainLines) == lines);
        for (const QString& line : lines) {
            for (QChar unit : line)
                FUZZ_CHECK(isHalfWidth(unit.unicode()) == isHalfWidthSlow(unit.unicode()));
        }
        manuscriptLines = plain::stringToLines(lines, charsPerLine, kinsokuSet);
        FUZZ_CHECK(StringToLines(lines, charsPerLine, kinsokuSet) == manuscriptLines);

        QString joined;
        FUZZ_CHECK(splitTextLines(*text, leaveOutRuby, joined) == lines);
        FUZZ_CHECK(joined == lines.join(QString()));
        const TextCount count = countText(*text, leaveOutRuby, charsPerLine, kinsokuSet);
        FUZZ_CHECK(count.characters == joined.size());
        FUZZ_CHECK(count.manuscriptLines == manuscriptLines);
        FUZZ_CHECK(countTextLineByLine(*text, leaveOutRuby, charsPerLine, kinsokuSet) == count);
        // Counted at the format and on 400字詰め paper in one pass, each as counted alone.
        const auto [atFormat, at400] =
            countTextTwice(*text, leaveOutRuby, charsPerLine, kSheet400.charsPerLine, kinsokuSet);
        FUZZ_CHECK(atFormat == count);
        FUZZ_CHECK(at400 == countText(*text, leaveOutRuby, kSheet400.charsPerLine, kinsokuSet));

        const TextLines kept{*text, leaveOutRuby};
        FUZZ_CHECK(kept.lines() == lines);
        FUZZ_CHECK(kept.size() == lines.size());
        FUZZ_CHECK(kept.joined() == joined);
    }

    // The refresh over the bytes, from a fresh state and from the state of the previous inputs.
    RefreshInputs in;
    in.charsPerLine = charsPerLine;
    in.leaveOutRuby = leaveOutRuby;
    in.stopwatchRunning = true;
    ManuscriptState fresh;
    fresh.kinsokuSet = kinsokuSet;
    fresh.fileName = QStringLiteral("/原稿.txt");
    static ManuscriptState reused = fresh;
    reused.kinsokuSet = kinsokuSet;
    const QStringList reusedBefore = reused.textLines.lines();

    const RefreshOutcome first = countManuscriptBytes(fresh, file, in);
    const RefreshOutcome second = countManuscriptBytes(reused, file, in);
    const RefreshOutcome unchanged = countManuscriptBytes(reused, file, in);
    FUZZ_CHECK(sameOutcome(first, second));
    FUZZ_CHECK(sameOutcome(second, unchanged));
    if (!text) {
        FUZZ_CHECK(first.kind == RefreshOutcome::Kind::Failed);
        FUZZ_CHECK(first.failure.message == kDecodeErrorMessage);
        FUZZ_CHECK(reused.textLines.lines() == reusedBefore);
        return 0;
    }
    FUZZ_CHECK(first.kind == RefreshOutcome::Kind::Counted);
    FUZZ_CHECK(first.encoding == encoding);
    qint64 characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    FUZZ_CHECK(first.count.characters == characters);
    FUZZ_CHECK(first.count.manuscriptLines == manuscriptLines);
    for (const ManuscriptState* state : {&fresh, &reused})
        FUZZ_CHECK(state->textLines.lines() == lines);
    // The pages of the count: whole pages and the lines of the last, at any lines per page.
    const PageCount pages = pagesOf(manuscriptLines, linesPerPage);
    const qint64 perPage = std::max(linesPerPage, 1);
    FUZZ_CHECK(qint64(pages.pages) * perPage + pages.lines == manuscriptLines);
    FUZZ_CHECK(pages.lines >= 0 && pages.lines < perPage);
    return 0;
}
