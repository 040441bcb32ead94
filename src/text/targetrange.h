// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// A contest's range and where a count stands against it. A range counts in one unit: sheets of
// the format counted with, sheets of 400字詰め paper (20×20), or characters without spaces. A
// contest counts sheets: a last, partly filled page is a sheet of its own, so 79枚 20行 is 80
// sheets and 130枚 1行 is 131. A bound of 0 is no bound; a range with neither bound is no range
// at all. With a deadline, the days left (today and the deadline day both included) and the pace
// that reaches the lowest bound follow the position.

#include "text/manuscript.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace fumikazo {

// The largest bound a range of sheets can have (the window's boxes go from 0 to this).
inline constexpr qint32 kTargetBoundLimit = 9999;
// The largest bound a range of characters can have.
inline constexpr qint32 kTargetCharacterBoundLimit = 9999999;

// What a range counts.
enum class RangeUnit {
    Pages,      // sheets of the format counted with
    Sheets400,  // sheets of 400字詰め paper (20×20)
    Characters, // characters without spaces
};

// Every unit, in the order the dialog and the help list them.
inline constexpr RangeUnit kRangeUnits[] = {RangeUnit::Pages, RangeUnit::Sheets400,
                                            RangeUnit::Characters};

// "pages", "sheets400", "characters": the unit's name in the settings file and on a command line.
[[nodiscard]] QString rangeUnitName(RangeUnit unit);
// The unit of a name; no value for a name that is none of them.
[[nodiscard]] std::optional<RangeUnit> rangeUnitFromName(QStringView name);
// The unit as the dialog offers it: "枚（この書式）", "枚（400字詰め）", "字（空白を除く）".
[[nodiscard]] QString rangeUnitCaption(RangeUnit unit);
// The largest bound a range in the unit can have.
[[nodiscard]] qint32 targetBoundLimit(RangeUnit unit);

// The display texts of the three states in the format's sheets ("規定内" alone when there is no
// highest bound); the other units have texts of their own (rangePositionText()).
inline const QString kRangeUnderText = QStringLiteral("規定まであと%1枚");
inline const QString kRangeWithinText = QStringLiteral("規定内（残り%1枚）");
inline const QString kRangeWithinOpenText = QStringLiteral("規定内");
inline const QString kRangeOverText = QStringLiteral("規定を%1枚超過");

// What a deadline adds: the days left with the pace that reaches the lowest bound, or the days
// since it passed.
inline const QString kRangeDaysLeftText = QStringLiteral("・残り%1日");
inline const QString kRangeSheetPaceText = QStringLiteral("（1日%1枚）");
inline const QString kRangeCharacterPaceText = QStringLiteral("（1日%1字）");
inline const QString kRangePastDeadlineText = QStringLiteral("・締切を%1日過ぎました");

struct TargetRange {
    qint32 min = 0; // lowest count in `unit`; 0: no lowest bound
    qint32 max = 0; // highest count in `unit`; 0: no highest bound
    RangeUnit unit = RangeUnit::Pages;

    [[nodiscard]] bool isSet() const { return min > 0 || max > 0; }
    bool operator==(const TargetRange&) const = default;
};

// A daily goal: what a day's growth is to reach, in a range's unit (sheets of the format,
// sheets of 400字詰め paper, or characters). An amount of 0 is no goal. The writing history
// decides which days met it (daybook.h).
struct DailyGoal {
    qint64 amount = 0;
    RangeUnit unit = RangeUnit::Pages;

    [[nodiscard]] bool isSet() const { return amount > 0; }
    bool operator==(const DailyGoal&) const = default;
};

// A range from two bounds as a writer gives them: each within 0 to the unit's limit, and the
// highest not below the lowest when both are given. No value otherwise.
[[nodiscard]] std::optional<TargetRange> makeTargetRange(qint32 min, qint32 max,
                                                         RangeUnit unit = RangeUnit::Pages);

// A range from two stored bounds, whatever they hold: each is brought into 0 to the unit's
// limit, and a highest bound below the lowest is raised to it.
[[nodiscard]] TargetRange storedTargetRange(qint32 min, qint32 max,
                                            RangeUnit unit = RangeUnit::Pages);

// The range written as "MIN-MAX" on a command line, either side empty for no bound ("80-130",
// "80-", "-130"). No value for anything else: no "-", a side that is not a decimal number, a
// bound above the unit's limit, the highest below the lowest, or neither bound given.
[[nodiscard]] std::optional<TargetRange> parseTargetRange(QStringView text,
                                                          RangeUnit unit = RangeUnit::Pages);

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
    RangeUnit unit = RangeUnit::Pages;
    qint64 amount = 0;           // the count in `unit`
    std::optional<qint64> toMin; // still missing to the lowest bound, 0 once it is met
    std::optional<qint64> toMax; // left up to the highest bound, negative when over
    bool operator==(const RangePosition&) const = default;
};

// The figures of one count that a range may compare.
struct RangeCounts {
    PageCount pages;     // at the format counted with
    PageCount sheets400; // at 20×20
    qint64 charactersWithoutSpaces = 0;
};

// The count in `unit`: sheets of the format or of 400字詰め paper, or characters without spaces.
[[nodiscard]] qint64 rangeAmount(RangeUnit unit, const RangeCounts& counts);

// Where `amount` (a count in the range's unit) stands against a set range.
[[nodiscard]] RangePosition rangePosition(TargetRange range, qint64 amount);

// The text that shows a position in its unit: "規定まであと12枚", "規定内（残り48枚）",
// "規定を3枚超過"; "規定まであと12枚（400字詰め）"; "規定内（残り12,000字）" (characters grouped
// as `locale` groups them).
[[nodiscard]] QString rangePositionText(const RangePosition& position,
                                        const QLocale& locale = QLocale::c());

// The days from `today` to `deadline`, both included: 1 on the deadline day, 0 the day after,
// negative later.
[[nodiscard]] qint64 daysLeft(QDate today, QDate deadline);

// The amount a day that reaches `toMin` in `days` days, rounded up: tenths of a sheet ("3.3枚")
// or whole characters ("1,234字").
[[nodiscard]] QString paceText(qint64 toMin, qint64 days, RangeUnit unit,
                               const QLocale& locale = QLocale::c());

// What a deadline adds to a position on `today`: "・残り23日（1日3.3枚）" while the lowest bound
// is not met, "・残り23日" once it is, "・締切を3日過ぎました" after the deadline day.
[[nodiscard]] QString deadlineText(const RangePosition& position, QDate deadline, QDate today,
                                   const QLocale& locale = QLocale::c());

// The position with what its deadline adds, if there is one.
[[nodiscard]] QString rangeText(const RangePosition& position, std::optional<QDate> deadline,
                                QDate today, const QLocale& locale = QLocale::c());

// The text of a count in the format's sheets against a range; empty when the range is not set.
[[nodiscard]] QString rangeText(TargetRange range, PageCount count);

} // namespace fumikazo
