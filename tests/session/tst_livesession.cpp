// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The live session tick by tick, with its clock set by the test: the result's figures and texts,
// what a failed or empty tick keeps, the stopwatch, the count kept for the next run, today by the
// day, and the order in which the history hears of a count.

#include "notationcases.h"
#include "session/session.h"
#include "tst_session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace fumikazo {

// The texts as a failed comparison shows them.
char* toString(const CountTexts& t) {
    return QTest::toString(
        QStringList{t.characters, t.pages, t.caption, t.previous, t.totalLines, t.today}.join(
            u'|'));
}

namespace {

const QDate kDay(2026, 12, 17);

// A session on a file in a temporary folder, its clock at whatever `now` says.
struct SessionFixture {
    QTemporaryDir dir;
    QDateTime now{kDay, QTime(10, 0, 0)};
    Session session{[this] { return now; }};
    QString file = dir.filePath(QStringLiteral("原稿.txt"));

    SessionFixture() {
        session.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        session.begin();
        session.watch(file);
    }
    void write(const QByteArray& bytes) const {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file));
    }
    // `lines` paragraphs of ten full-width characters: one manuscript line each up to 10 × 10.
    void writeLines(int lines) const {
        write(QStringLiteral("あいうえおかきくけこ\n").toUtf8().repeated(lines));
    }
};

} // namespace

void TestSession::tickFollowsTheNotation_data() {
    addNotationCaseColumns();
}

void TestSession::tickFollowsTheNotation() {
    const NotationCase c = fetchNotationCase();
    SessionFixture f;
    f.write(c.text.toUtf8());
    f.session.setFormat({c.charsPerLine, c.linesPerPage});
    f.session.setLeaveOutRuby(c.leaveOutRuby);
    // Counted first in another notation: the change of notation alone counts again.
    f.session.setNotation(c.notation == Notation::Pixiv ? Notation::Aozora : Notation::Pixiv);
    QCOMPARE(f.session.tick().read, SessionResult::Read::Counted);
    f.session.setNotation(c.notation);
    const SessionResult& result = f.session.tick();
    QCOMPARE(result.notation, c.notation);
    QCOMPARE(result.count.characters, c.characters);
    QCOMPARE(result.pages, (PageCount{c.pages, c.lines}));
}

void TestSession::tickCountsOn400Paper_data() {
    addNotationCaseColumns();
}

void TestSession::tickCountsOn400Paper() {
    // The text laid out again at 20×20 under the same notation and ruby switch, whatever the
    // format: the count at 20×20, not the format's pages converted.
    QFETCH(QString, text);
    QFETCH(int, notation);
    QFETCH(bool, ruby);
    QFETCH(int, charsPerLine);
    QFETCH(int, linesPerPage);
    SessionFixture f;
    f.write(text.toUtf8());
    f.session.setFormat({charsPerLine, linesPerPage});
    f.session.setLeaveOutRuby(ruby);
    f.session.setNotation(Notation(notation));
    QCOMPARE(f.session.tick().sheets400, std::nullopt);
    QCOMPARE(f.session.result().texts.sheets400, QString());
    f.session.setShow400(true);
    const SessionResult& result = f.session.tick();
    QString composed = text;
    composeText(composed);
    const PageCount expected =
        pagesOf(countInNotation(composed, Notation(notation), ruby, 20, 20, kDefaultKinsoku)
                    .manuscriptLines,
                20);
    QCOMPARE(result.sheets400, expected);
    QCOMPARE(result.texts.sheets400, sheets400Text(expected));
}

void TestSession::rangeCountsInItsUnitWithItsDeadline() {
    // 100 paragraphs of ten characters and one full-width space: 3 sheets at 42 × 34, 5 at
    // 20 × 20, 1,000 characters without the spaces.
    SessionFixture f;
    f.write(QStringLiteral("あいうえお　かきくけこ\n").toUtf8().repeated(100));
    f.session.setFormat({42, 34});
    f.session.setRange({5, 10, RangeUnit::Pages});
    QCOMPARE(f.session.tick().rangeText, QStringLiteral("規定まであと2枚"));
    QCOMPARE(f.session.result().sheets400, std::nullopt); // not needed, not counted
    QCOMPARE(f.session.result().charactersWithoutSpaces, std::nullopt);

    // In 400字詰め sheets the 20 × 20 count is made though its label is off.
    f.session.setRange({0, 4, RangeUnit::Sheets400});
    QCOMPARE(f.session.result().rangeText, QString()); // its count comes with the next tick
    QCOMPARE(f.session.tick().sheets400, (PageCount{5, 0}));
    QCOMPARE(f.session.result().texts.sheets400, QString());
    QCOMPARE(f.session.result().rangeText, QStringLiteral("規定を1枚超過（400字詰め）"));
    QCOMPARE(f.session.result().rangePosition->state, RangeState::Over);

    // In characters the spaces are left out.
    f.session.setRange({2000, 0, RangeUnit::Characters});
    QCOMPARE(f.session.tick().charactersWithoutSpaces, 1000);
    QCOMPARE(f.session.result().rangeText, QStringLiteral("規定まであと1,000字"));

    // The deadline counts days as the day-start says: at 03:00 with days starting at 05:00 it
    // is still the day before, so the deadline day is the second day left. A new deadline shows
    // at once.
    f.session.setDayOf([](const QDateTime& at) { return at.addSecs(-5 * 3600).date(); });
    f.now = QDateTime(kDay, QTime(3, 0));
    f.session.setDeadline(kDay);
    QCOMPARE(f.session.result().rangeText,
             QStringLiteral("規定まであと1,000字・残り2日（1日500字）"));
    f.now = QDateTime(kDay.addDays(2), QTime(5, 0));
    QCOMPARE(f.session.tick().rangeText,
             QStringLiteral("規定まであと1,000字・締切を2日過ぎました"));
    f.session.setDeadline(std::nullopt);
    QCOMPARE(f.session.result().rangeText, QStringLiteral("規定まであと1,000字"));
    f.session.setRange({});
    QCOMPARE(f.session.tick().rangeText, QString());
    QCOMPARE(f.session.result().rangePosition, std::nullopt);
}

void TestSession::sheets400FollowsTheSwitches() {
    // 21 characters ending in "。", and a ruby of 25 characters: each switch changes the 400字詰め
    // count of the unchanged file at the next tick.
    SessionFixture f;
    f.write((QStringLiteral("あ").repeated(20) + QStringLiteral("。\n｜漢《") +
             QStringLiteral("か").repeated(25) + QStringLiteral("》\n"))
                .toUtf8());
    f.session.setFormat({42, 34});
    f.session.setShow400(true);
    QCOMPARE(f.session.tick().sheets400, (PageCount{0, 2}));
    QCOMPARE(f.session.result().texts.sheets400, QStringLiteral("400字詰め 0枚 2行"));
    f.session.setKinsokuSet(QString()); // the "。" goes to a line of its own
    QCOMPARE(f.session.tick().sheets400, (PageCount{0, 3}));
    f.session.setLeaveOutRuby(false); // ｜漢《…》 is 29 characters: two lines
    QCOMPARE(f.session.tick().sheets400, (PageCount{0, 4}));
    f.session.setFormat({20, 20}); // the format's own count serves
    QCOMPARE(f.session.tick().sheets400, f.session.result().pages);
    f.session.setShow400(false);
    QCOMPARE(f.session.tick().sheets400, std::nullopt);
    QCOMPARE(f.session.result().texts.sheets400, QString());
}

void TestSession::tickShowsTheCount_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Format>("format");
    QTest::addColumn<bool>("leaveOutRuby");
    QTest::addColumn<PageCount>("previous");
    QTest::addColumn<bool>("formatChangedAfterStart");
    QTest::addColumn<CountTexts>("texts");
    const QByteArray hundred = QStringLiteral("あいうえおかきくけこ\n").toUtf8().repeated(100);
    const QString caption = QStringLiteral("原稿.txtのカウント\u300000:00:00");
    QTest::newRow("100 lines at 42 × 34, first run")
        << hundred << Format{42, 34} << true << PageCount{} << false
        << CountTexts{"全1,000字", "2枚 32行",      caption, "前回:0枚 0行",
                      "総100行",   "今日:2枚 32行", {}};
    QTest::newRow("since a previous run, with a borrow")
        << hundred << Format{42, 34} << true << PageCount{1, 33} << false
        << CountTexts{"全1,000字", "2枚 32行",      caption, "前回:1枚 33行",
                      "総100行",   "今日:0枚 33行", {}};
    QTest::newRow("five characters a line at 20 lines a page")
        << hundred << Format{5, 20} << true << PageCount{} << false
        << CountTexts{"全1,000字", "10枚 0行",      caption, "前回:0枚 0行",
                      "総200行",   "今日:10枚 0行", {}};
    QTest::newRow("format changed in this run")
        << hundred << Format{42, 34} << true << PageCount{} << true
        << CountTexts{"全1,000字", "2枚 32行", caption, "前回:0枚 0行", "総100行", "測定不可", {}};
    const QByteArray ruby = QStringLiteral("｜東京《とうきょう》へ\n").toUtf8();
    QTest::newRow("ruby left out")
        << ruby << Format{42, 34} << true << PageCount{} << false
        << CountTexts{"全3字", "0枚 1行", caption, "前回:0枚 0行", "総1行", "今日:0枚 1行", {}};
    QTest::newRow("ruby counted") << ruby << Format{42, 34} << false << PageCount{} << false
                                  << CountTexts{"全11字", "0枚 1行",      caption, "前回:0枚 0行",
                                                "総1行",  "今日:0枚 1行", {}};
}

void TestSession::tickShowsTheCount() {
    QFETCH(QByteArray, text);
    QFETCH(Format, format);
    QFETCH(bool, leaveOutRuby);
    QFETCH(PageCount, previous);
    QFETCH(bool, formatChangedAfterStart);
    QFETCH(CountTexts, texts);
    SessionFixture f;
    f.write(text);
    f.session.setFormat(format);
    f.session.setLeaveOutRuby(leaveOutRuby);
    f.session.setPrevious(previous);
    f.session.startupFinished();
    if (formatChangedAfterStart)
        f.session.setFormat(format);
    const SessionResult& result = f.session.tick();
    QCOMPARE(int(result.read), int(SessionResult::Read::Counted));
    QCOMPARE(result.texts, texts);
    QCOMPARE(result.snapshot(),
             (CountSnapshot{f.file, result.count.characters, result.count.manuscriptLines,
                            format.charsPerLine, format.linesPerPage, leaveOutRuby}));
    QCOMPARE(f.session.countToKeep(), result.pages);
}

void TestSession::tickKeepsTheLastCountWhenItCannot() {
    SessionFixture f;
    // Nothing counted yet: the previous run's count is the one to keep.
    f.session.setPrevious({3, 10});
    QCOMPARE(int(f.session.tick().read), int(SessionResult::Read::NoFile));
    QVERIFY(!f.session.result().counted);
    QCOMPARE(f.session.countToKeep(), (PageCount{3, 10}));

    f.writeLines(40);
    const CountTexts counted = f.session.tick().texts;
    QCOMPARE(counted.pages, QStringLiteral("1枚 6行"));

    // Bytes that a UTF-8 mark promises but that are no UTF-8: the count stays, the error says why.
    f.write(QByteArray("\xEF\xBB\xBF\xFF\xFE\xFD"));
    const SessionResult& failed = f.session.tick();
    QCOMPARE(int(failed.read), int(SessionResult::Read::Failed));
    QCOMPARE(failed.failure.message, kDecodeErrorMessage);
    QCOMPARE(failed.texts, counted);
    QCOMPARE(f.session.countToKeep(), (PageCount{1, 6}));

    QVERIFY(QFile::remove(f.file));
    const SessionResult& gone = f.session.tick();
    QCOMPARE(int(gone.read), int(SessionResult::Read::NoFile));
    QCOMPARE(gone.texts, counted);
    QVERIFY(gone.counted);
}

void TestSession::stopwatchRunsFromTheFirstCount() {
    SessionFixture f;
    QCOMPARE(f.session.stopwatchAt(f.now), StopwatchTexts{});
    f.session.tick(); // no file yet: no start
    QVERIFY(!f.session.stopwatchRunning());
    f.now = f.now.addSecs(30);
    f.writeLines(3);
    QCOMPARE(f.session.tick().texts.caption, QStringLiteral("原稿.txtのカウント\u300000:00:00"));
    QVERIFY(f.session.stopwatchRunning());
    QCOMPARE(f.session.stopwatchStart(), QTime(10, 0, 30));
    f.now = f.now.addSecs(3600 + 65);
    const SessionResult& later = f.session.tick();
    QCOMPARE(later.stopwatchText(), QStringLiteral("01:01:05"));
    QCOMPARE(later.texts.caption, QStringLiteral("原稿.txtのカウント\u300001:01:05"));
    QCOMPARE(f.session.stopwatchStart(), QTime(10, 0, 30)); // started once
    // Past midnight it goes on from its start.
    f.now = QDateTime(kDay.addDays(1), QTime(0, 0, 40));
    QCOMPARE(f.session.stopwatchAt(f.now).hours, QStringLiteral("14"));
}

void TestSession::todayByTheDay_data() {
    QTest::addColumn<bool>("hasBase");
    QTest::addColumn<Format>("baseFormat");
    QTest::addColumn<qint64>("baseLines");
    QTest::addColumn<QString>("today");
    QTest::newRow("no count before: none grown yet")
        << false << Format{} << qint64(0) << QStringLiteral("今日:0枚 0行");
    QTest::newRow("yesterday's 30 lines")
        << true << Format{42, 34} << qint64(30) << QStringLiteral("今日:1枚 6行");
    QTest::newRow("more yesterday than today")
        << true << Format{42, 34} << qint64(100) << QStringLiteral("今日:-1枚 4行");
    QTest::newRow("yesterday at another format")
        << true << Format{40, 34} << qint64(30) << QStringLiteral("測定不可");
}

void TestSession::todayByTheDay() {
    QFETCH(bool, hasBase);
    QFETCH(Format, baseFormat);
    QFETCH(qint64, baseLines);
    QFETCH(QString, today);
    SessionFixture f;
    f.writeLines(70);
    f.session.setPrevious({1, 0});
    f.session.startupFinished();
    QString askedFor;
    f.session.setTodayBase([&](const QDateTime& at, const QString& file) {
        askedFor = file;
        Q_UNUSED(at);
        return hasBase ? std::optional<CountSnapshot>(CountSnapshot{
                             file, 0, baseLines, baseFormat.charsPerLine, baseFormat.linesPerPage})
                       : std::nullopt;
    });
    QCOMPARE(f.session.tick().texts.today, QStringLiteral("今日:1枚 2行")); // since the last run
    QVERIFY(askedFor.isEmpty());
    f.session.setTodayByDay(true);
    QCOMPARE(f.session.tick().texts.today, today);
    QCOMPARE(askedFor, f.file);
}

void TestSession::historyHearsACountBeforeTodayIsWorkedOut() {
    // The history's base for today may be the count just made (the first of the file): it has
    // heard of it by the time the session asks.
    SessionFixture f;
    f.writeLines(12);
    QList<CountSnapshot> heard;
    f.session.setCountListener([&](const QDateTime& at, const CountSnapshot& count) {
        QCOMPARE(at, f.now);
        heard.append(count);
    });
    f.session.setTodayByDay(true);
    f.session.setTodayBase([&](const QDateTime&, const QString&) -> std::optional<CountSnapshot> {
        if (heard.isEmpty())
            return std::nullopt;
        return heard.first();
    });
    QCOMPARE(f.session.tick().texts.today, QStringLiteral("今日:0枚 0行"));
    f.writeLines(20);
    f.now = f.now.addSecs(60);
    QCOMPARE(f.session.tick().texts.today, QStringLiteral("今日:0枚 8行"));
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.last().lines, qint64(20));
    f.session.tick(); // an unchanged file is still a count
    QCOMPARE(heard.size(), 3);
}

} // namespace fumikazo
