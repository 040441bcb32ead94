// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The text forms of the settings file's values: the integer syntax (decimal, or "$"/"0x"/"x"
// hexadecimal as a 32-bit pattern), booleans, and colours (a name of the 52-name table, or "$"
// and eight upper-case hexadecimal digits). Pure functions; nothing here touches a file.

#include <QString>
#include <QStringView>

#include <optional>

namespace fumikazo {

// The message of a colour text that is neither a colour name nor an integer; %1 is the text.
inline const QString kNotAnIntegerText = QStringLiteral("'%1' は整数ではありません");

// Colour values of the settings file: $00BBGGRR is an RGB colour (red in the lowest byte),
// $FF000000 + n the desktop's system colour n.
inline constexpr quint32 kColourNone = 0x1FFFFFFF;    // clNone
inline constexpr quint32 kColourDefault = 0x20000000; // clDefault
inline constexpr quint32 kSystemColourBase = 0xFF000000;

// Reads the integer syntax: optional leading spaces, an optional sign, then decimal digits or
// "$", "0x", "0X", "x" or "X" and one to eight hexadecimal digits (a 32-bit pattern). Nothing may
// follow. nullopt for any other text, an empty one, or a decimal outside the signed 32-bit range.
[[nodiscard]] std::optional<qint32> parseProfileInteger(QStringView text);

// An integer value as written: decimal, "-" for a negative value.
[[nodiscard]] QString integerToText(qint32 value);

// A boolean value read as an integer: non-zero is true, a text that is not an integer gives
// `defaultValue`.
[[nodiscard]] bool parseProfileBoolean(QStringView text, bool defaultValue);

// A boolean value as written: "1" or "0".
[[nodiscard]] QString booleanToText(bool value);

// The colour's name when the table has one ("clBlack", "clWindowText", "clNone"), otherwise "$"
// and eight upper-case hexadecimal digits ("$00D7FBEB").
[[nodiscard]] QString colourToText(quint32 colour);

// Reading a colour text: a name of the table (any letter case) or the integer syntax.
struct ColourRead {
    quint32 colour = 0;
    QString error; // empty when read; else "'<text>' は整数ではありません"

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    bool operator==(const ColourRead&) const = default;
};
[[nodiscard]] ColourRead colourFromText(QStringView text);

// The colour's entry in the name table, or nullopt for a value without a name.
[[nodiscard]] std::optional<QString> colourName(quint32 colour);

// What a colour value stands for, for a window that turns it into a real colour.
struct ColourParts {
    enum class Kind {
        Rgb,     // red, green, blue
        System,  // systemIndex: the desktop's system colour number (0..255)
        None,    // clNone: no colour
        Default, // clDefault: the control's default colour
    };
    Kind kind = Kind::Rgb;
    int red = 0;
    int green = 0;
    int blue = 0;
    int systemIndex = 0;
    bool operator==(const ColourParts&) const = default;
};
// $1FFFFFFF is None, $20000000 Default; a value with its top bit set is system colour
// (value & $FF); anything else is RGB from its low three bytes.
[[nodiscard]] ColourParts splitColour(quint32 colour);

// An RGB colour value from its three components (each 0..255).
[[nodiscard]] constexpr quint32 rgbColour(int red, int green, int blue) {
    return quint32(red & 0xFF) | quint32(green & 0xFF) << 8 | quint32(blue & 0xFF) << 16;
}

} // namespace fumikazo
