// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// Reading the writing history back: the per-day table that `fumikazo --history` prints, and the
// figures of the history window (every day, the totals and streaks, the runs), from one database.
//
//     HistoryStore store(path);
//     const HistoryOverview o = loadOverview(store, QDateTime::currentDateTime(), 0, {},
//                                            QLocale::system().firstDayOfWeek());

#include "history/daybook.h"
#include "history/historystore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace fumikazo {

// One day as the command line prints it: date, characters at the day's end, net growth, pages
// and lines at the day's format ("2026-12-17 45678 +1234 36枚 4行"), or as one compact JSON
// object with its keys in alphabetical order, as fumikazo-count writes its results
// ({"characters":45678,"date":"2026-12-17","growth":1234,"pages":36,"remaining":4}); with a
// daily goal the object also says whether the day met it ("goal_met":true, metDailyGoal()).
[[nodiscard]] QString dayLineText(const DayTotal& day);
[[nodiscard]] QString dayLineJson(const DayTotal& day, const DailyGoal& goal = {});

struct HistoryRequest {
    bool json = false;
    int days = 30;        // the last N days, today included
    QString file;         // full path; empty: every file
    int dayStartHour = 0; // the hour a day starts
    DailyGoal goal = {};  // [target] daily in [target] unit; none: no "goal_met"
    bool operator==(const HistoryRequest&) const = default;
};

struct HistoryOutput {
    int exitCode = 0;
    QString out; // for standard output
    QString err; // for standard error
};

// The per-day table, oldest day first, one line per day, each ended by LF: the last N days, from
// the first day with a record at the earliest. Without a database or a count in it (nothing
// recorded yet) or without a record of FILE, a message on `err` and exit code 1.
[[nodiscard]] HistoryOutput historyTable(const QString& databasePath, const HistoryRequest& request,
                                         const QDateTime& now);

// The figures the history window shows.
struct HistoryOverview {
    QList<QString> files; // every file ever counted, by path
    QList<DayTotal> days; // every day from the first count (or from today) to today
    HistorySummary summary;
    QList<RunRecord> runs; // newest first
};
inline constexpr int kOverviewRuns = 500;
// `file`: one file's full path, or empty for every file. Reads only; makes no file.
[[nodiscard]] HistoryOverview loadOverview(HistoryStore& store, const QDateTime& now,
                                           int dayStartHour, const QString& file,
                                           Qt::DayOfWeek firstDayOfWeek,
                                           const DailyGoal& goal = {});

// What the history window reads from the database, kept between its reloads.
struct HistoryRecords {
    QHash<QString, qint64> ids; // every file ever counted, its number
    QList<CountSample> samples; // enough for every day's figures, of the filtered files
    QDate firstDay;             // invalid: nothing recorded (of the filtered files)
    QList<RunRecord> runs;      // newest first
};
[[nodiscard]] HistoryRecords loadRecords(HistoryStore& store, int dayStartHour,
                                         const QString& file);
// The figures from records read earlier and, when given, the watched file's count now (its
// newest, maybe not yet written); `file` is the filter the records were read with.
struct LiveCount {
    QString file;
    CountSample sample; // its `file` number is filled in here
};
[[nodiscard]] HistoryOverview overviewOf(const HistoryRecords& records,
                                         const std::optional<LiveCount>& live, const QDateTime& now,
                                         int dayStartHour, const QString& file,
                                         Qt::DayOfWeek firstDayOfWeek, const DailyGoal& goal = {});

// The per-day table as CSV (UTF-8 after a byte order mark, a header line, CR LF line ends,
// RFC 4180 quoting); its last column names `file` (a full path) on every day when the days are
// of one file, and is empty when they are of every file.
[[nodiscard]] QByteArray daysCsv(const QList<DayTotal>& days, const QString& file = {});

} // namespace fumikazo
