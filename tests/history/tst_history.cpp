// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The writing history: the per-day arithmetic, the database (schema, upgrade from the first
// version, failures), and when the recorder writes.

#include "history/daybook.h"
#include "history/historyrecorder.h"
#include "history/historyreport.h"
#include "history/historystore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <unistd.h>

using namespace fumikazo;

namespace {

// A moment given as local wall-clock time and its UTC offset in hours.
QDateTime local(const char* iso, int offsetHours = 9) {
    // Only the date and time fields are parsed, then pinned to the given offset with the
    // wall-clock fields kept as written. "2026-12-16T21:00:00" with the default 9 is 12:00 UTC,
    // the 1797422400 checked in upgradeFromFirstVersion.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::OffsetFromUTC);
    t.setOffsetFromUtc(offsetHours * 3600);
    return t;
}

// Builds a count as the day arithmetic reads it: epoch seconds, the offset in seconds, a numeric
// file id, character and line totals, then the format. The format is 42 characters per line and 34
// lines per page unless given.
CountSample sample(const char* iso, qint64 file, qint64 characters, qint64 lines,
                   int offsetHours = 9, qint32 lineWidth = 42, qint32 pageLines = 34) {
    const QDateTime t = local(iso, offsetHours);
    return {t.toSecsSinceEpoch(), t.offsetFromUtc(), file, characters, lines, lineWidth, pageLines};
}

// Expected day rows as "date characters growth pages remaining" texts.
QStringList describe(const QList<DayTotal>& days) {
    // Prints each day as the _data rows spell it: date, characters, growth, then the day's lines
    // split by pages(). For example, 160 lines at 34 per page become "4 24", because 4 × 34 = 136
    // and 24 lines are left.
    QStringList rows;
    for (const DayTotal& d : days) {
        const PageCount p = d.pages();
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(d.date.toString(Qt::ISODate))
                    .arg(d.characters)
                    .arg(d.growth)
                    .arg(p.pages)
                    .arg(p.lines);
    }
    return rows;
}

// Runs a block as the unprivileged user "nobody" when the test runs as root.
class AsNobody {
public:
    // Only a root process switches. The group is changed before the user because, once the user is
    // no longer root, the group could no longer be changed. The saved IDs are left at 0 so that
    // the destructor can take root back.
    AsNobody() {
        if (::geteuid() == 0 && ::setresgid(65534, 65534, 0) == 0 &&
            ::setresuid(65534, 65534, 0) == 0)
            switched_ = true;
    }
    // Undoes the switch in the reverse order, user first, since only root may set the group back.
    // Failing to return ends the whole test run, because the later tests would otherwise run as
    // the wrong user.
    ~AsNobody() {
        if (switched_ && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            qFatal("cannot return to the original user");
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    // False for a root process, which file permissions do not bind. A read-only-folder test must
    // therefore skip when the switch to nobody did not happen.
    static bool permissionsApply() { return ::geteuid() != 0; }

private:
    bool switched_ = false;
};

// Counts the rows of a table through a connection of its own. It returns −1 when the file cannot
// be opened or the query fails, for instance when the table does not exist.
int rowCount(const QString& path, const QString& table) {
    const QString name = QStringLiteral("rowcount");
    int n = -1;
    {
        // The block around this handle and the query destroys both before removeDatabase, which
        // would otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    // Removing the named connection lets the next call add "rowcount" again without a
    // duplicate-connection clash.
    QSqlDatabase::removeDatabase(name);
    return n;
}

CountSnapshot snapshot(const QString& file, qint64 characters, qint32 lineWidth = 42,
                       qint32 pageLines = 34) {
    // A live count of a file. Lines are a tenth of the characters (1000 characters give 100
    // lines), with the last flag set as the rule-change rows below read "ruby left out".
    return {file, characters, characters / 10, lineWidth, pageLines, true};
}

} // namespace

// Each private slot is one QtTest test. A slot ending in _data fills rows that the slot of the
// same name fetches with QFETCH, and that slot then runs once per row.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void dayOfAMoment_data();
    void dayOfAMoment();
    void perDayTable_data();
    void perDayTable();
    void summaryTotalsAndStreaks_data();
    void summaryTotalsAndStreaks();
    void todayGrowthInPagesAndLines_data();
    void todayGrowthInPagesAndLines();
    void dailyGoalMarksAndStreaks_data();
    void dailyGoalMarksAndStreaks();

    void fileBesideSettingsOrLog_data();
    void fileBesideSettingsOrLog();
    void storeRoundTrip();
    void upgradeFromFirstVersion();
    void failureKeepsCountingWithOneMessage_data();
    void failureKeepsCountingWithOneMessage();
    void damagedFileMovedAsideAndRestarted();
    void newerSchemaLeftAlone();
    void fileGoneWhileRunningStartedAnew_data();
    void fileGoneWhileRunningStartedAnew();

    void recorderWritesOncePerMinute();
    void recorderSwitchedOffWritesNothing();
    void todayBaselineSurvivesRestartAndMidnight();
    void todayBaselineAfterADayWithoutHistory_data();
    void todayBaselineAfterADayWithoutHistory();
    void switchedOffEndsTheRun();
    void ruleChangeIsNoWriting_data();
    void ruleChangeIsNoWriting();
    void upgradeFromSecondVersionKeepsRules();

    void dayLines_data();
    void dayLines();
    void tableFromTheDatabase_data();
    void tableFromTheDatabase();
    void tableAcrossTheDateLineAndFormats();
    void tableOfADatabaseWithoutCounts();
    void overviewOfOneFileOrAll();
    void csvOfTheDays();
};

// Rows of a moment, the hour at which days start, and the calendar day that moment belongs to.
void TestHistory::dayOfAMoment_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("dayStart");
    QTest::addColumn<QDate>("day");
    QTest::newRow("just before midnight")
        << local("2026-12-17T23:59:59") << 0 << QDate(2026, 12, 17);
    QTest::newRow("midnight") << local("2026-12-18T00:00:00") << 0 << QDate(2026, 12, 18);
    // With days starting at 04:00, 03:59:59 on the 18th still belongs to the 17th. One second
    // later, in the next row, the 18th begins.
    QTest::newRow("before a 4 o'clock day start")
        << local("2026-12-18T03:59:59") << 4 << QDate(2026, 12, 17);
    QTest::newRow("at a 4 o'clock day start")
        << local("2026-12-18T04:00:00") << 4 << QDate(2026, 12, 18);
    // 23:30 at UTC−5 is 04:30 UTC on the 18th, but the day comes from the local wall clock, so the
    // row stays on the 17th.
    QTest::newRow("west of UTC") << local("2026-12-17T23:30:00", -5) << 0 << QDate(2026, 12, 17);
    // An hour of 24 cannot start a day, and the row expects midnight to be used instead. So 01:00
    // on the 18th stays on the 18th, where a 04:00 start would give the 17th.
    QTest::newRow("an hour out of range counts from midnight")
        << local("2026-12-18T01:00:00") << 24 << QDate(2026, 12, 18);
}

void TestHistory::dayOfAMoment() {
    QFETCH(QDateTime, moment);
    QFETCH(int, dayStart);
    QFETCH(QDate, day);
    // historyDay reads the moment's own offset, so each expected date follows the local wall clock
    // of its row.
    QCOMPARE(historyDay(moment, dayStart), day);
}

void TestHistory::perDayTable_data() {
    QTest::addColumn<QList<CountSample>>("samples");
    QTest::addColumn<int>("dayStart");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("expected");

    // The day's first count, 1000, is its base, so the growth is 1600 − 1000 = 600. The 160 lines
    // are 4 pages of 34 and 24 lines.
    QTest::newRow("one day: the first count is the base")
        << QList<CountSample>{sample("2026-12-17T09:00:00", 1, 1000, 100),
                              sample("2026-12-17T11:00:00", 1, 1600, 160)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 17)
        << QStringList{"2026-12-17 1600 600 4 24"};
    // The 17th grows 1000 → 1200 (120 lines = 3 pages and 18). The 18th starts from the 17th's
    // last count, 1200, so 1300 is +100 with 130 lines = 3 pages and 28.
    QTest::newRow("midnight divides the days")
        << QList<CountSample>{sample("2026-12-17T22:00:00", 1, 1000, 100),
                              sample("2026-12-17T23:59:00", 1, 1200, 120),
                              sample("2026-12-18T00:01:00", 1, 1300, 130)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 18)
        << QStringList{"2026-12-17 1200 200 3 18", "2026-12-18 1300 100 3 28"};
    // With days from 04:00, the 03:30 count belongs to the 17th: 1000 → 1300. The 18th grows only
    // from 1300 to 1350, and its 135 lines are 3 pages and 33.
    QTest::newRow("a 4 o'clock day start keeps the night with the evening")
        << QList<CountSample>{sample("2026-12-17T22:00:00", 1, 1000, 100),
                              sample("2026-12-18T03:30:00", 1, 1300, 130),
                              sample("2026-12-18T04:30:00", 1, 1350, 135)}
        << 4 << QDate(2026, 12, 17) << QDate(2026, 12, 18)
        << QStringList{"2026-12-17 1300 300 3 28", "2026-12-18 1350 50 3 33"};
    // The count of the 16th is before the table and serves as the 17th's base: 500 → 900 is +400
    // (90 lines = 2 pages and 22). The 18th goes 900 → 1000, +100 with 100 lines = 2 pages and 32.
    QTest::newRow("a run across midnight: each day its own share")
        << QList<CountSample>{sample("2026-12-16T20:00:00", 1, 500, 50),
                              sample("2026-12-17T23:00:00", 1, 800, 80),
                              sample("2026-12-17T23:58:00", 1, 900, 90),
                              sample("2026-12-18T00:30:00", 1, 1000, 100)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 18)
        << QStringList{"2026-12-17 900 400 2 22", "2026-12-18 1000 100 2 32"};
    // The second count has 220 lines at 20 lines per page, so the day's pages come out as exactly
    // 11 pages and 0 lines, while growth is 1100 − 1000 = 100.
    QTest::newRow("format change: pages at the day's last format")
        << QList<CountSample>{sample("2026-12-17T09:00:00", 1, 1000, 100),
                              sample("2026-12-17T10:00:00", 1, 1100, 220, 9, 20, 20)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 17)
        << QStringList{"2026-12-17 1100 100 11 0"};
    // The 16th's only count is its own base, so growth is 0 (200 lines = 5 pages and 30). The 17th
    // falls to 1500, −500, with 150 lines = 4 pages and 14.
    QTest::newRow("deletions make a negative day")
        << QList<CountSample>{sample("2026-12-16T09:00:00", 1, 2000, 200),
                              sample("2026-12-17T09:00:00", 1, 1500, 150)}
        << 0 << QDate(2026, 12, 16) << QDate(2026, 12, 17)
        << QStringList{"2026-12-16 2000 0 5 30", "2026-12-17 1500 -500 4 14"};
    // File 1 grows 1000 → 1200 (+200) and file 2 shrinks 300 → 200 (−100). Together they make 1400
    // characters and +100, and 120 + 20 = 140 lines are 4 pages and 4.
    QTest::newRow("two files add up")
        << QList<CountSample>{sample("2026-12-17T09:00:00", 1, 1000, 100),
                              sample("2026-12-17T09:30:00", 2, 300, 30),
                              sample("2026-12-17T10:00:00", 1, 1200, 120),
                              sample("2026-12-17T11:00:00", 2, 200, 20)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 17)
        << QStringList{"2026-12-17 1400 100 4 4"};
    // The 16th has no count, so it repeats the 15th's 1100 with growth 0. The 17th then grows from
    // 1100 to 1300, +200, with 130 lines = 3 pages and 28.
    QTest::newRow("a day without writing carries the figures")
        << QList<CountSample>{sample("2026-12-15T09:00:00", 1, 1000, 100),
                              sample("2026-12-15T10:00:00", 1, 1100, 110),
                              sample("2026-12-17T10:00:00", 1, 1300, 130)}
        << 0 << QDate(2026, 12, 15) << QDate(2026, 12, 17)
        << QStringList{"2026-12-15 1100 100 3 8", "2026-12-16 1100 0 3 8",
                       "2026-12-17 1300 200 3 28"};
    // The 00:30 count at +01:00 is 23:30 UTC on the 28th, yet it belongs to the 29th by its local
    // date. The 28th's single count is its base (100 lines = 2 pages and 32), and the 29th reaches
    // 1200, +200.
    QTest::newRow("a UTC-offset change: each count by its own local time")
        << QList<CountSample>{sample("2026-03-28T23:00:00", 1, 1000, 100, 0),
                              sample("2026-03-29T00:30:00", 1, 1100, 110, 1),
                              sample("2026-03-29T23:30:00", 1, 1200, 120, 1)}
        << 0 << QDate(2026, 3, 28) << QDate(2026, 3, 29)
        << QStringList{"2026-03-28 1000 0 2 32", "2026-03-29 1200 200 3 18"};
    // The Tokyo count at 08:00 on the 18th (+09:00) comes before the Honolulu count of the 17th in
    // real time. The 17th's growth is 1300 − 800 = 500, and the 18th grows from the 17th's 1300 to
    // 1600. The 160 lines are 4 pages and 24.
    QTest::newRow("flying west over the date line: the days in calendar order")
        << QList<CountSample>{sample("2026-12-18T08:00:00", 1, 800, 80),        // Tokyo
                              sample("2026-12-17T20:00:00", 1, 1300, 130, -10), // Honolulu, later
                              sample("2026-12-18T09:00:00", 1, 1600, 160, -10)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 18)
        << QStringList{"2026-12-17 1300 500 3 28", "2026-12-18 1600 300 4 24"};
    // Each file's first count is its base, so growth is 0. 100 lines at 34 are 2 pages and 32, and
    // 45 lines at 20 are 2 pages and 5. The pages are summed per file to 4 pages and 37 lines, not
    // carried into a fifth page.
    QTest::newRow("two files at two formats: each file's pages at its own")
        << QList<CountSample>{sample("2026-12-17T09:00:00", 1, 1000, 100),
                              sample("2026-12-17T10:00:00", 2, 450, 45, 9, 20, 20)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 17) << QStringList{"2026-12-17 1450 0 4 37"};
    // Only the last count before the first day matters as base: 900 of the 16th, not 100 of
    // November. So the 17th is +100, with 100 lines = 2 pages and 32.
    QTest::newRow("counts before the table's first day are its base")
        << QList<CountSample>{sample("2026-11-01T09:00:00", 1, 100, 10),
                              sample("2026-12-16T09:00:00", 1, 900, 90),
                              sample("2026-12-17T09:00:00", 1, 1000, 100)}
        << 0 << QDate(2026, 12, 17) << QDate(2026, 12, 17)
        << QStringList{"2026-12-17 1000 100 2 32"};
    // Without any count every asked day still appears, with all figures zero.
    QTest::newRow("no counts: days of zero")
        << QList<CountSample>{} << 0 << QDate(2026, 12, 16) << QDate(2026, 12, 17)
        << QStringList{"2026-12-16 0 0 0 0", "2026-12-17 0 0 0 0"};
}

void TestHistory::perDayTable() {
    QFETCH(QList<CountSample>, samples);
    QFETCH(int, dayStart);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(dayTotals(samples, dayStart, first, last)), expected);
    // The order the counts come in does not matter.
    std::reverse(samples.begin(), samples.end());
    QCOMPARE(describe(dayTotals(samples, dayStart, first, last)), expected);
}

void TestHistory::summaryTotalsAndStreaks_data() {
    QTest::addColumn<QList<qint64>>("growth"); // per day, ending on 2026-12-17 (a Thursday)
    QTest::addColumn<HistorySummary>("expected");
    // today, week (from Sunday the 13th), month, all, current streak, longest streak
    QTest::newRow("writing every day")
        << QList<qint64>{100, 200, 300} << HistorySummary{300, 600, 600, 600, 3, 3};
    // Today's 0 does not end the run of the 15th and 16th yet, so the current streak is still 2.
    QTest::newRow("not yet today: the streak holds")
        << QList<qint64>{100, 200, 0} << HistorySummary{0, 300, 300, 300, 2, 2};
    // The days run from the 12th to the 17th. The week from the 13th sums 60 + 70 + 0 + 0 + 10 =
    // 140. The two empty days end the run of 3, and today's 10 starts a run of 1.
    QTest::newRow("a gap breaks the streak")
        << QList<qint64>{50, 60, 70, 0, 0, 10} << HistorySummary{10, 140, 190, 190, 1, 3};
    // 100 − 40 leave the week at 60, and the negative day still extends the streak to 2.
    QTest::newRow("a negative day is a writing day")
        << QList<qint64>{100, -40} << HistorySummary{-40, 60, 60, 60, 2, 2};
    // Seventeen zeros, 500, then seventeen more zeros put the 500 on the 30th of November. That is
    // outside this month and week and more than a day before today, so there is no current streak.
    QTest::newRow("last month counts only in all")
        << QList<qint64>(QList<qint64>(17, 0) << 500 << QList<qint64>(17, 0))
        << HistorySummary{0, 0, 0, 500, 0, 1};
}

void TestHistory::summaryTotalsAndStreaks() {
    QFETCH(QList<qint64>, growth);
    QFETCH(HistorySummary, expected);
    const QDate today(2026, 12, 17);
    QList<DayTotal> days;
    for (int i = 0; i < growth.size(); ++i) {
        DayTotal d;
        // i − size + 1 places the last growth on today and each earlier one a day before it.
        d.date = today.addDays(i - growth.size() + 1);
        d.growth = growth[i];
        days << d;
    }
    // Weeks start on Sunday, so the 17th's week began on the 13th.
    const HistorySummary s = summarize(days, today, Qt::Sunday);
    QCOMPARE(s.today, expected.today);
    QCOMPARE(s.week, expected.week);
    QCOMPARE(s.month, expected.month);
    QCOMPARE(s.all, expected.all);
    QCOMPARE(s.currentStreak, expected.currentStreak);
    QCOMPARE(s.longestStreak, expected.longestStreak);
}

// Registers DailyGoal with Qt's meta-type system so that the goal can be a column of the data rows
// and fetched with QFETCH.
Q_DECLARE_METATYPE(DailyGoal)

void TestHistory::dailyGoalMarksAndStreaks_data() {
    QTest::addColumn<QList<CountSample>>("samples");
    QTest::addColumn<int>("dayStart");
    QTest::addColumn<DailyGoal>("goal");
    QTest::addColumn<QStringList>("met"); // the days that met the goal
    QTest::addColumn<int>("current");     // the run up to today (or yesterday)
    QTest::addColumn<int>("longest");
    // Today is 2026-12-17. A goal of 3 pages at 42 × 34 is 102 lines.
    const QList<CountSample> threeDays{
        sample("2026-12-15T09:00:00", 1, 1000, 100), sample("2026-12-15T20:00:00", 1, 1600, 202),
        sample("2026-12-16T20:00:00", 1, 1900, 300), sample("2026-12-17T10:00:00", 1, 2500, 402)};
    // threeDays grows by 600, 300 and 600 characters and by 102, 98 and 102 lines; the 09:00 count
    // of the 15th is that day's base. Without a goal nothing is marked and both streaks are 0.
    QTest::newRow("no goal") << threeDays << 0 << DailyGoal{} << QStringList{} << 0 << 0;
    // 500 characters: the 16th's 300 fall short, so each run is one day long.
    QTest::newRow("characters: met, unmet, met")
        << threeDays << 0 << DailyGoal{500, RangeUnit::Characters}
        << QStringList{"2026-12-15", "2026-12-17"} << 1 << 1;
    QTest::newRow("characters: every day met")
        << threeDays << 0 << DailyGoal{300, RangeUnit::Characters}
        << QStringList{"2026-12-15", "2026-12-16", "2026-12-17"} << 3 << 3;
    QTest::newRow("pages of the format: 102 lines meet 3 pages, 98 do not")
        << threeDays << 0 << DailyGoal{3, RangeUnit::Pages}
        << QStringList{"2026-12-15", "2026-12-17"} << 1 << 1;
    // Four pages need 136 lines, more than any day's 102.
    QTest::newRow("a goal beyond every day")
        << threeDays << 0 << DailyGoal{4, RangeUnit::Pages} << QStringList{} << 0 << 0;
    // Every counted day adds 102 lines. The 15th has no count and grows nothing, which ends the
    // run of the 12th to the 14th (3 days). The 16th and 17th form the current run of 2.
    QTest::newRow("a day without a count breaks the run")
        << QList<CountSample>{sample("2026-12-11T09:00:00", 1, 0, 0),
                              sample("2026-12-12T09:00:00", 1, 1000, 102),
                              sample("2026-12-13T09:00:00", 1, 2000, 204),
                              sample("2026-12-14T09:00:00", 1, 3000, 306),
                              sample("2026-12-16T09:00:00", 1, 4000, 408),
                              sample("2026-12-17T09:00:00", 1, 5000, 510)}
        << 0 << DailyGoal{3, RangeUnit::Pages}
        << QStringList{"2026-12-12", "2026-12-13", "2026-12-14", "2026-12-16", "2026-12-17"} << 2
        << 3;
    // The 17th adds only 10 lines, yet the run of the 15th and 16th still counts as current.
    QTest::newRow("today not met yet: the run up to yesterday goes on")
        << QList<CountSample>{sample("2026-12-15T09:00:00", 1, 0, 0),
                              sample("2026-12-15T20:00:00", 1, 1000, 102),
                              sample("2026-12-16T20:00:00", 1, 2000, 204),
                              sample("2026-12-17T09:00:00", 1, 2100, 214)}
        << 0 << DailyGoal{3, RangeUnit::Pages} << QStringList{"2026-12-15", "2026-12-16"} << 2 << 2;
    // The 16th has no count, so the run ended on the 15th. The longest is 2 and none is current.
    QTest::newRow("nothing met since the day before yesterday: no current run")
        << QList<CountSample>{sample("2026-12-14T09:00:00", 1, 0, 0),
                              sample("2026-12-14T20:00:00", 1, 1000, 102),
                              sample("2026-12-15T20:00:00", 1, 2000, 204),
                              sample("2026-12-17T09:00:00", 1, 2100, 214)}
        << 0 << DailyGoal{3, RangeUnit::Pages} << QStringList{"2026-12-14", "2026-12-15"} << 0 << 2;
    // Written from 22:00 into the night: with days starting at midnight the night's 102 lines
    // are the 17th's, with days starting at 04:00 the 16th's.
    const QList<CountSample> night{sample("2026-12-16T22:00:00", 1, 1000, 100),
                                   sample("2026-12-17T03:00:00", 1, 2000, 202),
                                   sample("2026-12-17T10:00:00", 1, 2100, 210)};
    // With days from midnight, the 16th's only count is its base. The 17th grows 202 − 100 + 8 =
    // 110 lines, enough for 102.
    QTest::newRow("day start at midnight")
        << night << 0 << DailyGoal{3, RangeUnit::Pages} << QStringList{"2026-12-17"} << 1 << 1;
    // With days from 04:00, the 03:00 count is the 16th's: 100 → 202 is 102 lines. The 17th adds
    // only 8, and the one-day run ending yesterday is current.
    QTest::newRow("day start at 04:00")
        << night << 4 << DailyGoal{3, RangeUnit::Pages} << QStringList{"2026-12-16"} << 1 << 1;
    // The 16th grows 39 lines, one short of the 40 that this row counts as 2 sheets. The 17th
    // grows 79 − 39 = 40.
    QTest::newRow("400字詰め sheets at 20 × 20: 40 lines are 2 sheets")
        << QList<CountSample>{sample("2026-12-16T09:00:00", 1, 0, 0, 9, 20, 20),
                              sample("2026-12-16T20:00:00", 1, 700, 39, 9, 20, 20),
                              sample("2026-12-17T20:00:00", 1, 1500, 79, 9, 20, 20)}
        << 0 << DailyGoal{2, RangeUnit::Sheets400} << QStringList{"2026-12-17"} << 1 << 1;
    QTest::newRow("400字詰め sheets: a day at 42 × 34 cannot tell")
        << threeDays << 0 << DailyGoal{1, RangeUnit::Sheets400} << QStringList{} << 0 << 0;
    // The 17th was counted at 40 characters per line against the 16th's 42, so even 300 more lines
    // do not meet 1 page.
    QTest::newRow("the format changed on the day: its lines do not compare")
        << QList<CountSample>{sample("2026-12-16T09:00:00", 1, 1000, 100),
                              sample("2026-12-17T09:00:00", 1, 3000, 400, 9, 40, 34)}
        << 0 << DailyGoal{1, RangeUnit::Pages} << QStringList{} << 0 << 0;
    // The 17th loses 2000 characters, which meets no goal of even 1 character.
    QTest::newRow("deleting meets no goal")
        << QList<CountSample>{sample("2026-12-16T09:00:00", 1, 3000, 300),
                              sample("2026-12-17T09:00:00", 1, 1000, 100)}
        << 0 << DailyGoal{1, RangeUnit::Characters} << QStringList{} << 0 << 0;
}

void TestHistory::dailyGoalMarksAndStreaks() {
    QFETCH(QList<CountSample>, samples);
    QFETCH(int, dayStart);
    QFETCH(DailyGoal, goal);
    QFETCH(QStringList, met);
    QFETCH(int, current);
    QFETCH(int, longest);
    const QDate today(2026, 12, 17);
    // The table starts at the day of the first sample, reckoned from its epoch seconds and offset
    // with the row's day start.
    const QDate first = historyDay(samples.first().at, samples.first().utcOffset, dayStart);
    const QList<DayTotal> days = dayTotals(samples, dayStart, first, today);
    QStringList marked;
    for (const DayTotal& day : days) {
        // Each day is checked on its own, and the streaks come from summarize with the same goal.
        if (metDailyGoal(day, goal))
            marked << day.date.toString(Qt::ISODate);
    }
    QCOMPARE(marked, met);
    const HistorySummary summary = summarize(days, today, Qt::Sunday, goal);
    QCOMPARE(summary.goalCurrentStreak, current);
    QCOMPARE(summary.goalLongestStreak, longest);
}

void TestHistory::todayGrowthInPagesAndLines_data() {
    QTest::addColumn<bool>("hasBaseline");
    QTest::addColumn<qint64>("baseLines");
    QTest::addColumn<int>("baseWidth");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<Progress>("expected");
    QTest::newRow("borrowed once")
        << true << qint64(30 * 34 + 10) << 42 << qint64(1228) << Progress{true, {5, 28}};
    QTest::newRow("nothing yet") << true << qint64(112) << 42 << qint64(112)
                                 << Progress{true, {0, 0}};
    // 60 − 100 = −40 lines, given as −2 pages and 28 lines, since −68 + 28 = −40.
    QTest::newRow("less than yesterday")
        << true << qint64(100) << 42 << qint64(60) << Progress{true, {-2, 28}};
    // The base was counted at 40 characters per line against 42 now. The first field of the result
    // is false and the count is zero.
    QTest::newRow("baseline at another format")
        << true << qint64(100) << 40 << qint64(160) << Progress{false, {0, 0}};
    // Without a base, the file's first count is its base, so the result is valid and zero.
    QTest::newRow("first count of the file")
        << false << qint64(0) << 42 << qint64(160) << Progress{true, {0, 0}};
}

void TestHistory::todayGrowthInPagesAndLines() {
    QFETCH(bool, hasBaseline);
    QFETCH(qint64, baseLines);
    QFETCH(int, baseWidth);
    QFETCH(qint64, lines);
    QFETCH(Progress, expected);
    std::optional<CountSample> base;
    if (hasBaseline)
        base = CountSample{0, 0, 1, 0, baseLines, baseWidth, 34};
    // Today's count in every row is at 42 × 34.
    QCOMPARE(todayGrowth(base, lines, 42, 34), expected);
}

void TestHistory::fileBesideSettingsOrLog_data() {
    QTest::addColumn<StoreLocation>("location");
    QTest::addColumn<QString>("expected");
    // Portable: the database lies in the folder of the settings file.
    QTest::newRow("portable: beside fmkz.ini")
        << StoreLocation::portable(QStringLiteral("/opt/fmkz/fmkz.ini"))
        << QStringLiteral("/opt/fmkz/history.sqlite3");
    // Here the database lies in the folder of the log file, not of the settings file.
    QTest::newRow("installed: beside log.csv")
        << StoreLocation{QStringLiteral("/home/a/.config/fumikazo/fmkz.ini"),
                         QStringLiteral("/home/a/.local/share/fumikazo/log.csv"), true}
        << QStringLiteral("/home/a/.local/share/fumikazo/history.sqlite3");
}

void TestHistory::fileBesideSettingsOrLog() {
    QFETCH(StoreLocation, location);
    QFETCH(QString, expected);
    QCOMPARE(historyFilePath(location), expected);
}

void TestHistory::storeRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    // Paths with non-ASCII characters and a comma must survive the store unchanged.
    const QString a = QStringLiteral("/home/作家/原稿,第一稿.txt");
    const QString b = QStringLiteral("/home/作家/短編.txt");
    {
        // The store lives in a block so that it is closed before the file is opened again below.
        HistoryStore store(path);
        QVERIFY(store.open());
        QCOMPARE(store.schemaVersion(), HistoryStore::kSchemaVersion);
        // The full form marks this as the first count. The shorter forms below leave the format
        // and the later fields to the type's defaults.
        QVERIFY(store.addCount(
            {local("2026-12-16T21:00:00"), a, 1000, 100, 42, 34, true, CountKind::First}));
        // At 21:45, 1150 is a's last count of the 16th, the base that dayBaseline returns for the
        // 17th.
        QVERIFY(store.addCount({local("2026-12-16T21:30:00"), a, 1100, 110}));
        QVERIFY(store.addCount({local("2026-12-16T21:45:00"), a, 1150, 115}));
        QVERIFY(store.addCount({local("2026-12-17T10:00:00"), b, 300, 30}));
        QVERIFY(store.addCount({local("2026-12-17T10:05:00"), a, 1250, 125, 42, 34, false}));
        // The id is 0 until startRun returns the new row's id, and the test takes 0 as no row.
        RunRecord run{0, local("2026-12-17T09:59:00"), {}, {}, a, 1250, 125, 42, 34};
        run.id = store.startRun(run);
        QVERIFY(run.id != 0);
        run.ended = local("2026-12-17T12:00:00");
        run.stopwatch = QStringLiteral("02:00:30");
        // finishRun writes the end time and the stopwatch text into the run started above.
        QVERIFY(store.finishRun(run));
    }
    QFileInfo wal(path + QStringLiteral("-wal"));
    HistoryStore store(path);
    QVERIFY(store.open(false));
    // Every stored path comes back, in the order a then b.
    QCOMPARE(store.files(), (QList<QString>{a, b}));
    const auto fileA = store.fileId(a);
    QVERIFY(fileA);
    // a's count of the 17th was made with ruby left in: the change from the 16th is no writing.
    QCOMPARE(describe(dayTotals(store.daySamples(QDate(2026, 12, 16), 0), 0, QDate(2026, 12, 16),
                                QDate(2026, 12, 17))),
             (QStringList{"2026-12-16 1150 150 3 13", "2026-12-17 1550 0 4 19"}));
    // a alone on the 17th: 1250 characters and 125 lines, 3 pages and 23, with growth 0 because of
    // the ruby change. With b, the day above sums to 1250 + 300 = 1550 and 155 lines, 4 pages and
    // 19.
    QCOMPARE(describe(dayTotals(store.daySamples(QDate(2026, 12, 17), 0, fileA), 0,
                                QDate(2026, 12, 17), QDate(2026, 12, 17))),
             QStringList{"2026-12-17 1250 0 3 23"});
    // firstDay with day start 0: all files start on the 16th, b on the 17th.
    QCOMPARE(store.firstDay(0), QDate(2026, 12, 16));
    QCOMPARE(store.firstDay(0, store.fileId(b)), QDate(2026, 12, 17));
    const auto base = store.dayBaseline(*fileA, QDate(2026, 12, 17), 0);
    QVERIFY(base);
    QCOMPARE(base->characters, 1150);
    // b has no count before the 17th, so its base that day is its first count, 300.
    const auto firstToday = store.dayBaseline(*store.fileId(b), QDate(2026, 12, 17), 0);
    QVERIFY(firstToday);
    QCOMPARE(firstToday->characters, 300);
    // Before b's first day there is no base at all.
    QVERIFY(!store.dayBaseline(*store.fileId(b), QDate(2026, 12, 16), 0));
    const QList<RunRecord> runs = store.runs(10);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].file, a);
    QCOMPARE(runs[0].stopwatch, QStringLiteral("02:00:30"));
    QCOMPARE(runs[0].ended, local("2026-12-17T12:00:00"));
    // The run keeps the offset it ended at, not only the instant.
    QCOMPARE(runs[0].ended.offsetFromUtc(), 9 * 3600);
    // Filtered to b, which was never the file of a run, the list is empty.
    QCOMPARE(store.runs(10, store.fileId(b)).size(), 0);
}

void TestHistory::upgradeFromFirstVersion() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        // A file as the first version wrote it: the path in every row, no hours table.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE counts(id INTEGER PRIMARY KEY, path TEXT NOT NULL,"
              " at INTEGER NOT NULL, utc_offset INTEGER NOT NULL,"
              " characters INTEGER NOT NULL, lines INTEGER NOT NULL,"
              " line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL,"
              " ruby INTEGER NOT NULL, kind INTEGER NOT NULL)",
              "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL,"
              " started_offset INTEGER NOT NULL, ended INTEGER, ended_offset INTEGER,"
              " stopwatch TEXT NOT NULL DEFAULT '', path TEXT NOT NULL,"
              " characters INTEGER NOT NULL, lines INTEGER NOT NULL,"
              " line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL)",
              // 2026-12-16 21:00 and 21:30, 2026-12-17 10:00 (+09:00)
              "INSERT INTO counts VALUES(1, '/m/a.txt', 1797422400, 32400, 1000, 100, 42, 34,"
              " 1, 1)",
              "INSERT INTO counts VALUES(2, '/m/a.txt', 1797424200, 32400, 1100, 110, 42, 34,"
              " 1, 0)",
              "INSERT INTO counts VALUES(3, '/m/b.txt', 1797469200, 32400, 50, 5, 42, 34, 1,"
              " 1)",
              "INSERT INTO counts VALUES(4, '/m/a.txt', 1797469200, 32400, 1300, 130, 42, 34,"
              " 1, 2)",
              "INSERT INTO runs VALUES(7, 1797422000, 32400, 1797469200, 32400, '13:06:40',"
              " '/m/a.txt', 1300, 130, 42, 34)",
              "PRAGMA user_version=1"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    // Checks that the epoch seconds written in the SQL above are the wall-clock times that local()
    // makes.
    QCOMPARE(local("2026-12-16T21:00:00").toSecsSinceEpoch(), 1797422400);

    HistoryStore store(path);
    // Opening upgrades the first-version file to the current schema.
    QVERIFY(store.open());
    QCOMPARE(store.schemaVersion(), HistoryStore::kSchemaVersion);
    QCOMPARE(store.files(), (QList<QString>{"/m/a.txt", "/m/b.txt"}));
    // On the 16th a grows from its first count 1000 to 1100. On the 17th a's 1300 (+200) plus b's
    // first count 50, its own base, make 1350, and 130 + 5 lines are 3 pages and 33.
    QCOMPARE(describe(dayTotals(store.daySamples(QDate(2026, 12, 16), 0), 0, QDate(2026, 12, 16),
                                QDate(2026, 12, 17))),
             (QStringList{"2026-12-16 1100 100 3 8", "2026-12-17 1350 200 3 33"}));
    const QList<RunRecord> runs = store.runs(5);
    QCOMPARE(runs.size(), 1);
    // The run keeps its id across the upgrade.
    QCOMPARE(runs[0].id, 7);
    QCOMPARE(runs[0].file, QStringLiteral("/m/a.txt"));
    QCOMPARE(runs[0].stopwatch, QStringLiteral("13:06:40"));
    // Written on in the new layout.
    QVERIFY(store.addCount({local("2026-12-17T11:00:00"), QStringLiteral("/m/b.txt"), 80, 8}));
    store.close();
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 5);
    // −1 means that after the upgrade no table named counts_v1 is left in the file.
    QCOMPARE(rowCount(path, QStringLiteral("counts_v1")), -1);
}

void TestHistory::failureKeepsCountingWithOneMessage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Failure::Kind>("failure");
    QTest::addColumn<QString>("message");
    // Each row gives the kind of failure and its message, whose %1 is replaced by the database's
    // path.
    QTest::newRow("locked by another program")
        << "locked" << Failure::Kind::Busy
        << "執筆の記録 %1 は他のプログラムが使っているため、書き込めません。カウントは続けます。";
    QTest::newRow("full disk") << "full" << Failure::Kind::Full
                               << "ディスクがいっぱいのため、執筆の記録 %1 に書き込めません。"
                                  "カウントは続けます。";
    // The read-only message embeds the system's text for EACCES.
    QTest::newRow("read-only folder")
        << "read-only" << Failure::Kind::Unwritable
        << u"執筆の記録 %1 に書き込めません（"_qs + qt_error_string(EACCES) +
               u"）。カウントは続けます。"_qs;
}

void TestHistory::failureKeepsCountingWithOneMessage() {
    QFETCH(QString, kind);
    QFETCH(Failure::Kind, failure);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Widens the temporary folder's permissions so that, in the read-only row, the user nobody can
    // reach the data folder inside it.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString folder = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/history.sqlite3");
    // A long path needs new pages at once: the database is capped at the pages it has.
    const QString file = kind == QLatin1String("full")
                             ? QStringLiteral("/m/") + QString(3000, u'長') + QStringLiteral(".txt")
                             : QStringLiteral("/m/原稿.txt");

    std::unique_ptr<AsNobody> nobody;
    QSqlDatabase other;
    // In the read-only row the store is not opened beforehand, so its first write is made as
    // nobody into the read-only folder.
    HistoryRecorder recorder(path);
    if (kind == QLatin1String("read-only")) {
        // Sets the folder read-only while still its owner, before switching users.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        nobody = std::make_unique<AsNobody>();
        if (!AsNobody::permissionsApply())
            QSKIP("running as root without a user to switch to: a read-only folder stays "
                  "writable");
    } else {
        // The locked and full rows open the store first, so that the lock or cap is set on a
        // database that already exists.
        QVERIFY(recorder.store().open());
        if (kind == QLatin1String("locked")) {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            // An exclusive transaction on a second connection holds SQLite's write lock, so each
            // write from the recorder meets a busy database.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // The cap is set on the store just opened, so the next write that needs new pages
            // fails as full.
            recorder.store().setPageLimit(1);
        }
    }
    // Ten minutes of counts, one every 20 seconds, each a little longer.
    QDateTime now = local("2026-12-17T10:00:00");
    QList<Failure> failures;
    // Thirty counts 20 s apart, each one character longer than the last.
    for (int i = 0; i < 30; ++i, now = now.addSecs(20)) {
        recorder.counted(now, snapshot(file, 1000 + i));
        recorder.tick(now);
        // Collecting after every tick shows whether the same failure is reported more than once.
        if (const Failure f = recorder.takeFailure(); f.failed())
            failures << f;
    }
    recorder.finish(now, QStringLiteral("00:10:00"));
    if (const Failure f = recorder.takeFailure(); f.failed())
        failures << f;
    // Exactly one failure across ten minutes of ticks and the finish: the row's kind and its text
    // with this database's path.
    QCOMPARE(failures, QList<Failure>{Failure({failure, message.arg(path)})});
    // Returning to root first, so that the folder's permissions can be restored and QTemporaryDir
    // can delete it.
    nobody.reset();
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));

    if (kind == QLatin1String("locked")) {
        // Once the other program lets go, the rows kept meanwhile are written.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
        // Drops the last handle to the "other" connection before it is removed by name.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // A second recorder on the same path writes without failure now that the lock is gone.
        HistoryRecorder next(path);
        next.counted(now, snapshot(file, 2000));
        next.finish(now.addSecs(1), QStringLiteral("00:00:01"));
        QVERIFY(!next.takeFailure().failed());
        // The first recorder writes again, so the rows it kept while locked reach the file with
        // this write or at its finish.
        recorder.counted(now.addSecs(60), snapshot(file, 1100));
        recorder.finish(now.addSecs(61), QStringLiteral("00:11:01"));
        recorder.store().close();
        next.store().close();
        // first, one a minute for ten minutes, exit; then the second run's two; then the rest
        QVERIFY(rowCount(path, QStringLiteral("counts")) >= 14);
        // Both recorders' runs are stored.
        QCOMPARE(rowCount(path, QStringLiteral("runs")), 2);
    }
}

void TestHistory::damagedFileMovedAsideAndRestarted() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    QFile junk(path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 8192 bytes of one letter are not a SQLite database.
    junk.write(QByteArray(8192, 'x'));
    junk.close();

    HistoryRecorder recorder(path);
    const QDateTime now = local("2026-12-17T10:00:00");
    // The first count makes the recorder open its store, which finds the damage at once.
    recorder.counted(now, snapshot(QStringLiteral("/m/a.txt"), 100));
    // The copy's name carries the real current date, not the test's clock, so the expectation is
    // built the same way.
    const QString broken =
        path + QStringLiteral(".broken-") + QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(recorder.takeFailure(),
             Failure({Failure::Kind::Damaged,
                      QStringLiteral(
                          "執筆の記録 %1 が壊れていたため、%2 に移して新しく記録を始めました。")
                          .arg(path, broken)}));
    // After starting anew the recorder writes normally: the first count, the count at 90 s and the
    // exit count give three rows.
    recorder.counted(now.addSecs(90), snapshot(QStringLiteral("/m/a.txt"), 200));
    recorder.finish(now.addSecs(100), QStringLiteral("00:01:40"));
    QVERIFY(!recorder.takeFailure().failed());
    recorder.store().close();
    // The moved-aside copy keeps the damaged bytes unchanged.
    QCOMPARE(QFile(broken).size(), 8192);
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 3);
    QCOMPARE(rowCount(path, QStringLiteral("runs")), 1);

    // A second damaged file the same day goes beside the first, not over it.
    QVERIFY(QFile::remove(path));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'y'));
    junk.close();
    HistoryStore store(path);
    // open() succeeds by starting a new file, while failure() and brokenCopy() still report the
    // damage.
    QVERIFY(store.open());
    QCOMPARE(store.failure().kind, Failure::Kind::Damaged);
    // With a copy already named for today, the next one gets "-2" appended.
    QCOMPARE(store.brokenCopy(), broken + QStringLiteral("-2"));
    QCOMPARE(QFile(broken).size(), 8192);
}

// The database deleted, or moved away, while the window runs: the next write starts a new one
// at its path, with the rows kept for it and the run's row, and without a message.
void TestHistory::fileGoneWhileRunningStartedAnew_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("deleted with its journal files") << "journal";
    QTest::newRow("moved away") << "moved";
}

void TestHistory::fileGoneWhileRunningStartedAnew() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString moved = dir.filePath(QStringLiteral("old.sqlite3"));
    const QString file = QStringLiteral("/m/原稿.txt");
    HistoryRecorder recorder(path);
    QDateTime now = local("2026-12-17T10:00:00");
    // The first count is written at once, so the file exists with one row before it is taken away.
    recorder.counted(now, snapshot(file, 1000));
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 1);
    if (how == u"moved") {
        QVERIFY(QFile::rename(path, moved));
    } else {
        QVERIFY(QFile::remove(path));
        if (how == u"journal") {
            // The -wal and -shm files are SQLite's write-ahead log and its shared-memory index;
            // this row removes them along with the database.
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
        }
    }
    // Ten minutes more, a count a minute.
    for (int minute = 1; minute <= 10; ++minute) {
        // One count per minute, 100 characters more each time.
        now = now.addSecs(60);
        recorder.counted(now, snapshot(file, 1000 + minute * 100));
        recorder.tick(now);
    }
    recorder.finish(now.addSecs(1), QStringLiteral("00:10:01"));
    // Starting the file anew is not reported as a failure.
    QVERIFY(!recorder.takeFailure().failed());
    recorder.store().close();

    QVERIFY(QFileInfo(path).isFile());
    // The minutes 1 to 9, the tenth minute's count and the count at exit.
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 11);
    HistoryStore store(path);
    QVERIFY(store.open(false));
    const QList<RunRecord> runs = store.runs(10);
    QCOMPARE(runs.size(), 1);
    // 1000 + 10 × 100 = 2000, the loop's last count, and the end time is set, so the new file
    // holds the run with its figures.
    QCOMPARE(runs.first().characters, qint64(2000));
    QVERIFY(runs.first().ended.isValid());
    if (how == u"moved")
        QCOMPARE(rowCount(moved, QStringLiteral("counts")), 1); // the old file keeps its own
}

void TestHistory::newerSchemaLeftAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // A user_version this store does not know, in a file with no tables.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    HistoryStore store(path);
    QVERIFY(!store.open());
    // The store refuses to write into the newer file and reports it as unwritable.
    QCOMPARE(store.failure().kind, Failure::Kind::Unwritable);
    // The file is left in place, not moved aside as damaged.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".broken-") +
                               QDate::currentDate().toString(Qt::ISODate)));
}

void TestHistory::recorderWritesOncePerMinute() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString file = QStringLiteral("/m/a.txt");
    HistoryRecorder recorder(path);
    // Refreshes every 100 ms for three minutes; the file grows every 5 seconds during the first
    // two and a half minutes.
    QDateTime now = local("2026-12-17T10:00:00");
    // 1800 ticks of 100 ms are three minutes. tick / 50 adds one character every 50 ticks, that is
    // every 5 s, up to 1029 at tick 1499 and 1030 from tick 1500 (10:02:30) on.
    for (int tick = 0; tick < 1800; ++tick, now = now.addMSecs(100)) {
        // Every refresh reports a count, changed or not.
        recorder.counted(now, snapshot(file, 1000 + (tick < 1500 ? tick / 50 : 30)));
        recorder.tick(now);
    }
    // The first count, then the last counts of minutes 0 and 1, each as the next minute begins.
    QCOMPARE(recorder.writeAttempts(), 3);
    recorder.finish(now, QStringLiteral("00:03:00"));
    recorder.store().close();
    // Five rows: the three written in the loop, then minute 2's last change and the exit count
    // written at finish.
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 5);

    HistoryStore store(path);
    QVERIFY(store.open(false));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery q(db);
    // 10:00 at +09:00 is 01:00 UTC, so at % 3600 gives the seconds after 10:00. The kind column
    // holds 1 for the first count, 0 for an ordinary one and 2 for the exit, as the expected rows
    // show.
    QVERIFY(q.exec(QStringLiteral("SELECT at % 3600, characters, kind FROM counts ORDER BY id")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt());
    // 10:00:00 first; 10:00:55 last change of minute 0; 10:01:55; 10:02:30 (no change after),
    // written at exit with the exit count at 10:03:00.
    QCOMPARE(rows,
             (QStringList{"0 1000 1", "55 1011 0", "115 1023 0", "150 1030 0", "180 1030 2"}));
    db.close();
    // Releases the handle before the named connection is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    const QList<RunRecord> runs = store.runs(1);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].started, local("2026-12-17T10:00:00"));
    // now is 10:03:00 after the loop, the moment handed to finish.
    QCOMPARE(runs[0].ended, now);
    QCOMPARE(runs[0].characters, 1030);
}

void TestHistory::recorderSwitchedOffWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    HistoryRecorder recorder(path);
    // Switched off before the first count, the recorder must not even create the file.
    recorder.setEnabled(false);
    QDateTime now = local("2026-12-17T10:00:00");
    for (int i = 0; i < 10; ++i, now = now.addSecs(30)) {
        recorder.counted(now, snapshot(QStringLiteral("/m/a.txt"), 100 + i));
        recorder.tick(now);
    }
    recorder.finish(now, QStringLiteral("00:05:00"));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!recorder.takeFailure().failed());
}

void TestHistory::todayBaselineSurvivesRestartAndMidnight() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString a = QStringLiteral("/m/a.txt");
    const QString b = QStringLiteral("/m/b.txt");
    {
        // Yesterday evening: a grew to 2000 characters.
        HistoryRecorder run(path);
        run.counted(local("2026-12-16T20:00:00"), snapshot(a, 1500));
        run.counted(local("2026-12-16T21:00:00"), snapshot(a, 2000));
        run.finish(local("2026-12-16T21:00:30"), QStringLiteral("01:00:30"));
    }
    {
        // This morning, a restart: a's base is yesterday's last count, whatever file came
        // between; b, new today, counts from its first count.
        HistoryRecorder run(path);
        const QDateTime morning = local("2026-12-17T09:00:00");
        run.counted(morning, snapshot(a, 2100));
        // todayBaseline(moment, file, day start) gives the count that today's growth is measured
        // from: here yesterday's last count of a.
        auto base = run.todayBaseline(morning, a, 0);
        QVERIFY(base);
        QCOMPARE(base->characters, 2000);
        run.counted(morning.addSecs(60), snapshot(b, 10));
        // b has no count before today, so its base is its own first count, 10.
        base = run.todayBaseline(morning.addSecs(60), b, 0);
        QVERIFY(base);
        QCOMPARE(base->characters, 10);
        run.counted(morning.addSecs(120), snapshot(a, 2300));
        // a's base stays yesterday's 2000 even after b was counted in between.
        base = run.todayBaseline(morning.addSecs(120), a, 0);
        QVERIFY(base);
        QCOMPARE(base->characters, 2000);
        // On through midnight: the new day's base is the last count before it.
        run.counted(local("2026-12-17T23:59:50"), snapshot(a, 2600));
        run.counted(local("2026-12-18T00:00:10"), snapshot(a, 2650));
        // Past midnight the base moves to the 17th's last count, 2600.
        base = run.todayBaseline(local("2026-12-18T00:00:10"), a, 0);
        QVERIFY(base);
        QCOMPARE(base->characters, 2600);
        run.finish(local("2026-12-18T00:01:00"), QStringLiteral("15:01:00"));
    }
    {
        // With the history off and no database, the run's first count of the file is the base.
        HistoryRecorder run(dir.filePath(QStringLiteral("none.sqlite3")));
        run.setEnabled(false);
        run.counted(local("2026-12-18T09:00:00"), snapshot(a, 500));
        run.counted(local("2026-12-18T09:10:00"), snapshot(a, 700));
        // With history off, the base is the run's first count of a, 500, and the database file is
        // never created.
        const auto base = run.todayBaseline(local("2026-12-18T09:10:00"), a, 0);
        QVERIFY(base);
        QCOMPARE(base->characters, 500);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none.sqlite3"))));
    }
}

void TestHistory::todayBaselineAfterADayWithoutHistory_data() {
    // The 15th ended at 1000 characters, recorded; the file then grew to 1500 on a day without
    // a record (the history switched off, or the counter not running); today's run finds 1500.
    QTest::addColumn<QString>("lastRecorded"); // the day of the last recorded count
    QTest::addColumn<bool>("historyOnToday");
    QTest::addColumn<int>("base");
    // With the 16th recorded, today's base is its last count, 1000.
    QTest::newRow("yesterday recorded: its last count") << "2026-12-16" << true << 1000;
    // The recorded 1000 is from the 15th, older than yesterday, and the growth to 1500 was never
    // recorded. The base is therefore today's first count, 1500, and those 500 characters do not
    // count as today's.
    QTest::newRow("a day between without a record, history on today")
        << "2026-12-15" << true << 1500;
    QTest::newRow("a day between without a record, history off today")
        << "2026-12-15" << false << 1500;
}

void TestHistory::todayBaselineAfterADayWithoutHistory() {
    QFETCH(QString, lastRecorded);
    QFETCH(bool, historyOnToday);
    QFETCH(int, base);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString a = QStringLiteral("/m/a.txt");
    {
        HistoryRecorder run(path);
        // The evening time is made into a Latin-1 byte string because local() takes a C string.
        const QByteArray evening = (lastRecorded + QStringLiteral("T21:00:00")).toLatin1();
        run.counted(local(evening.constData()), snapshot(a, 1000));
        run.finish(local(evening.constData()).addSecs(60), QStringLiteral("00:01:00"));
    }
    HistoryRecorder run(path);
    // Switching history off today changes nothing about the base: both rows of the 15th expect
    // 1500.
    run.setEnabled(historyOnToday);
    const QDateTime morning = local("2026-12-17T09:00:00");
    run.counted(morning, snapshot(a, 1500));
    run.counted(morning.addSecs(600), snapshot(a, 1600));
    const auto found = run.todayBaseline(morning.addSecs(600), a, 0);
    QVERIFY(found);
    QCOMPARE(found->characters, base);
}

void TestHistory::switchedOffEndsTheRun() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString a = QStringLiteral("/m/a.txt");
    HistoryRecorder recorder(path);
    recorder.counted(local("2026-12-17T10:00:00"), snapshot(a, 1000));
    recorder.counted(local("2026-12-17T10:00:30"), snapshot(a, 1040));
    // The first count starts a run, so a run id exists.
    QVERIFY(recorder.runId() != 0);
    // Switching off with a moment and a stopwatch text ends the run with them, and the run id
    // returns to 0.
    recorder.setEnabled(false, local("2026-12-17T10:01:00"), QStringLiteral("00:01:00"));
    QCOMPARE(recorder.runId(), 0);
    // This count belongs to no run: the ended run keeps 1040, and the next run starts only at
    // 11:00.
    recorder.counted(local("2026-12-17T10:30:00"), snapshot(a, 1300));
    // On again: a run of its own, ended at exit.
    recorder.setEnabled(true);
    recorder.counted(local("2026-12-17T11:00:00"), snapshot(a, 1400));
    recorder.finish(local("2026-12-17T11:10:00"), QStringLiteral("01:10:00"));
    recorder.store().close();

    HistoryStore store(path);
    QVERIFY(store.open(false));
    // Runs come newest first, so runs[0] is the one started at 11:00.
    const QList<RunRecord> runs = store.runs(5);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].started, local("2026-12-17T10:00:00"));
    QCOMPARE(runs[1].ended, local("2026-12-17T10:01:00"));
    QCOMPARE(runs[1].stopwatch, QStringLiteral("00:01:00"));
    QCOMPARE(runs[1].characters, 1040);
    QCOMPARE(runs[0].started, local("2026-12-17T11:00:00"));
    QCOMPARE(runs[0].ended, local("2026-12-17T11:10:00"));
    QCOMPARE(rowCount(path, QStringLiteral("counts")), 5); // first, last and exit of each run
}

void TestHistory::ruleChangeIsNoWriting_data() {
    // A file of 1000 characters counted with ruby left out at 10:00 on the 17th (and so the
    // evening before); then counts at the given seconds after 10:00: characters, ruby left out,
    // characters per line, and the notation when not the default. Ruby left in adds 551
    // characters.
    QTest::addColumn<QList<QList<int>>>("counts");
    QTest::addColumn<bool>("restart"); // the last count made by a run of its own
    QTest::addColumn<int>("growth");
    // One count with ruby switched in, 1000 + 551 characters: growth 0.
    QTest::newRow("ruby switched in, nothing written")
        << QList<QList<int>>{{10, 1551, 0, 42}} << false << 0;
    // 1000 → 1020 with ruby out is 20 of writing. 1571 is the same text with ruby in (1020 + 551),
    // and 1571 → 1600 under that rule is 29 more, 49 in all.
    QTest::newRow("written, ruby switched in within the minute, written on")
        << QList<QList<int>>{{5, 1020, 1, 42}, {10, 1571, 0, 42}, {200, 1600, 0, 42}} << false
        << 49;
    // Back to 1000 with ruby out, so neither change is writing.
    QTest::newRow("ruby in and out again")
        << QList<QList<int>>{{10, 1551, 0, 42}, {20, 1000, 1, 42}} << false << 0;
    // The changed count is made by a later run, an hour after 10:00, so the rule change must be
    // recognised across runs too.
    QTest::newRow("ruby switched in between runs")
        << QList<QList<int>>{{3600, 1551, 0, 42}} << true << 0;
    // 1100 under another notation, with nothing written: 0.
    QTest::newRow("notation changed, nothing written")
        << QList<QList<int>>{{10, 1100, 1, 42, int(Notation::Kakuyomu)}} << false << 0;
    // The switch to the other notation at 1100 is no writing, but the next 40 characters under it
    // are.
    QTest::newRow("notation changed, then written")
        << QList<QList<int>>{{10, 1100, 1, 42, int(Notation::Kakuyomu)},
                             {100, 1140, 1, 42, int(Notation::Kakuyomu)}}
        << false << 40;
    // The width changes to 20 characters per line while the text stays at 1000; only the 30
    // characters after are writing.
    QTest::newRow("format changed: only the writing")
        << QList<QList<int>>{{10, 1000, 1, 20}, {100, 1030, 1, 20}} << false << 30;
}

void TestHistory::ruleChangeIsNoWriting() {
    QFETCH(QList<QList<int>>, counts);
    QFETCH(bool, restart);
    QFETCH(int, growth);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    const QString a = QStringLiteral("/m/a.txt");
    // Turns a data row into a snapshot. Lines are characters / 20, pages have 34 lines, and the
    // notation is Aozora unless a fifth value is given.
    const auto count = [&](const QList<int>& c) {
        return CountSnapshot{a,
                             c[1],
                             c[1] / 20,
                             c[3],
                             34,
                             c[2] != 0,
                             c.size() > 4 ? Notation(c[4]) : Notation::Aozora};
    };
    const QDateTime ten = local("2026-12-17T10:00:00");
    {
        HistoryRecorder run(path);
        // Yesterday's count of 1000 becomes the base of the 17th.
        run.counted(ten.addDays(-1), snapshot(a, 1000));
        run.finish(ten.addDays(-1).addSecs(1), QStringLiteral("00:00:01"));
    }
    std::optional<CountSnapshot> live;
    {
        HistoryRecorder run(path);
        // The run's first count is the same 1000 under the same rule, so growth starts from 0.
        run.counted(ten, snapshot(a, 1000));
        // With restart, the last row is left for a run of its own below.
        const qsizetype inRun = restart ? counts.size() - 1 : counts.size();
        for (qsizetype i = 0; i < inRun; ++i)
            run.counted(ten.addSecs(counts[i][0]), count(counts[i]));
        // Ends the run one second after its last count, or at 10:00:01 when it made only the
        // first.
        run.finish(ten.addSecs((inRun > 0 ? counts[inRun - 1][0] : 0) + 1),
                   QStringLiteral("00:10:00"));
        if (restart)
            live = count(counts.last());
    }
    if (restart) {
        HistoryRecorder run(path);
        const QDateTime at = ten.addSecs(counts.last()[0]);
        // The new run counts the last row as its first count.
        run.counted(at, *live);
        run.finish(at.addSecs(1), QStringLiteral("00:00:01"));
    }
    HistoryStore store(path);
    const QDateTime evening = local("2026-12-17T20:00:00");
    // The overview at 20:00, with days from midnight, every file, and weeks from Sunday.
    const HistoryOverview overview = loadOverview(store, evening, 0, QString(), Qt::Sunday);
    QCOMPARE(overview.summary.today, growth);
    // A day of growth 0 is no writing day, so the streak is 1 only when today grew.
    QCOMPARE(overview.summary.currentStreak, growth != 0 ? 1 : 0);
    // The day's characters follow the last count, whatever rule it was made under.
    QCOMPARE(overview.days.last().characters, counts.last()[1]);

    // The count now, not yet recorded, under the other rule: no writing either.
    const HistoryRecords records = loadRecords(store, 0, QString());
    const QList<int> last = counts.last();
    // The last count as it would read under the other ruby rule: switching ruby in adds 551,
    // switching it out takes 551 away, and the flag flips.
    const CountSnapshot other{a, last[1] + (last[2] ? 551 : -551), 0, last[3], 34, !last[2]};
    // A count not yet in the records is merged into the overview with the rule key of the flipped
    // snapshot, and today's growth must stay as recorded.
    const HistoryOverview withLive =
        overviewOf(records,
                   LiveCount{a,
                             {evening.toSecsSinceEpoch(), evening.offsetFromUtc(), 0,
                              other.characters, 0, last[3], 34, countingRuleKey(other)}},
                   evening, 0, QString(), Qt::Sunday);
    QCOMPARE(withLive.summary.today, growth);
}

void TestHistory::upgradeFromSecondVersionKeepsRules() {
    // A count of the second version's layout, ruby left in: counted on after the upgrade with
    // ruby left in, its growth is writing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v2");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE files(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE)",
              "CREATE TABLE counts(id INTEGER PRIMARY KEY, file INTEGER NOT NULL,"
              " at INTEGER NOT NULL, utc_offset INTEGER NOT NULL, characters INTEGER NOT NULL,"
              " lines INTEGER NOT NULL, line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL,"
              " ruby INTEGER NOT NULL, kind INTEGER NOT NULL)",
              "CREATE TABLE hours(file INTEGER NOT NULL, hour INTEGER NOT NULL,"
              " at INTEGER NOT NULL, utc_offset INTEGER NOT NULL, characters INTEGER NOT NULL,"
              " lines INTEGER NOT NULL, line_width INTEGER NOT NULL,"
              " page_lines INTEGER NOT NULL, PRIMARY KEY(file, hour)) WITHOUT ROWID",
              "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL,"
              " started_offset INTEGER NOT NULL, ended INTEGER, ended_offset INTEGER,"
              " stopwatch TEXT NOT NULL DEFAULT '', file INTEGER NOT NULL,"
              " characters INTEGER NOT NULL, lines INTEGER NOT NULL,"
              " line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL)",
              "INSERT INTO files VALUES(1, '/m/a.txt')",
              // 2026-12-16 21:00 (+09:00), ruby left in
              "INSERT INTO counts VALUES(1, 1, 1797422400, 32400, 1551, 40, 42, 34, 0, 1)",
              "INSERT INTO hours VALUES(1, 499293, 1797422400, 32400, 1551, 40, 42, 34)",
              "PRAGMA user_version=2"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v2"));
    HistoryStore store(path);
    // Opening upgrades the second version's file to the current schema.
    QVERIFY(store.open());
    QCOMPARE(store.schemaVersion(), HistoryStore::kSchemaVersion);
    // 1551 was counted with ruby left in (ruby 0 in the old row), and 1600 is counted with the
    // same rule: 49 of writing. The 41 lines at 34 per page are 1 page and 7.
    QVERIFY(store.addCount({local("2026-12-17T10:00:00"), QStringLiteral("/m/a.txt"), 1600, 41, 42,
                            34, false, CountKind::First, rubyRuleKey(false)}));
    QCOMPARE(describe(dayTotals(store.daySamples(QDate(2026, 12, 17), 0), 0, QDate(2026, 12, 17),
                                QDate(2026, 12, 17))),
             QStringList{"2026-12-17 1600 49 1 7"});
}

void TestHistory::dayLines_data() {
    QTest::addColumn<DayTotal>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    // 1228 lines at 34 per page are 36 pages (1224 lines) and 4 left. The text shows the growth
    // with a plus sign and pages and lines with 枚 and 行, and the JSON keys come in alphabetical
    // order.
    QTest::newRow("growth") << DayTotal{QDate(2026, 12, 17), 45678, 1234, 1228, 42, 34, true,
                                        std::nullopt}
                            << "2026-12-17 45678 +1234 36枚 4行"
                            << R"({"characters":45678,"date":"2026-12-17","growth":1234,)"
                               R"("pages":36,"remaining":4})";
    // 90 lines at 20 per page are 4 pages and 10, and a negative growth keeps its minus sign.
    QTest::newRow("deletions") << DayTotal{QDate(2026, 1, 2), 900, -100, 90, 20, 20, true,
                                           std::nullopt}
                               << "2026-01-02 900 -100 4枚 10行"
                               << R"({"characters":900,"date":"2026-01-02","growth":-100,)"
                                  R"("pages":4,"remaining":10})";
    // A day with the flag false and no format prints zeros, with its growth of 0 unsigned.
    QTest::newRow("nothing recorded yet")
        << DayTotal{QDate(2026, 1, 3), 0, 0, 0, 0, 0, false, std::nullopt}
        << "2026-01-03 0 0 0枚 0行"
        << R"({"characters":0,"date":"2026-01-03",)"
           R"("growth":0,"pages":0,"remaining":0})";
}

void TestHistory::dayLines() {
    QFETCH(DayTotal, day);
    QFETCH(QString, text);
    QFETCH(QString, json);
    QCOMPARE(dayLineText(day), text);
    QCOMPARE(dayLineJson(day), json);
}

void TestHistory::tableFromTheDatabase_data() {
    QTest::addColumn<HistoryRequest>("request");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // From the counts stored below, the 15th's first count of a is its base: growth 0, and 100
    // lines are 2 pages and 32. The 17th adds a's 1200 → 1500 and b's 0 → 300, +600, and 150 + 30
    // lines are 5 pages and 10.
    QTest::newRow("three days, every file")
        << HistoryRequest{false, 3, QString(), 0} << 0
        << "2026-12-15 1000 0 2枚 32行\n2026-12-16 1200 +200 3枚 18行\n"
           "2026-12-17 1800 +600 5枚 10行\n"
        << "";
    // b alone: its first count, 0 at 10:00, is the base, so all 300 characters are growth, and 30
    // lines fill no page.
    QTest::newRow("one file, as JSON")
        << HistoryRequest{true, 1, QStringLiteral("/m/b.txt"), 0} << 0
        << R"({"characters":300,"date":"2026-12-17","growth":300,"pages":0,"remaining":30})"
           "\n"
        << "";
    // With a daily goal ([target] daily in [target] unit) each JSON day says whether it met it;
    // the plain lines stay as they were. The growth: the 16th +200 characters and 20 lines, the
    // 17th +600 characters and 60 lines, all at 42 × 34.
    QTest::newRow("as JSON with a goal in characters")
        << HistoryRequest{true, 3, QString(), 0, DailyGoal{300, RangeUnit::Characters}} << 0
        << R"({"characters":1000,"date":"2026-12-15","goal_met":false,"growth":0,"pages":2,"remaining":32})"
           "\n"
           R"({"characters":1200,"date":"2026-12-16","goal_met":false,"growth":200,"pages":3,"remaining":18})"
           "\n"
           R"({"characters":1800,"date":"2026-12-17","goal_met":true,"growth":600,"pages":5,"remaining":10})"
           "\n"
        << "";
    // One page is 34 lines: the 16th's 20 lines fall short, while the 17th's 60 meet it.
    QTest::newRow("as JSON with a goal in pages of the format")
        << HistoryRequest{true, 2, QString(), 0, DailyGoal{1, RangeUnit::Pages}} << 0
        << R"({"characters":1200,"date":"2026-12-16","goal_met":false,"growth":200,"pages":3,"remaining":18})"
           "\n"
           R"({"characters":1800,"date":"2026-12-17","goal_met":true,"growth":600,"pages":5,"remaining":10})"
           "\n"
        << "";
    QTest::newRow("a goal in 400字詰め sheets: days counted at 42 × 34 are not marked")
        << HistoryRequest{true, 1, QString(), 0, DailyGoal{1, RangeUnit::Sheets400}} << 0
        << R"({"characters":1800,"date":"2026-12-17","goal_met":false,"growth":600,"pages":5,"remaining":10})"
           "\n"
        << "";
    QTest::newRow("plain lines with a goal")
        << HistoryRequest{false, 1, QString(), 0, DailyGoal{300, RangeUnit::Characters}} << 0
        << "2026-12-17 1800 +600 5枚 10行\n"
        << "";
    // Thirty days asked start at the 15th, the first day with a count, rather than thirty days
    // back.
    QTest::newRow("thirty days start at the first day with a record")
        << HistoryRequest{false, 30, QString(), 0} << 0
        << "2026-12-15 1000 0 2枚 32行\n2026-12-16 1200 +200 3枚 18行\n"
           "2026-12-17 1800 +600 5枚 10行\n"
        << "";
    QTest::newRow("one file's thirty days start at its own first record")
        << HistoryRequest{true, 30, QStringLiteral("/m/b.txt"), 0} << 0
        << R"({"characters":300,"date":"2026-12-17","growth":300,"pages":0,"remaining":30})"
           "\n"
        << "";
    // With days from 05:00, a's count at 02:00 on the 17th belongs to the 16th: 1000 → 1500 is
    // +500, and 150 lines are 4 pages and 14. The 17th keeps only b's +300.
    QTest::newRow("day starting at 5: the night's writing belongs to yesterday")
        << HistoryRequest{false, 2, QString(), 5} << 0
        << "2026-12-16 1500 +500 4枚 14行\n2026-12-17 1800 +300 5枚 10行\n"
        << "";
    // Zero days asked still prints today: a's 1200 → 1500, with 150 lines.
    QTest::newRow("no days asked still gives today")
        << HistoryRequest{false, 0, QStringLiteral("/m/a.txt"), 0} << 0
        << "2026-12-17 1500 +300 4枚 14行\n"
        << "";
    // An unknown file gives exit code 1, empty output, and a message with its path.
    QTest::newRow("a file never counted")
        << HistoryRequest{false, 3, QStringLiteral("/m/c.txt"), 0} << 1 << ""
        << "/m/c.txt の記録はありません\n";
}

void TestHistory::tableFromTheDatabase() {
    QFETCH(HistoryRequest, request);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    // Asked before any database exists: exit code 1 with the path in the message, and asking must
    // not create the file.
    const HistoryOutput missing = historyTable(path, request, local("2026-12-17T12:00:00"));
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.err, QStringLiteral("執筆の記録はまだありません (%1)\n").arg(path));
    QVERIFY(!QFileInfo::exists(path));
    {
        HistoryStore store(path);
        QVERIFY(store.open());
        const QString a = QStringLiteral("/m/a.txt");
        // Several counts stored in one call, among them b's two counts at 10:00 and 11:00 of the
        // 17th.
        QVERIFY(
            store.addCounts({{local("2026-12-15T10:00:00"), a, 1000, 100},
                             {local("2026-12-16T10:00:00"), a, 1200, 120},
                             {local("2026-12-17T02:00:00"), a, 1500, 150},
                             {local("2026-12-17T10:00:00"), QStringLiteral("/m/b.txt"), 0, 0},
                             {local("2026-12-17T11:00:00"), QStringLiteral("/m/b.txt"), 300, 30}}));
    }
    const HistoryOutput output = historyTable(path, request, local("2026-12-17T12:00:00"));
    QCOMPARE(output.exitCode, exitCode);
    QCOMPARE(output.out, out);
    QCOMPARE(output.err, err);
}

// `fumikazo --history` from the database: a writer who flew west from Tokyo to Honolulu counted the
// 17th after the 18th, and a second file is kept at 20 × 20.
void TestHistory::tableAcrossTheDateLineAndFormats() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        HistoryStore store(path);
        QVERIFY(store.open());
        const QString a = QStringLiteral("/m/a.txt");
        QVERIFY(store.addCounts(
            {{local("2026-12-18T08:00:00"), a, 800, 80},
             {local("2026-12-17T20:00:00", -10), a, 1300, 130},
             {local("2026-12-18T09:00:00", -10), a, 1600, 160},
             {local("2026-12-18T10:00:00", -10), QStringLiteral("/m/b.txt"), 450, 45, 20, 20}}));
    }
    // Today is the 18th at 12:00 in Honolulu, so two days are the 17th and 18th. The 17th is 1300
    // less the 800 counted earlier in Tokyo. The 18th adds a's 300, with b's first count as its
    // own base, for 1600 + 450 = 2050 characters.
    const HistoryOutput output = historyTable(path, HistoryRequest{false, 2, QString(), 0},
                                              local("2026-12-18T12:00:00", -10));
    QCOMPARE(output.exitCode, 0);
    // 160 lines at 42 × 34 are 4枚 24行, 45 at 20 × 20 are 2枚 5行.
    QCOMPARE(output.out,
             QStringLiteral("2026-12-17 1300 +500 3枚 28行\n2026-12-18 2050 +300 6枚 29行\n"));
}

// A database that holds no count yet (the window opened it, nothing was counted) prints no empty
// days: it says there is no history yet, as a missing database does.
void TestHistory::tableOfADatabaseWithoutCounts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        HistoryStore store(path);
        // Opening creates the database, and the block closes it again without a count.
        QVERIFY(store.open());
    }
    const HistoryOutput output =
        historyTable(path, HistoryRequest{true, 30, QString(), 0}, local("2026-12-17T12:00:00"));
    QCOMPARE(output.exitCode, 1);
    QCOMPARE(output.out, QString());
    QCOMPARE(output.err, QStringLiteral("執筆の記録はまだありません (%1)\n").arg(path));
}

void TestHistory::overviewOfOneFileOrAll() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        HistoryRecorder run(path);
        // a grows 100 → 400 on the 10th and b grows 50 → 250 on the 17th, each in a run of its
        // own.
        run.counted(local("2026-12-10T10:00:00"), snapshot(QStringLiteral("/m/a.txt"), 100));
        run.counted(local("2026-12-10T10:05:00"), snapshot(QStringLiteral("/m/a.txt"), 400));
        run.finish(local("2026-12-10T10:06:00"), QStringLiteral("00:06:00"));
    }
    {
        HistoryRecorder run(path);
        run.counted(local("2026-12-17T09:00:00"), snapshot(QStringLiteral("/m/b.txt"), 50));
        run.counted(local("2026-12-17T09:30:00"), snapshot(QStringLiteral("/m/b.txt"), 250));
        run.finish(local("2026-12-17T09:31:00"), QStringLiteral("00:31:00"));
    }
    HistoryStore store(path);
    const QDateTime now = local("2026-12-17T20:00:00");
    const HistoryOverview all = loadOverview(store, now, 0, QString(), Qt::Sunday);
    QCOMPARE(all.files, (QList<QString>{"/m/a.txt", "/m/b.txt"}));
    // The days run from the first record on the 10th to today, the 17th: eight days. The first has
    // a's 300 of growth, and the last has 400 + 250 = 650 characters.
    QCOMPARE(all.days.size(), 8);
    QCOMPARE(all.days.first().growth, 300);
    QCOMPARE(all.days.last().characters, 650);
    QCOMPARE(all.summary.today, 200);
    QCOMPARE(all.summary.all, 500);
    // The two writing days are a week apart, so no streak is longer than 1.
    QCOMPARE(all.summary.longestStreak, 1);
    QCOMPARE(all.runs.size(), 2);
    // Runs come newest first, starting with b's run of the 17th.
    QCOMPARE(all.runs.first().file, QStringLiteral("/m/b.txt"));
    // For b alone, the days start at its own first record, so there is only the 17th, with 200 of
    // growth and one run.
    const HistoryOverview one = loadOverview(store, now, 0, QStringLiteral("/m/b.txt"), Qt::Sunday);
    QCOMPARE(one.days.size(), 1);
    QCOMPARE(one.summary.all, 200);
    QCOMPARE(one.runs.size(), 1);
    HistoryStore none(dir.filePath(QStringLiteral("none.sqlite3")));
    // A store whose file does not exist still gives today as the only day, and loading does not
    // create the file.
    const HistoryOverview empty = loadOverview(none, now, 0, QString(), Qt::Sunday);
    QCOMPARE(empty.days.size(), 1);
    QCOMPARE(empty.days.first().date, QDate(2026, 12, 17));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none.sqlite3"))));
}

void TestHistory::csvOfTheDays() {
    // The fifth and sixth values are the format, printed as 42×34 and 20×20. 100 lines at 34 are 2
    // pages and 32, and 125 at 20 are 6 pages and 5. Rows end with CRLF, and without a file name
    // the last column stays empty.
    const QList<DayTotal> days{{QDate(2026, 12, 16), 1000, 0, 100, 42, 34, true, std::nullopt},
                               {QDate(2026, 12, 17), 1250, 250, 125, 20, 20, true, std::nullopt}};
    // A byte order mark first, so that Japanese spreadsheet programs read UTF-8; the days of one
    // file name it.
    QCOMPARE(daysCsv(days),
             QByteArray("\xEF\xBB\xBF"
                        "date,characters,growth,lines,pages,remaining,format,file\r\n"
                        "2026-12-16,1000,0,100,2,32,42×34,\r\n"
                        "2026-12-17,1250,250,125,6,5,20×20,\r\n"));
    // With a file name, the column is filled, and a name holding a comma is quoted as CSV
    // requires.
    QCOMPARE(daysCsv(days.mid(1), QStringLiteral("/home/作家/原稿,第一稿.txt")),
             QByteArray("\xEF\xBB\xBF"
                        "date,characters,growth,lines,pages,remaining,format,file\r\n"
                        "2026-12-17,1250,250,125,6,5,20×20,\"/home/作家/原稿,第一稿.txt\"\r\n"));
}

// Runs the tests under a QCoreApplication without a GUI. The moc include below supplies the
// meta-object for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
