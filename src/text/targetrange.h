// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// A contest's page range and where a count stands against it. A contest counts sheets: a last,
// partly filled page is a sheet of its own, so 79枚 20行 is 80 sheets and 130枚 1行 is 131. A
// bound of 0 is no bound; a range with neither bound is no range at all.

#include "text/manuscript.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace fumikazo {

// The largest bound a range can have (the window's boxes go from 0 to this).
inline constexpr qint32 kTargetBoundLimit = 9999;

// The display texts of the three states ("規定内" alone when there is no highest bound).
inline const QString kRangeUnderText = QStringLiteral("規定まであと%1枚");
inline const QString kRangeWithinText = QStringLiteral("規定内（残り%1枚）");
inline const QString kRangeWithinOpenText = QStringLiteral("規定内");
inline const QString kRangeOverText = QStringLiteral("規定を%1枚超過");

struct TargetRange {
    qint32 min = 0; // lowest sheet count; 0: no lowest bound
    qint32 max = 0; // highest sheet count; 0: no highest bound

    [[nodiscard]] bool isSet() const { return min > 0 || max > 0; }
    bool operator==(const TargetRange&) const = default;
};

// A range from two bounds as a writer gives them: each within 0 to kTargetBoundLimit, and the
// highest not below the lowest when both are given. No value otherwise.
[[nodiscard]] std::optional<TargetRange> makeTargetRange(qint32 min, qint32 max);

// A range from two stored bounds, whatever they hold: each is brought into 0 to
// kTargetBoundLimit, and a highest bound below the lowest is raised to it.
[[nodiscard]] TargetRange storedTargetRange(qint32 min, qint32 max);

// The range written as "MIN-MAX" on a command line, either side empty for no bound ("80-130",
// "80-", "-130"). No value for anything else: no "-", a side that is not a decimal number, a
// bound above kTargetBoundLimit, the highest below the lowest, or neither bound given.
[[nodiscard]] std::optional<TargetRange> parseTargetRange(QStringView text);

// The number of sheets of a count: the whole pages, and one more for a partly filled last page.
[[nodiscard]] qint64 sheetsOf(PageCount count);

enum class RangeState {
    Under,  // fewer sheets than the lowest bound
    Within, // every given bound is met
    Over,   // more sheets than the highest bound
};

// "under", "within", "over".
[[nodiscard]] QString rangeStateName(RangeState state);

struct RangePosition {
    RangeState state = RangeState::Within;
    qint64 sheets = 0;
    std::optional<qint64> toMin; // sheets still missing to the lowest bound, 0 once it is met
    std::optional<qint64> toMax; // sheets left up to the highest bound, negative when over
    bool operator==(const RangePosition&) const = default;
};

// Where `sheets` stand against a set range.
[[nodiscard]] RangePosition rangePosition(TargetRange range, qint64 sheets);

// The text that shows a position: "規定まであと12枚", "規定内（残り48枚）", "規定を3枚超過".
[[nodiscard]] QString rangePositionText(const RangePosition& position);

// The text of a count against a range; empty when the range is not set.
[[nodiscard]] QString rangeText(TargetRange range, PageCount count);

} // namespace fumikazo
