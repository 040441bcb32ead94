// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The manuscript line counter: how many lines of a manuscript grid `LineCount` cells wide a list
// of text lines fills. Every text line starts a new manuscript line; a half-width character takes
// half a cell; a character of the kinsoku set that would begin the next manuscript line hangs at
// the end of the full one instead. A character is one UTF-16 code unit.
//
// Widths are counted in whole half-cells (2 for full width, 1 for half width), and the half-width
// test is one lookup in a 65,536-entry table built once: Windows' best-fit conversion to code page
// 932 decides for every unit it maps (full width when it writes a two-byte code); a unit it lacks
// is full-width when it is an assigned, non-combining, non-private character of East Asian Width
// W, F or A, else half-width; each half of a surrogate pair is half-width.

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

namespace fumikazo {

// True when a character, already converted to code page 932 (`converted` holds its bytes,
// possibly none), is half-width: no bytes, or a first byte that is not a lead byte of the code
// page (0x81-0x9F, 0xE0-0xFC).
[[nodiscard]] bool CheckString(QByteArrayView converted);

// True when `ch` (one character) occurs in the kinsoku set `kinsokuSet`; false for an empty text.
[[nodiscard]] bool CheckSymbole(QStringView ch, QStringView kinsokuSet);

// True when the UTF-16 code unit takes half a cell (the rule above): one table lookup.
[[nodiscard]] bool isHalfWidth(char16_t unit);

// The same rule worked out without the table (it builds the table).
[[nodiscard]] bool isHalfWidthSlow(char16_t unit);

// The rule for a unit that Windows' conversion lacks: true for an assigned, non-combining,
// non-private character whose East Asian Width is W, F or A.
[[nodiscard]] bool isFullWidthOutsideCp932(char16_t unit);

// The number of manuscript lines that `Source` fills at `LineCount` characters per line with the
// kinsoku set `kinsokuSet`. `LineCount` may be 0 or negative: then every character followed by a
// non-kinsoku character ends a manuscript line.
[[nodiscard]] qint32 StringToLines(const QStringList& Source, qint32 LineCount,
                                   QStringView kinsokuSet);

// The manuscript lines that one text line fills: StringToLines over a list of that line alone.
[[nodiscard]] qint32 manuscriptLinesOf(QStringView line, qint32 LineCount, QStringView kinsokuSet);

namespace detail {

// The half-cells (1 or 2) of every UTF-16 code unit, indexed by the unit: the table behind
// isHalfWidth().
[[nodiscard]] const std::uint8_t* halfCellTable();

// True when every unit of kFullWidthRanges (windowmasks.h) takes two half-cells by that table,
// so that a counter may add their widths without looking them up.
[[nodiscard]] bool fullWidthRangesHold();

// A kinsoku set as one bit per UTF-16 code unit: membership is one lookup.
class KinsokuBits {
public:
    explicit KinsokuBits(QStringView kinsokuSet) {
        for (const QChar c : kinsokuSet)
            bits_[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
    }
    [[nodiscard]] bool contains(char16_t unit) const {
        return (bits_[unit >> 6] >> (unit & 63) & 1) != 0;
    }

private:
    std::array<quint64, 1024> bits_{};
};

} // namespace detail

} // namespace fumikazo
