// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Text decoding shared by the manuscript reader and the settings file: the byte-order-mark rule
// (UTF-8 mark, UTF-16 little-endian mark, UTF-16 big-endian mark, in that order), strict UTF-8,
// UTF-16 in either byte order, and code page 932 (Windows-31J, ICU's "windows-31j" mapping) in
// which bytes the code page does not define become U+FFFD and never make the decoding fail.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace fumikazo {

// How a text's bytes were (or were to be) decoded.
enum class Encoding {
    Utf8Bom, // EF BB BF mark, then strict UTF-8
    Utf16LE, // FF FE mark
    Utf16BE, // FE FF mark
    Utf8,    // no mark, and every byte is valid UTF-8
    Cp932,   // no mark, and not valid UTF-8
};

// The short name of an encoding: "utf-8-bom", "utf-16le", "utf-16be", "utf-8" or "cp932".
[[nodiscard]] QString encodingName(Encoding encoding);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short at the end). The empty text is valid.
[[nodiscard]] bool isValidUtf8(QByteArrayView bytes);

// Strict UTF-8 decoding: no value when the bytes are not valid UTF-8. A leading mark is not
// removed here.
[[nodiscard]] std::optional<QString> decodeUtf8(QByteArrayView bytes);

// Code page 932: one lookup per byte in tables built once from ICU's converter. Bytes or byte
// pairs that the code page does not define become U+FFFD (one per undefined sequence, exactly
// as ICU's converter delimits them).
[[nodiscard]] QString decodeCp932(QByteArrayView bytes);

// The same conversion done by ICU's converter directly; slower, kept as the reference that the
// table decoder must match.
[[nodiscard]] QString decodeCp932WithIcu(QByteArrayView bytes);

// Decodes a whole file's bytes by the mark rule: a UTF-8, UTF-16 LE or UTF-16 BE mark selects
// that encoding (the mark is dropped); without a mark, valid UTF-8 is read as UTF-8 and anything
// else as code page 932. No value when the text after a UTF-8 mark is not valid UTF-8, or when a
// UTF-16 mark is followed by one single byte. `encoding`, when given, receives the encoding
// chosen (also when the decoding fails).
[[nodiscard]] std::optional<QString> decodeText(QByteArrayView bytes, Encoding* encoding = nullptr);

// True when decodeText() succeeds on these bytes; checks without decoding.
[[nodiscard]] bool decodesCleanly(QByteArrayView bytes);

// The same decoding into `text`, reusing its storage (for a reader that decodes again and again).
// False when the decoding fails; `text` is then unspecified.
[[nodiscard]] bool decodeTextInto(QByteArrayView bytes, QString& text,
                                  Encoding* encoding = nullptr);

// Composes `text` to Unicode Normalization Form C, so that a character written decomposed (a kana
// and a combining voiced sound mark from a Mac) is the one character it is composed. Only
// sequences that have a composed form change: a single character that NFC would replace or take
// apart (a CJK compatibility ideograph, a composition exclusion) stays as it is. Only the
// part from the first unit that may change on is normalised; a text that needs nothing (nearly
// every one) is checked once and left as it is. True when the text changed.
bool composeText(QString& text);

// The first unit of `text` that composition may change or move (a combining mark, a character
// NFC replaces, the high surrogate of a block holding one), or text.size() when there is none:
// a text without one is composed already. One quick pass; composeText() starts with it.
[[nodiscard]] qsizetype firstUnitThatMayCompose(QStringView text);

// UTF-8 for writing a file: a lone surrogate half, which UTF-8 cannot hold, is written as U+FFFD
// (the replacement character) rather than as the "?" of QString::toUtf8, which would read back
// as an ordinary character with a meaning of its own.
[[nodiscard]] QByteArray encodeUtf8(QStringView text);

} // namespace fumikazo
