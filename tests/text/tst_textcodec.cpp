// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Decoding by mark, strict UTF-8, UTF-16 and the code page 932 tables.

#include "text/textcodec.h"
#include "tst_count.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace fumikazo {

// Each row gives the raw bytes, whether decoding succeeds, the expected text on success and the
// encoding decodeText must report; the encoding is stored as an int and the test casts the result
// back to int before comparing.
void TestCount::decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");

    const int bom = int(Encoding::Utf8Bom), le = int(Encoding::Utf16LE),
              be = int(Encoding::Utf16BE), u8 = int(Encoding::Utf8), sj = int(Encoding::Cp932);
    // Empty input has no mark and is valid UTF-8, so it decodes to an empty string reported as
    // plain UTF-8 rather than code page 932.
    QTest::newRow("empty file is read without a mark") << QByteArray() << true << QString() << u8;
    QTest::newRow("utf-8 mark only") << QByteArray("\xEF\xBB\xBF") << true << QString() << bom;
    QTest::newRow("utf-8 mark and text") << QByteArray("\xEF\xBB\xBF\xE3\x81\x82"
                                                       "a")
                                         << true << QStringLiteral("あa") << bom;
    // Once a UTF-8 mark is seen, the rest must be strict UTF-8 with no fallback to code page 932,
    // so these rows fail but still report the mark's encoding.
    QTest::newRow("utf-8 mark then invalid byte fails") << QByteArray("\xEF\xBB\xBF"
                                                                      "a\x82")
                                                        << false << QString() << bom;
    QTest::newRow("utf-8 mark then sjis fails")
        << QByteArray("\xEF\xBB\xBF\x82\xA0") << false << QString() << bom;
    QTest::newRow("utf-8 mark then encoded surrogate fails")
        << QByteArray("\xEF\xBB\xBF\xED\xA0\x80") << false << QString() << bom;
    // Only the first mark is stripped; a second one stays in the text as U+FEFF, for UTF-8 and
    // UTF-16 alike.
    QTest::newRow("utf-8 mark twice: the second is a character")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a")
        << true << QStringLiteral("\uFEFFa") << bom;
    QTest::newRow("utf-16le mark twice: the second is a character")
        << QByteArray("\xFF\xFE\xFF\xFE\x61\x00", 6) << true << QStringLiteral("\uFEFFa") << le;
    QTest::newRow("utf-16le mark only") << QByteArray("\xFF\xFE") << true << QString() << le;
    // Compare this with the odd-byte rows below: a mark plus one byte fails, while a last byte
    // left over after at least one whole code unit is dropped and decoding succeeds.
    QTest::newRow("utf-16le mark and one byte fails") << QByteArray("\xFF\xFE"
                                                                    "A")
                                                      << false << QString() << le;
    QTest::newRow("utf-16le text")
        << QByteArray("\xFF\xFE\x42\x30\x41\x00", 6) << true << QStringLiteral("あA") << le;
    QTest::newRow("utf-16le final odd byte ignored")
        << QByteArray("\xFF\xFE\x42\x30\x41", 5) << true << QStringLiteral("あ") << le;
    QTest::newRow("utf-16be text")
        << QByteArray("\xFE\xFF\x30\x42\x00\x41", 6) << true << QStringLiteral("あA") << be;
    QTest::newRow("utf-16be mark and one byte fails")
        << QByteArray("\xFE\xFF\x30") << false << QString() << be;
    QTest::newRow("utf-16be final odd byte ignored")
        << QByteArray("\xFE\xFF\x30\x42\x00", 5) << true << QStringLiteral("あ") << be;
    // The two code units form one surrogate pair and must come out as a single supplementary
    // character.
    QTest::newRow("utf-16le surrogate pair kept")
        << QByteArray("\xFF\xFE\x40\xD8\x0B\xDF", 6) << true << QStringLiteral("𠌋") << le;
    // Without a mark, valid UTF-8 (pure ASCII included) is read as UTF-8, and input that is not
    // valid UTF-8 falls back to code page 932, as the rows below show.
    QTest::newRow("utf-8 without mark")
        << QByteArray("\xE6\xBC\xA2\xE5\xAD\x97") << true << QStringLiteral("漢字") << u8;
    QTest::newRow("ascii is utf-8") << QByteArray("abc") << true << QStringLiteral("abc") << u8;
    // All the code page 932 rows succeed: undefined single bytes and pairs become U+FFFD instead
    // of making decoding fail.
    QTest::newRow("shift_jis without mark")
        << QByteArray("\x8A\xBF\x8E\x9A") << true << QStringLiteral("漢字") << sj;
    QTest::newRow("half-width katakana in cp932")
        << QByteArray("\xB1\xB2") << true << QStringLiteral("ｱｲ") << sj;
    QTest::newRow("cp932 backslash byte is a backslash")
        << QByteArray("\x5C\x82\xA0") << true << QStringLiteral("\\あ") << sj;
    QTest::newRow("cp932 NEC special and IBM extension")
        << QByteArray("\x87\x40\xFA\x40") << true << QStringLiteral("①ⅰ") << sj;
    QTest::newRow("undefined single bytes become U+FFFD")
        << QByteArray("\x80\xA0\xFD\xFE\xFF") << true
        << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD") << sj;
    // An undefined two-byte pair gives one U+FFFD and uses up both bytes, so the following ASCII
    // is kept.
    QTest::newRow("undefined pair becomes one U+FFFD") << QByteArray("\x85\x40"
                                                                     "a")
                                                       << true << QStringLiteral("\uFFFDa") << sj;
    // A lead byte followed by a byte that cannot trail gives U+FFFD for the lead alone, and the
    // second byte is then read on its own, here as a space.
    QTest::newRow("lead byte before a non-trail byte") << QByteArray("\x82\x20"
                                                                     "a")
                                                       << true << QStringLiteral("\uFFFD a") << sj;
    QTest::newRow("lead byte cut short at the end")
        << QByteArray("a\x82") << true << QStringLiteral("a\uFFFD") << sj;
    // NUL bytes are valid UTF-8, so this UTF-16-looking input without a mark is read as UTF-8:
    // four characters, two of them NUL.
    QTest::newRow("utf-16 without a mark is valid utf-8")
        << QByteArray("a\0b\0", 4) << true << QString::fromUtf16(u"a\0b\0", 4) << u8;
    // The UTF-8 mark is checked first, so the following bytes are read as UTF-8 content, not as a
    // UTF-16 mark, and decoding fails.
    QTest::newRow("utf-8 mark is tested before the utf-16 marks")
        << QByteArray("\xEF\xBB\xBF\xFF\xFE") << false << QString() << bom;
}

void TestCount::decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(int, encoding);

    // The variable starts as Cp932, so a row expecting another value shows that decodeText wrote
    // to it; failing rows check it too, and there it reports the mark that was found.
    Encoding chosen = Encoding::Cp932;
    const std::optional<QString> decoded = fumikazo::decodeText(bytes, &chosen);
    QCOMPARE(decoded.has_value(), ok);
    // Failing rows hold an empty text only as a placeholder, so the text is compared only on
    // success.
    if (ok)
        QCOMPARE(*decoded, text);
    QCOMPARE(int(chosen), encoding);
}

void TestCount::utf8Validity_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    // A long ASCII run, and invalid bytes placed after eight or sixteen ASCII bytes, check that an
    // error is still found at or after the end of plain ASCII.
    QTest::newRow("long ascii run") << QByteArray(1000, 'x') << true;
    QTest::newRow("two-byte") << QByteArray("\xC2\xA2") << true;
    QTest::newRow("three-byte") << QByteArray("\xE3\x81\x82") << true;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
    // U+10FFFF is the last legal code point; the next row raises the second byte by one and goes
    // past it.
    QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
    // The last three-byte form before the surrogate range must still pass, which pins the lower
    // edge of the surrogate check.
    QTest::newRow("last before surrogates") << QByteArray("\xED\x9F\xBF") << true;
    QTest::newRow("lone continuation byte") << QByteArray("a\x80") << false;
    QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE3\x81") << false;
    QTest::newRow("bad continuation") << QByteArray("\xE3\x41\x82") << false;
    QTest::newRow("F5 never occurs") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("invalid after an ascii block") << QByteArray("0123456789abcdef\xFF") << false;
}

// isValidUtf8 and decodeUtf8 must agree on every row, and on valid input the decoder must match
// QString::fromUtf8 exactly.
void TestCount::utf8Validity() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
    const std::optional<QString> decoded = decodeUtf8(bytes);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, QString::fromUtf8(bytes));
}

void TestCount::utf8RandomTextsRoundTrip() {
    // Random code points of every length class, ASCII runs long enough for the block path, and
    // each text cut short or spoilt by one byte.
    QRandomGenerator random(8);
    // The fixed seed makes each run draw the same 2000 texts, so a failure repeats.
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random.bounded(0, 40));
        for (int i = 0; i < length; ++i) {
            char32_t point;
            // The five choices are an ASCII run, a two-, three- or four-byte code point, or a code
            // point from the hiragana block.
            switch (random.bounded(5)) {
            case 0:
                // The run is 1 to 19 copies of one lowercase letter; continue skips the append
                // below, because no code point was drawn.
                text += QString(int(random.bounded(1, 20)), QChar(u'a' + random.bounded(26)));
                continue;
            case 1:
                point = random.bounded(0x80, 0x800);
                break;
            case 2:
                // Draws again until the value is outside U+D800 to U+DFFF, because lone surrogates
                // cannot appear in valid UTF-8.
                do
                    point = random.bounded(0x800, 0x10000);
                while (point >= 0xD800 && point <= 0xDFFF);
                break;
            case 3:
                point = random.bounded(0x10000, 0x110000);
                break;
            default:
                point = random.bounded(0x3040, 0x30A0);
                break;
            }
            text += QString::fromUcs4(&point, 1);
        }
        const QByteArray bytes = text.toUtf8();
        QCOMPARE(decodeUtf8(bytes), std::optional<QString>(text));
        QVERIFY(isValidUtf8(bytes));
        // A last byte of 0x80 or more means the text ends in a multi-byte sequence, so removing
        // one byte must leave that sequence incomplete; a text ending in ASCII would stay valid
        // and is not tested.
        if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0x80) {
            QVERIFY(!decodeUtf8(bytes.chopped(1)).has_value());
            QVERIFY(!isValidUtf8(bytes.chopped(1)));
        }
        QByteArray spoilt = bytes;
        // 0xFF never occurs in UTF-8, so inserting it anywhere must make the bytes invalid; the
        // bound of size + 1 also allows the position after the last byte.
        spoilt.insert(int(random.bounded(spoilt.size() + 1)), '\xFF');
        QVERIFY(!decodeUtf8(spoilt).has_value());
        QVERIFY(!isValidUtf8(spoilt));
    }
}

// Each row names a file and, for corpus files, the name to report if the corpus is absent; the two
// bundled manuscripts have an empty name.
void TestCount::cp932TableMatchesIcu_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    // The manuscripts the tests carry, then the Shift_JIS novels of the corpus when it is there.
    for (const char* name : {"rashomon.sjis.txt", "hashire_merosu.sjis.txt"})
        QTest::addRow("%s", name) << manuscriptFile(QLatin1String(name)) << QString();
    for (const char* name :
         {"gingatetsudo.sjis.txt", "kokoro.sjis.txt", "wagahai.sjis.txt", "ooka_seidan.sjis.txt"}) {
        QTest::addRow("corpus %s", name)
            << corpusFile(QLatin1String(name)) << QString::fromLatin1(name);
    }
}

void TestCount::cp932TableMatchesIcu() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    // An empty path marks a corpus file that is not there, and the row is skipped with a message
    // built from its name instead of failing.
    if (file.isEmpty())
        QSKIP(qPrintable(corpusMissingText(name)));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString decoded = decodeCp932(bytes);
    QCOMPARE(decoded, decodeCp932WithIcu(bytes));
    // Real texts must also decode with no U+FFFD, which the comparison alone would not catch if
    // both decoders replaced the same bytes.
    QVERIFY(!decoded.contains(QChar(0xFFFD)));
}

void TestCount::cp932RandomBytesMatchIcu() {
    // Every byte pair, and random runs biased towards lead bytes, decode as ICU decodes them.
    QByteArray all;
    // Every lead and trail pair is followed by a line feed; 0x0A cannot trail, so a lead byte with
    // a bad trail is cut off there instead of taking the next pair's first byte. That makes 65,536
    // × 3 = 196,608 bytes.
    for (int l = 0; l < 256; ++l) {
        for (int t = 0; t < 256; ++t) {
            all.append(char(l));
            all.append(char(t));
            all.append('\n');
        }
    }
    QCOMPARE(decodeCp932(all), decodeCp932WithIcu(all));

    QRandomGenerator random(932);
    for (int round = 0; round < 200; ++round) {
        // Qt::Uninitialized is enough here, because every byte is written in the loop below.
        QByteArray bytes(int(random.bounded(1, 300)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(4) == 0 ? random.bounded(0x81, 0xA0) : random.bounded(256));
        QCOMPARE(decodeCp932(bytes), decodeCp932WithIcu(bytes));
    }
}

} // namespace fumikazo
