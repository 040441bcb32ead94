// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The writing history by the day: plain arithmetic over recorded counts, with no database and no
// clock of its own (the caller passes "now" and the hour at which a day starts).
//
// A count belongs to the local day of its own moment (its local time and UTC offset as recorded),
// shifted back by the day-start hour: with a day start of 4, a count at 3:59 on the 18th belongs
// to the 17th. The growth of a file on a day is its last count of the day minus its last count of
// an earlier day, or minus its first count ever on the file's first day; the growth of a day is
// the sum over the files. Deleting text makes a day's growth negative; a change of the counting
// rule (ruby left in or out) is no writing and adds nothing to it.
//
//     const QList<DayTotal> days = dayTotals(samples, 4, first, today);
//     const HistorySummary summary = summarize(days, today, QLocale::system().firstDayOfWeek());

#include "text/pages.h"
#include "text/targetrange.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace fumikazo {

// One recorded count of one watched file.
struct CountSample {
    qint64 at = 0;        // seconds since 1970-01-01 UTC
    qint32 utcOffset = 0; // seconds east of UTC at that moment
    qint64 file = 0;      // the file's number in the history
    qint64 characters = 0;
    qint64 lines = 0;      // manuscript lines
    qint32 lineWidth = 42; // characters per line of the format counted with
    qint32 pageLines = 34; // lines per page of that format
    QString rule = {};     // the counting rule's key (countingRuleKey()); empty: not known
    // The characters that changes of the counting rule added to the file's count up to this one
    // (leaving ruby in adds its characters without a word being written): the writing between
    // two counts is their difference less the difference of their shifts.
    qint64 ruleShift = 0;
    bool operator==(const CountSample&) const = default;
};

// Hours at which a day may start (0: midnight).
inline constexpr int kLatestDayStart = 23;
[[nodiscard]] int validDayStart(int hour);

// The day a moment belongs to.
[[nodiscard]] QDate historyDay(qint64 at, qint32 utcOffset, int dayStartHour);
// The day "now" belongs to.
[[nodiscard]] QDate historyDay(const class QDateTime& now, int dayStartHour);

// A day's growth in manuscript lines, and the format of the counts it was measured between (none
// on a day without a count).
struct LineGrowth {
    qint64 lines = 0;
    std::optional<Format> format;
    bool operator==(const LineGrowth&) const = default;
};

// One day of the table.
struct DayTotal {
    QDate date;
    qint64 characters = 0; // at the day's end, summed over the files counted so far
    qint64 growth = 0;     // net growth of the day, summed over the files
    qint64 lines = 0;      // manuscript lines at the day's end, summed over the files
    qint32 lineWidth = 0;  // the format of the latest count up to the day's end
    qint32 pageLines = 0;
    bool counted = false; // a count was recorded on this day
    // The pages at the day's end, each file at the format it was last counted with (the lines
    // of the files that share a format make pages together); none: `lines` at `pageLines`.
    std::optional<PageCount> pagesAtFormats;
    // The day's growth in lines, summed over the files: none when it would subtract lines that
    // do not compare (a file's format or counting rule is not that of its count before the day,
    // or files of two formats grew on the day).
    std::optional<LineGrowth> lineGrowth = LineGrowth{};
    [[nodiscard]] PageCount pages() const {
        return pagesAtFormats.value_or(pagesOf(lines, pageLines));
    }
    bool operator==(const DayTotal&) const = default;
};

// Every day from `first` to `last`, days without a count included (growth 0, the figures carried
// over). `samples` must hold, for every file, its first count ever (or its last count before
// `first`) and its last count of every day up to `last`; more counts change nothing.
//
// The days go in calendar order whatever order the counts were made in (a writer who flies west
// across the date line counts on an earlier local day after a later one): a file's figure at a
// day's end is its last count (in real time) of that day, and its growth on the day is that
// figure minus its figure at the end of its previous day with a count, or minus its first count
// ever on its first day. So the growth of all days adds up to the last figure minus the first
// count.
[[nodiscard]] QList<DayTotal> dayTotals(QList<CountSample> samples, int dayStartHour, QDate first,
                                        QDate last);

// The totals the history window shows.
struct HistorySummary {
    qint64 today = 0;
    qint64 week = 0;       // since the start of this week (the locale's first day of the week)
    qint64 month = 0;      // since the first of this month
    qint64 all = 0;        // over every day given
    int currentStreak = 0; // writing days in a row up to today (or up to yesterday while today
                           // has no writing yet)
    int longestStreak = 0;
    int goalCurrentStreak = 0; // days that met the daily goal in a row, counted as the writing
                               // days are (0 without a goal)
    int goalLongestStreak = 0;
    bool operator==(const HistorySummary&) const = default;
};
// A writing day is a day whose net growth is not zero. `days` must be consecutive and oldest first.
[[nodiscard]] HistorySummary summarize(const QList<DayTotal>& days, QDate today,
                                       Qt::DayOfWeek firstDayOfWeek, const DailyGoal& goal = {});

// Whether a day met the daily goal, by what the history can tell; false without a goal.
// Characters: the day's net growth in characters as the history counts them (spaces included:
// it keeps no count without them). Sheets of the format: the day's growth in lines reaches the
// goal's pages of lines at the format the day was counted with (3 pages of 42×34: 102 lines).
// Sheets of 400字詰め paper: the same on a day counted at 20×20; the history keeps lines at the
// format counted with only, so a day counted at another format is not marked. A day whose growth
// in lines does not compare (see DayTotal::lineGrowth) is not marked either.
[[nodiscard]] bool metDailyGoal(const DayTotal& day, const DailyGoal& goal);

// Today's growth of one file in pages and lines, against its count at the end of the previous
// day (or its first count today; none: no growth yet). Not measurable when that count was made
// at another format.
[[nodiscard]] Progress todayGrowth(const std::optional<CountSample>& baseline, qint64 lines,
                                   qint32 lineWidth, qint32 pageLines);

// The rule shift of a count of `rule` with `characters` made after `previous` (the file's count
// before it): the previous shift, plus the whole change when the rule differs.
[[nodiscard]] qint64 ruleShiftAfter(const CountSample& previous, const QString& rule,
                                    qint64 characters);

} // namespace fumikazo
