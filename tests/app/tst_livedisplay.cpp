// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The live display: the labels following the watched file tick by tick, the format boxes, the error
// box once per failure, and the stopwatch.

#include "app/main/commandline.h"
#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/errorbox.h"
#include "app/main/windowplacement.h"
#include "app/menu/appearancecommands.h"
#include "app/menu/menudata.h"
#include "app/menu/popupmenu.h"
#include "boxwatcher.h"
#include "files.h"
#include "store/settings.h"
#include "windowtest.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

#include <functional>
#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

// Each test builds its own CounterWindow from the ini() path and drives it through refresh(),
// sessionOf() and ui(). Unless a test changes the format, hundredLines() is 100 lines of 10
// full-width characters counted at 42 characters by 34 lines.
class TestLiveDisplay : public WindowTest {
    Q_OBJECT
private slots:

    void hintShowsOverTheLabelsToo();
    void displayFollowsTheWatchedFile();
    void formatChangeMakesTodayUnmeasurable();
    void refreshFailureShowsOneBoxUntilARefreshSucceeds();
    void errorBoxLeftOpenDoesNotStopTheCount();
    void spinBoxChangeIsAChangeOfTheShownText_data();
    void spinBoxChangeIsAChangeOfTheShownText();
    void emptySpinBoxAtExitSavesAMatchingFormatAndCount();
    void wheelTurnsOnlyAFocusedSpinBox();
    void spinBoxesShowEveryValueWhole();
    void anotherBrokenFileIsAnotherFailure();
    void stopwatchStartsAtTheFirstReadAndIsNeverRestarted();
    void captionShowsTheStopwatchOfTheSameTick();
    void labelsSizeThemselvesToText();
};

void TestLiveDisplay::hintShowsOverTheLabelsToo() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The tip is checked on a count label, a stopwatch label and the bare client area, so child
    // widgets must give the same hint as the empty form.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui(form).pagesLabel, ui(form).stopwatchHoursLabel, form.clientArea()}) {
        // Hiding first clears the tip left by the previous widget, so each comparison can only
        // pass on a tip raised by this widget's own help event.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(w, &help);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("フォーム上の何もないところをダブルクリックで、"
                                    "読み込み中ファイルを起動できます。"));
    }
}

void TestLiveDisplay::displayFollowsTheWatchedFile() {
    // The ini gives the previous run as 1 page 30 lines, that is 64 lines at 34 per page; today's
    // figure is the difference from that.
    writeBytes(ini(), QByteArray("[wlog]\nwpage=1\nwmaisu=30\n"));
    writeBytes(file("原稿.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("原稿.txt"));
    refresh(form);
    // 100 one-line paragraphs at 34 lines per page: 2 pages make 68, leaving 32 lines. Today is
    // 100 − 64 = 36 lines, or 1 page 2 lines. Only this label is waited for and the rest are
    // compared at once, so every label must change in the same refresh.
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QCOMPARE(ui(form).charactersLabel->text(), QStringLiteral("全1,000字"));
    QCOMPARE(ui(form).totalLinesLabel->text(), QStringLiteral("総100行"));
    QCOMPARE(ui(form).previousRunLabel->text(), QStringLiteral("前回:1枚 30行"));
    QCOMPARE(ui(form).todayLabel->text(), QStringLiteral("今日:1枚 2行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("原稿.txtのカウント　")));
    QVERIFY(form.windowTitle().startsWith(QStringLiteral("原稿.txtのカウント　")));

    // The writer saves two more paragraphs.
    writeBytes(file("原稿.txt"), hundredLines() + QStringLiteral("一\n二\n").toUtf8());
    refresh(form);
    // 102 lines are exactly 3 × 34, so 3 pages 0 lines, and today is 102 − 64 = 38 lines, or 1
    // page 4 lines.
    QTRY_COMPARE(ui(form).totalLinesLabel->text(), QStringLiteral("総102行"));
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("3枚 0行"));
    QCOMPARE(ui(form).charactersLabel->text(), QStringLiteral("全1,002字"));
    QCOMPARE(ui(form).todayLabel->text(), QStringLiteral("今日:1枚 4行"));

    // The file disappears: the display keeps its last texts.
    QVERIFY(QFile::remove(file("原稿.txt")));
    refresh(form);
    // Compared without waiting: a refresh of a missing file leaves the labels as they were instead
    // of blanking or zeroing them.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("3枚 0行"));
}

void TestLiveDisplay::formatChangeMakesTodayUnmeasurable() {
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    // With no ini, today counts from zero, so it shows the whole 2 pages 32 lines.
    QTRY_COMPARE(ui(form).todayLabel->text(), QStringLiteral("今日:2枚 32行"));
    ui(form).linesPerPageBox->setValue(34); // the value shown: no change
    refresh(form);
    QCOMPARE(ui(form).todayLabel->text(), QStringLiteral("今日:2枚 32行"));
    ui(form).linesPerPageBox->setValue(20);
    refresh(form);
    // At 20 lines per page the 100 lines make exactly 5 pages, and today can no longer be set
    // against a start measured in another format.
    QTRY_COMPARE(ui(form).todayLabel->text(), QStringLiteral("測定不可"));
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("5枚 0行"));
    ui(form).linesPerPageBox->setValue(34); // back again: still unmeasurable
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    // The page count follows the box back to 2 pages 32 lines, but the unmeasurable state stays
    // even though the format matches the start again.
    QCOMPARE(ui(form).todayLabel->text(), QStringLiteral("測定不可"));
}

void TestLiveDisplay::refreshFailureShowsOneBoxUntilARefreshSucceeds() {
    // The same bytes are written again further down to break the file a second time.
    const QByteArray broken = QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11);
    writeBytes(file("a.txt"), broken);
    BoxWatcher boxes;
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    // Twelve failing ticks in a row must still raise just one box, because a failure repeated with
    // no success in between is not reported again.
    for (int tick = 0; tick < 12; ++tick)
        refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(
        boxes.boxes[0].text,
        QStringLiteral(
            "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."));
    // No read has succeeded yet, so the prompt stays and the stopwatch, which starts on the first
    // good read, is still off.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QVERIFY(!ui(form).stopwatchTimer->isActive());

    // A good read ends the failure, so the next broken read counts as a new failure and opens a
    // second box.
    writeBytes(file("a.txt"), hundredLines());
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    writeBytes(file("a.txt"), broken);
    refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 2);
    // Further failing ticks add no box, and the labels keep the last good count instead of going
    // back to the prompt.
    for (int tick = 0; tick < 5; ++tick)
        refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
}

void TestLiveDisplay::errorBoxLeftOpenDoesNotStopTheCount() {
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    // The file is broken only after a good read, so the box comes from refreshing a file that is
    // already being counted.
    writeBytes(file("a.txt"), QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11));

    // The error box opens; with the box still open the writer repairs the file and adds two
    // paragraphs. The display follows at once, and only then is the box closed.
    QPointer<QMessageBox> box;
    int boxes = 0;
    QString shownWhileOpen;
    bool stillOpen = false;
    QElapsedTimer sinceRepair;
    // Polls every 20 ms from the event loop. No refresh() is called here, so the form's own
    // ticking must both open the box and pick up the repaired file while the box is up.
    QTimer probe;
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
        // Until a box is found, each poll scans the top-level widgets. The first visible message
        // box is remembered, the file is repaired with two more lines and the repair timer is
        // started.
        if (!box) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<QMessageBox*>(w);
                if (found && found->isVisible()) {
                    box = found;
                    ++boxes;
                    writeBytes(file("a.txt"), hundredLines() + QStringLiteral("一\n二\n").toUtf8());
                    sinceRepair.start();
                }
            }
            return;
        }
        // Stops once the label shows the repaired count, or after 3 s, so a display that never
        // follows produces a wrong value to compare instead of a hang. The label and the box's
        // visibility are taken before the box is accepted.
        if (ui(form).totalLinesLabel->text() == QStringLiteral("総102行") ||
            sinceRepair.elapsed() > 3000) {
            shownWhileOpen = ui(form).totalLinesLabel->text();
            stillOpen = box->isVisible();
            box->accept();
            probe.stop();
        }
    });
    probe.start();
    // Waits up to 15 s for the probe to stop itself.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.isActive(), 15000);
    QCOMPARE(boxes, 1);
    QVERIFY(stillOpen);
    QCOMPARE(shownWhileOpen, QStringLiteral("総102行"));
    // 102 lines at 34 per page come to exactly 3 pages 0 lines.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("3枚 0行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("a.txtのカウント　")));
}

// Each row gives the spin box's object name, whether Ctrl+A selects its text first, what is typed,
// the key pressed afterwards (0 for none), the expected page and total-line labels, and whether
// the format counts as changed. The rows show SpinEdit1 setting characters per line and SpinEdit2
// lines per page.
void TestLiveDisplay::spinBoxChangeIsAChangeOfTheShownText_data() {
    QTest::addColumn<QString>("spin");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("nsokutei");
    // 100 text lines of 10 full-width characters, 42 x 34 to start with.
    QTest::newRow("Return in 縦 without a change")
        << "SpinEdit1" << false << "" << int(Qt::Key_Return) << "2枚 32行"
        << "総100行" << 0;
    // Enter, like Return, on an unchanged value is no format change, so today stays measurable.
    QTest::newRow("Return in 横 without a change")
        << "SpinEdit2" << false << "" << int(Qt::Key_Enter) << "2枚 32行"
        << "総100行" << 0;
    // An empty lines-per-page box counts as 1, so each of the 100 lines is a page of its own.
    QTest::newRow("横 cleared: 1 line per page")
        << "SpinEdit2" << true << "" << int(Qt::Key_Backspace) << "100枚 0行"
        << "総100行" << 1;
    // An empty characters-per-line box counts as 1: the 1000 characters make 1000 lines, and 1000
    // = 29 × 34 + 14.
    QTest::newRow("縦 cleared: 1 character per line")
        << "SpinEdit1" << true << "" << int(Qt::Key_Backspace) << "29枚 14行"
        << "総1000行" << 1;
    // No key follows the typed 0, so the refresh alone must pick up the edited text, which is then
    // read as 1 like an empty box.
    QTest::newRow("0 typed in 縦: counted as 1") << "SpinEdit1" << true << "0" << 0 << "29枚 14行"
                                                 << "総1000行" << 1;
    QTest::newRow("0 typed in 横: counted as 1") << "SpinEdit2" << true << "0" << 0 << "100枚 0行"
                                                 << "総100行" << 1;
    // Up raises 42 to 43 characters per line. The 10-character lines still fit, so the counts stay
    // the same, yet the format has changed.
    QTest::newRow("arrow key in 縦") << "SpinEdit1" << false << "" << int(Qt::Key_Up) << "2枚 32行"
                                     << "総100行" << 1;
    // 100 lines at 20 per page make exactly 5 pages.
    QTest::newRow("20 typed in 横")
        << "SpinEdit2" << true << "20" << int(Qt::Key_Return) << "5枚 0行"
        << "総100行" << 1;
}

void TestLiveDisplay::spinBoxChangeIsAChangeOfTheShownText() {
    QFETCH(QString, spin);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, pages);
    QFETCH(QString, lines);
    QFETCH(int, nsokutei);
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    auto* box = form.findChild<QSpinBox*>(spin);
    QVERIFY(box);
    box->setFocus();
    if (selectAll)
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (!typed.isEmpty())
        QTest::keyClicks(box, typed);
    // A key of 0 in a row means no key press.
    if (key)
        QTest::keyClick(box, Qt::Key(key));
    refresh(form);
    QTRY_COMPARE(ui(form).totalLinesLabel->text(), lines);
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), pages);
    // The session's format-changed flag, as 0 or 1, must match the row. When it is set, today
    // shows 測定不可 instead of the unchanged 2 pages 32 lines.
    QCOMPARE(int(sessionOf(form).formatChanged()), nsokutei);
    QCOMPARE(ui(form).todayLabel->text(),
             nsokutei ? QStringLiteral("測定不可") : QStringLiteral("今日:2枚 32行"));
}

void TestLiveDisplay::emptySpinBoxAtExitSavesAMatchingFormatAndCount() {
    writeBytes(file("a.txt"), hundredLines());
    auto form = std::make_unique<CounterWindow>(ini());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    sessionOf(*form).watch(file("a.txt"));
    refresh(*form);
    QTRY_COMPARE(ui(*form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    // Keyboard input reaches the box only in an active window, so the window is activated before
    // the box takes focus.
    form->activateWindow();
    ui(*form).linesPerPageBox->setFocus();
    QTest::keyClick(ui(*form).linesPerPageBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ui(*form).linesPerPageBox, Qt::Key_Backspace);
    // The emptied box counts as 1 line per page, which gives 100 pages 0 lines.
    refresh(*form);
    QTRY_COMPARE(ui(*form).pagesLabel->text(), QStringLiteral("100枚 0行"));
    // The saved files are read only after the window is closed and destroyed, so whatever its
    // shutdown writes is already in them.
    form->close();
    form.reset();
    const QByteArray saved = readBytes(ini());
    // The empty box is saved as 1, the value used for counting, and the last count is saved as 100
    // pages 0 lines both in the ini and in the log line for a.txt.
    QCOMPARE(iniValue(saved, QStringLiteral("rule"), QStringLiteral("yoko")), QStringLiteral("1"));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")),
             QStringLiteral("100"));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wmaisu")),
             QStringLiteral("0"));
    QVERIFY(readBytes(file("log.csv")).endsWith(QStringLiteral(",a.txt,100枚 0行\r\n").toUtf8()));
    // The next start measures against that count in that format.
    CounterWindow again(ini());
    refresh(again);
    // With no watched file, today reads 0 pages 0 lines and the previous run shows the saved
    // count.
    QTRY_COMPARE(ui(again).todayLabel->text(), QStringLiteral("今日:0枚 0行"));
    QCOMPARE(ui(again).previousRunLabel->text(), QStringLiteral("前回:100枚 0行"));
}

void TestLiveDisplay::wheelTurnsOnlyAFocusedSpinBox() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Sends a single 120-unit upward wheel step to a point inside the lines-per-page box.
    const auto turn = [&form] {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, ui(form).linesPerPageBox->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ui(form).linesPerPageBox, &wheel);
    };
    // With focus elsewhere, the wheel must neither change the value nor take focus.
    form.clientArea()->setFocus();
    QVERIFY(!ui(form).linesPerPageBox->hasFocus());
    turn();
    QCOMPARE(ui(form).linesPerPageBox->value(), 34);
    QCOMPARE(int(sessionOf(form).formatChanged()), 0);
    QVERIFY(!ui(form).linesPerPageBox->hasFocus());

    form.activateWindow();
    // Focus only moves inside an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ui(form).linesPerPageBox->setFocus();
    QTRY_VERIFY(ui(form).linesPerPageBox->hasFocus());
    turn();
    // Once the box is focused, the same step moves 34 to 35 and marks the format changed.
    QCOMPARE(ui(form).linesPerPageBox->value(), 35);
    QCOMPARE(int(sessionOf(form).formatChanged()), 1);
}

void TestLiveDisplay::spinBoxesShowEveryValueWhole() {
    writeBytes(ini(), QByteArray("[compTLWH]\nl1fontsize=30\n"));
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QSpinBox* box : {ui(form).charsPerLineBox, ui(form).linesPerPageBox}) {
        auto* edit = box->findChild<QLineEdit*>();
        // The values run from one to four digits, and each must fit whole in the embedded line
        // edit.
        for (int value : {1, 77, 400, 888, 1000}) {
            box->setValue(value);
            const int needed =
                edit->fontMetrics().horizontalAdvance(edit->text()) + 4; // the edit's margins
            QVERIFY2(edit->width() >= needed, qPrintable(QStringLiteral("%1 in %2: %3 < %4")
                                                             .arg(value)
                                                             .arg(box->objectName())
                                                             .arg(edit->width())
                                                             .arg(needed)));
        }
        // The boxes stay as tall as designed.
        QCOMPARE(box->height(), 22);
    }
}

void TestLiveDisplay::anotherBrokenFileIsAnotherFailure() {
    const QByteArray broken = QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11);
    writeBytes(file("a.txt"), broken);
    writeBytes(file("b.txt"), broken);
    BoxWatcher boxes;
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    boxes.scan();
    // The first failure on a.txt opens one box, and three more failing ticks add none.
    QCOMPARE(boxes.boxes.size(), 1);
    for (int tick = 0; tick < 3; ++tick)
        refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 1);
    // The writer drops another file that fails the same way: that is news.
    form.takeDroppedFiles({QUrl::fromLocalFile(file("b.txt"))});
    refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 2);
    for (int tick = 0; tick < 3; ++tick)
        refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 2);
    // And back to the first one.
    form.takeDroppedFiles({QUrl::fromLocalFile(file("a.txt"))});
    refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 3);
}

void TestLiveDisplay::stopwatchStartsAtTheFirstReadAndIsNeverRestarted() {
    writeBytes(file("a.txt"), hundredLines());
    writeBytes(file("b.txt"), QByteArray("一\n"));
    // The clock outlives the window: its shutdown still reads the time.
    QTime now(10, 0, 0);
    CounterWindow form(ini());
    // The lambda reads now by reference, so each assignment to now moves the time the window sees.
    // now is declared before the form, so it lives as long as the form does.
    CounterWindowTestAccess::setClock(form, [&now] { return now; });
    // Refreshes with no watched file read nothing, so the stopwatch stays off at 00.
    for (int tick = 0; tick < 3; ++tick)
        refresh(form);
    QVERIFY(!ui(form).stopwatchTimer->isActive());
    QCOMPARE(ui(form).stopwatchSecondsLabel->text(), QStringLiteral("00"));
    sessionOf(form).watch(file("a.txt"));
    // The first successful read starts the timer and records the clock's time as the start.
    refresh(form);
    QVERIFY(ui(form).stopwatchTimer->isActive());
    QCOMPARE(sessionOf(form).stopwatchStart(), QTime(10, 0, 0));
    // 1.2 s after the start the seconds label shows 01, since the fraction is dropped.
    now = QTime(10, 0, 1, 200);
    CounterWindowTestAccess::tickStopwatch(form);
    QCOMPARE(ui(form).stopwatchSecondsLabel->text(), QStringLiteral("01"));
    QCOMPARE(ui(form).stopwatchHoursLabel->text(), QStringLiteral("00"));
    QCOMPARE(ui(form).stopwatchMinutesLabel->text(), QStringLiteral("00"));
    // The caption copies the labels.
    refresh(form);
    QCOMPARE(form.caption(), QStringLiteral("a.txtのカウント　00:00:01"));
    // Another file read later does not restart it.
    now = QTime(11, 2, 3);
    sessionOf(form).watch(file("b.txt"));
    refresh(form);
    // One line of one character is 0 pages 1 line.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("0枚 1行"));
    QCOMPARE(sessionOf(form).stopwatchStart(), QTime(10, 0, 0));
    CounterWindowTestAccess::tickStopwatch(form);
    const WindowControls c = ui(form);
    QCOMPARE(c.stopwatchHoursLabel->text() + u':' + c.stopwatchMinutesLabel->text() + u':' +
                 c.stopwatchSecondsLabel->text(),
             QStringLiteral("01:02:03"));
}

void TestLiveDisplay::captionShowsTheStopwatchOfTheSameTick() {
    writeBytes(file("a.txt"), QByteArray("一\n"));
    QTime now(10, 0, 0);
    CounterWindow form(ini());
    CounterWindowTestAccess::setClock(form, [&now] { return now; });
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QVERIFY(ui(form).stopwatchTimer->isActive());
    // A refresh whose second has moved on shows the new second in the stopwatch and the caption
    // alike, without waiting for the stopwatch's own tick.
    for (const auto& [time, shown] :
         {std::pair{QTime(10, 0, 5, 300), "00:00:05"},
          std::pair{QTime(10, 59, 59, 900), "00:59:59"}, std::pair{QTime(12, 0, 0), "02:00:00"}}) {
        // Against the 10:00:00 start, 10:00:05.300 shows 00:00:05 and 10:59:59.900 shows 00:59:59,
        // the fraction dropped, while 12:00:00 shows 02:00:00. Labels and caption must agree, so
        // both are taken from the same reading of the clock.
        now = time;
        refresh(form);
        const WindowControls c = ui(form);
        QCOMPARE(c.stopwatchHoursLabel->text() + u':' + c.stopwatchMinutesLabel->text() + u':' +
                     c.stopwatchSecondsLabel->text(),
                 QLatin1String(shown));
        QCOMPARE(form.caption(), QStringLiteral("a.txtのカウント　") + QLatin1String(shown));
    }
}

void TestLiveDisplay::labelsSizeThemselvesToText() {
    CounterWindow form(ini());
    // The width before any text is the baseline for the growth check.
    const int emptyWidth = ui(form).previousRunLabel->width();
    // showText resizes the label to its size hint for the new text.
    ui(form).previousRunLabel->showText(QStringLiteral("前回:123枚 10行"));
    const QSize sized = ui(form).previousRunLabel->size();
    QVERIFY(sized.width() > emptyWidth + 40);
    QCOMPARE(sized, ui(form).previousRunLabel->sizeHint());
    // The same text again does nothing, not even a resize.
    ui(form).previousRunLabel->resize(5, 5);
    ui(form).previousRunLabel->showText(QStringLiteral("前回:123枚 10行"));
    QCOMPARE(ui(form).previousRunLabel->size(), QSize(5, 5));
    // A font change sizes it again.
    QFont bigger = ui(form).previousRunLabel->font();
    bigger.setPointSize(20);
    ui(form).previousRunLabel->setFont(bigger);
    QVERIFY(ui(form).previousRunLabel->width() > sized.width());
    QVERIFY(ui(form).previousRunLabel->height() > sized.height());
}

// QTEST_MAIN creates the widget application the window tests need and runs each private slot in
// declaration order.
QTEST_MAIN(TestLiveDisplay)
#include "tst_livedisplay.moc"
