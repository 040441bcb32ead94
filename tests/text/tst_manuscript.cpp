// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Decoding into text lines (fixtures for every encoding and line-end kind), ruby removal, pages,
// today's progress, number texts and display texts.

#include "text/linecounter.h"
#include "text/manuscript.h"
#include "text/windowmasks.h"
#include "tst_count.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <limits>

namespace fumikazo {

namespace {

// Reads the whole named file from the FUMIKAZO_FIXTURES directory. A missing or unreadable fixture
// stops the entire run through qFatal instead of failing a single row, so a wrong file name is
// noticed at once.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FUMIKAZO_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Rows cover each kind of break. "\r\n" is one break, and a lone "\r" or "\n" is one break each. A
// break at the very end starts no further line. U+0000 ends the text, and other control characters
// stay inside their lines.
void TestCount::splitTextLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text has no lines") << QString() << QStringList{};
    QTest::newRow("no break is one line") << QStringLiteral("abc") << QStringList{"abc"};
    QTest::newRow("final break starts no line") << QStringLiteral("abc\r\n") << QStringList{"abc"};
    QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringList{"a", "b"};
    QTest::newRow("lone lf") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    // "\n" ends "a" and the following "\r" ends an empty line, so the two units give two breaks
    // rather than one CRLF.
    QTest::newRow("lf cr is two breaks") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    // The first "\r" has no "\n" after it and ends "a" alone; the "\r\n" after it then ends an
    // empty line.
    QTest::newRow("cr cr lf") << QStringLiteral("a\r\r\nb") << QStringList{"a", "", "b"};
    // Two breaks give two empty lines, not three, because the final break starts no line.
    QTest::newRow("only two breaks") << QStringLiteral("\r\n\r\n") << QStringList{"", ""};
    QTest::newRow("a single break") << QStringLiteral("\n") << QStringList{""};
    QTest::newRow("final lone cr") << QStringLiteral("a\r") << QStringList{"a"};
    // The explicit length of 10 keeps the NUL inside the QString; splitting stops there, so "d"
    // and "e" never appear.
    QTest::newRow("nul ends the text")
        << QString::fromUtf16(u"ab\r\nc\0d\r\ne", 10) << QStringList{"ab", "c"};
    // A NUL as the first unit leaves no text before it, so the result is the same as for empty
    // text.
    QTest::newRow("nul at the start") << QString::fromUtf16(u"\0abc", 4) << QStringList{};
    QTest::newRow("nul after a break") << QString::fromUtf16(u"ab\n\0", 4) << QStringList{"ab"};
    QTest::newRow("other control characters stay") << QStringLiteral("a\tb\x0b"
                                                                     "c\x0c"
                                                                     "d")
                                                   << QStringList{"a\tb\x0b"
                                                                  "c\x0c"
                                                                  "d"};
}

void TestCount::splitTextLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(fumikazo::splitTextLines(text), lines);
}

// The expected count is the length of the common head of old and new lines. For "a line taken
// out", old 一,二,三 against new 一,三 share only 一, so 1. For "unchanged", CRLF and LF split to equal
// lines, so 2. With ruby left out, "｜漢字《かんじ》" becomes "漢字" and matches the old line (2); with ruby
// kept it differs (1).
void TestCount::replaceTextLines_data() {
    // `same`: the lines at the head that were already there.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("ruby");
    QTest::addColumn<int>("same");
    QTest::newRow("typed at the end") << u"一\n二\n三"_qs << u"一\n二\n三四"_qs << true << 2;
    QTest::newRow("a line added") << u"一\n二"_qs << u"一\n二\n三"_qs << true << 2;
    QTest::newRow("a line taken out") << u"一\n二\n三"_qs << u"一\n三"_qs << true << 1;
    // The trailing "\n" starts no line, so the new text is 一,二 and both lines match.
    QTest::newRow("the last line taken out") << u"一\n二\n三"_qs << u"一\n二\n"_qs << true << 2;
    QTest::newRow("the first line changed") << u"一\n二"_qs << u"壱\n二"_qs << true << 0;
    QTest::newRow("unchanged") << u"一\r\n二"_qs << u"一\n二"_qs << true << 2;
    QTest::newRow("ruby added, left out")
        << u"一\n漢字"_qs << u"一\n｜漢字《かんじ》"_qs << true << 2;
    QTest::newRow("ruby added, kept") << u"一\n漢字"_qs << u"一\n｜漢字《かんじ》"_qs << false << 1;
    QTest::newRow("everything taken out") << u"一\n二"_qs << QString() << true << 0;
    QTest::newRow("from nothing") << QString() << u"一\n二"_qs << true << 0;
}

void TestCount::replaceTextLines() {
    // The lines are those of splitTextLines(); the ones that were there keep their strings.
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, ruby);
    QFETCH(int, same);
    QStringList lines = fumikazo::splitTextLines(before, ruby);
    // A copy of the list made before the call. Qt's implicit sharing lets the test compare each
    // head line's data pointer afterwards; a line rebuilt from `after` would have different
    // storage.
    const QStringList old = lines;
    // The return value must equal `same`, and the list must end up exactly as a fresh split of
    // `after` with the same ruby setting.
    QCOMPARE(fumikazo::replaceTextLines(lines, after, ruby), qsizetype(same));
    QCOMPARE(lines, fumikazo::splitTextLines(after, ruby));
    // Pointer equality, not just equal text: each of the first `same` lines must still be the very
    // string object that was there before.
    for (int i = 0; i < same; ++i)
        QVERIFY(lines.at(i).constData() == old.at(i).constData());
}

// Each row gives a fixture file, whether decoding must succeed, the Encoding value it must report
// (as an int so it fits a test column), and the expected lines. The encoding and lines of failing
// rows are never checked.
void TestCount::decodeFixture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("lines");

    const QStringList aiAbc{QStringLiteral("あい"), QStringLiteral("abc")};
    QTest::newRow("shift_jis crlf") << "sjis_crlf.txt" << true << int(Encoding::Cp932) << aiAbc;
    QTest::newRow("shift_jis cr") << "sjis_cr.txt" << true << int(Encoding::Cp932) << aiAbc;
    QTest::newRow("shift_jis lf") << "sjis_lf.txt" << true << int(Encoding::Cp932) << aiAbc;
    QTest::newRow("utf-8 mark, mixed line ends")
        << "utf8bom_mixed.txt" << true << int(Encoding::Utf8Bom)
        << QStringList{QStringLiteral("あい"), "abc", "d", "e"};
    QTest::newRow("utf-8 lf cr") << "utf8_lfcr.txt" << true << int(Encoding::Utf8)
                                 << QStringList{"a", "", "b"};
    QTest::newRow("utf-8 without mark")
        << "utf8_nomark.txt" << true << int(Encoding::Utf8)
        << QStringList{QStringLiteral("漢字"), QStringLiteral("かな")};
    // A stray odd byte at the end of UTF-16 text is still expected to decode; compare the last two
    // rows, where a byte-order mark followed by one byte must fail.
    QTest::newRow("utf-16le crlf, odd final byte ignored")
        << "utf16le_crlf_oddbyte.txt" << true << int(Encoding::Utf16LE) << aiAbc;
    QTest::newRow("utf-16be lf") << "utf16be_lf.txt" << true << int(Encoding::Utf16BE) << aiAbc;
    QTest::newRow("utf-16le surrogate pair, cr")
        << "utf16le_surrogate_cr.txt" << true << int(Encoding::Utf16LE)
        << QStringList{QStringLiteral("😀")};
    QTest::newRow("nul ends the text")
        << "nul_inside.txt" << true << int(Encoding::Utf8) << QStringList{"abc", "d"};
    // Undefined CP932 bytes must become U+FFFD and leave decoding successful. Contrast the invalid
    // UTF-8 row after a mark, where the whole decode must give no value.
    QTest::newRow("undefined cp932 bytes")
        << "cp932_undefined.txt" << true << int(Encoding::Cp932)
        << QStringList{QStringLiteral("a\uFFFDb"), QStringLiteral("\uFFFD")};
    QTest::newRow("two breaks") << "two_breaks.txt" << true << int(Encoding::Utf8)
                                << QStringList{"", ""};
    QTest::newRow("empty file") << "empty.txt" << true << int(Encoding::Utf8) << QStringList{};
    QTest::newRow("utf-8 mark only")
        << "utf8bom_only.txt" << true << int(Encoding::Utf8Bom) << QStringList{};
    QTest::newRow("utf-8 mark, invalid byte")
        << "utf8bom_invalid.txt" << false << int(Encoding::Utf8Bom) << QStringList{};
    QTest::newRow("utf-16le mark, one byte")
        << "utf16le_onebyte.txt" << false << int(Encoding::Utf16LE) << QStringList{};
    QTest::newRow("utf-16be mark, one byte")
        << "utf16be_onebyte.txt" << false << int(Encoding::Utf16BE) << QStringList{};
}

// decodeManuscript returns a std::optional. The encoding and lines are read only when a value is
// expected, because dereferencing an empty optional is undefined.
void TestCount::decodeFixture() {
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(int, encoding);
    QFETCH(QStringList, lines);
    const std::optional<DecodedManuscript> decoded = decodeManuscript(fixture(file));
    QCOMPARE(decoded.has_value(), ok);
    if (ok) {
        QCOMPARE(int(decoded->encoding), encoding);
        QCOMPARE(decoded->lines, lines);
    }
}

// The rules these rows pin down: every full-width bar ｜ is dropped, and a 《 plus the nearest 》 at
// least two units on is dropped together with everything between them. The half-width | and other
// brackets stay.
void TestCount::removeRuby_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::newRow("bar, base and reading")
        << QStringLiteral("｜東京《とうきょう》へ行く") << QStringLiteral("東京へ行く");
    QTest::newRow("reading without bar")
        << QStringLiteral("漢字《かんじ》と《》") << QStringLiteral("漢字と《》");
    // The first 《 cannot close on the 》 right after it, so it takes the next 》, the last unit; the
    // whole line goes.
    QTest::newRow("nearest close at least two on") << QStringLiteral("《》と《あ》") << QString();
    QTest::newRow("open without close") << QStringLiteral("《あ") << QStringLiteral("《あ");
    // The second 》 is two units after 《, so "《》》" is one reading and only "x" is left.
    QTest::newRow("close right after open is content")
        << QStringLiteral("《》》x") << QStringLiteral("x");
    QTest::newRow("stray bar anywhere") << QStringLiteral("a｜b｜") << QStringLiteral("ab");
    QTest::newRow("half-width vertical line stays")
        << QStringLiteral("a|b《c》") << QStringLiteral("a|b");
    QTest::newRow("non-greedy: two readings")
        << QStringLiteral("甲《こう》乙《おつ》丙") << QStringLiteral("甲乙丙");
    QTest::newRow("bar inside a reading goes with it")
        << QStringLiteral("a《b｜c》d") << QStringLiteral("ad");
    // The emoji is two UTF-16 units, so its closing bracket lies far enough on and the reading is
    // removed.
    QTest::newRow("surrogate pair as the reading")
        << QStringLiteral("a《😀》b") << QStringLiteral("ab");
    // The outer 《 skips nothing: the nearest 》 two or more units on is the one after "a", so
    // "《《a》" goes and one 》 remains.
    QTest::newRow("nested open") << QStringLiteral("《《a》》") << QStringLiteral("》");
    QTest::newRow("annotation brackets stay")
        << QStringLiteral("［＃ここから２字下げ］") << QStringLiteral("［＃ここから２字下げ］");
    QTest::newRow("plain text is unchanged")
        << QStringLiteral("吾輩は猫である。") << QStringLiteral("吾輩は猫である。");
    QTest::newRow("empty line") << QString() << QString();
}

void TestCount::removeRuby() {
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(fumikazo::removeRuby(line), result);
}

// The list overload works line by line: "《あ" and "》い" are not joined into a reading across
// elements, and the line holding only "｜" becomes empty but keeps its place. countCharacters then
// counts the two units of each of the first two lines, four in all.
void TestCount::removeRubyKeepsLines() {
    // A reading never reaches over a line break; the text lines keep their number and order.
    const QStringList lines{QStringLiteral("《あ"), QStringLiteral("》い"), QString(),
                            QStringLiteral("｜")};
    const QStringList expected{QStringLiteral("《あ"), QStringLiteral("》い"), QString(),
                               QString()};
    QCOMPARE(fumikazo::removeRuby(lines), expected);
    QCOMPARE(countCharacters(fumikazo::removeRuby(lines)), 4);
}

void TestCount::removeRubyMatchesThePattern() {
    // Random lines of the characters that matter, against the pattern 《.+?》|｜ itself.
    const QRegularExpression pattern(QStringLiteral("《.+?》|｜"));
    const QStringList alphabet{QStringLiteral("《"), QStringLiteral("》"), QStringLiteral("｜"),
                               QStringLiteral("あ"), QStringLiteral("a"),  QStringLiteral("😀"),
                               QStringLiteral("|")};
    // A fixed seed makes every run draw the same lines, so a failing round repeats exactly.
    QRandomGenerator random(1228);
    for (int round = 0; round < 5000; ++round) {
        QString line;
        // Up to 23 alphabet entries per line; the emoji entry is two units, so a line can reach 46
        // units.
        const int length = int(random.bounded(0, 24));
        for (int i = 0; i < length; ++i)
            line += alphabet.at(int(random.bounded(alphabet.size())));
        QString expected = line;
        expected.replace(pattern, QString());
        QCOMPARE(fumikazo::removeRuby(line), expected);
    }

    // Random texts with every kind of line break, longer than one block of eight units.
    const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList withBreaks = alphabet;
    withBreaks << QStringLiteral("\r") << QStringLiteral("\n") << QStringLiteral("\r\n")
               << QStringLiteral("漢字かな");
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(random.bounded(0, 60));
        for (int i = 0; i < length; ++i)
            text += withBreaks.at(int(random.bounded(withBreaks.size())));
        // In the reference, the alternation tries "\r\n" first, so a CRLF is one break. Dropping a
        // trailing empty piece also turns the [""] of an empty text into no lines at all.
        QStringList expected = text.split(breaks);
        if (expected.constLast().isEmpty())
            expected.removeLast(); // a break at the very end starts no further line
        for (QString& line : expected)
            line.replace(pattern, QString());
        // The reference strips ruby after splitting, so this asserts that splitTextLines with ruby
        // removal never lets a reading reach over a break.
        QCOMPARE(fumikazo::splitTextLines(text, true), expected);
    }
}

void TestCount::splitWithRubyMatchesLineByLine_data() {
    QTest::addColumn<QString>("text");
    // A corpus novel that is not there gives a null text.
    QTest::newRow("reading across a break stays") << QStringLiteral("《あ\r\n》い《う》\n《\n》");
    QTest::newRow("open right before a break") << QStringLiteral("漢《\r\nか》な");
    // The explicit length keeps the NUL; the 《 just before it has nothing after it within the text
    // that could close it.
    QTest::newRow("open before U+0000") << QString::fromUtf16(u"漢《\0か》", 5);
    QTest::newRow("line of ruby only") << QStringLiteral("｜《るび》\r\n｜\r\nx");
    QTest::newRow("long line with readings past the first block")
        << QStringLiteral("あいうえおかきくけこさしすせそ｜漢字《かんじ》たちつてと《》な《に》")
               .repeated(20);
    // Reads a whole file, aborting the run if it cannot be opened, and decodes it with decodeText.
    const auto decodedFile = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return *fumikazo::decodeText(file.readAll());
    };
    // rashomon is a required manuscript. The corpus novels may be absent: corpusFile then gives an
    // empty path and the row carries a null QString.
    QTest::newRow("rashomon.sjis.txt")
        << decodedFile(fumikazo::manuscriptFile(QStringLiteral("rashomon.sjis.txt")));
    for (const char* name : {"gingatetsudo.sjis.txt", "kokoro.utf8.txt"}) {
        const QString path = fumikazo::corpusFile(QLatin1String(name));
        QTest::newRow(name) << (path.isEmpty() ? QString() : decodedFile(path));
    }
}

void TestCount::splitWithRubyMatchesLineByLine() {
    // Leaving ruby out while splitting gives the lines that splitting, then leaving ruby out of
    // each line, gives; the joined text is those lines without their breaks.
    QFETCH(QString, text);
    // A null text marks an absent corpus file; the data tag is the file name, and
    // corpusMissingText turns it into the skip message.
    if (text.isNull())
        QSKIP(qPrintable(fumikazo::corpusMissingText(QLatin1String(QTest::currentDataTag()))));
    // Ruby kept, one line per break: the reference lines.
    const QStringList plain = fumikazo::splitTextLines(text);
    QString joined;
    // The three-argument form also fills `joined` with the concatenation of the returned lines.
    const QStringList lines = fumikazo::splitTextLines(text, true, joined);
    QCOMPARE(lines, fumikazo::removeRuby(plain));
    QCOMPARE(joined, lines.join(QString()));
    QString plainJoined;
    // Leaving ruby in through the three-argument form must give the same lines as the one-argument
    // call.
    QCOMPARE(fumikazo::splitTextLines(text, false, plainJoined), plain);
    QCOMPARE(plainJoined, plain.join(QString()));
}

void TestCount::countTextMatchesTheLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("leaveOutRuby");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("lone crs") << QStringLiteral("\r").repeated(200) << true;
    QTest::newRow("short lines") << QStringLiteral("a\n").repeated(100) << true;
    QTest::newRow("mixed breaks and empty lines")
        << QStringLiteral("あいうえおかきくけこ\r\n\r\r\n\nさしすせそ《そ》\n｜x").repeated(9)
        << true;
    // Each bracketed span is 102 units long, longer than the 64-unit windows used elsewhere in
    // this file, so a reading must be tracked across window edges.
    QTest::newRow("reading across windows")
        << (QStringLiteral("漢").repeated(60) + QStringLiteral("《") +
            QStringLiteral("か").repeated(100) + QStringLiteral("》字\n"))
               .repeated(3)
        << true;
    QTest::newRow("ruby kept") << QStringLiteral("｜東京《とうきょう》へ\n").repeated(30) << false;
    QTest::newRow("nul ends the text") << QString::fromUtf16(u"ab\r\nc\0d\r\ne", 10) << true;
    for (const char* name : {"rashomon.sjis.txt", "hashire_merosu.sjis.txt"}) {
        QFile file(fumikazo::manuscriptFile(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing manuscript %s", name);
        QTest::newRow(name) << *fumikazo::decodeText(file.readAll()) << true;
    }
}

void TestCount::countTextMatchesTheLines() {
    // The one pass that keeps no line counts what the split lines count, at several widths.
    QFETCH(QString, text);
    QFETCH(bool, leaveOutRuby);
    const QStringList lines = fumikazo::splitTextLines(text, leaveOutRuby);
    // Several widths, because manuscript lines depend on the width while the character count must
    // not.
    for (const int lineCount : {1, 5, 42}) {
        const TextCount count = countText(text, leaveOutRuby, lineCount, kDefault());
        QCOMPARE(count.characters, countCharacters(lines));
        QCOMPARE(count.manuscriptLines, StringToLines(lines, lineCount, kDefault()));
    }
    // countTextLines takes no ruby flag; removing ruby never changes the number of lines, so it is
    // compared with the line count for either setting.
    QCOMPARE(countTextLines(text), lines.size());
    // A TextLines built from the same text and flag must expose the same lines, count and
    // concatenation.
    const TextLines kept{text, leaveOutRuby};
    QCOMPARE(kept.lines(), lines);
    QCOMPARE(kept.size(), lines.size());
    QCOMPARE(kept.joined(), lines.join(QString()));
}

// pagesOf divides lines by lines per page; progressSince subtracts the previous run and borrows
// one page when the lines come out negative. Row one: 1228 = 36 × 34 + 4; 36 − 30 = 6 pages, 4 −
// 10 = −6 lines; borrowing gives 5 pages and 28 lines.
void TestCount::pages_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("previousPages");
    QTest::addColumn<int>("previousLines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("todayPages");
    QTest::addColumn<int>("todayLines");
    QTest::newRow("1228 lines against 30 pages 10 lines")
        << 1228 << 34 << 30 << 10 << 36 << 4 << 5 << 28;
    QTest::newRow("nothing gained") << 112 << 34 << 3 << 10 << 3 << 10 << 0 << 0;
    // 0 − 10 pages and 0 − 5 lines; the borrow gives −11 pages and −5 + 34 = 29 lines.
    QTest::newRow("empty text against 10 pages 5 lines")
        << 0 << 34 << 10 << 5 << 0 << 0 << -11 << 29;
    QTest::newRow("exact pages") << 68 << 34 << 0 << 0 << 2 << 0 << 2 << 0;
    // 1 − 0 pages and 0 − 100 lines; one borrow gives 0 pages and −66 lines, and no second borrow
    // follows even though the lines stay negative.
    QTest::newRow("borrow made only once") << 34 << 34 << 0 << 100 << 1 << 0 << 0 << -66;
    QTest::newRow("no borrow when lines grow") << 40 << 34 << 0 << 3 << 1 << 6 << 1 << 3;
    QTest::newRow("negative lines per page count as one")
        << 10 << -3 << 0 << 0 << 10 << 0 << 10 << 0;
    QTest::newRow("zero lines per page counts as one") << 7 << 0 << 0 << 0 << 7 << 0 << 7 << 0;
    // Counts no run could reach (a hand-edited settings file): 32-bit arithmetic wraps around.
    const int lowest = std::numeric_limits<qint32>::min();
    const int highest = std::numeric_limits<qint32>::max();
    QTest::newRow("lowest previous pages wrap around")
        << 0 << 34 << lowest << 0 << 0 << 0 << lowest << 0;
    // 0 − lowest wraps to lowest, which is negative, so a page is borrowed: 0 − 0 − 1 = −1 pages
    // and lowest + 34 lines.
    QTest::newRow("lowest previous lines wrap around, then borrow")
        << 0 << 34 << 0 << lowest << 0 << 0 << -1 << lowest + 34;
    QTest::newRow("borrow from the lowest pages wraps around")
        << 0 << 34 << lowest << 1 << 0 << 0 << highest << 33;
    // 35 lines make 1 page and 1 line. 1 − highest gives lowest + 2 for both pages and lines; the
    // borrow yields lowest + 1 pages and lowest + 2 + 34 lines.
    QTest::newRow("highest previous count")
        << 35 << 34 << highest << highest << 1 << 1 << lowest + 1 << lowest + 36;
    // highest / 1000 pages, highest % 1000 lines. Subtracting lowest from the lines passes the top
    // of the 32-bit range and comes out negative, so one page is borrowed and 1000 added; the
    // qint64 expression subtracts 2^32 to reproduce that wrap.
    QTest::newRow("most lines against the lowest previous lines")
        << highest << 1000 << 0 << lowest << highest / 1000 << highest % 1000 << highest / 1000 - 1
        << int(highest % 1000 - qint64(lowest) + 1000 - (qint64(1) << 32));
}

void TestCount::pages() {
    QFETCH(int, lines);
    QFETCH(int, perPage);
    QFETCH(int, previousPages);
    QFETCH(int, previousLines);
    QFETCH(int, pages);
    QFETCH(int, remaining);
    QFETCH(int, todayPages);
    QFETCH(int, todayLines);
    const PageCount now = pagesOf(lines, perPage);
    QCOMPARE(now, (PageCount{pages, remaining}));
    QCOMPARE(progressSince(now, {previousPages, previousLines}, perPage),
             (PageCount{todayPages, todayLines}));
}

void TestCount::groupedNumber_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("zero") << qint64(0) << ja << QStringLiteral("0");
    QTest::newRow("three digits") << qint64(999) << ja << QStringLiteral("999");
    QTest::newRow("four digits") << qint64(1000) << ja << QStringLiteral("1,000");
    QTest::newRow("45678") << qint64(45678) << ja << QStringLiteral("45,678");
    QTest::newRow("millions") << qint64(1234567) << ja << QStringLiteral("1,234,567");
    QTest::newRow("german separator") << qint64(1234567) << de << QStringLiteral("1.234.567");
    // Groups of three are expected here even though the locale normally groups differently, while
    // the separator still follows the locale as the German row shows.
    QTest::newRow("indian locale still groups by three")
        << qint64(1234567) << QLocale(QLocale::Hindi, QLocale::India)
        << QStringLiteral("1,234,567");
    QTest::newRow("negative") << qint64(-45678) << ja << QStringLiteral("-45,678");
}

void TestCount::groupedNumber() {
    QFETCH(qint64, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(fumikazo::groupedNumber(value, locale), text);
}

// The caption joins the file name and the time with U+3000 ideographic space. totalLinesText takes
// text already formatted by the caller. When its flag is true, todayText shows "測定不可" whatever the
// counts; otherwise negative pages are shown as they are.
void TestCount::displayTexts() {
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    QCOMPARE(characterTotalText(45678, ja), QStringLiteral("全45,678字"));
    QCOMPARE(characterTotalText(0, ja), QStringLiteral("全0字"));
    QCOMPARE(pagesText({36, 4}), QStringLiteral("36枚 4行"));
    QCOMPARE(captionText(QStringLiteral("原稿.txt"), QStringLiteral("01:05:09")),
             QStringLiteral("原稿.txtのカウント\u300001:05:09"));
    QCOMPARE(previousRunText({30, 10}), QStringLiteral("前回:30枚 10行"));
    QCOMPARE(totalLinesText(QStringLiteral("45678")), QStringLiteral("総45678行"));
    QCOMPARE(todayText(false, {5, 28}), QStringLiteral("今日:5枚 28行"));
    QCOMPARE(todayText(false, {-11, 29}), QStringLiteral("今日:-11枚 29行"));
    QCOMPARE(todayText(true, {5, 28}), QStringLiteral("測定不可"));
}

// Only "/" separates directories here: a colon or a backslash stays part of the returned name.
void TestCount::fileNamePart_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("absolute path")
        << QStringLiteral("/home/a/原稿.txt") << QStringLiteral("原稿.txt");
    QTest::newRow("bare name") << QStringLiteral("原稿.txt") << QStringLiteral("原稿.txt");
    QTest::newRow("colon belongs to the name")
        << QStringLiteral("/home/a/第1章:序.txt") << QStringLiteral("第1章:序.txt");
    QTest::newRow("backslash belongs to the name")
        << QStringLiteral("/home/a/a\\b.txt") << QStringLiteral("a\\b.txt");
}

void TestCount::fileNamePart() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(fumikazo::fileNamePart(path), name);
}

// Every form of the splitting pass's masks, whichever one this processor runs, gives the masks
// of the one-unit-at-a-time loop: on windows full of line ends, ruby marks, the units next to them
// in value (a form that compared a neighbour by mistake would show), the first and last units of
// the full-width ranges and their neighbours, and ordinary text.
void TestCount::windowMasksAgree() {
    // 13 + 0x100 shares its low byte with "\r", and 〈 and 〉 lie next to 《 and 》 in value.
    const char16_t alphabet[] = {u'\r',      u'\n',  0,      u'\t',  11,     12,     14,
                                 u'a',       u'《',  u'》',  u'｜',  u'〈',  u'〉',  u'〉' + 2,
                                 u'｛',      u'｝',  u'漢',  0xD800, 0xDC00, 0xFFFF, 0x8000,
                                 13 + 0x100, 0x2FFF, 0x3000, 0x3029, 0x302A, 0x3040, 0x3041,
                                 0x3096,     0x3097, 0x309A, 0x309B, 0x30FF, 0x3100, 0x4DFF,
                                 0x4E00,     0x9FFF, 0xA000, 0xFF00, 0xFF01, 0xFF60, 0xFF61};
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        char16_t units[64];
        // The spread runs from 1 to 8 as the rounds go on, so some windows use a single kind of
        // unit and others mix up to eight.
        const int spread = 1 + round % 8; // from windows of one unit kind to well mixed ones
        const int offset = random.bounded(int(std::size(alphabet)));
        for (char16_t& unit : units)
            unit = alphabet[(offset + random.bounded(spread)) % std::size(alphabet)];
        // The unit-at-a-time form is the reference. The round number goes into each failure
        // message, and the fixed seed lets that window be rebuilt.
        const detail::WindowMasks expected = detail::windowMasksPortable(units);
        QVERIFY2(detail::windowMasks(units) == expected, qPrintable(QString::number(round)));
#ifdef FUMIKAZO_HAVE_AVX2_MASKS
        // The AVX2 form runs only when it is compiled in and the processor reports AVX2, so its
        // instructions are never executed where they are missing.
        if (__builtin_cpu_supports("avx2"))
            QVERIFY2(detail::windowMasksAvx2(units) == expected,
                     qPrintable(QString::number(round)));
#endif
#ifdef FUMIKAZO_HAVE_AVX512_MASKS
        if (detail::haveAvx512Masks())
            QVERIFY2(detail::windowMasksAvx512(units) == expected,
                     qPrintable(QString::number(round)));
#endif
        QVERIFY(detail::windowMasksHere(units) == expected);
    }
}

// The counter adds two half-cells for every unit of the full-width ranges without a lookup: each
// of them must be full-width by the rule itself, and the counter must find that out at run time.
void TestCount::fullWidthRangesAreFullWidth() {
    for (const detail::UnitRange& range : detail::kFullWidthRanges) {
        // The loop variable is an int, not a char16_t, so a range ending at 0xFFFF still stops; a
        // char16_t would wrap to 0 and `<=` would never be false.
        for (int unit = range.first; unit <= range.last; ++unit)
            QVERIFY2(!isHalfWidthSlow(char16_t(unit)), qPrintable(QString::number(unit, 16)));
    }
    QVERIFY(detail::fullWidthRangesHold());
    // For every unit value, inFullWidthRange must equal the lowest bit of the `full` mask of a
    // window whose first unit is that value. The rest of the std::array is zero-initialised.
    for (int unit = 0; unit < 65536; ++unit)
        QCOMPARE(detail::inFullWidthRange(char16_t(unit)),
                 detail::windowMasksPortable(std::array<char16_t, 64>{char16_t(unit)}.data()).full &
                     1);
}

void TestCount::countTextMatchesLineByLine_data() {
    QTest::addColumn<QString>("text");
    // Random texts of the units the one-pass counter treats apart: full-width units of its ranges
    // and the units just outside them, half-width ones, kinsoku candidates, ruby marks and breaks,
    // in lines of every length (long runs of one kind included).
    const char16_t alphabet[] = {u'漢',  u'か',  u'カ',  u'、',  u'。',  u'」',  u'「',  u'　',
                                 u'！',  u'ー',  u'a',   u' ',   u'ｶ',   u'《',  u'》',  u'｜',
                                 u'\r',  u'\n',  0x3029, 0x302A, 0x3040, 0x3041, 0x3096, 0x3097,
                                 0x3099, 0x309B, 0x30FF, 0x3100, 0x4DFF, 0x4E00, 0x9FFF, 0xA000,
                                 0xFF01, 0xFF60, 0xFF61, 0x2026, 0xD842, 0xDFB7, u'ｰ',   u'…'};
    QRandomGenerator random(20261217);
    for (int round = 0; round < 300; ++round) {
        QString text;
        // The first 200 rounds give texts of up to 299 units; the last 100 give up to 2999.
        const int length = int(random.bounded(1, round < 200 ? 300 : 3000));
        const int spread = 1 + round % 12;
        const int offset = random.bounded(int(std::size(alphabet)));
        while (text.size() < length) {
            const char16_t unit = alphabet[(offset + random.bounded(spread)) % std::size(alphabet)];
            // One time in eight the chosen unit is repeated 1 to 89 times, producing the long runs
            // of one kind. The loop stops only once the length is reached, so a text can go past
            // it.
            text.append(
                QString(QChar(unit)).repeated(random.bounded(8) == 0 ? random.bounded(1, 90) : 1));
        }
        QTest::addRow("random %d", round) << text;
    }
    QTest::newRow("one long line")
        << QStringLiteral("吾輩は猫である。名前はまだ無い。").repeated(500);
    QTest::newRow("readings across windows")
        << (QStringLiteral("漢").repeated(61) + QStringLiteral("《かんじ》、")).repeated(40);
    // "》" right after "《" closes nothing: the reading needs a "》" two or more units on.
    QTest::newRow("empty reading brackets")
        << QStringLiteral("漢《》か\n《》\nあ《》い》う\n《a》《》《bc》\n《》》\n").repeated(30);
    QTest::newRow("nul ends the text") << QString::fromUtf16(u"漢字《かんじ》\0漢字", 10);
    for (const char* name : {"rashomon.sjis.txt", "hashire_merosu.sjis.txt"}) {
        QFile file(manuscriptFile(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing manuscript %s", name);
        QTest::newRow(name) << *fumikazo::decodeText(file.readAll());
    }
    // These corpus files are optional. A missing one is reported with qInfo and gets no row, while
    // the two manuscripts above stop the run if they are missing.
    for (const char* name : {"wagahai.sjis.txt", "ooka_seidan.sjis.txt", "kokoro.utf8.txt",
                             "gingatetsudo.utf16le.txt"}) {
        const QString path = corpusFile(QLatin1String(name));
        if (path.isEmpty()) {
            qInfo("%s", qPrintable(corpusMissingText(QLatin1String(name))));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        QTest::newRow(name) << *fumikazo::decodeText(file.readAll());
    }
}

// The one-pass counter, with its jumps over full-width runs and its readings found with bit
// operations, counts what the straightforward way counts (each line put together, then
// counted unit by unit), at every width, with and without ruby, with several kinsoku sets.
void TestCount::countTextMatchesLineByLine() {
    QFETCH(QString, text);
    // Kinsoku sets: the default, none at all, a set that also holds half-width ｰ and "a", and a
    // set made of units from the full-width ranges, so kinsoku hits fall inside runs the counter
    // would otherwise skip over.
    const QString kinsokuSets[] = {kDefault(), QString(), QStringLiteral("、。，．・？！ー」』ｰa"),
                                   QStringLiteral("漢かカ\u3029\u4E00\uFF01")};
    for (const QString& kinsokuSet : kinsokuSets) {
        for (const bool ruby : {true, false}) {
            // The widths include −1 and 0, so both counters must also agree on widths below one.
            for (const int lineCount : {-1, 0, 1, 2, 3, 7, 20, 42, 1000}) {
                const TextCount fast = countText(text, ruby, lineCount, kinsokuSet);
                const TextCount plain = countTextLineByLine(text, ruby, lineCount, kinsokuSet);
                // The whole TextCount is compared. On a mismatch the message gives the width, ruby
                // flag and kinsoku set, followed by the characters and manuscript lines of each
                // counter.
                if (fast != plain)
                    QFAIL(qPrintable(QStringLiteral("%1 per line, ruby %2, kinsoku %3: %4/%5, "
                                                    "line by line %6/%7")
                                         .arg(lineCount)
                                         .arg(ruby)
                                         .arg(kinsokuSet)
                                         .arg(fast.characters)
                                         .arg(fast.manuscriptLines)
                                         .arg(plain.characters)
                                         .arg(plain.manuscriptLines)));
            }
        }
    }
}

} // namespace fumikazo
