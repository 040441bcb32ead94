// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The manuscript line counter: see linecounter.h.

#include "text/linecounter.h"

#include "text/widthtable.h"
#include "text/windowmasks.h"

#include <unicode/uchar.h>

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>

namespace fumikazo {

namespace {

// Half-cells taken by each UTF-16 code unit: 1 (half width) or 2 (full width).
struct CellTable {
    std::array<std::uint8_t, 65536> cells{};

    CellTable() {
        for (int u = 0; u < 65536; ++u)
            cells[u] = isHalfWidthSlow(char16_t(u)) ? 1 : 2;
    }
};

const CellTable& cellTable() {
    static const CellTable table;
    return table;
}

} // namespace

bool CheckString(QByteArrayView converted) {
    if (converted.isEmpty())
        return true;
    const auto first = static_cast<unsigned char>(converted.front());
    const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
    return !lead;
}

bool CheckSymbole(QStringView ch, QStringView kinsokuSet) {
    return !ch.isEmpty() && kinsokuSet.contains(ch.front());
}

bool isFullWidthOutsideCp932(char16_t unit) {
    const UChar32 c = unit;
    switch (u_charType(c)) {
    case U_UNASSIGNED:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
        return false;
    default:
        break;
    }
    switch (u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
    case U_EA_AMBIGUOUS:
        return true;
    default:
        return false;
    }
}

bool isHalfWidthSlow(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return true; // a lone half of a surrogate pair
    if (detail::bitOf(detail::kCp932Mapped, unit))
        return !detail::bitOf(detail::kCp932TwoByte, unit);
    return !isFullWidthOutsideCp932(unit);
}

bool isHalfWidth(char16_t unit) {
    return cellTable().cells[unit] == 1;
}

const std::uint8_t* detail::halfCellTable() {
    return cellTable().cells.data();
}

bool detail::fullWidthRangesHold() {
    static const bool hold = [] {
        const std::uint8_t* const cells = halfCellTable();
        for (const UnitRange& r : kFullWidthRanges) {
            for (int u = r.first; u <= r.last; ++u) {
                if (cells[u] != 2)
                    return false;
            }
        }
        return true;
    }();
    return hold;
}

qint32 manuscriptLinesOf(QStringView line, qint32 LineCount, QStringView kinsokuSet) {
    const std::uint8_t* const cells = cellTable().cells.data();
    // "LineCount > width" in half-cells.
    const qint64 limit = 2 * qint64(LineCount);
    const char16_t* const kinsoku = kinsokuSet.utf16();
    const char16_t* const kinsokuEnd = kinsoku + kinsokuSet.size();
    qint32 result = 0;
    const char16_t* const text = line.utf16();
    const qsizetype last = line.size() - 1; // the last character is never visited
    qint64 width = 0;
    qsizetype p = 0;
    while (p < last) {
        // No character takes more than two half-cells, so the next `safe` characters cannot
        // fill the line: add them up without testing.
        const qint64 room = limit - width;
        const qsizetype safe = room > 2 ? qMin<qint64>((room - 1) / 2, last - p) : 0;
        if (safe >= 8) {
            const char16_t* unit = text + p;
            const char16_t* const end = unit + safe;
            unsigned a = 0, b = 0, c = 0, d = 0;
            for (; end - unit >= 4; unit += 4) {
                a += cells[unit[0]];
                b += cells[unit[1]];
                c += cells[unit[2]];
                d += cells[unit[3]];
            }
            for (; unit < end; ++unit)
                a += cells[*unit];
            width += a + b + c + d;
            p += safe;
            continue;
        }
        width += cells[text[p]];
        if (limit <= width) {
            // The manuscript line is full: it ends here unless the next character hangs
            // (CheckSymbole on the next character, without the call).
            if (std::find(kinsoku, kinsokuEnd, text[p + 1]) == kinsokuEnd) {
                ++result;
                width = 0;
            }
        }
        ++p;
    }
    return result + 1;
}

qint32 StringToLines(const QStringList& Source, qint32 LineCount, QStringView kinsokuSet) {
    qint32 result = 0;
    for (const QString& line : Source)
        result += manuscriptLinesOf(line, LineCount, kinsokuSet);
    return result;
}

} // namespace fumikazo
