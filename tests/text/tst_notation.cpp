// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The notations: the table of cases counted and laid out, the fast count of each notation against
// its unit-by-unit reference, the composition of decomposed text, and the notations' names.

#include "corpusfiles.h"
#include "notationcases.h"
#include "tst_count.h"

#include "text/layout.h"
#include "text/notation.h"
#include "text/textcodec.h"

#include <QRandomGenerator>

#include <unicode/unorm2.h>

namespace fumikazo {

void TestCount::notationCases_data() {
    addNotationCaseColumns();
}

void TestCount::notationCases() {
    NotationCase c = fetchNotationCase();
    fumikazo::composeText(c.text); // as the refresh reads every text
    const TextCount count = countInNotation(c.text, c.notation, c.leaveOutRuby, c.charsPerLine,
                                            c.linesPerPage, kDefault());
    QCOMPARE(count.characters, c.characters);
    QCOMPARE(pagesOf(count.manuscriptLines, c.linesPerPage), (PageCount{c.pages, c.lines}));
    const ManuscriptLayout layout =
        layOutText(c.text, c.notation, c.leaveOutRuby, c.charsPerLine, c.linesPerPage, kDefault());
    QCOMPARE(layout.count(), (PageCount{c.pages, c.lines}));
    QCOMPARE(countCharacters(layout.textLines), c.characters);
}

void TestCount::notationCountMatchesLineByLine() {
    QRandomGenerator random(30);
    for (int round = 0; round < 4000; ++round) {
        const QString text = randomNotationText(random);
        const bool ruby = random.bounded(2) == 1;
        const qint32 L = random.bounded(-1, 12);
        const qint32 P = random.bounded(0, 6);
        const QString kinsokuSet = random.bounded(4) == 0 ? QString() : kDefault();
        for (const Notation notation : kNotations) {
            const NotationText counted = notationText(text, notation, ruby);
            // Skipping to the units the rule looks at reads the text as reading every unit does.
            if (counted != notationTextUnitByUnit(text, notation, ruby))
                QFAIL(qPrintable(QStringLiteral("round %1, %2: the text that counts differs")
                                     .arg(round)
                                     .arg(notationName(notation))));
            const TextCount fast = countNotationText(counted, L, P, kinsokuSet);
            const TextCount plain = countNotationTextLineByLine(counted, L, P, kinsokuSet);
            // Counted as the rules read the text, without the counted text built.
            QCOMPARE(countNotationAsRead(text, notation, ruby, L, P, kinsokuSet), fast);
            // A text without the units its rule acts at is counted by the plain pass at once.
            QCOMPARE(countInNotation(text, notation, ruby, L, P, kinsokuSet), fast);
            const QString noMarkup = QString(text)
                                         .remove(u'｜')
                                         .remove(u'|')
                                         .remove(u'《')
                                         .remove(u'（')
                                         .remove(u'(')
                                         .remove(u'[')
                                         .remove(u'＃');
            QCOMPARE(countInNotation(noMarkup, notation, ruby, L, P, kinsokuSet),
                     countNotationText(notationText(noMarkup, notation, ruby), L, P, kinsokuSet));
            // Two formats at once count as each alone, with markup and without.
            const Format other{qint32(random.bounded(-1, 25)), qint32(random.bounded(0, 6))};
            for (const QString& each : {text, noMarkup}) {
                const auto [first, second] =
                    countInNotationTwice(each, notation, ruby, {L, P}, other, kinsokuSet);
                QCOMPARE(first, countInNotation(each, notation, ruby, L, P, kinsokuSet));
                QCOMPARE(second, countInNotation(each, notation, ruby, other.charsPerLine,
                                                 other.linesPerPage, kinsokuSet));
            }
            if (fast != plain)
                QFAIL(qPrintable(QStringLiteral("round %1, %2: %3/%4, line by line %5/%6")
                                     .arg(round)
                                     .arg(notationName(notation))
                                     .arg(fast.characters)
                                     .arg(fast.manuscriptLines)
                                     .arg(plain.characters)
                                     .arg(plain.manuscriptLines)));
            if (notation == Notation::Aozora) {
                // The unit-by-unit form of the present rule gives what its fast pass gives.
                QCOMPARE(fast, countText(text, ruby, L, kinsokuSet));
                QCOMPARE(counted.lines(), fumikazo::splitTextLines(text, ruby));
            }
        }
    }
}

void TestCount::notationCountAsReadOnLongTexts() {
    // Long texts and long lines, whose markup, readings, new sheets and indented lines fall across
    // the windows of 64 units that the count as read marks at once: each notation's count as read
    // is the count of its counted text, at one format or at two in one reading, and its spaces
    // are the spaces of that text.
    QRandomGenerator random(32);
    for (int round = 0; round < 300; ++round) {
        QString text = randomNotationText(random, 1500);
        if (round % 2 == 0)
            text.remove(u'\n').remove(u'\r'); // one long line
        const bool ruby = random.bounded(2) == 1;
        const Format format{qint32(random.bounded(-1, 45)), qint32(random.bounded(0, 40))};
        const QString kinsokuSet = random.bounded(4) == 0 ? QString() : kDefault();
        for (const Notation notation : kNotations) {
            const NotationText counted = notationText(text, notation, ruby);
            const TextCount expected = countNotationTextLineByLine(counted, format.charsPerLine,
                                                                   format.linesPerPage, kinsokuSet);
            const TextCount asRead = countNotationAsRead(text, notation, ruby, format.charsPerLine,
                                                         format.linesPerPage, kinsokuSet);
            if (asRead != expected)
                QFAIL(qPrintable(QStringLiteral("round %1, %2: %3/%4/%5, the counted text %6/%7/%8")
                                     .arg(round)
                                     .arg(notationName(notation))
                                     .arg(asRead.characters)
                                     .arg(asRead.manuscriptLines)
                                     .arg(asRead.beforeNewSheet)
                                     .arg(expected.characters)
                                     .arg(expected.manuscriptLines)
                                     .arg(expected.beforeNewSheet)));
            const auto [first, second] =
                countInNotationTwice(text, notation, ruby, format, kSheet400, kinsokuSet);
            QCOMPARE(first, countInNotation(text, notation, ruby, format.charsPerLine,
                                            format.linesPerPage, kinsokuSet));
            QCOMPARE(second, countNotationText(counted, kSheet400.charsPerLine,
                                               kSheet400.linesPerPage, kinsokuSet));
            QCOMPARE(countSpaces(text, notation, ruby),
                     qint64(std::count_if(counted.text.begin(), counted.text.end(),
                                          [](QChar c) { return isSpaceUnit(c.unicode()); })));
        }
    }
}

void TestCount::notationRubyLinesAsRead() {
    // Lines of ruby as novels write it, long and short, with the forms each notation reads apart
    // from the 青空文庫 rule mixed in (a bar before a bracket, a half-width bar, a reading after
    // kana, an empty reading, emphasis, a reading left open, a stray bracket, a bar inside a
    // reading, a kanji outside the Basic Multilingual Plane, annotations, one within a
    // reading): the count as read takes the lines that need none of the rules' work from the
    // marks alone, and must count what the rules do.
    static const QStringList common{u"漢字《かんじ》"_qs,
                                    u"｜あお《そら》"_qs,
                                    u"|漢《かん》"_qs,
                                    u"𠮷《きち》"_qs,
                                    u"々《のま》"_qs,
                                    u"漢"_qs,
                                    u"あいうえお"_qs,
                                    u"ab"_qs,
                                    u"、"_qs,
                                    u"。"_qs,
                                    u"」"_qs,
                                    u"\r\n"_qs};
    static const QStringList odd{u"あ《い》"_qs,
                                 u"漢《》"_qs,
                                 u"漢《《強調》》"_qs,
                                 u"｜《"_qs,
                                 u"｜《括弧》"_qs,
                                 u"》"_qs,
                                 u"｜"_qs,
                                 u"《"_qs,
                                 u"漢《か｜な》"_qs,
                                 u"\n"_qs,
                                 u"［＃「漢」に傍点］"_qs,
                                 u"［＃改ページ］"_qs,
                                 u"漢《か［＃「か」に傍点］な》"_qs};
    QRandomGenerator random(33);
    for (int round = 0; round < 600; ++round) {
        // Mostly well-formed ruby; now and then one of the other forms.
        QString text;
        const int length = int(random.bounded(1, round % 3 == 0 ? 400 : 40));
        for (int k = 0; k < length; ++k) {
            const QStringList& from = random.bounded(10) == 0 ? odd : common;
            text += from.at(int(random.bounded(from.size())));
        }
        const bool ruby = random.bounded(4) != 0;
        const Format format{qint32(random.bounded(1, 45)), qint32(random.bounded(1, 40))};
        for (const Notation notation : kNotations) {
            const NotationText counted = notationText(text, notation, ruby);
            const TextCount expected = countNotationTextLineByLine(counted, format.charsPerLine,
                                                                   format.linesPerPage, kDefault());
            const TextCount asRead = countNotationAsRead(text, notation, ruby, format.charsPerLine,
                                                         format.linesPerPage, kDefault());
            if (asRead != expected)
                QFAIL(qPrintable(QStringLiteral("round %1, %2, ruby %3: %4/%5, the rules %6/%7")
                                     .arg(round)
                                     .arg(notationName(notation))
                                     .arg(ruby)
                                     .arg(asRead.characters)
                                     .arg(asRead.manuscriptLines)
                                     .arg(expected.characters)
                                     .arg(expected.manuscriptLines)));
        }
    }
}

void TestCount::notationTotals() {
    // A text counted after another starts its first new sheet where the two end together.
    const QString first = u"一\n二\n三"_qs;
    const QString second = u"四\n［＃改ページ］\n五\n［＃改ページ］\n六"_qs;
    const TextCount a = countInNotation(first, Notation::AozoraAnnotated, true, 20, 5, kDefault());
    const TextCount b = countInNotation(second, Notation::AozoraAnnotated, true, 20, 5, kDefault());
    QCOMPARE(a.beforeNewSheet, -1);
    QCOMPARE(b.beforeNewSheet, 1);
    QCOMPARE(b.manuscriptLines, 11); // 1, to 5; 1, to 10; 1
    const TextCount whole =
        countInNotation(first + u'\n' + second, Notation::AozoraAnnotated, true, 20, 5, kDefault());
    QCOMPARE(whole.manuscriptLines, 11); // 4, to 5; 1, to 10; 1
}

void TestCount::composeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");
    QTest::newRow("composed already")
        << u"吾輩は猫である。ｶﾞ"_qs << u"吾輩は猫である。ｶﾞ"_qs << false;
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("decomposed kana") << u"か\u3099き\u309Aパ"_qs << u"がき\u309Aパ"_qs << true;
    QTest::newRow("after a long composed part")
        << u"あ"_qs.repeated(500) + u"ハ\u309A"_qs << u"あ"_qs.repeated(500) + u"パ"_qs << true;
    QTest::newRow("decomposed Latin") << u"Cafe\u0301"_qs << u"Café"_qs << true;
    QTest::newRow("mark without a composed form") << u"x\u0301"_qs << u"x\u0301"_qs << false;
    QTest::newRow("compatibility ideographs stay")
        << u"\uFA19社と\U0002F800"_qs << u"\uFA19社と\U0002F800"_qs << false;
    QTest::newRow("a composition exclusion and the angstrom sign stay")
        << u"\u0958 \u212B"_qs << u"\u0958 \u212B"_qs << false;
    QTest::newRow("beside a compatibility ideograph, a sequence composes")
        << u"\uFA19か\u3099"_qs << u"\uFA19が"_qs << true;
    QTest::newRow("lone surrogate stays")
        << QString(QChar(0xD800)) + u"か\u3099"_qs << QString(QChar(0xD800)) + u"が"_qs << true;
}

void TestCount::composeText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    QCOMPARE(fumikazo::composeText(text), changed);
    QCOMPARE(text, expected);
}

void TestCount::composeCheckFindsEveryUnitThatMayChange() {
    // The quick pass finds exactly the characters that ICU's own check stops at (a combining
    // class other than 0, or an NFC quick check other than "yes"), at every place of its groups
    // of units and after them; a supplementary character by its high surrogate, for every block
    // that holds one.
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* const nfc = unorm2_getNFCInstance(&error);
    QVERIFY(U_SUCCESS(error));
    const auto mayChange = [&](char32_t c) {
        const QString s = QString::fromUcs4(&c, 1);
        UErrorCode e = U_ZERO_ERROR;
        return unorm2_getCombiningClass(nfc, UChar32(c)) != 0 ||
               unorm2_quickCheck(nfc, reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()),
                                 &e) != UNORM_YES;
    };
    const QString head = u"吾輩は猫である。"_qs; // one group of eight units
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QChar unit{char16_t(c)};
        for (const qsizetype at : {qsizetype(3), qsizetype(8), qsizetype(19)}) {
            QString text = head.repeated(3);
            text[at] = unit;
            const qsizetype expected = mayChange(c) ? at : text.size();
            if (firstUnitThatMayCompose(text) != expected)
                QFAIL(qPrintable(QStringLiteral("U+%1 at %2").arg(uint(c), 4, 16).arg(at)));
        }
    }
    for (char16_t high = 0xD800; high <= 0xDBFF; ++high) {
        bool any = false;
        const char32_t block = 0x10000 + (char32_t(high - 0xD800) << 10);
        for (char32_t low = 0; !any && low < 0x400; ++low)
            any = mayChange(block + low);
        const QString text = head + QChar(high) + QChar(0xDC00) + head;
        if (firstUnitThatMayCompose(text) != (any ? 8 : text.size()))
            QFAIL(qPrintable(QStringLiteral("high surrogate %1").arg(uint(high), 4, 16)));
    }
}

void TestCount::spacesLeftOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("notation");
    QTest::addColumn<bool>("ruby");
    QTest::addColumn<qint64>("withoutSpaces");
    const auto row = [](const char* name, const QString& text, Notation notation, bool ruby,
                        qint64 withoutSpaces) {
        QTest::newRow(name) << text << int(notation) << ruby << withoutSpaces;
    };
    row("every kind of space", u"　あ い\tう　"_qs, Notation::Aozora, true, 3);
    row("line breaks of every kind", u"あ\r\nい\rう\nえ\n"_qs, Notation::Aozora, true, 4);
    row("a space only line", u"あ\n　　\nい"_qs, Notation::Aozora, true, 2);
    row("other blanks stay", u"あ\u00a0い\u2003う"_qs, Notation::Aozora, true, 5);
    row("ruby left out", u"｜漢 字《かん　じ》"_qs, Notation::Aozora, true, 2);
    row("ruby counted", u"｜漢 字《かん　じ》"_qs, Notation::Aozora, false, 8);
    row("after U+0000", u"あ い\u0000う え"_qs, Notation::Aozora, false, 2);
    row("annotations", u"　あ［＃「あ」に傍点］ い"_qs, Notation::AozoraAnnotated, true, 2);
    row("kakuyomu ruby", u"|漢字《かん じ》 です"_qs, Notation::Kakuyomu, true, 4);
    row("kakuyomu ruby kept", u"|漢字《かん じ》 です"_qs, Notation::Kakuyomu, false, 10);
    row("empty", QString(), Notation::Narou, true, 0);
}

void TestCount::spacesLeftOut() {
    QFETCH(QString, text);
    QFETCH(int, notation);
    QFETCH(bool, ruby);
    QFETCH(qint64, withoutSpaces);
    const TextCount count = countInNotation(text, Notation(notation), ruby, 20, 20, kDefault());
    QCOMPARE(count.characters - countSpaces(text, Notation(notation), ruby), withoutSpaces);
}

void TestCount::spacesMatchTheCountedLines() {
    // The spaces left out are exactly the spaces of the lines that are counted and laid out.
    QRandomGenerator random(31);
    for (int round = 0; round < 1000; ++round) {
        QString text = randomNotationText(random);
        const int spaces = random.bounded(4);
        for (int i = 0; i < spaces; ++i)
            text.insert(random.bounded(text.size() + 1), QStringList{u" "_qs, u"\t"_qs}.at(i % 2));
        const bool ruby = random.bounded(2) == 1;
        for (const Notation notation : kNotations) {
            qint64 expected = 0;
            for (const QString& line : notationTextUnitByUnit(text, notation, ruby).lines())
                expected += std::count_if(line.begin(), line.end(),
                                          [](QChar c) { return isSpaceUnit(c.unicode()); });
            QCOMPARE(countSpaces(text, notation, ruby), expected);
        }
    }
}

void TestCount::notationNames() {
    for (const Notation notation : kNotations)
        QCOMPARE(notationFromName(notationName(notation)), std::optional(notation));
    QCOMPARE(fumikazo::notationNames(), u"aozora|aozora-annotated|kakuyomu|narou|pixiv"_qs);
    QCOMPARE(notationCaption(Notation::AozoraAnnotated), u"青空文庫（注記を数えない）"_qs);
    for (const QString& bad : {u"Aozora"_qs, u""_qs, u"aozora "_qs, u"なろう"_qs})
        QCOMPARE(notationFromName(bad), std::nullopt);
}

} // namespace fumikazo
