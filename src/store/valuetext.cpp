// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The integer, boolean and colour texts of the settings file.

#include "store/valuetext.h"

#include <array>

namespace fumikazo {

namespace {

// One row of the colour name table; the name is a view of a string literal, so the whole table can
// be built at compile time.
struct ColourNameEntry {
    QStringView name;
    quint32 value;
};

// System colour n is the base plus n, so sys(8) is 0xFF000008; splitColour() takes the low byte
// back as the index.
constexpr quint32 sys(quint32 n) {
    return kSystemColourBase + n;
}

// Each value has exactly one name, so the table converts either way.
constexpr std::array<ColourNameEntry, 52> kColourNames{{
    {u"clBlack", 0x00000000},
    {u"clMaroon", 0x00000080},
    {u"clGreen", 0x00008000},
    {u"clOlive", 0x00008080},
    {u"clNavy", 0x00800000},
    {u"clPurple", 0x00800080},
    {u"clTeal", 0x00808000},
    {u"clGray", 0x00808080},
    {u"clSilver", 0x00C0C0C0},
    {u"clRed", 0x000000FF},
    {u"clLime", 0x0000FF00},
    {u"clYellow", 0x0000FFFF},
    {u"clBlue", 0x00FF0000},
    {u"clFuchsia", 0x00FF00FF},
    {u"clAqua", 0x00FFFF00},
    {u"clWhite", 0x00FFFFFF},
    {u"clMoneyGreen", 0x00C0DCC0},
    {u"clSkyBlue", 0x00F0CAA6},
    {u"clCream", 0x00F0FBFF},
    {u"clMedGray", 0x00A4A0A0},
    {u"clScrollBar", sys(0)},
    {u"clBackground", sys(1)},
    {u"clActiveCaption", sys(2)},
    {u"clInactiveCaption", sys(3)},
    {u"clMenu", sys(4)},
    {u"clWindow", sys(5)},
    {u"clWindowFrame", sys(6)},
    {u"clMenuText", sys(7)},
    {u"clWindowText", sys(8)},
    {u"clCaptionText", sys(9)},
    {u"clActiveBorder", sys(10)},
    {u"clInactiveBorder", sys(11)},
    {u"clAppWorkSpace", sys(12)},
    {u"clHighlight", sys(13)},
    {u"clHighlightText", sys(14)},
    {u"clBtnFace", sys(15)},
    {u"clBtnShadow", sys(16)},
    {u"clGrayText", sys(17)},
    {u"clBtnText", sys(18)},
    {u"clInactiveCaptionText", sys(19)},
    {u"clBtnHighlight", sys(20)},
    {u"cl3DDkShadow", sys(21)},
    {u"cl3DLight", sys(22)},
    {u"clInfoText", sys(23)},
    {u"clInfoBk", sys(24)},
    {u"clHotLight", sys(26)},
    {u"clGradientActiveCaption", sys(27)},
    {u"clGradientInactiveCaption", sys(28)},
    {u"clMenuHighlight", sys(29)},
    {u"clMenuBar", sys(30)},
    {u"clNone", kColourNone},
    {u"clDefault", kColourDefault},
}};

// Either letter case is accepted; -1 marks any other unit and makes the caller reject the whole
// number.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

namespace {

// Where the hexadecimal digits of a number begin ("$", "0x", "x"), or -1 when it is decimal.
qsizetype hexDigitsStart(QStringView text, qsizetype i) {
    // `i` is the position after the spaces and the sign. A lone "0" is not a prefix, so "0" and
    // "012" are read as decimal. For "-$FF", i is 1 and the digits begin at 2.
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$')
        return i + 1;
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return i + 2;
    if (i < n && (text[i] == u'x' || text[i] == u'X'))
        return i + 1;
    return -1;
}

// One to eight hexadecimal digits, taken as the 32 bits of the number.
std::optional<qint32> hexNumber(QStringView digits, bool negative) {
    // A bare prefix such as "$" has no digits and is rejected; more than eight digits would not
    // fit in 32 bits.
    if (digits.size() < 1 || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar unit : digits) {
        const int d = hexDigit(unit);
        if (d < 0)
            return std::nullopt;
        // Each digit shifts in four bits: "FFFFFFFF" gives 0xFFFFFFFF, which the cast below turns
        // into -1.
        value = value << 4 | quint32(d);
    }
    if (negative)
        value = 0u - value;
    return qint32(value);
}

// Decimal digits within the 32-bit range (-2147483648 only when negative).
std::optional<qint32> decimalNumber(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    // A 64-bit accumulator lets the limit be checked before any overflow, and the loop stops at
    // the first digit that passes it, however long the text is.
    qint64 value = 0;
    constexpr qint64 limit = qint64(1) << 31; // 2147483648, allowed only when negative
    for (const QChar unit : digits) {
        const char16_t u = unit.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > limit)
            return std::nullopt;
    }
    // 2147483648 can pass the loop only to be negated here into -2147483648.
    if (negative)
        return qint32(-value);
    // Without a sign, 2147483648 is one past the largest qint32.
    if (value == limit)
        return std::nullopt;
    return qint32(value);
}

} // namespace

std::optional<qint32> parseProfileInteger(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only spaces are skipped; any other unit, before or after the digits, makes the digit parsers
    // fail.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    // At most one sign is taken, and it comes before any hexadecimal prefix: "-0x10" reads as -16.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (const qsizetype hexStart = hexDigitsStart(text, i); hexStart >= 0)
        return hexNumber(text.sliced(hexStart), negative);
    return decimalNumber(text.sliced(i), negative);
}

QString integerToText(qint32 value) {
    return QString::number(value);
}

bool parseProfileBoolean(QStringView text, bool defaultValue) {
    const std::optional<qint32> value = parseProfileInteger(text);
    // Any non-zero integer is true, so "2" and "$FF" are both true.
    return value ? *value != 0 : defaultValue;
}

QString booleanToText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The table's values are unique, so the first match is the only one.
std::optional<QString> colourName(quint32 colour) {
    for (const ColourNameEntry& entry : kColourNames) {
        if (entry.value == colour)
            return entry.name.toString();
    }
    return std::nullopt;
}

QString colourToText(quint32 colour) {
    if (std::optional<QString> name = colourName(colour))
        return *name;
    // Width 8, base 16, padded with '0', then upper-cased: 0x00D7FBEB becomes "$00d7fbeb" and then
    // "$00D7FBEB".
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

ColourRead colourFromText(QStringView text) {
    // Names are tried before the integer syntax and ignore case, so "CLRED" reads as clRed.
    for (const ColourNameEntry& entry : kColourNames) {
        if (text.compare(entry.name, Qt::CaseInsensitive) == 0)
            return {entry.value, {}};
    }
    // A negative integer keeps its 32-bit pattern: "-1" becomes 0xFFFFFFFF.
    if (const std::optional<qint32> value = parseProfileInteger(text))
        return {quint32(*value), {}};
    // On failure the colour stays 0 and only the error tells the caller.
    return {0, kNotAnIntegerText.arg(text)};
}

ColourParts splitColour(quint32 colour) {
    ColourParts parts;
    // Neither value has its top bit set, so both must be caught here before the RGB branch would
    // split them into bytes.
    if (colour == kColourNone) {
        parts.kind = ColourParts::Kind::None;
    } else if (colour == kColourDefault) {
        parts.kind = ColourParts::Kind::Default;
    } else if (colour & 0x80000000u) {
        parts.kind = ColourParts::Kind::System;
        // Only the low byte is kept, so sys(30) gives index 30.
        parts.systemIndex = int(colour & 0xFF);
    } else {
        parts.kind = ColourParts::Kind::Rgb;
        // Red is the lowest byte and the top byte is ignored: 0x00FF0000 gives blue 255 and red
        // and green 0.
        parts.red = int(colour & 0xFF);
        parts.green = int(colour >> 8 & 0xFF);
        parts.blue = int(colour >> 16 & 0xFF);
    }
    return parts;
}

} // namespace fumikazo
