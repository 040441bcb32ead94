// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Per-day arithmetic of the writing history.

#include "history/daybook.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace fumikazo {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

const QDate kEpochDay(1970, 1, 1);

} // namespace

int validDayStart(int hour) {
    return hour >= 0 && hour <= kLatestDayStart ? hour : 0;
}

QDate historyDay(qint64 at, qint32 utcOffset, int dayStartHour) {
    const qint64 local = at + utcOffset - qint64(validDayStart(dayStartHour)) * 3600;
    return kEpochDay.addDays(floorDiv(local, kSecondsPerDay));
}

QDate historyDay(const QDateTime& now, int dayStartHour) {
    return historyDay(now.toSecsSinceEpoch(), now.offsetFromUtc(), dayStartHour);
}

QList<DayTotal> dayTotals(QList<CountSample> samples, int dayStartHour, QDate first, QDate last) {
    QList<DayTotal> days;
    if (!first.isValid() || !last.isValid() || last < first)
        return days;
    std::stable_sort(samples.begin(), samples.end(),
                     [](const CountSample& a, const CountSample& b) { return a.at < b.at; });

    struct FileState {
        CountSample latest;
    };
    QHash<qint64, FileState> files;
    qint64 characters = 0;
    qint64 lines = 0;
    qint32 lineWidth = 0;
    qint32 pageLines = 0;
    auto it = samples.cbegin();

    // Takes every sample up to the end of `day`; returns the day's growth and whether any sample
    // fell on the day itself.
    auto consumeThrough = [&](QDate day, qint64& growth, bool& counted) {
        for (; it != samples.cend(); ++it) {
            const QDate sampleDay = historyDay(it->at, it->utcOffset, dayStartHour);
            if (sampleDay > day)
                break;
            const auto found = files.find(it->file);
            if (found == files.end()) {
                characters += it->characters;
                lines += it->lines;
                files.insert(it->file, {*it});
            } else {
                const qint64 gained = it->characters - found->latest.characters;
                characters += gained;
                lines += it->lines - found->latest.lines;
                if (sampleDay == day)
                    growth += gained;
                found->latest = *it;
            }
            lineWidth = it->lineWidth;
            pageLines = it->pageLines;
            if (sampleDay == day)
                counted = true;
        }
    };

    qint64 ignoredGrowth = 0;
    bool ignoredCounted = false;
    consumeThrough(first.addDays(-1), ignoredGrowth, ignoredCounted);
    days.reserve(first.daysTo(last) + 1);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        DayTotal total;
        total.date = day;
        consumeThrough(day, total.growth, total.counted);
        total.characters = characters;
        total.lines = lines;
        total.lineWidth = lineWidth;
        total.pageLines = pageLines;
        days.append(total);
    }
    return days;
}

HistorySummary summarize(const QList<DayTotal>& days, QDate today, Qt::DayOfWeek firstDayOfWeek) {
    HistorySummary summary;
    const int back = (today.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate weekStart = today.addDays(-back);
    const QDate monthStart(today.year(), today.month(), 1);
    int run = 0;
    QDate previous;
    for (const DayTotal& day : days) {
        if (day.date > today)
            break;
        summary.all += day.growth;
        if (day.date == today)
            summary.today += day.growth;
        if (day.date >= weekStart)
            summary.week += day.growth;
        if (day.date >= monthStart)
            summary.month += day.growth;
        if (day.growth != 0) {
            run = (previous.isValid() && previous.addDays(1) == day.date) ? run + 1 : 1;
            previous = day.date;
            summary.longestStreak = std::max(summary.longestStreak, run);
        }
    }
    if (previous.isValid() && (previous == today || previous == today.addDays(-1)))
        summary.currentStreak = run;
    return summary;
}

Progress todayGrowth(const std::optional<CountSample>& baseline, qint64 lines, qint32 lineWidth,
                     qint32 pageLines) {
    if (!baseline)
        return {};
    return growthSince(baseline->lines, {baseline->lineWidth, baseline->pageLines}, lines,
                       {lineWidth, pageLines});
}

} // namespace fumikazo
