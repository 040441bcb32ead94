// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The line counter: the half-width and kinsoku tests and StringToLines on the rules that matter.

#include "text/linecounter.h"
#include "tst_count.h"

#include <QFile>
#include <QTest>

#include <vector>

namespace fumikazo {

namespace {

// Repeats `unit` as a whole string `times` times, e.g. "漢" 42 times makes a 42-character line.
QString repeated(const QString& unit, int times) {
    return unit.repeated(times);
}

} // namespace

// Each row is the byte form of one character in cp932 and whether CheckString counts it as
// half-width. As the rows show, a lead byte in 0x81–0x9F or 0xE0–0xFC means full width.
void TestCount::checkString_data() {
    QTest::addColumn<QByteArray>("converted");
    QTest::addColumn<bool>("half");
    // Nothing converted at all counts as half-width.
    QTest::newRow("nothing converted") << QByteArray() << true;
    QTest::newRow("ascii letter") << QByteArray("A") << true;
    // A character cp932 lacks converts to "?", a single byte, so it counts as half-width.
    QTest::newRow("question mark of a missing character") << QByteArray("?") << true;
    QTest::newRow("half-width katakana byte") << QByteArray("\xB1") << true;
    QTest::newRow("hiragana pair") << QByteArray("\x82\xA0") << false;
    QTest::newRow("first lead byte") << QByteArray("\x81\x40") << false;
    QTest::newRow("last lead of the first range") << QByteArray("\x9F\x40") << false;
    // A byte between the two lead ranges is a single-byte code and half-width.
    QTest::newRow("byte between the lead ranges") << QByteArray("\xA0") << true;
    QTest::newRow("first lead of the second range") << QByteArray("\xE0\x40") << false;
    QTest::newRow("last lead byte") << QByteArray("\xFC\x40") << false;
    QTest::newRow("byte after the lead ranges") << QByteArray("\xFD") << true;
    // Only the lead byte decides, so even an unmapped two-byte sequence counts as full width.
    QTest::newRow("icu's own substitute would be full width") << QByteArray("\xFC\xFC") << false;
}

void TestCount::checkString() {
    QFETCH(QByteArray, converted);
    QFETCH(bool, half);
    QCOMPARE(CheckString(converted), half);
}

// isHalfWidth is asked per UTF-16 unit. Each row gives the unit and the expected answer.
void TestCount::halfWidth_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("half");
    QTest::newRow("ascii letter") << 0x41 << true;
    QTest::newRow("ascii space") << 0x20 << true;
    QTest::newRow("tab") << 0x09 << true;
    QTest::newRow("vertical line U+007C") << 0x7C << true;
    QTest::newRow("half-width katakana first") << 0xFF61 << true;
    QTest::newRow("half-width katakana last") << 0xFF9F << true;
    // Each surrogate half alone is half-width, so a pair adds up to one full cell.
    QTest::newRow("high surrogate") << 0xD840 << true;
    QTest::newRow("low surrogate") << 0xDC0B << true;
    // These best-fit mappings give single bytes, so they count as half-width like the byte they
    // map to.
    QTest::newRow("yen sign best fit to a backslash") << 0xA5 << true;
    QTest::newRow("broken bar best fit to a vertical line") << 0xA6 << true;
    QTest::newRow("e acute best fit to e") << 0xE9 << true;
    // These units are missing from cp932 and are not wide by East Asian Width, so they count as
    // half-width.
    QTest::newRow("combining acute lacking in cp932") << 0x0301 << true;
    QTest::newRow("private use lacking in cp932") << 0xF000 << true;
    QTest::newRow("minus sign of neutral width lacking in cp932") << 0x2212 << true;
    QTest::newRow("unassigned unit") << 0x0378 << true;
    QTest::newRow("neutral letter lacking in cp932") << 0x0100 << true;
    QTest::newRow("cent sign") << 0xA2 << false;
    QTest::newRow("pound sign") << 0xA3 << false;
    QTest::newRow("not sign") << 0xAC << false;
    QTest::newRow("hiragana a") << 0x3042 << false;
    QTest::newRow("katakana a") << 0x30A2 << false;
    QTest::newRow("kanji") << 0x6F22 << false;
    QTest::newRow("ideographic space") << 0x3000 << false;
    QTest::newRow("full-width A") << 0xFF21 << false;
    QTest::newRow("full-width vertical line") << 0xFF5C << false;
    QTest::newRow("ideographic full stop") << 0x3002 << false;
    QTest::newRow("greek alpha") << 0x03B1 << false;
    QTest::newRow("cyrillic a") << 0x0430 << false;
    QTest::newRow("box drawing") << 0x2500 << false;
    // Extensions outside the base JIS set are still two-byte codes in cp932, so they are full
    // width.
    QTest::newRow("circled one (NEC)") << 0x2460 << false;
    QTest::newRow("section sign") << 0xA7 << false;
    QTest::newRow("full-width broken bar (IBM extension)") << 0xFFE4 << false;
    QTest::newRow("private use mapped to a user-defined code") << 0xE000 << false;
    // Windows writes these with two-byte codes (best fit).
    QTest::newRow("hiragana vu") << 0x3094 << false;
    QTest::newRow("middle dot") << 0xB7 << false;
    QTest::newRow("left guillemet") << 0xAB << false;
    QTest::newRow("right guillemet") << 0xBB << false;
    QTest::newRow("macron") << 0xAF << false;
    QTest::newRow("micro sign") << 0xB5 << false;
    QTest::newRow("cedilla") << 0xB8 << false;
    // Windows writes these as "?"; full width here by their East Asian Width (A or W).
    QTest::newRow("em dash") << 0x2014 << false;
    QTest::newRow("double vertical line") << 0x2016 << false;
    QTest::newRow("overline") << 0x203E << false;
    QTest::newRow("ambiguous letter a macron") << 0x0101 << false;
    QTest::newRow("wave dash U+301C") << 0x301C << false;
    QTest::newRow("euro sign") << 0x20AC << false;
    QTest::newRow("kanji lacking in cp932") << 0x4E02 << false;
    QTest::newRow("replacement character") << 0xFFFD << false;
    QTest::newRow("common kanji lacking in cp932 U+9DD7") << 0x9DD7 << false;
    QTest::newRow("common kanji lacking in cp932 U+9830") << 0x9830 << false;
    QTest::newRow("common kanji lacking in cp932 U+525D") << 0x525D << false;
    QTest::newRow("common kanji lacking in cp932 U+87EC") << 0x87EC << false;
    QTest::newRow("common kanji lacking in cp932 U+7E6B") << 0x7E6B << false;
    QTest::newRow("common kanji lacking in cp932 U+6F51") << 0x6F51 << false;
    QTest::newRow("common kanji lacking in cp932 U+7130") << 0x7130 << false;
    QTest::newRow("common kanji lacking in cp932 U+9EB5") << 0x9EB5 << false;
}

void TestCount::halfWidth() {
    QFETCH(int, unit);
    QFETCH(bool, half);
    // The int column is narrowed to a single UTF-16 unit, which every row fits.
    QCOMPARE(isHalfWidth(char16_t(unit)), half);
}

// The compiled table against Windows' own table, for every code unit: a unit the table maps is
// full-width exactly when it is written as a two-byte code; any other unit follows the East Asian
// Width rule; surrogate halves are half-width.
void TestCount::halfWidthMatchesWindowsTable() {
    // FUMIKAZO_DATA is a folder that the build defines; without the file the test is skipped, not
    // failed.
    QFile file(QStringLiteral(FUMIKAZO_DATA "/bestfit932.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        QSKIP("bestfit932.txt is not beside the checkout (../shared/data): table not compared");
    // Indexed by UTF-16 unit; -1 marks a unit the table does not map.
    std::vector<int> codes(65536, -1);
    bool inTable = false;
    int entries = 0, expected = -1;
    while (!file.atEnd()) {
        // Drops anything after ';' and collapses whitespace, so comments and blank lines become
        // empty.
        const QByteArray line = file.readLine().split(';').front().simplified();
        const QList<QByteArray> words = line.split(' ');
        if (line.isEmpty())
            continue;
        if (words.front() == "WCTABLE") {
            inTable = true;
            // The WCTABLE line's second word gives the entry count, checked against the lines
            // actually read.
            expected = words.value(1).toInt();
            continue;
        }
        // Lines before the WCTABLE section belong to other tables and are skipped.
        if (!inTable)
            continue;
        if (words.front() == "ENDCODEPAGE")
            break;
        // Every entry line must be exactly a unit and a code, both in hex.
        QCOMPARE(words.size(), 2);
        bool okUnit = false, okCode = false;
        const int unit = words.at(0).toInt(&okUnit, 16);
        const int code = words.at(1).toInt(&okCode, 16);
        QVERIFY(okUnit && okCode && unit >= 0 && unit < 65536);
        codes[unit] = code;
        ++entries;
    }
    QCOMPARE(entries, expected);
    int mismatches = 0;
    for (int u = 0; u < 65536; ++u) {
        const char16_t unit = char16_t(u);
        bool half;
        if (u >= 0xD800 && u <= 0xDFFF) {
            half = true;
        } else if (codes[u] >= 0) {
            QByteArray converted;
            // A code above 0xFF is written as two bytes, high byte first, as cp932 writes it, and
            // then goes through CheckString like converted text.
            if (codes[u] > 0xFF)
                converted.append(char(codes[u] >> 8));
            converted.append(char(codes[u] & 0xFF));
            half = CheckString(converted);
        } else {
            // Units the table does not map fall back to the East Asian Width rule.
            half = !isFullWidthOutsideCp932(unit);
        }
        // Every mismatch is counted, but only the first ten are printed, so a wholesale table
        // error does not flood the log.
        if (isHalfWidth(unit) != half && ++mismatches <= 10)
            qWarning("U+%04X: %s in the table, %s by the rule", u,
                     isHalfWidth(unit) ? "half" : "full", half ? "half" : "full");
    }
    QCOMPARE(mismatches, 0);
}

// CheckSymbole tells whether `ch` is one of the characters of the kinsoku set; kDefault() gives
// the default set.
void TestCount::checkSymbole_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<QString>("kinsokuSet");
    QTest::addColumn<bool>("found");
    QTest::newRow("comma in the default set") << QStringLiteral("、") << kDefault() << true;
    QTest::newRow("closing bracket") << QStringLiteral("」") << kDefault() << true;
    QTest::newRow("full stop") << QStringLiteral("。") << kDefault() << true;
    QTest::newRow("kanji not in the set") << QStringLiteral("漢") << kDefault() << false;
    // The half-width full stop is a different character from 。, so it is not in the set.
    QTest::newRow("half-width full stop differs") << QStringLiteral("｡") << kDefault() << false;
    QTest::newRow("ascii comma differs") << QStringLiteral(",") << kDefault() << false;
    QTest::newRow("empty set") << QStringLiteral("、") << QString() << false;
    QTest::newRow("empty text") << QString() << kDefault() << false;
    // The comparison is exact: a lower-case letter does not match its capital.
    QTest::newRow("no case folding") << QStringLiteral("a") << QStringLiteral("A") << false;
}

void TestCount::checkSymbole() {
    QFETCH(QString, ch);
    QFETCH(QString, kinsokuSet);
    QFETCH(bool, found);
    QCOMPARE(CheckSymbole(ch, kinsokuSet), found);
}

// Each row gives the text lines, the width in characters, the kinsoku set and the expected number
// of manuscript lines from StringToLines.
void TestCount::stringToLines_data() {
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("kinsokuSet");
    QTest::addColumn<int>("lines");

    const QString k = kDefault();
    const QString kan = QStringLiteral("漢");
    QTest::newRow("worked example")
        << QStringList{QStringLiteral("あいうえお。かきくけこ")} << 5 << k << 2;
    // At 42 a line, 42 kanji make 1 line, 43 and 84 make 2, and 85 make 3.
    QTest::newRow("42 kanji") << QStringList{repeated(kan, 42)} << 42 << k << 1;
    QTest::newRow("43 kanji") << QStringList{repeated(kan, 43)} << 42 << k << 2;
    QTest::newRow("84 kanji") << QStringList{repeated(kan, 84)} << 42 << k << 2;
    QTest::newRow("85 kanji") << QStringList{repeated(kan, 85)} << 42 << k << 3;
    // A hanging mark stays on the full line and adds no line; the kanji after it opens the second
    // line.
    QTest::newRow("42 kanji and a hanging full stop")
        << QStringList{repeated(kan, 42) + QStringLiteral("。")} << 42 << k << 1;
    QTest::newRow("42 kanji, full stop, kanji")
        << QStringList{repeated(kan, 42) + QStringLiteral("。漢")} << 42 << k << 2;
    QTest::newRow("42 kanji, two hanging, kanji")
        << QStringList{repeated(kan, 42) + QStringLiteral("。」漢")} << 42 << k << 2;
    QTest::newRow("84 kanji and a full stop")
        << QStringList{repeated(kan, 84) + QStringLiteral("。")} << 42 << k << 2;
    // Two letters share one cell, so 84 letters fill exactly 42 cells.
    QTest::newRow("84 ascii letters") << QStringList{QString(84, u'a')} << 42 << k << 1;
    QTest::newRow("85 ascii letters") << QStringList{QString(85, u'a')} << 42 << k << 2;
    QTest::newRow("84 half-width katakana")
        << QStringList{repeated(QStringLiteral("ｱ"), 84)} << 42 << k << 1;
    // 41 kanji and a letter take 83 half-cells; the kanji starting in the last half-cell still
    // stays on the line.
    QTest::newRow("41 kanji, a letter, a kanji")
        << QStringList{repeated(kan, 41) + QStringLiteral("a漢")} << 42 << k << 1;
    // Two letters bring the line to all 84 half-cells, so the kanji goes to a second line.
    QTest::newRow("41 kanji, two letters, a kanji")
        << QStringList{repeated(kan, 41) + QStringLiteral("ab漢")} << 42 << k << 2;
    QTest::newRow("ten letters at 5") << QStringList{QStringLiteral("abcdefghij")} << 5 << k << 1;
    QTest::newRow("eleven letters at 5")
        << QStringList{QStringLiteral("abcdefghijk")} << 5 << k << 2;
    // abcdefghi takes 9 half-cells; あ stays on the line and い makes a second line.
    QTest::newRow("full width takes the last half cell")
        << QStringList{QStringLiteral("abcdefghiあい")} << 5 << k << 2;
    QTest::newRow("exactly full") << QStringList{QStringLiteral("あいうえお")} << 5 << k << 1;
    QTest::newRow("full and a hanging stop")
        << QStringList{QStringLiteral("あいうえお。")} << 5 << k << 1;
    QTest::newRow("one over") << QStringList{QStringLiteral("あいうえおか")} << 5 << k << 2;
    QTest::newRow("three hanging")
        << QStringList{QStringLiteral("あいうえお、。」か")} << 5 << k << 2;
    QTest::newRow("only kinsoku characters") << QStringList{QString(8, u'。')} << 5 << k << 1;
    QTest::newRow("surrogate pair split across lines")
        << QStringList{QStringLiteral("あいうえa𠀋")} << 5 << k << 2;
    // Without the set, 。 cannot hang: あいうえお / 。かきくけ / こ makes three lines.
    QTest::newRow("empty kinsoku set")
        << QStringList{QStringLiteral("あいうえお。かきくけこ")} << 5 << QString() << 3;
    // 400 ÷ 20 = 20 lines with no remainder.
    QTest::newRow("400 kanji at 20") << QStringList{repeated(kan, 400)} << 20 << k << 20;
    // At zero width each kanji takes a line of its own.
    QTest::newRow("zero width line") << QStringList{QStringLiteral("漢漢漢")} << 0 << k << 3;
    // At zero width letters no longer share a cell; each takes a line.
    QTest::newRow("zero width, letters") << QStringList{QStringLiteral("ab")} << 0 << k << 2;
    // Even at zero width 。 hangs on the first kanji's line, so three characters make two lines.
    QTest::newRow("zero width, kinsoku hangs")
        << QStringList{QStringLiteral("漢。漢")} << 0 << k << 2;
    // A negative width is counted the same as zero.
    QTest::newRow("negative width") << QStringList{QStringLiteral("漢漢漢")} << -3 << k << 3;
    QTest::newRow("one cell, letters") << QStringList{QStringLiteral("ab")} << 1 << k << 1;
    QTest::newRow("one cell, kanji") << QStringList{QStringLiteral("漢漢漢")} << 1 << k << 3;
    // An empty text line still counts as one manuscript line; an empty list counts as none.
    QTest::newRow("empty text line") << QStringList{QString()} << 42 << k << 1;
    QTest::newRow("one character") << QStringList{QStringLiteral("漢")} << 1 << k << 1;
    QTest::newRow("no text lines") << QStringList{} << 42 << k << 0;
    QTest::newRow("three empty text lines")
        << QStringList{QString(), QString(), QString()} << 42 << k << 3;
    // The width restarts at each text line: two lines of three kana stay two lines, not one line
    // of six wrapping.
    QTest::newRow("width resets at each text line")
        << QStringList{QStringLiteral("あいう"), QStringLiteral("あいう")} << 5 << k << 2;
    // The hanging rule uses only the set it is given: っ hangs when the set holds it, and not with
    // the default set.
    QTest::newRow("custom set hangs its own characters")
        << QStringList{QStringLiteral("あいうえおっ")} << 5 << QStringLiteral("っ") << 1;
    QTest::newRow("default set does not hang small tsu")
        << QStringList{QStringLiteral("あいうえおっ")} << 5 << k << 2;
    // 5000 ÷ 1000 = 5, with no overflow on wide lines.
    QTest::newRow("large width") << QStringList{repeated(kan, 5000)} << 1000 << k << 5;
    // At 3 cells (6 half-cells) a line: aaaa¢ fills 4 + 2 = 6, ¢¢¢ fills 6, and b makes a third
    // line; the cent sign counts as 2 half-cells.
    QTest::newRow("cent sign is full width")
        << QStringList{QString(4, u'a') + QString(4, QChar(0xA2)) + QStringLiteral("b")} << 3 << k
        << 3;
}

void TestCount::stringToLines() {
    QFETCH(QStringList, source);
    QFETCH(int, lineCount);
    QFETCH(QString, kinsokuSet);
    QFETCH(int, lines);
    QCOMPARE(StringToLines(source, lineCount, kinsokuSet), lines);
}

void TestCount::stringToLinesLeavesSourceAlone() {
    const QStringList source{QStringLiteral("あいうえお。かきくけこ"), QString()};
    const QStringList copy = source;
    QCOMPARE(StringToLines(source, 5, kDefault()), 3);
    QCOMPARE(source, copy);
}

} // namespace fumikazo
