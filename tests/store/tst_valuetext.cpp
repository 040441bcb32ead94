// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The integer syntax, boolean reading and the colour texts of the settings file.

#include "store/valuetext.h"
#include "tst_store.h"

#include <QTest>

namespace fumikazo {

// Each row gives a text, whether parseProfileInteger must accept it, and the expected value; the
// value column is only compared when ok is true, so refused rows carry 0.
void TestStore::integerSyntax_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("decimal") << "42" << true << 42;
    // The parser bounds numbers only to 32 bits; any narrower range a setting uses is not part of
    // the syntax.
    QTest::newRow("above the spin range is still an integer") << "5000" << true << 5000;
    QTest::newRow("0x hexadecimal") << "0x2A" << true << 42;
    QTest::newRow("0X hexadecimal, lower-case digits") << "0X2a" << true << 42;
    QTest::newRow("dollar hexadecimal") << "$2A" << true << 42;
    QTest::newRow("x hexadecimal") << "x2A" << true << 42;
    QTest::newRow("X hexadecimal") << "X2A" << true << 42;
    QTest::newRow("leading spaces") << "   42" << true << 42;
    QTest::newRow("plus sign") << "+42" << true << 42;
    QTest::newRow("minus sign") << "-42" << true << -42;
    QTest::newRow("spaces then sign") << "  -7" << true << -7;
    QTest::newRow("negative hexadecimal") << "-$2A" << true << -42;
    // Hexadecimal text is read as a 32-bit pattern and reinterpreted as signed, so $FFFFFFFF gives
    // -1 and $80000000 gives the smallest int, while decimal text must fit the signed range.
    QTest::newRow("eight hex digits are a 32-bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("top bit pattern") << "$80000000" << true << int(0x80000000u);
    QTest::newRow("colour value") << "$00D7FBEB" << true << 0x00D7FBEB;
    QTest::newRow("largest decimal") << "2147483647" << true << 2147483647;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int before it is
    // negated.
    QTest::newRow("smallest decimal") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("leading zeros") << "000000000042" << true << 42;
    QTest::newRow("decimal above range") << "2147483648" << false << 0;
    QTest::newRow("decimal below range") << "-2147483649" << false << 0;
    QTest::newRow("huge decimal") << "99999999999999999999" << false << 0;
    // Leading zeros are allowed in decimal, but hexadecimal may have at most eight digits, so this
    // nine-digit text is refused although its value fits.
    QTest::newRow("nine hex digits") << "$000000042" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    // Only leading spaces are skipped: a trailing space, a tab or a space between digits makes the
    // whole text invalid.
    QTest::newRow("trailing space") << "42 " << false << 0;
    QTest::newRow("leading tab") << "\t42" << false << 0;
    QTest::newRow("digits then letters") << "42abc" << false << 0;
    QTest::newRow("inner space") << "4 2" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-1" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "$2G" << false << 0;
    // Only ASCII digits count; full-width digits are refused.
    QTest::newRow("full-width digits") << QStringLiteral("４２") << false << 0;
    QTest::newRow("decimal point") << "4.2" << false << 0;
}

void TestStore::integerSyntax() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<qint32> parsed = parseProfileInteger(text);
    QCOMPARE(parsed.has_value(), ok);
    // The optional is dereferenced only when the row expects success, so refused rows never read
    // an empty value.
    if (ok)
        QCOMPARE(*parsed, value);
}

// Text that parses as an integer reads as true when nonzero, in any notation ($0 is false, -1 is
// true); any other text, including yes, true and empty, returns the given default unchanged.
void TestStore::booleanReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("value");

    QTest::newRow("1 is true") << "1" << false << true;
    QTest::newRow("0 is false") << "0" << true << false;
    QTest::newRow("2 is true") << "2" << false << true;
    QTest::newRow("negative is true") << "-1" << false << true;
    QTest::newRow("hex zero is false") << "$0" << true << false;
    QTest::newRow("yes gives the default true") << "yes" << true << true;
    QTest::newRow("yes gives the default false") << "yes" << false << false;
    QTest::newRow("true gives the default") << "true" << false << false;
    QTest::newRow("empty gives the default") << "" << true << true;
}

void TestStore::booleanReading() {
    QFETCH(QString, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, value);
    QCOMPARE(parseProfileBoolean(text, defaultValue), value);
}

// The error column is empty for texts that must be accepted; otherwise it holds the exact message,
// which quotes the input between single quotes.
void TestStore::colourFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("error");

    QTest::newRow("clred lower case") << "clred" << 0x000000FFu << "";
    QTest::newRow("CLRED upper case") << "CLRED" << 0x000000FFu << "";
    QTest::newRow("clRed as written") << "clRed" << 0x000000FFu << "";
    QTest::newRow("decimal 255") << "255" << 0x000000FFu << "";
    QTest::newRow("hex $000000FF") << "$000000FF" << 0x000000FFu << "";
    QTest::newRow("0x hex") << "0xFF" << 0x000000FFu << "";
    QTest::newRow("default window colour") << "$00D7FBEB" << 0x00D7FBEBu << "";
    QTest::newRow("system colour name") << "clWindowText" << 0xFF000008u << "";
    QTest::newRow("system colour name any case") << "CL3DDKSHADOW" << 0xFF000015u << "";
    // -16777201 as a 32-bit pattern is 4294967296 - 16777201 = 4278190095 = 0xFF00000F, the system
    // colour with index 15.
    QTest::newRow("system colour as decimal") << "-16777201" << 0xFF00000Fu << "";
    QTest::newRow("clNone") << "clnone" << 0x1FFFFFFFu << "";
    QTest::newRow("clDefault") << "clDefault" << 0x20000000u << "";
    QTest::newRow("leading spaces before a number") << "  255" << 0x000000FFu << "";
    // A name is matched as a whole after case folding, so a bare colour word outside the table is
    // not a name, and as it is not an integer either the read fails.
    QTest::newRow("red is neither") << "red" << 0u << QStringLiteral("'red' は整数ではありません");
    QTest::newRow("empty is neither") << "" << 0u << QStringLiteral("'' は整数ではありません");
    // Names are not trimmed: a trailing space makes the text fail, even though leading spaces
    // before a number are skipped.
    QTest::newRow("name with a space is neither")
        << "clRed " << 0u << QStringLiteral("'clRed ' は整数ではありません");
    // Decimal text is bounded by the signed range, so 4294967295 is refused here although
    // $FFFFFFFF would be read.
    QTest::newRow("decimal out of range is neither")
        << "4294967295" << 0u << QStringLiteral("'4294967295' は整数ではありません");
    // The message must contain the input verbatim, so %1 and %s in the text must not be replaced
    // while the message is built.
    QTest::newRow("percent sign is kept as text")
        << "%1%s" << 0u << QStringLiteral("'%1%s' は整数ではありません");
}

void TestStore::colourFromText() {
    QFETCH(QString, text);
    QFETCH(uint, colour);
    QFETCH(QString, error);
    const ColourRead read = fumikazo::colourFromText(text);
    QCOMPARE(read.error, error);
    // ok() must be true exactly when the error is empty; the colour is compared only on success.
    QCOMPARE(read.ok(), error.isEmpty());
    if (read.ok())
        QCOMPARE(read.colour, colour);
}

// colourToText writes the name from the colour table when there is one, otherwise $ followed by
// eight upper-case hexadecimal digits.
void TestStore::colourToText_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("text");

    QTest::newRow("black has a name") << 0x00000000u << "clBlack";
    QTest::newRow("red has a name") << 0x000000FFu << "clRed";
    QTest::newRow("pale green has none") << 0x00D7FBEBu << "$00D7FBEB";
    QTest::newRow("upper-case digits") << 0x00abcdefu << "$00ABCDEF";
    QTest::newRow("small value padded to eight digits") << 0x00000001u << "$00000001";
    QTest::newRow("window text is a system name") << 0xFF000008u << "clWindowText";
    // Index 25 is absent from the system table in colourNameTable_data, so this value falls back
    // to hexadecimal.
    QTest::newRow("system colour 25 has no name") << 0xFF000019u << "$FF000019";
    QTest::newRow("none") << 0x1FFFFFFFu << "clNone";
    QTest::newRow("default") << 0x20000000u << "clDefault";
}

void TestStore::colourToText() {
    QFETCH(uint, colour);
    QFETCH(QString, text);
    QCOMPARE(fumikazo::colourToText(colour), text);
    // Reading the written text back must give the same colour, so every text colourToText produces
    // has to be accepted by colourFromText.
    QCOMPARE(fumikazo::colourFromText(text).colour, colour);
}

// Each name is checked in both directions and in lower case, so the table also pins down the exact
// capitalisation colourToText writes.
void TestStore::colourNameTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("colour");

    // The table as the settings file's users know it.
    const struct {
        const char* name;
        uint colour;
    } fixed[] = {
        {"clBlack", 0x00000000},   {"clMaroon", 0x00000080},     {"clGreen", 0x00008000},
        {"clOlive", 0x00008080},   {"clNavy", 0x00800000},       {"clPurple", 0x00800080},
        {"clTeal", 0x00808000},    {"clGray", 0x00808080},       {"clSilver", 0x00C0C0C0},
        {"clRed", 0x000000FF},     {"clLime", 0x0000FF00},       {"clYellow", 0x0000FFFF},
        {"clBlue", 0x00FF0000},    {"clFuchsia", 0x00FF00FF},    {"clAqua", 0x00FFFF00},
        {"clWhite", 0x00FFFFFF},   {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
        {"clCream", 0x00F0FBFF},   {"clMedGray", 0x00A4A0A0},    {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
    };
    for (const auto& row : fixed)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.colour;
    const struct {
        const char* name;
        uint number;
    } system[] = {
        {"clScrollBar", 0},
        {"clBackground", 1},
        {"clActiveCaption", 2},
        {"clInactiveCaption", 3},
        {"clMenu", 4},
        {"clWindow", 5},
        {"clWindowFrame", 6},
        {"clMenuText", 7},
        {"clWindowText", 8},
        {"clCaptionText", 9},
        {"clActiveBorder", 10},
        {"clInactiveBorder", 11},
        {"clAppWorkSpace", 12},
        {"clHighlight", 13},
        {"clHighlightText", 14},
        {"clBtnFace", 15},
        {"clBtnShadow", 16},
        {"clGrayText", 17},
        {"clBtnText", 18},
        {"clInactiveCaptionText", 19},
        {"clBtnHighlight", 20},
        {"cl3DDkShadow", 21},
        {"cl3DLight", 22},
        {"clInfoText", 23},
        {"clInfoBk", 24},
        {"clHotLight", 26},
        {"clGradientActiveCaption", 27},
        {"clGradientInactiveCaption", 28},
        {"clMenuHighlight", 29},
        {"clMenuBar", 30},
    };
    // A system colour is 0xFF000000 plus its index; for example clBtnFace, index 15, gives
    // 0xFF00000F.
    for (const auto& row : system)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << 0xFF000000u + row.number;
}

void TestStore::colourNameTable() {
    QFETCH(QString, name);
    QFETCH(uint, colour);
    QCOMPARE(fumikazo::colourToText(colour), name);
    QCOMPARE(fumikazo::colourFromText(name).colour, colour);
    // The lower-cased name must give the same colour, which checks case-insensitive lookup for
    // every entry.
    QCOMPARE(fumikazo::colourFromText(name.toLower()).colour, colour);
    // colourName returns the name with the capitalisation from the table, and it must not be empty
    // for any of these colours.
    QCOMPARE(colourName(colour), std::optional<QString>(name));
}

// An RGB value keeps red in its lowest byte, so 0x00D7FBEB splits into red 0xEB, green 0xFB and
// blue 0xD7; system colours give only an index, and None and Default give all parts zero.
void TestStore::splitColour_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("systemIndex");

    const int rgb = int(ColourParts::Kind::Rgb), sys = int(ColourParts::Kind::System);
    QTest::newRow("pale green, red in the lowest byte")
        << 0x00D7FBEBu << rgb << 0xEB << 0xFB << 0xD7 << 0;
    QTest::newRow("red") << 0x000000FFu << rgb << 255 << 0 << 0 << 0;
    QTest::newRow("blue") << 0x00FF0000u << rgb << 0 << 0 << 255 << 0;
    QTest::newRow("button face") << 0xFF00000Fu << sys << 0 << 0 << 0 << 15;
    QTest::newRow("window text") << 0xFF000008u << sys << 0 << 0 << 0 << 8;
    QTest::newRow("none") << 0x1FFFFFFFu << int(ColourParts::Kind::None) << 0 << 0 << 0 << 0;
    QTest::newRow("default") << 0x20000000u << int(ColourParts::Kind::Default) << 0 << 0 << 0 << 0;
}

void TestStore::splitColour() {
    QFETCH(uint, colour);
    QFETCH(int, kind);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, systemIndex);
    // The initialiser follows ColourParts' field order, kind then red, green, blue and
    // systemIndex, and QCOMPARE relies on its equality operator.
    const ColourParts expected{ColourParts::Kind(kind), red, green, blue, systemIndex};
    QCOMPARE(fumikazo::splitColour(colour), expected);
    // rgbColour is checked only for RGB rows, where rebuilding from the three parts must give back
    // the original value.
    if (expected.kind == ColourParts::Kind::Rgb)
        QCOMPARE(rgbColour(red, green, blue), colour);
}

} // namespace fumikazo
