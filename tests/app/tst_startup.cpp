// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The window as it starts and ends: the first start and a start from a settings file, a failure at
// start-up shown once, and the shutdown writing fmkz.ini and log.csv.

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
#include <QFileInfo>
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
#include <cerrno>
#include <functional>
#include <memory>

#include <functional>
#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

// Each private slot is run by QtTest as its own test case, in declaration order. Most cases build
// a CounterWindow on a settings path, let it load, and check what it shows; the shutdown cases
// also check what is written when the window goes away.
class TestStartup : public WindowTest {
    Q_OBJECT
private slots:

    void firstStartShowsTheWindowAsCreatedWithDefaults();
    void startAppliesTheStoredSettings();
    void badColourCostsOnlyItsKeyWithOneErrorBox();
    void storedFileIsReadAtStartButShownOnlyByTheFirstTick();
    void unreadableStoredFileIsShownOnceAndTheLoadGoesOn();
    void shutdownWritesSettingsAndOneLogRecord();
    void shutdownWithoutAReadCreatesAnEmptyLog();
    void spinBoxLeftEmptyIsSavedAsOne();
    void shutdownWithLoggingOffLeavesNoLog();
    void failedSaveShowsTheErrorAndStillLogsTheRun();
    void installedProgramKeepsSettingsAndLogInTheUserFolders();
    void windowIconIsTheProgramsIcon();
    void windowNeverClosedSavesWithoutABox();
    void stayOnTopAndTranslucencySurviveARestart();
};

void TestStartup::firstStartShowsTheWindowAsCreatedWithDefaults() {
    // BoxWatcher records every message box the window raises, so a count of zero proves the first
    // start reports nothing.
    BoxWatcher boxes;
    CounterWindow form(ini());
    QCOMPARE(boxes.boxes.size(), 0);
    // With no settings file, the frame geometry at the origin is the created default, and it must
    // come through the load unchanged.
    QCOMPARE(form.frameGeometry(), QRect(0, 0, 363, 113));
    QCOMPARE(form.caption(), QStringLiteral("ふみかぞえ。"));
    QCOMPARE(form.windowTitle(), QStringLiteral("ふみかぞえ。"));
    QCOMPARE(form.borderStyle(), CounterWindow::BorderStyle::SizeToolWin);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QCOMPARE(ui(form).pagesLabel->font().family(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(ui(form).pagesLabel->font().pointSize(), 20);
    QCOMPARE(ui(form).pagesLabel->pos(), QPoint(8, 25));
    QCOMPARE(ui(form).previousRunLabel->pos(), QPoint(176, 3));
    QCOMPARE(ui(form).charactersLabel->pos(), QPoint(280, 29));
    QCOMPARE(ui(form).linesPerPageBox->pos(), QPoint(109, 0));
    // All three stopwatch fields start as two zeros; the colon labels between them are checked
    // separately just below.
    for (DisplayLabel* l : {ui(form).stopwatchHoursLabel, ui(form).stopwatchMinutesLabel,
                            ui(form).stopwatchSecondsLabel})
        QCOMPARE(l->text(), QStringLiteral("00"));
    QCOMPARE(ui(form).firstColonLabel->text(), QStringLiteral(":"));
    QCOMPARE(ui(form).secondColonLabel->text(), QStringLiteral(":"));
    // The count labels stay empty until a file has been read and a refresh tick has run.
    for (DisplayLabel* l : {ui(form).previousRunLabel, ui(form).todayLabel,
                            ui(form).charactersLabel, ui(form).totalLinesLabel})
        QVERIFY(l->text().isEmpty());
    QCOMPARE(ui(form).charsPerLineBox->value(), 42);
    QCOMPARE(ui(form).linesPerPageBox->value(), 34);
    // formColour keeps the colour as a little-endian integer, with red in the low byte: 0x00D7FBEB
    // gives red EB, green FB, blue D7, which is the palette colour on the next line.
    QCOMPARE(form.formColour(), 0x00D7FBEBu);
    QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(0xEB, 0xFB, 0xD7));
    QVERIFY(ui(form).stayOnTopItem->isChecked());
    QVERIFY(form.staysOnTop());
    QVERIFY(ui(form).leaveOutRubyItem->isChecked());
    QVERIFY(ui(form).writeLogItem->isChecked());
    QVERIFY(!ui(form).translucentItem->isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    QCOMPARE(sessionOf(form).kinsokuSet(), QStringLiteral("、」。"));
    // formatChanged starts at zero, so a start without a file records no format change.
    QCOMPARE(int(sessionOf(form).formatChanged()), 0);
    // The refresh timer runs from the start, but the stopwatch only starts once a file is counted.
    QVERIFY(ui(form).refreshTimer->isActive());
    QVERIFY(!ui(form).stopwatchTimer->isActive());
    QVERIFY(form.acceptDrops());
    // Nothing is written before exit.
    QVERIFY(!QFile::exists(ini()));
}

void TestStartup::startAppliesTheStoredSettings() {
    // Values cover the forms the loader must accept: a hex number (0x20), a quoted string with
    // spaces kept inside the quotes, a colour name, and 0/1 flags.
    writeBytes(ini(), QStringLiteral("[rule]\ntate=40\nyoko=0x20\n"
                                     "[kinsoku]\nkmoji=\" 、。 \"\n"
                                     "[wcolor]\nfmcolor=\"clred\"\n"
                                     "[fmTLWH]\ntop=50\nleft=60\nwidth=400\nheight=200\n"
                                     "alphablend=1\n"
                                     "[compTLWH]\nl1top=40\nl1left=20\nl1fonttype=\"游明朝\"\n"
                                     "l1fontsize=12\nsp1left=30\nl8left=330\n"
                                     "[wlog]\nwpage=3\nwmaisu=10\n"
                                     "[fmontop]\nonoff=0\n[alllog]\nchk=0\n[ruby]\nonoff=0\n")
                          .toUtf8());
    BoxWatcher boxes;
    CounterWindow form(ini());
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(ui(form).charsPerLineBox->value(), 40);
    // yoko=0x20 is read as hex: 0x20 = 32 lines per page.
    QCOMPARE(ui(form).linesPerPageBox->value(), 32);
    // The format changes made by the load do not count as a change of this run.
    QCOMPARE(int(sessionOf(form).formatChanged()), 0);
    // The quotes are removed but the inner spaces stay, so the set begins and ends with a space.
    QCOMPARE(sessionOf(form).kinsokuSet(), QStringLiteral(" 、。 "));
    // The colour name "clred" maps to 0x000000FF, red in the low byte, which is pure red in the
    // palette.
    QCOMPARE(form.formColour(), 0x000000FFu);
    QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(Qt::red));
    // top and left are stored in that order but land as y and x: left=60, top=50 gives QRect(60,
    // 50, 400, 200).
    QCOMPARE(form.frameGeometry(), QRect(60, 50, 400, 200));
    QCOMPARE(ui(form).pagesLabel->pos(), QPoint(20, 40));
    QCOMPARE(ui(form).pagesLabel->font().family(), QStringLiteral("游明朝"));
    QCOMPARE(ui(form).pagesLabel->font().pointSize(), 12);
    QCOMPARE(ui(form).charsPerLineBox->pos(), QPoint(30, 0));
    // l8left=330 places the stopwatch seconds label, and it keeps its own y of 3.
    QCOMPARE(ui(form).stopwatchSecondsLabel->pos(), QPoint(330, 3));
    // The [wlog] values become the previous run's count, wpage as pages and wmaisu as lines.
    QCOMPARE(sessionOf(form).previous().pages, 3);
    QCOMPARE(sessionOf(form).previous().lines, 10);
    QVERIFY(!ui(form).stayOnTopItem->isChecked());
    QVERIFY(!form.staysOnTop());
    QVERIFY(!ui(form).writeLogItem->isChecked());
    QVERIFY(!ui(form).leaveOutRubyItem->isChecked());
    QVERIFY(ui(form).translucentItem->isChecked());
    // alphablend=1 turns translucency on, and the opacity becomes 110 out of 255.
    QCOMPARE(form.windowOpacity(), 110 / 255.0);
}

void TestStartup::badColourCostsOnlyItsKeyWithOneErrorBox() {
    // fmcolor=red is unquoted, so it is parsed as an integer and fails. The keys before and after
    // it must still apply.
    writeBytes(ini(), QByteArray("[rule]\ntate=40\n[wcolor]\nfmcolor=red\n"
                                 "[fmTLWH]\ntop=50\n[fmontop]\nonoff=0\n"));
    BoxWatcher boxes;
    CounterWindow form(ini());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    // The message names the bad value, the section and the key, and the settings file as a native
    // absolute path.
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("'red' は整数ではありません（%1 の [wcolor] fmcolor）.")
                 .arg(QDir::toNativeSeparators(QFileInfo(ini()).absoluteFilePath())));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // The bad key keeps its value of creation; every other key is applied, the last step too.
    QCOMPARE(ui(form).charsPerLineBox->value(), 40);
    // The failed key leaves the colour the window had before the load, kButtonFaceColour, not the
    // first-start colour seen in the first test.
    QCOMPARE(form.formColour(), kButtonFaceColour);
    // Only top was given, so left stays 0: the top-left is (0, 50).
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(0, 50));
    // Keys missing from the file leave the created defaults, here the label font.
    QCOMPARE(ui(form).pagesLabel->font().family(), QStringLiteral("ＭＳ 明朝"));
    QVERIFY(!ui(form).stayOnTopItem->isChecked());
    QVERIFY(!form.staysOnTop());
    QCOMPARE(int(sessionOf(form).formatChanged()), 0);
    // The window still works: a watched file is counted.
    writeBytes(file("a.txt"), hundredLines());
    // Watching a file directly, then forcing a refresh, shows that the counting path still works
    // after the load error.
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).totalLinesLabel->text(), QStringLiteral("総100行"));
}

void TestStartup::storedFileIsReadAtStartButShownOnlyByTheFirstTick() {
    writeBytes(file("原稿.txt"), hundredLines());
    // The stored path is quoted in the file, the same way the shutdown writes it.
    writeBytes(ini(), ("[YFileName]\nFileName1=\"" + file("原稿.txt") + "\"\n").toUtf8());
    CounterWindow form(ini());
    QCOMPARE(sessionOf(form).watchedFile(), file("原稿.txt"));
    // The file is read during construction: its 100 lines are already known.
    QCOMPARE(sessionOf(form).textLines(), 100);
    // The labels and caption keep their start-up text until the first refresh tick shows the
    // count.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QCOMPARE(form.caption(), QStringLiteral("ふみかぞえ。"));
    QVERIFY(!ui(form).stopwatchTimer->isActive());
    refresh(form);
    // 100 lines at 34 lines per page: 2 full pages use 68 lines, and 32 lines are left, so the
    // label shows 2 pages and 32 lines.
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QVERIFY(ui(form).stopwatchTimer->isActive());
}

void TestStartup::unreadableStoredFileIsShownOnceAndTheLoadGoesOn() {
    // A watched file larger than the program reads (64 MiB): sparse, so it costs no disk.
    QFile big(file("huge.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 65 MiB is one MiB over the 64 MiB read limit, so reading the file at start fails.
    QVERIFY(big.resize(qint64(65) * 1024 * 1024));
    big.close();
    writeBytes(ini(), ("[YFileName]\nFileName1=\"" + file("huge.txt") +
                       "\"\n[rule]\ntate=40\n[fmontop]\nonoff=0\n")
                          .toUtf8());
    BoxWatcher boxes;
    CounterWindow form(ini());
    QCOMPARE(boxes.boxes.size(), 1);
    // Only the start of the message is fixed; the text after it varies, so the whole message is
    // printed if the check fails.
    QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("ファイル ") + file("huge.txt") +
                                            QStringLiteral(" は開けません。 ")),
             qPrintable(boxes.boxes[0].text));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // It stays the watched file, and every setting is loaded.
    QCOMPARE(sessionOf(form).watchedFile(), file("huge.txt"));
    QCOMPARE(ui(form).charsPerLineBox->value(), 40);
    QVERIFY(!form.staysOnTop());
    QCOMPARE(form.frameGeometry().size(), QSize(363, 113));
    // The refreshes meet the same failure: no further box.
    for (int tick = 0; tick < 6; ++tick)
        refresh(form);
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
}

void TestStartup::shutdownWritesSettingsAndOneLogRecord() {
    writeBytes(file("第1章.txt"), hundredLines());
    // The window is held by a unique_ptr so that reset() destroys it at a chosen point, which runs
    // the shutdown save before the files are read.
    auto form = std::make_unique<CounterWindow>(ini());
    sessionOf(*form).watch(file("第1章.txt"));
    refresh(*form);
    QTRY_COMPARE(ui(*form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    // Changing the characters per line after counting changes the saved tate value but not the
    // count, as the later wmaisu check shows.
    ui(*form).charsPerLineBox->setValue(40);
    form->move(12, 34);
    // reset() ends the window here, so the settings and the log are written before the checks
    // below read them.
    form.reset();

    const QByteArray saved = readBytes(ini());
    // Counting every '=' in the file pins how many keys are written: adding or dropping a key
    // changes the count.
    QCOMPARE(saved.count('='), 78);
    QCOMPARE(iniValue(saved, QStringLiteral("YFileName"), QStringLiteral("FileName1")),
             '"' + file("第1章.txt") + '"');
    QCOMPARE(iniValue(saved, QStringLiteral("rule"), QStringLiteral("tate")), QStringLiteral("40"));
    // move(12, 34) is saved as left=12 and top=34, the same swap the loader undoes.
    QCOMPARE(iniValue(saved, QStringLiteral("fmTLWH"), QStringLiteral("left")),
             QStringLiteral("12"));
    QCOMPARE(iniValue(saved, QStringLiteral("fmTLWH"), QStringLiteral("top")),
             QStringLiteral("34"));
    QCOMPARE(iniValue(saved, QStringLiteral("fmTLWH"), QStringLiteral("width")),
             QStringLiteral("363"));
    QCOMPARE(iniValue(saved, QStringLiteral("wcolor"), QStringLiteral("fmcolor")),
             QStringLiteral("\"$00D7FBEB\""));
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l1fonttype")),
             QStringLiteral("\"ＭＳ 明朝\""));
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l1fontsize")),
             QStringLiteral("20"));
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l1fontcolor")),
             QStringLiteral("\"clBlack\""));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("2"));
    // The count at exit was taken at 40 characters per line; it is still 100 manuscript lines.
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wmaisu")),
             QStringLiteral("32"));
    QCOMPARE(iniValue(saved, QStringLiteral("fmontop"), QStringLiteral("onoff")),
             QStringLiteral("1"));

    const QString log = QString::fromUtf8(readBytes(file("log.csv")));
    // One record, ending in CRLF. It names the file without its folder, followed by the count
    // label's text.
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY(log.endsWith(QStringLiteral(",第1章.txt,2枚 32行\r\n")));
    // trimmed() drops the final CRLF before the split, so exactly 5 fields are left; the third is
    // a clock time, hh:mm:ss.
    const QStringList fields = log.trimmed().split(u',');
    QCOMPARE(fields.size(), 5);
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(fields[2]).hasMatch());

    // The next start shows the saved count as the previous one.
    CounterWindow again(ini());
    QCOMPARE(sessionOf(again).previous().pages, 2);
    QCOMPARE(sessionOf(again).previous().lines, 32);
    QCOMPARE(ui(again).charsPerLineBox->value(), 40);
    refresh(again);
    // The previous-run label is filled only by a refresh tick, not by the load.
    QTRY_COMPARE(ui(again).previousRunLabel->text(), QStringLiteral("前回:2枚 32行"));
    QCOMPARE(ui(again).todayLabel->text(), QStringLiteral("今日:0枚 0行"));
}

// The window is made and destroyed at once, with no file read; the shutdown still writes the
// settings and creates a zero-byte log.
void TestStartup::shutdownWithoutAReadCreatesAnEmptyLog() {
    { CounterWindow form(ini()); }
    QVERIFY(QFile::exists(ini()));
    QVERIFY(QFile::exists(file("log.csv")));
    QCOMPARE(readBytes(file("log.csv")), QByteArray());
    const QByteArray saved = readBytes(ini());
    // With nothing counted, the saved page count is 0.
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("0"));
}

void TestStartup::spinBoxLeftEmptyIsSavedAsOne() {
    {
        CounterWindow form(ini());
        // Clearing the spin box's editor leaves the value and the text out of step. The shutdown
        // must still write a number, and for an empty box it writes 1, while the untouched box
        // keeps its default of 42.
        ui(form).linesPerPageBox->findChild<QLineEdit*>()->setText(QString());
        QCOMPARE(ui(form).linesPerPageBox->cleanText(), QString());
    }
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("rule"), QStringLiteral("yoko")),
             QStringLiteral("1"));
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("rule"), QStringLiteral("tate")),
             QStringLiteral("42"));
}

void TestStartup::shutdownWithLoggingOffLeavesNoLog() {
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
        // After the menu item N13 is chosen, the saved chk is 0 and the shutdown writes no log
        // even though a file was counted.
        choose(form, QStringLiteral("N13"));
    }
    QVERIFY(QFile::exists(ini()));
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("alllog"), QStringLiteral("chk")),
             QStringLiteral("0"));
    QVERIFY(!QFile::exists(file("log.csv")));
}

void TestStartup::failedSaveShowsTheErrorAndStillLogsTheRun() {
    writeBytes(file("a.txt"), hundredLines());
    // The folder does not exist, so writing the settings fails with ENOENT.
    const QString unwritable = file("no-such-folder/fmkz.ini");
    BoxWatcher boxes;
    {
        CounterWindow form(unwritable);
        choose(form, QStringLiteral("NHistoryOn")); // no history either: its folder is missing too
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
        // The close event runs the shutdown while the window still exists, so the error can be
        // shown in a box.
        form.close(); // the shutdown runs here, with the window whole
        QCOMPARE(boxes.boxes.size(), 1);
    }
    // The destructor does not run it again.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text,
             unwritable + QStringLiteral(" に書き込めません（%1）.").arg(qt_error_string(ENOENT)));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // The run's record is not lost with the settings.
    QVERIFY(QString::fromUtf8(readBytes(file("log.csv")))
                .endsWith(QStringLiteral(",a.txt,2枚 32行\r\n")));
}

void TestStartup::installedProgramKeepsSettingsAndLogInTheUserFolders() {
    writeBytes(file("a.txt"), hundredLines());
    // StoreLocation holds the settings path, the log path and a flag; here both paths are in
    // folders that do not exist yet.
    const StoreLocation installed{file("config/fumikazo/fmkz.ini"), file("data/fumikazo/log.csv"),
                                  true};
    {
        BoxWatcher boxes;
        CounterWindow form(installed);
        // The window keeps the location it was given, and settingsFile() is its first path.
        QCOMPARE(form.storeLocation(), installed);
        QCOMPARE(form.settingsFile(), installed.settingsFile);
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
        // Counting under this location raises no box before exit.
        QCOMPARE(boxes.boxes.size(), 0);
    }
    // Both folders were made at exit; nothing lands in the current directory.
    QCOMPARE(iniValue(readBytes(installed.settingsFile), QStringLiteral("wlog"),
                      QStringLiteral("wpage")),
             QStringLiteral("2"));
    QVERIFY(readBytes(installed.logFile).endsWith(",a.txt,2枚 32行\r\n"));
    // Neither file may be in the default place used by the other tests.
    QVERIFY(!QFile::exists(file("log.csv")));
    QVERIFY(!QFile::exists(ini()));

    // The next start reads the settings from there.
    CounterWindow again(installed);
    // The previous-run label stays empty until the first refresh, as in the plain start.
    QCOMPARE(ui(again).previousRunLabel->text(), QString());
    refresh(again);
    QTRY_COMPARE(ui(again).previousRunLabel->text(), QStringLiteral("前回:2枚 32行"));
}

void TestStartup::windowIconIsTheProgramsIcon() {
    CounterWindow form(ini());
    const QIcon icon = form.windowIcon();
    QVERIFY(!icon.isNull());
    // A 48×48 size must be among the icon's sizes; the pixmap below is asked for at 128×128.
    QVERIFY(icon.availableSizes().contains(QSize(48, 48)));
    // Drawn, not blank: the icon's pale green square and its white sheet.
    const QImage image = icon.pixmap(QSize(128, 128)).toImage();
    // One pixel inside the pale green square is checked, and one inside the white sheet.
    QCOMPARE(image.pixelColor(12, 64), QColor(0xeb, 0xfb, 0xd7));
    QCOMPARE(image.pixelColor(26, 110), QColor(Qt::white));
}

void TestStartup::windowNeverClosedSavesWithoutABox() {
    const QString unwritable = file("no-such-folder/fmkz.ini");
    BoxWatcher boxes;
    // ignoreMessage makes the test fail if this warning is not emitted. A window destroyed without
    // closing reports the failed save as a warning, without the final period, instead of as a box.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(unwritable +
                   QStringLiteral(" に書き込めません（%1）").arg(qt_error_string(ENOENT))));
    { CounterWindow form(unwritable); }
    QCOMPARE(boxes.boxes.size(), 0);
    { CounterWindow form(ini()); }
    QVERIFY(QFile::exists(ini()));
}

void TestStartup::stayOnTopAndTranslucencySurviveARestart() {
    {
        CounterWindow form(ini());
        // The window is shown and exposed first, so the menu toggles act on a real native window
        // whose frame can be compared.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect outer = form.frameGeometry();
        // N1 turns stay-on-top off and N17 turns translucency on, as the checks below show.
        ui(form).popupMenu->item(QStringLiteral("N1"))->trigger();
        ui(form).popupMenu->item(QStringLiteral("N17"))->trigger();
        QVERIFY(!form.staysOnTop());
        QCOMPARE(form.windowOpacity(), 110 / 255.0);
        // Changing the window flags must leave the outer frame where and how large it was.
        QCOMPARE(form.frameGeometry(), outer);
    }
    // The flags saved at the first window's destruction are read back into the menu checks and the
    // window state.
    CounterWindow again(ini());
    QVERIFY(!ui(again).stayOnTopItem->isChecked());
    QVERIFY(!again.staysOnTop());
    QVERIFY(ui(again).translucentItem->isChecked());
    QCOMPARE(again.windowOpacity(), 110 / 255.0);
}

// QTEST_MAIN builds the application object and runs every private slot of TestStartup.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
