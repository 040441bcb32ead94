// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Per-day arithmetic of the writing history.

#include "history/daybook.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace fumikazo {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

// Rounds toward negative infinity, where C++ division truncates toward zero: -1 / 86400 gives 0
// with remainder -1, and the signs differ, so the result is -1. A moment one second before local
// midnight of the epoch therefore falls on 1969-12-31, not 1970-01-01.
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

const QDate kEpochDay(1970, 1, 1);

} // namespace

// Any hour outside 0 to 23 falls back to a midnight day start.
int validDayStart(int hour) {
    return hour >= 0 && hour <= kLatestDayStart ? hour : 0;
}

QDate historyDay(qint64 at, qint32 utcOffset, int dayStartHour) {
    // Example: offset +32400 (UTC+9), day start 4. A count at local 03:59 on the 18th lands at
    // 23:59 of the 17th once the 14400 seconds are taken off, so floorDiv gives the 17th's day
    // number.
    const qint64 local = at + utcOffset - qint64(validDayStart(dayStartHour)) * 3600;
    return kEpochDay.addDays(floorDiv(local, kSecondsPerDay));
}

QDate historyDay(const QDateTime& now, int dayStartHour) {
    return historyDay(now.toSecsSinceEpoch(), now.offsetFromUtc(), dayStartHour);
}

namespace {

// Each file's first count ever and its last count of every day it was counted on.
struct FileCounts {
    CountSample firstCount;
    QMap<QDate, CountSample> dayEnds;
};

// The first count is the sample with the earliest `at`, whatever order the list is in. Among
// samples of one day with equal `at`, the later one in the list wins the day end (>=).
QHash<qint64, FileCounts> fileCountsOf(const QList<CountSample>& samples, int dayStartHour) {
    QHash<qint64, FileCounts> files;
    for (const CountSample& sample : samples) {
        auto found = files.find(sample.file);
        if (found == files.end())
            found = files.insert(sample.file, {sample, {}});
        else if (sample.at < found->firstCount.at)
            found->firstCount = sample;
        // Each sample's day comes from its own recorded offset, so a change of time zone moves
        // only the counts made after it.
        const QDate day = historyDay(sample.at, sample.utcOffset, dayStartHour);
        const auto dayEnd = found->dayEnds.constFind(day);
        if (dayEnd == found->dayEnds.cend() || sample.at >= dayEnd->at)
            found->dayEnds.insert(day, sample);
    }
    return files;
}

// Walks every file's day ends in calendar order, keeping each file's figure at the end of the
// day reached and the characters of all files then.
class DayWalk {
public:
    // `files` is held by reference and must outlive the walk; dayTotals keeps it in a local for
    // the walk's lifetime.
    explicit DayWalk(const QHash<qint64, FileCounts>& files) : files_(files) {
        for (const FileCounts& file : files) {
            for (auto it = file.dayEnds.cbegin(); it != file.dayEnds.cend(); ++it)
                byDay_[it.key()].append(*it);
        }
        nextDay_ = byDay_.cbegin();
    }

    // Takes the day ends up to `day`: the growth of `day` itself and whether it had a count go
    // to `total` (none: days before the first shown).
    void takeThrough(QDate day, DayTotal* total) {
        // The iterator only moves forward and each day end is taken once, so calls must come with
        // days that never decrease.
        for (; nextDay_ != byDay_.cend() && nextDay_.key() <= day; ++nextDay_) {
            for (const CountSample& dayEnd : nextDay_.value()) {
                const auto previous = figures_.constFind(dayEnd.file);
                const CountSample& before =
                    previous != figures_.cend() ? *previous : files_.value(dayEnd.file).firstCount;
                // A file met for the first time adds its first count to the total before its
                // growth. Example: first count 100, day end 130: +100 then +30 gives 130; a later
                // day end of 120 then adds -10.
                if (previous == figures_.cend())
                    characters_ += before.characters;
                characters_ += dayEnd.characters - before.characters;
                // With a null `total` (days before `first`) the figures still advance, so the
                // growth on `first` is measured against the file's last earlier day end.
                if (total && nextDay_.key() == day) {
                    // Writing excludes rule changes: characters 100 to 150 with rule shift 0 to 20
                    // gives a growth of 30.
                    total->growth += (dayEnd.characters - dayEnd.ruleShift) -
                                     (before.characters - before.ruleShift);
                    total->counted = true;
                    addLineGrowth(*total, before, dayEnd);
                }
                figures_.insert(dayEnd.file, dayEnd);
            }
        }
    }

    [[nodiscard]] qint64 characters() const { return characters_; }
    [[nodiscard]] const QHash<qint64, CountSample>& figures() const { return figures_; }

private:
    // A file's lines of the day, when they compare with its lines before it: the same format and
    // no change of the counting rule in between (its rule shift unchanged).
    static void addLineGrowth(DayTotal& total, const CountSample& before,
                              const CountSample& dayEnd) {
        // Once a file has made the day's lines not compare, the day stays without a line growth
        // for every later file.
        if (!total.lineGrowth)
            return;
        const Format format{dayEnd.lineWidth, dayEnd.pageLines};
        const bool compares = before.lineWidth == dayEnd.lineWidth &&
                              before.pageLines == dayEnd.pageLines &&
                              before.ruleShift == dayEnd.ruleShift;
        const qint64 lines = dayEnd.lines - before.lines;
        // A file whose lines did not change does not clash with another format. Only files that
        // grew must share one format.
        if (!compares ||
            (lines != 0 && total.lineGrowth->format && *total.lineGrowth->format != format)) {
            total.lineGrowth.reset();
            return;
        }
        total.lineGrowth->lines += lines;
        // The format is taken from a file that grew, or else from the first file seen, so a day
        // with no growth still records one.
        if (lines != 0 || !total.lineGrowth->format)
            total.lineGrowth->format = format;
    }

    const QHash<qint64, FileCounts>& files_;
    QMap<QDate, QList<CountSample>> byDay_;
    QMap<QDate, QList<CountSample>>::const_iterator nextDay_;
    QHash<qint64, CountSample> figures_;
    qint64 characters_ = 0;
};

// The lines, the pages and the latest format of the files' figures: the lines of the files
// that share a format make pages together; the formats' pages add up.
void addFigures(DayTotal& total, const QHash<qint64, CountSample>& figures) {
    // Lines are pooled per format before paging: two files at 42×34 with 20 lines each page as 40
    // lines together rather than as two part-pages.
    QHash<QPair<qint32, qint32>, qint64> linesByFormat;
    qint64 latest = std::numeric_limits<qint64>::min();
    for (const CountSample& figure : figures) {
        total.lines += figure.lines;
        linesByFormat[{figure.lineWidth, figure.pageLines}] += figure.lines;
        // The day's reported format is that of the figure with the latest moment.
        if (figure.at >= latest) {
            latest = figure.at;
            total.lineWidth = figure.lineWidth;
            total.pageLines = figure.pageLines;
        }
    }
    PageCount pages;
    for (auto it = linesByFormat.cbegin(); it != linesByFormat.cend(); ++it) {
        const PageCount part = pagesOf(it.value(), it.key().second);
        pages.pages += part.pages;
        pages.lines += part.lines;
    }
    total.pagesAtFormats = pages;
}

} // namespace

QList<DayTotal> dayTotals(QList<CountSample> samples, int dayStartHour, QDate first, QDate last) {
    QList<DayTotal> days;
    // An invalid or reversed range gives an empty list.
    if (!first.isValid() || !last.isValid() || last < first)
        return days;
    const QHash<qint64, FileCounts> files = fileCountsOf(samples, dayStartHour);
    DayWalk walk(files);
    // Counts before `first` are folded into the figures without a total, so the first day's
    // characters and growth start from them.
    walk.takeThrough(first.addDays(-1), nullptr);
    days.reserve(first.daysTo(last) + 1);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        DayTotal total;
        total.date = day;
        walk.takeThrough(day, &total);
        total.characters = walk.characters();
        addFigures(total, walk.figures());
        days.append(total);
    }
    return days;
}

namespace {

// The longest run of days that `counts` in a row, and the run that ends today or yesterday.
template <typename Counts>
std::pair<int, int> streaks(const QList<DayTotal>& days, QDate today, Counts counts) {
    int run = 0;
    int longest = 0;
    QDate previous;
    for (const DayTotal& day : days) {
        if (day.date > today)
            break;
        if (counts(day)) {
            // A run continues only when the previous counting day is the day before; a day that
            // does not count breaks it.
            run = (previous.isValid() && previous.addDays(1) == day.date) ? run + 1 : 1;
            previous = day.date;
            longest = std::max(longest, run);
        }
    }
    // The current run is kept only when it ends today or yesterday. Example: counting on the 10th,
    // 11th and 12th gives 3 on the 13th and 0 on the 14th.
    const bool current = previous.isValid() && (previous == today || previous == today.addDays(-1));
    return {current ? run : 0, longest};
}

} // namespace

bool metDailyGoal(const DayTotal& day, const DailyGoal& goal) {
    if (!goal.isSet())
        return false;
    if (goal.unit == RangeUnit::Characters)
        return day.growth >= goal.amount;
    if (!day.lineGrowth)
        return false;
    const LineGrowth& growth = *day.lineGrowth;
    // A day without a count has no format and 0 lines; it is measured at 400字詰め and then only
    // meets a goal of 0.
    const Format format = growth.format.value_or(kSheet400);
    if (goal.unit == RangeUnit::Sheets400 && growth.lines > 0 && format != kSheet400)
        return false;
    // For every unit other than characters, `amount` is in pages: 3 pages at 42×34 need 102 lines.
    return growth.lines >= goal.amount * qint64(format.linesPerPage);
}

HistorySummary summarize(const QList<DayTotal>& days, QDate today, Qt::DayOfWeek firstDayOfWeek,
                         const DailyGoal& goal) {
    HistorySummary summary;
    // Days since the week began. Example: Wednesday (3) with a Monday start (1) gives 2; with a
    // Sunday start (7) it gives (3-7+7)%7 = 3.
    const int back = (today.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate weekStart = today.addDays(-back);
    const QDate monthStart(today.year(), today.month(), 1);
    for (const DayTotal& day : days) {
        if (day.date > today)
            break;
        // Days after `today` are skipped by the break above, so `all` covers only the given days
        // up to today.
        summary.all += day.growth;
        if (day.date == today)
            summary.today += day.growth;
        if (day.date >= weekStart)
            summary.week += day.growth;
        if (day.date >= monthStart)
            summary.month += day.growth;
    }
    std::tie(summary.currentStreak, summary.longestStreak) =
        streaks(days, today, [](const DayTotal& day) { return day.growth != 0; });
    std::tie(summary.goalCurrentStreak, summary.goalLongestStreak) =
        streaks(days, today, [&goal](const DayTotal& day) { return metDailyGoal(day, goal); });
    return summary;
}

Progress todayGrowth(const std::optional<CountSample>& baseline, qint64 lines, qint32 lineWidth,
                     qint32 pageLines) {
    // Without a baseline there is nothing to compare, so the result is a default Progress.
    if (!baseline)
        return {};
    return growthSince(baseline->lines, {baseline->lineWidth, baseline->pageLines}, lines,
                       {lineWidth, pageLines});
}

qint64 ruleShiftAfter(const CountSample& previous, const QString& rule, qint64 characters) {
    // The shift grows only when both rules are known and differ. Example: the previous count is
    // 1000 characters under one rule and this count is 1050 under another, so the shift rises by
    // 50 and the writing between the two counts is 0.
    const bool ruleChanged = !rule.isEmpty() && !previous.rule.isEmpty() && rule != previous.rule;
    return previous.ruleShift + (ruleChanged ? characters - previous.characters : 0);
}

} // namespace fumikazo
