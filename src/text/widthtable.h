// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Windows' conversion of single UTF-16 code units to code page 932, best fit included, reduced to
// what the half-width test needs: whether the conversion knows a unit, and whether it writes the
// unit as a two-byte code. Generated from Windows' own best-fit table (scripts/gen-width-table.py).

#include <QtGlobal>

#include <array>

namespace fumikazo::detail {

// Bit u % 64 of word u / 64 is set when the conversion maps code unit u.
extern const std::array<quint64, 1024> kCp932Mapped;
// Bit u % 64 of word u / 64 is set when it maps code unit u to a two-byte code.
extern const std::array<quint64, 1024> kCp932TwoByte;

[[nodiscard]] inline bool bitOf(const std::array<quint64, 1024>& bits, char16_t unit) {
    return (bits[unit / 64] >> (unit % 64)) & 1;
}

} // namespace fumikazo::detail
