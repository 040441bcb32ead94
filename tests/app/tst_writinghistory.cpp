// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The writing history in the window: what it records over two days of a writer's work (the clock
// set by the test), today counted by the day, the switch that keeps no history, the history
// window's figures and its CSV, and `fumikazo --history` on the command line.

#include "app/history/historycharts.h"
#include "app/history/historywindow.h"
#include "app/main/commandline.h"
#include "app/main/counterwindow.h"
#include "app/main/errorbox.h"
#include "app/main/rangecolours.h"
#include "app/menu/targetrangedialog.h"
#include "boxwatcher.h"
#include "files.h"
#include "history/historystore.h"
#include "store/settings.h"
#include "windowtest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

QDateTime at(const char* iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::OffsetFromUTC);
    t.setOffsetFromUtc(9 * 3600);
    return t;
}

void writeText(const QString& path, int paragraphs) {
    // Each paragraph of 42 full-width characters is one manuscript line at 42 × 34.
    QByteArray bytes("\xEF\xBB\xBF");
    for (int i = 0; i < paragraphs; ++i)
        bytes += QString(42, u'あ').toUtf8() + "\n";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One run of the window on `ini`: watches `manuscript`, counting at the given moments as the file
// takes the given number of paragraphs, then closes. Returns Label5's text at the last count.
// Today by the day on or off, as the writer sets it in the menu.
void setByDay(CounterWindow& form, bool on) {
    if (ui(form).popupMenu->item(QStringLiteral("NTodayByDay"))->isChecked() != on)
        choose(form, QStringLiteral("NTodayByDay"));
}

// While alive, files written by the test process may not grow past `bytes` (ulimit -f), as on a
// disk that fills up: a write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};

struct Step {
    const char* when;
    int paragraphs;
};

} // namespace

class TestWritingHistory : public QObject {
    Q_OBJECT

private slots:
    void historyCommandLine_data();
    void historyCommandLine();
    void todayByTheDayOverTwoDays();
    void historySwitchedOffWritesNothing();
    void runningRunShowsTheCountNow();
    void switchingOffClosesTheRun();
    void filesOfOneNameShowTheirFolders();
    void calendarOfWholeWeeksNamed();
    void barScaleKeepsOrdinaryDaysReadable_data();
    void barScaleKeepsOrdinaryDaysReadable();
    void historyCommandReadsTheDayStart();
    void historyCommandSaysWhichDaysMetTheGoal();
    void historyWindowMarksTheDailyGoal();
    void historyWindowTakesTheGoalOfTheCounter();
    void closingKeepsTheLastSaveEverywhere();
    void historyFailureBoxLeavesTheCountRunning();
    void csvExportFailureKeepsTheOldFile_data();
    void csvExportFailureKeepsTheOldFile();

private:
    QString runWindow(const QString& ini, const QString& manuscript, const QList<Step>& steps,
                      bool byDay, CounterWindow** keepOpen = nullptr);
};

QString TestWritingHistory::runWindow(const QString& ini, const QString& manuscript,
                                      const QList<Step>& steps, bool byDay,
                                      CounterWindow** keepOpen) {
    // log.csv goes into the current folder: the test's own.
    QDir::setCurrent(QFileInfo(ini).absolutePath());
    auto* form = new CounterWindow(ini);
    QDateTime now = at(steps.first().when);
    CounterWindowTestAccess::setDateClock(*form, [&now] { return now; });
    setByDay(*form, byDay);
    sessionOf(*form).watch(manuscript);
    for (const Step& step : steps) {
        now = at(step.when);
        writeText(manuscript, step.paragraphs);
        refresh(*form);
    }
    const QString label5 = form->findChild<QLabel*>(QStringLiteral("Label5"))->text();
    if (keepOpen) {
        const QDateTime frozen = now;
        CounterWindowTestAccess::setDateClock(*form, [frozen] { return frozen; });
        *keepOpen = form;
    } else {
        form->close();
        delete form;
    }
    return label5;
}

void TestWritingHistory::historyCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<HistoryRequest>("request");
    QTest::addColumn<QString>("error");
    using A = WindowCommandLine::Action;
    QTest::newRow("plain") << QStringList{"--history"} << int(A::History)
                           << HistoryRequest{false, 30, {}, 0} << "";
    QTest::newRow("json, days, file in any order")
        << QStringList{"--days", "7", "--history", "--file", "原稿.txt", "--json"}
        << int(A::History) << HistoryRequest{true, 7, "/home/w/原稿.txt", 0} << "";
    QTest::newRow("with equals signs")
        << QStringList{"--history", "--days=1", "--file=/m/a.txt"} << int(A::History)
        << HistoryRequest{false, 1, "/m/a.txt", 0} << "";
    QTest::newRow("zero days") << QStringList{"--history", "--days", "0"} << int(A::UsageError)
                               << HistoryRequest{}
                               << "--days needs a whole number of days from "
                                  "1, not '0'";
    QTest::newRow("days without a number")
        << QStringList{"--history", "--days"} << int(A::UsageError) << HistoryRequest{}
        << "--days needs a value";
    QTest::newRow("json alone") << QStringList{"--json"} << int(A::UsageError) << HistoryRequest{}
                                << "--json goes with --history";
    QTest::newRow("a file to watch with --history")
        << QStringList{"--history", "a.txt"} << int(A::UsageError) << HistoryRequest{}
        << "--history prints the history and watches no FILE (use --file FILE)";
    QTest::newRow("help wins") << QStringList{"--history", "--help"} << int(A::Help)
                               << HistoryRequest{} << "";
}

void TestWritingHistory::historyCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(HistoryRequest, request);
    QFETCH(QString, error);
    arguments.prepend(QStringLiteral("fumikazo"));
    const WindowCommandLine parsed = parseWindowCommandLine(arguments, QStringLiteral("/home/w"));
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.error, error);
    if (parsed.action == WindowCommandLine::Action::History)
        QCOMPARE(parsed.history, request);
}

void TestWritingHistory::todayByTheDayOverTwoDays() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    const QString manuscript = dir.filePath(QStringLiteral("原稿.txt"));
    const QString database = dir.filePath(QStringLiteral("history.sqlite3"));

    // Day 1: a morning run from 40 to 50 lines (the first run: since nothing), closed for lunch,
    // an afternoon run to 60.
    QCOMPARE(runWindow(ini, manuscript, {{"2026-12-16T09:00:00", 40}, {"2026-12-16T11:00:00", 50}},
                       false),
             QStringLiteral("今日:1枚 16行"));
    QCOMPARE(runWindow(ini, manuscript, {{"2026-12-16T14:00:00", 50}, {"2026-12-16T17:00:00", 60}},
                       false),
             QStringLiteral("今日:0枚 10行")); // since the last close
    // Day 2, by the day: growth since the end of day 1 (60 lines), across a restart; the
    // classic figure counts from the last close only.
    QCOMPARE(runWindow(ini, manuscript, {{"2026-12-17T09:00:00", 60}, {"2026-12-17T10:00:00", 70}},
                       true),
             QStringLiteral("今日:0枚 10行"));
    CounterWindow* form = nullptr;
    QCOMPARE(runWindow(ini, manuscript, {{"2026-12-17T13:00:00", 70}, {"2026-12-17T15:00:00", 100}},
                       true, &form),
             QStringLiteral("今日:1枚 6行")); // 40 lines since yesterday
    // The same count the classic way: since the lunch close.
    setByDay(*form, false);
    refresh(*form);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
             QStringLiteral("今日:0枚 30行"));
    // Another format than yesterday's last count: not measurable by the day.
    setByDay(*form, true);
    form->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(40);
    refresh(*form);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
             QStringLiteral("測定不可"));
    form->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(42);
    refresh(*form);

    // The history window: today 40 paragraphs of 42 characters, day 1 20, all 60.
    choose(*form, QStringLiteral("NHistory"));
    auto* window = form->findChild<HistoryWindow*>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("執筆の記録"));
    QVERIFY(!window->isModal());
    const auto text = [window](const char* name) {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(text("todayTotal"), QStringLiteral("+1,680字"));
    QCOMPARE(text("allTotal"), QStringLiteral("+2,520字"));
    QCOMPARE(text("currentStreak"), QStringLiteral("2日"));
    QCOMPARE(text("longestStreak"), QStringLiteral("2日"));
    // It follows the file while open: ten more lines show within its next second.
    writeText(manuscript, 110);
    refresh(*form);
    QTRY_COMPARE_WITH_TIMEOUT(text("todayTotal"), QStringLiteral("+2,100字"), 3000);
    const QString csv = dir.filePath(QStringLiteral("days.csv"));
    QVERIFY(!window->exportCsv(csv).failed());
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll(),
             QByteArray("\xEF\xBB\xBF"
                        "date,characters,growth,lines,pages,remaining,format,file\r\n"
                        "2026-12-16,2520,840,60,1,26,42×34,\r\n"
                        "2026-12-17,4620,2100,110,3,8,42×34,\r\n"));
    form->close();
    delete form;

    // Four runs, and the settings keep the new switches.
    HistoryStore store(database);
    QVERIFY(store.open(false));
    QCOMPARE(store.runs(10).size(), 4);
    const SettingsLoad load(ini);
    QCOMPARE(load.read(SettingKey::TodayByDay).value.flag, true);
    QCOMPARE(load.read(SettingKey::HistoryOn).value.flag, true);
}

void TestWritingHistory::historySwitchedOffWritesNothing() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[history]\nrecord=0\n");
    f.close();
    const QString manuscript = dir.filePath(QStringLiteral("a.txt"));
    QCOMPARE(runWindow(ini, manuscript, {{"2026-12-17T09:00:00", 10}, {"2026-12-17T09:30:00", 20}},
                       true),
             QStringLiteral("今日:0枚 10行")); // from the run's first count
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("history.sqlite3"))));
    QCOMPARE(SettingsLoad(ini).read(SettingKey::HistoryOn).value.flag, false);
}

void TestWritingHistory::runningRunShowsTheCountNow() {
    // The history window's row of the run going on shows the file's count now, not the count
    // the run started with; an earlier run keeps its own.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    const QString manuscript = dir.filePath(QStringLiteral("原稿.txt"));
    runWindow(ini, manuscript, {{"2026-12-16T09:00:00", 10}, {"2026-12-16T10:00:00", 20}}, false);
    CounterWindow* form = nullptr;
    runWindow(ini, manuscript, {{"2026-12-17T09:00:00", 20}}, false, &form);
    choose(*form, QStringLiteral("NHistory"));
    auto* window = form->findChild<HistoryWindow*>();
    QVERIFY(window);
    auto* runs = window->findChild<QTableWidget*>(QStringLiteral("runsTable"));
    QCOMPARE(runs->rowCount(), 2);
    QCOMPARE(runs->item(0, 4)->text(), QStringLiteral("840字"));
    writeText(manuscript, 25);
    refresh(*form);
    QCOMPARE(runs->item(0, 4)->text(), QStringLiteral("1,050字"));
    QCOMPARE(runs->item(0, 1)->text(), QString()); // still going on
    QCOMPARE(runs->item(1, 4)->text(), QStringLiteral("840字"));
    // After the window's reload, still the count now.
    window->reload();
    QCOMPARE(runs->item(0, 4)->text(), QStringLiteral("1,050字"));
    form->close();
    delete form;
}

void TestWritingHistory::switchingOffClosesTheRun() {
    // 執筆の記録を残す unticked during a run: the run's row ends there, with the count and the
    // stopwatch then; ticked again, the next count starts a run of its own.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    const QString manuscript = dir.filePath(QStringLiteral("原稿.txt"));
    CounterWindow* form = nullptr;
    runWindow(ini, manuscript, {{"2026-12-17T09:00:00", 10}, {"2026-12-17T09:30:00", 20}}, false,
              &form);
    choose(*form, QStringLiteral("NHistoryOn")); // off at 9:30
    QDateTime now = at("2026-12-17T11:00:00");
    CounterWindowTestAccess::setDateClock(*form, [&now] { return now; });
    writeText(manuscript, 30);
    choose(*form, QStringLiteral("NHistoryOn")); // on again at 11:00
    refresh(*form);
    now = at("2026-12-17T11:30:00");
    form->close();
    delete form;

    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite3")));
    QVERIFY(store.open(false));
    const QList<RunRecord> runs = store.runs(10);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].started, at("2026-12-17T09:00:00"));
    QCOMPARE(runs[1].ended, at("2026-12-17T09:30:00"));
    QCOMPARE(runs[1].lines, qint64(20));
    QCOMPARE(runs[0].started, at("2026-12-17T11:00:00"));
    QCOMPARE(runs[0].ended, at("2026-12-17T11:30:00"));
    QCOMPARE(runs[0].lines, qint64(30));
}

void TestWritingHistory::filesOfOneNameShowTheirFolders() {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("history.sqlite3"));
    {
        HistoryStore store(database);
        QVERIFY(store.open());
        QVERIFY(store.addCounts(
            {{at("2026-12-16T10:00:00"), QStringLiteral("/m/第一部/原稿.txt"), 100, 10},
             {at("2026-12-16T11:00:00"), QStringLiteral("/m/第二部/原稿.txt"), 200, 20},
             {at("2026-12-16T12:00:00"), QStringLiteral("/m/覚え書き.txt"), 30, 3}}));
    }
    HistoryWindow window(database, 0, [] { return at("2026-12-17T12:00:00"); });
    auto* filter = window.findChild<QComboBox*>(QStringLiteral("fileFilter"));
    QStringList shown;
    for (int i = 0; i < filter->count(); ++i)
        shown << filter->itemText(i);
    QCOMPARE(shown, (QStringList{
                        QStringLiteral("すべてのファイル"), QStringLiteral("原稿.txt（/m/第一部）"),
                        QStringLiteral("原稿.txt（/m/第二部）"), QStringLiteral("覚え書き.txt")}));
}

void TestWritingHistory::calendarOfWholeWeeksNamed() {
    // Thursday 2026-12-17, weeks from Sunday: 53 whole weeks from Sunday 2025-12-14.
    const QDate today(2026, 12, 17);
    QCOMPARE(calendarStart(today, Qt::Sunday), QDate(2025, 12, 14));
    QCOMPARE(calendarStart(today, Qt::Monday), QDate(2025, 12, 15));
    QCOMPARE(calendarWeekdayNames(Qt::Sunday),
             QStringList({"日", "月", "火", "水", "木", "金", "土"}));
    QCOMPARE(calendarWeekdayNames(Qt::Monday),
             QStringList({"月", "火", "水", "木", "金", "土", "日"}));
    const QList<ColumnLabel> months = calendarMonthLabels(QDate(2025, 12, 14), today);
    QCOMPARE(months.size(), 12);
    QCOMPARE(months.first(), (ColumnLabel{2, QStringLiteral("2026年1月")}));
    QCOMPARE(months.at(1), (ColumnLabel{7, QStringLiteral("2月")}));
    QCOMPARE(months.last(), (ColumnLabel{50, QStringLiteral("12月")}));
    // A year that starts within the calendar names itself; so does its first month.
    const QList<ColumnLabel> acrossYears =
        calendarMonthLabels(calendarStart(QDate(2027, 2, 10), Qt::Sunday), QDate(2027, 2, 10));
    QCOMPARE(acrossYears.first().text, QStringLiteral("2026年3月"));
    QCOMPARE(acrossYears.at(10).text, QStringLiteral("2027年1月"));
    QCOMPARE(acrossYears.at(11).text, QStringLiteral("2月"));
    // The window's calendar holds every day of its first week.
    DayChart calendar(DayChart::Kind::Calendar);
    QList<DayTotal> days;
    for (QDate d(2025, 12, 1); d <= today; d = d.addDays(1))
        days.append(DayTotal{d, 0, 0, 0, 0, 0, false, std::nullopt});
    calendar.setDays(days, Qt::Sunday);
    QCOMPARE(calendar.days().first().date, QDate(2025, 12, 14));
    QCOMPARE(calendar.days().size(), 53 * 7 - 2); // Friday and Saturday of this week to come
}

void TestWritingHistory::barScaleKeepsOrdinaryDaysReadable_data() {
    QTest::addColumn<QList<qint64>>("growth");
    QTest::addColumn<qint64>("scale");
    QTest::newRow("ordinary days: the largest") << QList<qint64>{100, 120, 90, 80} << qint64(120);
    QTest::newRow("one large deletion") << QList<qint64>{100, 120, 90, -50000} << qint64(180);
    QTest::newRow("two large days") << QList<qint64>{50000, 100, 120, -40000, 90} << qint64(180);
    QTest::newRow("too few days to tell") << QList<qint64>{500, 120, 0} << qint64(500);
    QTest::newRow("nothing written") << QList<qint64>{0, 0} << qint64(1);
}

void TestWritingHistory::barScaleKeepsOrdinaryDaysReadable() {
    QFETCH(QList<qint64>, growth);
    QFETCH(qint64, scale);
    QList<DayTotal> days;
    QDate d(2026, 12, 1);
    for (const qint64 g : growth) {
        days.append(DayTotal{d, 0, g, 0, 0, 0, true, std::nullopt});
        d = d.addDays(1);
    }
    QCOMPARE(barScale(days), scale);
}

void TestWritingHistory::historyCommandReadsTheDayStart() {
    QTemporaryDir dir;
    const StoreLocation location =
        StoreLocation::portable(dir.filePath(QStringLiteral("fmkz.ini")));
    {
        HistoryStore store(historyFilePath(location));
        QVERIFY(store.open());
        QVERIFY(
            store.addCounts({{at("2026-12-16T20:00:00"), QStringLiteral("/m/a.txt"), 100, 10},
                             {at("2026-12-17T02:00:00"), QStringLiteral("/m/a.txt"), 300, 30},
                             {at("2026-12-17T09:00:00"), QStringLiteral("/m/a.txt"), 350, 35}}));
    }
    HistoryRequest request;
    request.days = 2;
    QCOMPARE(runHistoryCommand(request, location, at("2026-12-17T12:00:00")).out,
             QStringLiteral("2026-12-16 100 0 0枚 10行\n2026-12-17 350 +250 1枚 1行\n"));
    QFile f(location.settingsFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[today]\ndaystart=4\n");
    f.close();
    QCOMPARE(runHistoryCommand(request, location, at("2026-12-17T12:00:00")).out,
             QStringLiteral("2026-12-16 300 +200 0枚 30行\n2026-12-17 350 +50 1枚 1行\n"));
}

void TestWritingHistory::historyCommandSaysWhichDaysMetTheGoal() {
    QTemporaryDir dir;
    const StoreLocation location =
        StoreLocation::portable(dir.filePath(QStringLiteral("fmkz.ini")));
    {
        HistoryStore store(historyFilePath(location));
        QVERIFY(store.open());
        QVERIFY(
            store.addCounts({{at("2026-12-16T20:00:00"), QStringLiteral("/m/a.txt"), 100, 10},
                             {at("2026-12-17T09:00:00"), QStringLiteral("/m/a.txt"), 350, 35}}));
    }
    HistoryRequest request;
    request.days = 2;
    request.json = true;
    const QString withoutGoal = QStringLiteral(
        R"({"characters":100,"date":"2026-12-16","growth":0,"pages":0,"remaining":10})"
        "\n"
        R"({"characters":350,"date":"2026-12-17","growth":250,"pages":1,"remaining":1})"
        "\n");
    QCOMPARE(runHistoryCommand(request, location, at("2026-12-17T12:00:00")).out, withoutGoal);
    QFile f(location.settingsFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[target]\nunit=characters\ndaily=200\n");
    f.close();
    QCOMPARE(
        runHistoryCommand(request, location, at("2026-12-17T12:00:00")).out,
        QStringLiteral(
            R"({"characters":100,"date":"2026-12-16","goal_met":false,"growth":0,"pages":0,"remaining":10})"
            "\n"
            R"({"characters":350,"date":"2026-12-17","goal_met":true,"growth":250,"pages":1,"remaining":1})"
            "\n"));
    // A goal of 0 is none.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[target]\nunit=characters\ndaily=0\n");
    f.close();
    QCOMPARE(runHistoryCommand(request, location, at("2026-12-17T12:00:00")).out, withoutGoal);
}

namespace {

// Four days at 42 × 34: the 14th and the 15th 102 lines each (3 pages), none on the 16th, 110
// lines on the 17th.
QString fourDaysDatabase(const QTemporaryDir& dir) {
    const QString database = dir.filePath(QStringLiteral("history.sqlite3"));
    HistoryStore store(database);
    if (!store.open())
        return {};
    const QString a = QStringLiteral("/m/a.txt");
    if (!store.addCounts({{at("2026-12-14T09:00:00"), a, 0, 0},
                          {at("2026-12-14T20:00:00"), a, 4284, 102},
                          {at("2026-12-15T20:00:00"), a, 8568, 204},
                          {at("2026-12-17T10:00:00"), a, 13188, 314}}))
        return {};
    return database;
}

QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xA0));
    return dark;
}

} // namespace

void TestWritingHistory::historyWindowMarksTheDailyGoal() {
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QPalette savedPalette = QApplication::palette();
    QApplication::setPalette(darkPalette());
    QTemporaryDir dir;
    const QString database = fourDaysDatabase(dir);
    QVERIFY(!database.isEmpty());
    HistoryWindow window(database, 0, [] { return at("2026-12-17T12:00:00"); });
    auto* calendar = window.findChild<DayChart*>(QStringLiteral("calendar"));
    auto* caption = window.findChild<QLabel*>(QStringLiteral("goalCaption"));
    auto* streaks = window.findChild<QLabel*>(QStringLiteral("goalStreaks"));
    QVERIFY(calendar && caption && streaks);
    // No goal: no marks, no goal's runs shown.
    QVERIFY(calendar->goalDays().isEmpty());
    QVERIFY(caption->isHidden() && streaks->isHidden());
    QVERIFY(!calendar->accessibleDescription().contains(QStringLiteral("目標")));

    window.setDailyGoal({3, RangeUnit::Pages});
    QCOMPARE(calendar->goalDays(),
             (QList<QDate>{QDate(2026, 12, 14), QDate(2026, 12, 15), QDate(2026, 12, 17)}));
    QVERIFY(!caption->isHidden() && !streaks->isHidden());
    QCOMPARE(caption->text(), QStringLiteral("目標 1日3枚"));
    QCOMPARE(streaks->text(), QStringLiteral("連続1日・最長2日"));
    // The writing days' own runs stay as they were.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("currentStreak"))->text(),
             QStringLiteral("1日"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("longestStreak"))->text(),
             QStringLiteral("2日"));
    QVERIFY(calendar->accessibleDescription().contains(QStringLiteral("目標を達成した日 3日")));
    const DayTotal today = calendar->days().last();
    QVERIFY(DayChart::dayText(today, window.dailyGoal()).endsWith(QStringLiteral("・目標達成")));
    QVERIFY(!DayChart::dayText(today).contains(QStringLiteral("目標")));
    // The ring reads on the calendar's ground, dark or light.
    QVERIFY(contrastRatio(DayChart::goalMarkColour(calendar->palette()),
                          calendar->palette().color(QPalette::Base)) >= 3.0);
    QVERIFY(contrastRatio(DayChart::goalMarkColour(QPalette(QColor(0xF0, 0xF0, 0xF0))),
                          QPalette(QColor(0xF0, 0xF0, 0xF0)).color(QPalette::Base)) >= 3.0);
    // Drawn without failing under the dark palette.
    calendar->resize(calendar->sizeHint());
    QVERIFY(!calendar->grab().isNull());

    // In characters: the 17th's 4,620 characters meet 4,500, the 4,284 of the 14th and the 15th
    // do not.
    window.setDailyGoal({4500, RangeUnit::Characters});
    QCOMPARE(calendar->goalDays(), (QList<QDate>{QDate(2026, 12, 17)}));
    QCOMPARE(caption->text(), QStringLiteral("目標 1日4,500字"));
    QCOMPARE(streaks->text(), QStringLiteral("連続1日・最長1日"));
    // In 400字詰め sheets: the history keeps lines at 42 × 34 only, so no day is marked.
    window.setDailyGoal({1, RangeUnit::Sheets400});
    QVERIFY(calendar->goalDays().isEmpty());
    QCOMPARE(caption->text(), QStringLiteral("目標 1日1枚（400字詰め）"));
    QCOMPARE(streaks->text(), QStringLiteral("連続0日・最長0日"));
    window.setDailyGoal({});
    QVERIFY(caption->isHidden() && streaks->isHidden());
    QApplication::setPalette(savedPalette);
    QLocale::setDefault(savedLocale);
}

void TestWritingHistory::historyWindowTakesTheGoalOfTheCounter() {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // the window's log.csv
    QVERIFY(!fourDaysDatabase(dir).isEmpty());
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    writeBytes(ini, QByteArray("[target]\nmin=80\nmax=130\ndaily=3\n"));
    CounterWindow form(ini);
    CounterWindowTestAccess::setDateClock(form, [] { return at("2026-12-17T12:00:00"); });
    choose(form, QStringLiteral("NHistory"));
    auto* window = form.findChild<HistoryWindow*>();
    QVERIFY(window);
    QCOMPARE(window->dailyGoal(), (DailyGoal{3, RangeUnit::Pages}));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("goalStreaks"))->text(),
             QStringLiteral("連続1日・最長2日"));
    // A goal changed in the dialog reaches the open window.
    DialogDriver<TargetRangeDialog> driver([](TargetRangeDialog* d) {
        d->findChild<QSpinBox*>(QStringLiteral("TargetDaily"))->setValue(0);
        d->accept();
    });
    choose(form, QStringLiteral("NTarget"));
    QCOMPARE(driver.seen, 1);
    QCOMPARE(window->dailyGoal(), DailyGoal{});
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("goalStreaks"))->isHidden());
    form.close();
}

void TestWritingHistory::closingKeepsTheLastSaveEverywhere() {
    // A save in the last tenth of a second before the window closes: no tick counts it, yet the
    // settings, the log and the history's exit row all hold the count of the file as it is then.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString ini = dir.filePath(QStringLiteral("fmkz.ini"));
    const QString manuscript = dir.filePath(QStringLiteral("原稿.txt"));
    auto* form = new CounterWindow(ini);
    const QDateTime now = at("2026-12-17T09:00:00");
    CounterWindowTestAccess::setDateClock(*form, [now] { return now; });
    sessionOf(*form).watch(manuscript);
    writeText(manuscript, 40);
    refresh(*form);
    QCOMPARE(ui(*form).pagesLabel->text(), QStringLiteral("1枚 6行"));
    writeText(manuscript, 80); // 80 lines: 2枚 12行 at 42 × 34
    form->close();
    delete form;

    QFile settings(ini);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("2"));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wmaisu")),
             QStringLiteral("12"));
    QFile log(dir.filePath(QStringLiteral("log.csv")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(log.readAll()).endsWith(QStringLiteral(",原稿.txt,2枚 12行\r\n")),
             "the log's record ends in the final pages");
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite3")));
    QVERIFY(store.open(false));
    const QList<RunRecord> runs = store.runs(1);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().lines, qint64(80));
    const QList<CountSample> samples = store.daySamples(now.date(), 0);
    QVERIFY(!samples.isEmpty());
    QCOMPARE(samples.last().lines, qint64(80)); // the exit row, the hour's last count
}

void TestWritingHistory::historyFailureBoxLeavesTheCountRunning() {
    // The history cannot be opened (a folder has its name): its box says so, and the count goes
    // on while the box waits for the writer.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("history.sqlite3")));
    const QString manuscript = dir.filePath(QStringLiteral("原稿.txt"));
    CounterWindow form(dir.filePath(QStringLiteral("fmkz.ini")));
    sessionOf(form).watch(manuscript);
    writeText(manuscript, 40);
    bool tickEnded = false;
    bool endedBeforeTheBoxWasAnswered = false;
    QString boxText;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, &form, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                boxText = box->text();
                endedBeforeTheBoxWasAnswered = tickEnded;
                box->accept();
                answer.stop();
            }
        }
    });
    answer.start();
    refresh(form);
    tickEnded = true;
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("1枚 6行"));
    writeText(manuscript, 80);
    refresh(form);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 12行"));
    QTRY_VERIFY_WITH_TIMEOUT(!answer.isActive(), 5000);
    QVERIFY(boxText.contains(dir.filePath(QStringLiteral("history.sqlite3"))));
    QVERIFY(endedBeforeTheBoxWasAnswered);
}

// A CSV that cannot be written whole never takes the place of the file chosen: a file there
// before keeps every byte, a new one is not made, and the error box names the file and says why.
void TestWritingHistory::csvExportFailureKeepsTheOldFile_data() {
    QTest::addColumn<QByteArray>("older"); // null: no file there before
    QTest::addColumn<bool>("diskFills");   // else the folder does not exist
    QTest::addColumn<int>("reason");       // the system's error code the box gives
    QTest::newRow("the disk fills up, a new file") << QByteArray() << true << EFBIG;
    QTest::newRow("the disk fills up, over an older export")
        << QByteArray("date,characters\r\n2026-12-01,100\r\n") << true << EFBIG;
    QTest::newRow("a folder that does not exist") << QByteArray() << false << ENOENT;
}

void TestWritingHistory::csvExportFailureKeepsTheOldFile() {
    QFETCH(QByteArray, older);
    QFETCH(bool, diskFills);
    QFETCH(int, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        HistoryStore store(dir.filePath(QStringLiteral("history.sqlite3")));
        QVERIFY(store.open());
        QVERIFY(
            store.addCounts({{at("2026-12-16T20:00:00"), QStringLiteral("/m/a.txt"), 100, 10},
                             {at("2026-12-17T09:00:00"), QStringLiteral("/m/a.txt"), 350, 35}}));
    }
    const QDateTime now = at("2026-12-17T12:00:00");
    HistoryWindow window(dir.filePath(QStringLiteral("history.sqlite3")), 0, [now] { return now; });
    const QString csv = diskFills ? dir.filePath(QStringLiteral("日ごと.csv"))
                                  : makeSaveFail(dir.path(), QStringLiteral("日ごと.csv"),
                                                 SaveFailure::MissingFolder, older);
    if (!older.isNull())
        writeBytes(csv, older);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    BoxWatcher boxes;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFills)
            limit = std::make_unique<FileSizeLimit>(16); // the header line alone is longer
        window.exportDays(csv);
    }
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].text, errorBoxText(kCsvWriteErrorText.arg(QDir::toNativeSeparators(csv),
                                                                      qt_error_string(reason))));
    QCOMPARE(readBytes(csv), older.isNull() ? QByteArray() : older);
    QCOMPARE(QFileInfo::exists(csv), !older.isNull());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    if (!diskFills)
        return;
    // With room again the same export writes every day.
    window.exportDays(csv);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(readBytes(csv).endsWith("2026-12-17,350,250,35,1,1,42×34,\r\n"));
}

QTEST_MAIN(TestWritingHistory)
#include "tst_writinghistory.moc"
