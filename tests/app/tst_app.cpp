// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The window as a writer meets it: the first start and a start from a settings file, the live
// display following the watched file, the error box once per failure, drops, the caption double
// click, the file commands, and the shutdown writing fmkz.ini and log.csv.

#include "app/appearancecommands.h"
#include "app/commandline.h"
#include "app/errorbox.h"
#include "app/form1.h"
#include "app/menudata.h"
#include "app/platformchoice.h"
#include "app/popupmenu.h"
#include "app/windowplacement.h"
#include "apptesthelpers.h"
#include "store/settings.h"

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

using namespace fumikazo;

namespace {

// 100 text lines of 10 full-width characters: 全1,000字, 総100行, 2枚 32行 at 42 x 34.
QByteArray hundredLines() {
    // Each 10-character line fits in one 42-character manuscript line. The 100 lines at 34 lines a
    // page are 2 full pages (68 lines) plus 32 lines, and the characters total 100 × 10 = 1,000.
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("あいうえおかきくけこ\n").toUtf8();
    return text;
}

// Drops `urls` on the shown window at `pos` (window coordinates) the way the window system
// delivers a drop: a drag entering the window, then the drop. Returns whether it was accepted.
bool dropOn(Form1& form, const QList<QUrl>& urls, QPoint pos = QPoint(200, 90),
            const QString& text = QString()) {
    // The mime data stays on the stack for the whole call; both events only point to it.
    QMimeData mime;
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isNull())
        mime.setText(text);
    // The events go to the QWindow rather than to a widget, so Qt routes them to the widget under
    // pos, the way a real drag arrives.
    QWindow* window = form.windowHandle();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // A refused enter means no drop would ever be delivered, so no drop is sent and the call
    // reports false.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace

// Every private slot is one test. init and cleanup give each test a fresh temporary folder as its
// current directory, so each Form1 starts without fmkz.ini and any log.csv lands there and is
// deleted with it.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartShowsTheWindowAsCreatedWithDefaults();
    void startAppliesTheStoredSettings();
    void badColourStopsStartUpWithOneErrorBox();
    void storedFileIsReadAtStartButShownOnlyByTheFirstTick();
    void unreadableStoredFileStopsStartUpAndIsShownOnce();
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
    void storedGeometryComesUpUsable_data();
    void storedGeometryComesUpUsable();
    void frameCannotBeDraggedSmallerThanUsable();
    void dropsAreTakenAsCopyOrLink_data();
    void dropsAreTakenAsCopyOrLink();
    void fileNameWithALineBreakIsRefused();
    void dropOfOneFileWatchesIt();
    void dropOfTwoFilesForgetsTheWatchedFile();
    void dropOfAFolderTakesItAsAName();
    void dropOfSomethingElseIsRefused();
    void dropOfANonUtf8NameTells();
    void stopwatchStartsAtTheFirstReadAndIsNeverRestarted();
    void captionDoubleClickSwitchesTheBorder_data();
    void captionDoubleClickSwitchesTheBorder();
    void captionStyleSwitchRule_data();
    void captionStyleSwitchRule();
    void placementOnTheScreens_data();
    void placementOnTheScreens();
    void captionDoubleClickByMouseSwitchesBackAndForth();
    void doubleClickOnTheBackgroundOpensTheFileOrTells();
    void forgetCommandTellsClosesAndSavesAnEmptyName();
    void stayOnTopAndTranslucencyToggle();
    void labelsSizeThemselvesToText();
    void shutdownWritesSettingsAndOneLogRecord();
    void shutdownWithoutAReadCreatesAnEmptyLog();
    void spinBoxLeftEmptyIsSavedAsOne();
    void shutdownWithLoggingOffLeavesNoLog();
    void failedSaveShowsTheErrorAndSkipsTheLog();
    void installedProgramKeepsSettingsAndLogInTheUserFolders();
    void windowIconIsTheProgramsIcon();
    void commandLine_data();
    void commandLine();
    void menuTreeAsDesigned_data();
    void menuTreeAsDesigned();
    void menuOpensAtThePointerOverTheClientArea();
    void formatPresets_data();
    void formatPresets();
    void ruleLookUpsOpenTheFirstHitSearch_data();
    void ruleLookUpsOpenTheFirstHitSearch();
    void homePageIsOpenedByN33();
    void kinsokuEditor_data();
    void kinsokuEditor();
    void newKinsokuSetCountsWhileTheMessageIsOpen();
    void togglesInvertTheirOwnMark();
    void informationalMessages_data();
    void informationalMessages();
    void colourDialogKeepsItsOwnColour();
    void fontDialogIsSharedByTheFiveCommands();
    void stayOnTopAndTranslucencySurviveARestart();
    void windowNeverClosedSavesWithoutABox();
    void errorBoxText_data();
    void errorBoxText();
    void x11ChosenWhenBothAreAvailable_data();
    void x11ChosenWhenBothAreAvailable();

private:
    // The settings file handed to Form1, inside dir_, so each test starts without one unless it
    // writes it first.
    [[nodiscard]] QString ini() const { return dir_->filePath(QStringLiteral("fmkz.ini")); }
    [[nodiscard]] QString file(const QString& name) const { return dir_->filePath(name); }
    // Replaced in init and reset in cleanup: the folder and every file a test wrote are deleted
    // after each test.
    std::unique_ptr<QTemporaryDir> dir_;
    // The directory before init, restored in cleanup before dir_ is reset, so the process does not
    // stay in a deleted folder.
    QString oldCurrent_;
};

void TestApp::initTestCase() {
    // The asserts compare formatted counts such as 全1,000字 under this default locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Set once before any Form1 exists, so every window and box made later sees this name.
    QCoreApplication::setApplicationName(kApplicationTitle);
}

void TestApp::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    oldCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path())); // log.csv goes to the current directory
}

void TestApp::cleanup() {
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

void TestApp::firstStartShowsTheWindowAsCreatedWithDefaults() {
    // Made before Form1, so a box raised by the constructor is caught and closed rather than
    // blocking the test in its modal loop.
    BoxWatcher boxes;
    Form1 form(ini());
    QCOMPARE(boxes.boxes.size(), 0);
    // 363 x 113 at the origin is the frame of a window started without a settings file.
    QCOMPARE(form.frameGeometry(), QRect(0, 0, 363, 113));
    QCOMPARE(form.caption(), QStringLiteral("ふみかぞえ。"));
    QCOMPARE(form.windowTitle(), QStringLiteral("ふみかぞえ。"));
    QCOMPARE(form.borderStyle(), Form1::BorderStyle::SizeToolWin);
    QCOMPARE(form.Label1->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QCOMPARE(form.Label1->font().family(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(form.Label1->font().pointSize(), 20);
    QCOMPARE(form.Label1->pos(), QPoint(8, 25));
    QCOMPARE(form.Label4->pos(), QPoint(176, 3));
    QCOMPARE(form.Label11->pos(), QPoint(280, 29));
    QCOMPARE(form.SpinEdit2->pos(), QPoint(109, 0));
    // Labels 6, 7 and 8 are the stopwatch's hours, minutes and seconds, the texts the caption
    // copies; they start at 00 before any read.
    for (DisplayLabel* l : {form.Label6, form.Label7, form.Label8})
        QCOMPARE(l->text(), QStringLiteral("00"));
    QCOMPARE(form.Label9->text(), QStringLiteral(":"));
    QCOMPARE(form.Label10->text(), QStringLiteral(":"));
    for (DisplayLabel* l : {form.Label4, form.Label5, form.Label11, form.Label12})
        QVERIFY(l->text().isEmpty());
    QCOMPARE(form.SpinEdit1->value(), 42);
    QCOMPARE(form.SpinEdit2->value(), 34);
    // formColour keeps blue in the high byte and red in the low one: 0x00D7FBEB is the palette
    // colour red EB, green FB, blue D7 checked on the next line.
    QCOMPARE(form.formColour(), 0x00D7FBEBu);
    QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(0xEB, 0xFB, 0xD7));
    QVERIFY(form.N1->isChecked());
    QVERIFY(form.staysOnTop());
    QVERIFY(form.N12->isChecked());
    QVERIFY(form.N13->isChecked());
    QVERIFY(!form.N17->isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    QCOMPARE(form.state.kmoji, QStringLiteral("、」。"));
    // nsokutei counts this run's format changes; 0 means today's count can still be measured, as
    // formatChangeMakesTodayUnmeasurable shows.
    QCOMPARE(form.state.nsokutei, 0);
    // Timer1 runs from creation; Timer2 becomes active only with the first shown read, as
    // storedFileIsReadAtStartButShownOnlyByTheFirstTick checks.
    QVERIFY(form.Timer1->isActive());
    QVERIFY(!form.Timer2->isActive());
    QVERIFY(form.acceptDrops());
    // Nothing is written before exit.
    QVERIFY(!QFile::exists(ini()));
}

void TestApp::startAppliesTheStoredSettings() {
    // The values test the reader: yoko is given in hex, the quoted kmoji keeps its leading and
    // trailing spaces, and fmcolor takes a colour name.
    writeFile(ini(), QStringLiteral("[rule]\ntate=40\nyoko=0x20\n"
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
    Form1 form(ini());
    QCOMPARE(boxes.boxes.size(), 0);
    QCOMPARE(form.SpinEdit1->value(), 40);
    // yoko=0x20 is read as 32.
    QCOMPARE(form.SpinEdit2->value(), 32);
    // The format changes made by the load do not count as a change of this run.
    QCOMPARE(form.state.nsokutei, 0);
    QCOMPARE(form.state.kmoji, QStringLiteral(" 、。 "));
    // clred becomes 0x000000FF, red in the low byte, which is Qt::red on the palette below.
    QCOMPARE(form.formColour(), 0x000000FFu);
    QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(form.frameGeometry(), QRect(60, 50, 400, 200));
    QCOMPARE(form.Label1->pos(), QPoint(20, 40));
    QCOMPARE(form.Label1->font().family(), QStringLiteral("游明朝"));
    QCOMPARE(form.Label1->font().pointSize(), 12);
    QCOMPARE(form.SpinEdit1->pos(), QPoint(30, 0));
    QCOMPARE(form.Label8->pos(), QPoint(330, 3));
    QCOMPARE(form.state.wpage, 3);
    QCOMPARE(form.state.wmaisu, 10);
    QVERIFY(!form.N1->isChecked());
    QVERIFY(!form.staysOnTop());
    QVERIFY(!form.N13->isChecked());
    QVERIFY(!form.N12->isChecked());
    QVERIFY(form.N17->isChecked());
    // alphablend=1 ticks N17 and sets the opacity to 110/255, about 0.43.
    QCOMPARE(form.windowOpacity(), 110 / 255.0);
}

void TestApp::badColourStopsStartUpWithOneErrorBox() {
    // fmcolor=red is neither quoted nor a number, so loading stops at this key.
    writeFile(ini(), QByteArray("[rule]\ntate=40\n[wcolor]\nfmcolor=red\n"
                                "[fmTLWH]\ntop=50\n[fmontop]\nonoff=0\n"));
    BoxWatcher boxes;
    Form1 form(ini());
    // One box: the failed load reports once and reads no key after the colour.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("'red' は整数ではありません."));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // Keys before the colour are applied, later ones keep the values of creation.
    QCOMPARE(form.SpinEdit1->value(), 40);
    // The pale green and ＭＳ 明朝 of a first start come from the load's defaults; a load that stops
    // early leaves the values of creation, kButtonFaceColour and ＭＳ Ｐ明朝.
    QCOMPARE(form.formColour(), kButtonFaceColour);
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(form.Label1->font().family(), QStringLiteral("ＭＳ Ｐ明朝"));
    QVERIFY(form.N1->isChecked());
    QVERIFY(form.staysOnTop());
    // The last step did not run either: the load's format change still counts.
    QCOMPARE(form.state.nsokutei, 1);
    // The window still works: a watched file is counted.
    writeFile(file("a.txt"), hundredLines());
    form.state.FileName1 = file("a.txt");
    // QTRY_COMPARE spins the event loop until a refresh has counted the file, proving the timers
    // run after the failed start.
    QTRY_COMPARE(form.Label12->text(), QStringLiteral("総100行"));
}

void TestApp::storedFileIsReadAtStartButShownOnlyByTheFirstTick() {
    writeFile(file("原稿.txt"), hundredLines());
    // The path is stored quoted, the same form the shutdown writes for FileName1.
    writeFile(ini(), ("[YFileName]\nFileName1=\"" + file("原稿.txt") + "\"\n").toUtf8());
    Form1 form(ini());
    QCOMPARE(form.state.FileName1, file("原稿.txt"));
    // The constructor has already read all 100 lines into StringList1.
    QCOMPARE(form.state.StringList1.size(), 100);
    // The labels, the caption and Timer2 still show the state of creation until a timer tick shows
    // the read.
    QCOMPARE(form.Label1->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QCOMPARE(form.caption(), QStringLiteral("ふみかぞえ。"));
    QVERIFY(!form.Timer2->isActive());
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    // The first shown read also starts Timer2.
    QVERIFY(form.Timer2->isActive());
}

void TestApp::unreadableStoredFileStopsStartUpAndIsShownOnce() {
    // A watched file larger than the program reads (64 MiB): sparse, so it costs no disk.
    QFile big(file("huge.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // resize to 65 MiB puts the file one MiB over the limit without writing any data.
    QVERIFY(big.resize(qint64(65) * 1024 * 1024));
    big.close();
    writeFile(ini(), ("[YFileName]\nFileName1=\"" + file("huge.txt") +
                      "\"\n[rule]\ntate=40\n[fmontop]\nonoff=0\n")
                         .toUtf8());
    BoxWatcher boxes;
    Form1 form(ini());
    QCOMPARE(boxes.boxes.size(), 1);
    // Only the start of the text is pinned: the file name and the words after it; what follows the
    // space is not compared.
    QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("ファイル ") + file("huge.txt") +
                                            QStringLiteral(" は開けません。 ")),
             qPrintable(boxes.boxes[0].text));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // Every later setting keeps its value of creation.
    QCOMPARE(form.SpinEdit1->value(), 42);
    QVERIFY(form.staysOnTop());
    // 343 x 150 is the client size of creation plus the tool caption and two frame widths: no
    // geometry key was applied after the failure.
    QCOMPARE(form.frameGeometry().size(),
             QSize(343 + 2 * kFrameWidth, 150 + kToolCaptionHeight + 2 * kFrameWidth));
    // The refreshes meet the same failure: no further box.
    QTest::qWait(600);
    // 600 ms spans several refreshes of about 100 ms each; a box per failing refresh would show up
    // here as more than one.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(form.Label1->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
}

void TestApp::hintShowsOverTheLabelsToo() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The tooltip must show over a count label, a stopwatch label and the empty client area alike,
    // each getting its own ToolTip event.
    for (QWidget* w :
         std::initializer_list<QWidget*>{form.Label1, form.Label6, form.clientArea()}) {
        // Hiding first makes QToolTip::text() depend on this widget's event, not on the one
        // before.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(w, &help);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("フォーム上の何もないところをダブルクリックで、"
                                    "読み込み中ファイルを起動できます。"));
    }
}

void TestApp::displayFollowsTheWatchedFile() {
    // A previous count of 1 page 30 lines at 34 lines a page is 64 lines; today's count is
    // measured against it.
    writeFile(ini(), QByteArray("[wlog]\nwpage=1\nwmaisu=30\n"));
    writeFile(file("原稿.txt"), hundredLines());
    Form1 form(ini());
    form.state.FileName1 = file("原稿.txt");
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    QCOMPARE(form.Label11->text(), QStringLiteral("全1,000字"));
    QCOMPARE(form.Label12->text(), QStringLiteral("総100行"));
    QCOMPARE(form.Label4->text(), QStringLiteral("前回:1枚 30行"));
    // Today is 100 − 64 = 36 lines, 1 page and 2 lines.
    QCOMPARE(form.Label5->text(), QStringLiteral("今日:1枚 2行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("原稿.txtのカウント　")));
    QVERIFY(form.windowTitle().startsWith(QStringLiteral("原稿.txtのカウント　")));

    // The writer saves two more paragraphs.
    writeFile(file("原稿.txt"), hundredLines() + QStringLiteral("一\n二\n").toUtf8());
    // 102 lines are exactly 3 pages of 34, and today becomes 102 − 64 = 38 lines, 1 page 4 lines.
    QTRY_COMPARE(form.Label12->text(), QStringLiteral("総102行"));
    QCOMPARE(form.Label1->text(), QStringLiteral("3枚 0行"));
    QCOMPARE(form.Label11->text(), QStringLiteral("全1,002字"));
    QCOMPARE(form.Label5->text(), QStringLiteral("今日:1枚 4行"));

    // The file disappears: the display keeps its last texts.
    QVERIFY(QFile::remove(file("原稿.txt")));
    // 300 ms spans several refreshes of a file that no longer exists.
    QTest::qWait(300);
    QCOMPARE(form.Label1->text(), QStringLiteral("3枚 0行"));
}

void TestApp::formatChangeMakesTodayUnmeasurable() {
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    // With no stored previous count, today's count equals the total.
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("今日:2枚 32行"));
    form.SpinEdit2->setValue(34); // the value shown: no change
    // The wait gives a spin box change time to reach a refresh before today's text is compared
    // again.
    QTest::qWait(250);
    QCOMPARE(form.Label5->text(), QStringLiteral("今日:2枚 32行"));
    form.SpinEdit2->setValue(20);
    // At 20 lines a page the 100 lines are 5 pages exactly, and any real format change makes
    // today's count unmeasurable.
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("測定不可"));
    QCOMPARE(form.Label1->text(), QStringLiteral("5枚 0行"));
    form.SpinEdit2->setValue(34); // back again: still unmeasurable
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    // nsokutei stays non-zero for the rest of the run, so returning to 34 restores the total but
    // not today's count.
    QCOMPARE(form.Label5->text(), QStringLiteral("測定不可"));
}

void TestApp::refreshFailureShowsOneBoxUntilARefreshSucceeds() {
    // The length 11 makes the array hold every byte of the literal as raw data.
    const QByteArray broken = QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11);
    writeFile(file("a.txt"), broken);
    BoxWatcher boxes;
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTest::qWait(1200); // about twelve refreshes
    // About twelve failing refreshes, one box: the same failure repeated is not shown again.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(
        boxes.boxes[0].text,
        QStringLiteral(
            "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."));
    QCOMPARE(form.Label1->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    // A file that never read does not start Timer2.
    QVERIFY(!form.Timer2->isActive());

    writeFile(file("a.txt"), hundredLines());
    // A good read in between ends the failure, so the next broken save counts as a new one.
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    writeFile(file("a.txt"), broken);
    // The second box comes only after the success between the two failures.
    QTRY_COMPARE(boxes.boxes.size(), 2);
    QTest::qWait(500);
    QCOMPARE(boxes.boxes.size(), 2);
    // The display keeps the last good count while the file is broken.
    QCOMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
}

void TestApp::errorBoxLeftOpenDoesNotStopTheCount() {
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    writeFile(file("a.txt"), QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11));

    // The error box opens; with the box still open the writer repairs the file and adds two
    // paragraphs. The display follows at once, and only then is the box closed.
    QPointer<QMessageBox> box;
    // Filled in by the probe while the box's modal loop runs; checked after the probe stops.
    int boxes = 0;
    QString shownWhileOpen;
    bool stillOpen = false;
    QElapsedTimer sinceRepair;
    // A 20 ms timer which, like BoxWatcher, keeps firing inside the error box's own event loop.
    QTimer probe;
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
        // First phase: find the open box, then repair the file and start the clock.
        if (!box) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<QMessageBox*>(w);
                if (found && found->isVisible()) {
                    box = found;
                    ++boxes;
                    // The repair adds two lines to the 100: 102 lines, 3 pages 0 lines at 34.
                    writeFile(file("a.txt"), hundredLines() + QStringLiteral("一\n二\n").toUtf8());
                    sinceRepair.start();
                }
            }
            return;
        }
        // Second phase: stop once the repaired total shows, or after 3 s, so a stuck display fails
        // the compare below instead of hanging.
        if (form.Label12->text() == QStringLiteral("総102行") || sinceRepair.elapsed() > 3000) {
            shownWhileOpen = form.Label12->text();
            // Records whether the box was still open when the new count appeared.
            stillOpen = box->isVisible();
            box->accept();
            probe.stop();
        }
    });
    probe.start();
    // Allows 15 s for both phases together.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.isActive(), 15000);
    QCOMPARE(boxes, 1);
    QVERIFY(stillOpen);
    QCOMPARE(shownWhileOpen, QStringLiteral("総102行"));
    QCOMPARE(form.Label1->text(), QStringLiteral("3枚 0行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("a.txtのカウント　")));
}

void TestApp::spinBoxChangeIsAChangeOfTheShownText_data() {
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
    QTest::newRow("Return in 横 without a change")
        << "SpinEdit2" << false << "" << int(Qt::Key_Enter) << "2枚 32行"
        << "総100行" << 0;
    // An empty 横 counts as 1 line a page: 100 lines give 100 pages and 0 lines.
    QTest::newRow("横 cleared: 1 line per page")
        << "SpinEdit2" << true << "" << int(Qt::Key_Backspace) << "100枚 0行"
        << "総100行" << 1;
    // An empty 縦 counts as 1 character a line: 1,000 characters make 1,000 lines, 29 pages of 34
    // (986 lines) and 14 lines.
    QTest::newRow("縦 cleared: 1 character per line")
        << "SpinEdit1" << true << "" << int(Qt::Key_Backspace) << "29枚 14行"
        << "総1000行" << 1;
    // A typed 0 is raised to 1, the same as an emptied box; key 0 means no key is pressed after
    // typing.
    QTest::newRow("0 typed in 縦: counted as 1") << "SpinEdit1" << true << "0" << 0 << "29枚 14行"
                                                 << "総1000行" << 1;
    QTest::newRow("0 typed in 横: counted as 1") << "SpinEdit2" << true << "0" << 0 << "100枚 0行"
                                                 << "総100行" << 1;
    // Up raises 縦 from 42 to 43; the 10-character lines still fit, so the counts stay the same
    // while nsokutei becomes 1.
    QTest::newRow("arrow key in 縦") << "SpinEdit1" << false << "" << int(Qt::Key_Up) << "2枚 32行"
                                     << "総100行" << 1;
    // 20 lines a page: 100 / 20 = 5 pages, 0 lines.
    QTest::newRow("20 typed in 横")
        << "SpinEdit2" << true << "20" << int(Qt::Key_Return) << "5枚 0行"
        << "総100行" << 1;
}

void TestApp::spinBoxChangeIsAChangeOfTheShownText() {
    QFETCH(QString, spin);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, pages);
    QFETCH(QString, lines);
    QFETCH(int, nsokutei);
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    auto* box = form.findChild<QSpinBox*>(spin);
    QVERIFY(box);
    box->setFocus();
    // Ctrl+A selects the whole text, so the typed digits or Backspace replace it.
    if (selectAll)
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (!typed.isEmpty())
        QTest::keyClicks(box, typed);
    // key 0 in the data stands for no extra key press.
    if (key)
        QTest::keyClick(box, Qt::Key(key));
    // The wait lets any change reach a refresh; in the rows without a change the texts must simply
    // stay the same.
    QTest::qWait(250);
    QTRY_COMPARE(form.Label12->text(), lines);
    QTRY_COMPARE(form.Label1->text(), pages);
    QCOMPARE(form.state.nsokutei, nsokutei);
    QCOMPARE(form.Label5->text(),
             nsokutei ? QStringLiteral("測定不可") : QStringLiteral("今日:2枚 32行"));
}

void TestApp::emptySpinBoxAtExitSavesAMatchingFormatAndCount() {
    writeFile(file("a.txt"), hundredLines());
    auto form = std::make_unique<Form1>(ini());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->state.FileName1 = file("a.txt");
    QTRY_COMPARE(form->Label1->text(), QStringLiteral("2枚 32行"));
    form->activateWindow();
    form->SpinEdit2->setFocus();
    QTest::keyClick(form->SpinEdit2, Qt::Key_A, Qt::ControlModifier);
    // Backspace over the selection leaves the box empty, counted as 1 line a page: 100 pages 0
    // lines.
    QTest::keyClick(form->SpinEdit2, Qt::Key_Backspace);
    QTRY_COMPARE(form->Label1->text(), QStringLiteral("100枚 0行"));
    // close() runs the shutdown while the window is whole; reset then only destroys it.
    form->close();
    form.reset();
    const QByteArray saved = readAll(ini());
    // The empty box is saved as 1, the format the saved count of 100 pages 0 lines was taken in.
    QCOMPARE(iniValue(saved, QStringLiteral("rule"), QStringLiteral("yoko")), QStringLiteral("1"));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")),
             QStringLiteral("100"));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wmaisu")),
             QStringLiteral("0"));
    // The record ends with the file's base name, the count text and a CRLF.
    QVERIFY(readAll(file("log.csv")).endsWith(QStringLiteral(",a.txt,100枚 0行\r\n").toUtf8()));
    // The next start measures against that count in that format.
    Form1 again(ini());
    // The restart reads a.txt again at 1 line a page, 100 pages 0 lines, equal to the saved
    // previous count, so today is 0 pages 0 lines.
    QTRY_COMPARE(again.Label5->text(), QStringLiteral("今日:0枚 0行"));
    QCOMPARE(again.Label4->text(), QStringLiteral("前回:100枚 0行"));
}

void TestApp::wheelTurnsOnlyAFocusedSpinBox() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // One upward notch (120) delivered straight to SpinEdit2, as a wheel turned over it would be.
    const auto turn = [&form] {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, form.SpinEdit2->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form.SpinEdit2, &wheel);
    };
    // With the focus elsewhere, the wheel must leave the value, nsokutei and the focus as they
    // were.
    form.clientArea()->setFocus();
    QVERIFY(!form.SpinEdit2->hasFocus());
    turn();
    QCOMPARE(form.SpinEdit2->value(), 34);
    QCOMPARE(form.state.nsokutei, 0);
    QVERIFY(!form.SpinEdit2->hasFocus());

    // The focus reaches the box only inside an active window, so the window is activated first.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpinEdit2->setFocus();
    QTRY_VERIFY(form.SpinEdit2->hasFocus());
    turn();
    // Focused, one notch adds one, 34 to 35, and counts as a format change.
    QCOMPARE(form.SpinEdit2->value(), 35);
    QCOMPARE(form.state.nsokutei, 1);
}

void TestApp::spinBoxesShowEveryValueWhole() {
    // A 30-point Label1 font changes the layout, and the boxes must still show every value whole.
    writeFile(ini(), QByteArray("[compTLWH]\nl1fontsize=30\n"));
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QSpinBox* box : {form.SpinEdit1, form.SpinEdit2}) {
        auto* edit = box->findChild<QLineEdit*>();
        // Values from one to four digits, 1000 being the widest.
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

void TestApp::anotherBrokenFileIsAnotherFailure() {
    const QByteArray broken = QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11);
    writeFile(file("a.txt"), broken);
    writeFile(file("b.txt"), broken);
    BoxWatcher boxes;
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(boxes.boxes.size(), 1);
    // 300 ms of repeated failures on a.txt still give one box.
    QTest::qWait(300);
    QCOMPARE(boxes.boxes.size(), 1);
    // The writer drops another file that fails the same way: that is news.
    form.FilesDropped({QUrl::fromLocalFile(file("b.txt"))});
    QTRY_COMPARE(boxes.boxes.size(), 2);
    QTest::qWait(300);
    QCOMPARE(boxes.boxes.size(), 2);
    // And back to the first one.
    form.FilesDropped({QUrl::fromLocalFile(file("a.txt"))});
    // Returning to a.txt after b.txt is a change of file too: a third box.
    QTRY_COMPARE(boxes.boxes.size(), 3);
}

void TestApp::storedGeometryComesUpUsable_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QRect>("expected"); // an empty height: the window's minimum height
    QTest::newRow("height 0") << "top=20\nleft=30\nwidth=363\nheight=0" << QRect(30, 20, 363, 0);
    QTest::newRow("height -3") << "top=20\nleft=30\nwidth=363\nheight=-3" << QRect(30, 20, 363, 0);
    // 14 is below the usable height, so it is raised to the minimum like 0 and -3.
    QTest::newRow("height 14") << "top=20\nleft=30\nwidth=363\nheight=14" << QRect(30, 20, 363, 0);
    QTest::newRow("as stored") << "top=20\nleft=30\nwidth=363\nheight=113"
                               << QRect(30, 20, 363, 113);
    QTest::newRow("partly off the left edge, caption reachable")
        << "top=20\nleft=-200\nwidth=363\nheight=113" << QRect(-200, 20, 363, 113);
}

void TestApp::storedGeometryComesUpUsable() {
    QFETCH(QString, stored);
    QFETCH(QRect, expected);
    writeFile(ini(), ("[fmTLWH]\n" + stored + "\n").toUtf8());
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The caption, the frame and at least one line of the client area.
    const int usable = 2 * kFrameWidth + kNormalCaptionHeight + form.fontMetrics().height();
    QVERIFY(form.minimumHeight() >= usable);
    if (expected.height() == 0)
        expected.setHeight(form.minimumHeight());
    QCOMPARE(form.frameGeometry(), expected);
    QVERIFY(form.clientArea()->height() >= form.fontMetrics().height());
}

void TestApp::frameCannotBeDraggedSmallerThanUsable() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The minimum height clamps a requested 14 to the caption, the frame and one line of text.
    form.resize(363, 14);
    QVERIFY(form.height() >= 2 * kFrameWidth + kNormalCaptionHeight + form.fontMetrics().height());
    QVERIFY(form.captionBar()->isVisible());
    QVERIFY(form.captionBar()->height() > 0);
    // A requested width of 10 is clamped to at least 100, leaving the close button inside the
    // caption.
    form.resize(10, 113);
    QVERIFY(form.width() >= 100);
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("CloseButton"))->x() > 0);
}

void TestApp::dropsAreTakenAsCopyOrLink_data() {
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("taken");
    QTest::newRow("copy or move offered: copy")
        << int(Qt::CopyAction | Qt::MoveAction) << true << int(Qt::CopyAction);
    QTest::newRow("move only: refused") << int(Qt::MoveAction) << false << 0;
    QTest::newRow("link or move offered: link")
        << int(Qt::LinkAction | Qt::MoveAction) << true << int(Qt::LinkAction);
    QTest::newRow("everything offered: copy")
        << int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) << true << int(Qt::CopyAction);
}

void TestApp::dropsAreTakenAsCopyOrLink() {
    QFETCH(int, offered);
    QFETCH(bool, accepted);
    QFETCH(int, taken);
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file("a.txt"))});
    const auto actions = Qt::DropActions(offered);
    const QPoint pos(200, 90);
    QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(int(enter.dropAction()), taken);
    QDropEvent drop(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(int(drop.dropAction()), taken);
    // A refused drop leaves FileName1 empty, as created.
    QCOMPARE(form.state.FileName1, accepted ? file("a.txt") : QString());
}

void TestApp::fileNameWithALineBreakIsRefused() {
    writeFile(file("a.txt"), hundredLines());
    // The name contains a newline character.
    const QString broken = file(QStringLiteral("第1章\n改稿.txt"));
    writeFile(broken, hundredLines());
    BoxWatcher boxes;
    auto form = std::make_unique<Form1>(ini());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->state.FileName1 = file("a.txt");
    QTRY_COMPARE(form->Label1->text(), QStringLiteral("2枚 32行"));
    // The drop is refused, and the box names the file and mentions 改行.
    QVERIFY(!dropOn(*form, {QUrl::fromLocalFile(broken)}));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("改行")), qPrintable(boxes.boxes[0].text));
    QVERIFY(boxes.boxes[0].text.contains(broken));
    // The file watched before stays watched, and the settings file reads back.
    QCOMPARE(form->state.FileName1, file("a.txt"));
    form.reset();
    // Reading the settings back shows that the refused name never reached them: FileName1 is still
    // a.txt.
    const SettingsLoad load(ini());
    QCOMPARE(load.fileName1(), file("a.txt"));
}

void TestApp::dropOfOneFileWatchesIt() {
    writeFile(file("a.txt"), hundredLines());
    writeFile(file("b.txt"), QByteArray("一\n"));
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("a.txt"))}));
    QCOMPARE(form.state.FileName1, file("a.txt"));
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));

    // Dropped on the page-count label, or on a spin box: still a drop on the window.
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("b.txt"))},
                   form.Label1->mapTo(&form, QPoint(5, 5))));
    QCOMPARE(form.state.FileName1, file("b.txt"));
    // A drop over a spin box leaves its value alone.
    QCOMPARE(form.SpinEdit1->value(), 42);
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("a.txt"))},
                   form.SpinEdit1->mapTo(&form, QPoint(8, 8))));
    QCOMPARE(form.state.FileName1, file("a.txt"));
    QCOMPARE(form.SpinEdit1->value(), 42);
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("b.txt"))}));
    // b.txt holds one short line: 0 pages 1 line.
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("0枚 1行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("b.txtのカウント　")));
}

void TestApp::dropOfTwoFilesForgetsTheWatchedFile() {
    writeFile(file("a.txt"), hundredLines());
    writeFile(file("b.txt"), QByteArray("一\n"));
    BoxWatcher boxes;
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Its result is not checked; what matters is that a drop of two files empties FileName1.
    dropOn(form, {QUrl::fromLocalFile(file("b.txt")), QUrl::fromLocalFile(file("a.txt"))});
    QVERIFY(form.state.FileName1.isEmpty());
    // The display freezes at its last texts; no message.
    writeFile(file("a.txt"), QByteArray("一\n"));
    QTest::qWait(300);
    QCOMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    // The stopwatch keeps running although nothing is watched.
    QVERIFY(form.Timer2->isActive());
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestApp::dropOfAFolderTakesItAsAName() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("novels")));
    BoxWatcher boxes;
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The folder is accepted as FileName1, but reading it shows nothing, starts no stopwatch and
    // raises no box.
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("novels"))}));
    QCOMPARE(form.state.FileName1, file("novels"));
    QTest::qWait(300);
    QCOMPARE(form.Label1->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestApp::dropOfANonUtf8NameTells() {
    writeFile(file("a.txt"), hundredLines());
    BoxWatcher boxes;
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
    // A Shift_JIS name as a file manager sends it: the bytes percent-encoded.
    const QUrl url(QUrl::fromLocalFile(dir_->path()).toString() +
                   QStringLiteral("/%82%A0sjis.txt"));
    QVERIFY(!dropOn(form, {url}));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    const QString shown =
        QStringLiteral("ファイル名が UTF-8 でないファイルは読み込めません。ファイル名を付け直して"
                       "ください。\n") +
        dir_->path() + QStringLiteral("/\uFFFD\uFFFDsjis.txt");
    QVERIFY2(boxes.boxes[0].text.startsWith(shown), qPrintable(boxes.boxes[0].text));
    // Refused before anything changes: the file watched before stays watched.
    QCOMPARE(form.state.FileName1, file("a.txt"));
    writeFile(file("a.txt"), QByteArray("a\n"));
    // A change to a.txt is still counted: one short line makes 0 pages 1 line.
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("0枚 1行"));
}

void TestApp::dropOfSomethingElseIsRefused() {
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A non-file URL, plain text, and text over a spin box are each refused at the drag enter.
    QVERIFY(!dropOn(form, {QUrl(QStringLiteral("https://example.com/a.txt"))}));
    QVERIFY(!dropOn(form, {}, QPoint(200, 90), QStringLiteral("some text")));
    // Text dragged onto a spin box does not reach it either.
    QVERIFY(!dropOn(form, {}, form.SpinEdit1->mapTo(&form, QPoint(8, 8)), QStringLiteral("7")));
    QCOMPARE(form.SpinEdit1->value(), 42);
    QCOMPARE(form.state.FileName1, file("a.txt"));
}

void TestApp::stopwatchStartsAtTheFirstReadAndIsNeverRestarted() {
    writeFile(file("a.txt"), hundredLines());
    writeFile(file("b.txt"), QByteArray("一\n"));
    Form1 form(ini());
    // With nothing to read, 300 ms pass with Timer2 off and the seconds at 00.
    QTest::qWait(300);
    QVERIFY(!form.Timer2->isActive());
    QCOMPARE(form.Label8->text(), QStringLiteral("00"));
    form.state.FileName1 = file("a.txt");
    QTRY_VERIFY(form.Timer2->isActive());
    // t1 is the start taken at the first read; later reads must leave it alone.
    const QTime t1 = form.state.t1;
    // 2500 ms covers one full second plus the delay of the tick.
    QTRY_COMPARE_WITH_TIMEOUT(form.Label8->text(), QStringLiteral("01"), 2500);
    QCOMPARE(form.Label6->text(), QStringLiteral("00"));
    QCOMPARE(form.Label7->text(), QStringLiteral("00"));
    // The caption copies the labels.
    QTRY_COMPARE(form.caption(), QStringLiteral("a.txtのカウント　00:00:01"));
    form.state.FileName1 = file("b.txt");
    QTRY_COMPARE(form.Label1->text(), QStringLiteral("0枚 1行"));
    // Reading b.txt is a new read, yet t1 keeps its value.
    QCOMPARE(form.state.t1, t1);
    // Two-digit texts compare as strings in numeric order here: 01 or later.
    QVERIFY(form.Label8->text() >= QStringLiteral("01"));
}

void TestApp::captionDoubleClickSwitchesTheBorder_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dy"); // the double click's y relative to the window's top
    QTest::addColumn<bool>("switches");

    // kCaptionSwitchBand is the distance below the window's top inside which a double click
    // switches the border.
    const int ch = kCaptionSwitchBand;
    QTest::newRow("on the tool caption") << 113 << 8 << true;
    QTest::newRow("on the top frame edge") << 113 << 1 << true;
    QTest::newRow("last pixel inside the band") << 113 << ch - 1 << true;
    QTest::newRow("first pixel below the band") << 113 << ch << false;
    QTest::newRow("on the bottom frame edge") << 113 << 111 << false;
    // dy is signed: a point above the top still counts as inside the band.
    QTest::newRow("above the window's top (signed)") << 113 << -5 << true;
}

void TestApp::captionStyleSwitchRule_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("switches");
    // The window cannot be made this small any more; the rule still holds for any height.
    const int ch = kCaptionSwitchBand;
    // The band must be strictly shorter than the window: an equal height switches nothing, one
    // pixel more does.
    QTest::newRow("window exactly as tall as the band") << ch << 8 << false;
    QTest::newRow("window one pixel taller than the band") << ch + 1 << 8 << true;
    QTest::newRow("last pixel inside the band") << 113 << ch - 1 << true;
    QTest::newRow("first pixel below the band") << 113 << ch << false;
    QTest::newRow("above the window's top (signed)") << 113 << -5 << true;
}

void TestApp::captionStyleSwitchRule() {
    QFETCH(int, height);
    QFETCH(int, dy);
    QFETCH(bool, switches);
    // A negative and a positive top give the same answer: only y minus top and the height matter.
    QCOMPARE(switchesCaptionStyle(-40, height, -40 + dy), switches);
    QCOMPARE(switchesCaptionStyle(200, height, 200 + dy), switches);
}

void TestApp::captionDoubleClickSwitchesTheBorder() {
    QFETCH(int, height);
    QFETCH(int, dy);
    QFETCH(bool, switches);
    // Only top, left and height are stored; the width stays 363.
    writeFile(ini(), QStringLiteral("[fmTLWH]\ntop=40\nleft=30\nheight=%1\n").arg(height).toUtf8());
    Form1 form(ini());
    const QRect before = form.frameGeometry();
    QCOMPARE(before, QRect(30, 40, 363, height));
    // shutUp takes the double click's screen point, testing the switch without a shown window.
    form.shutUp(QPoint(before.left() + 50, before.top() + dy));
    QCOMPARE(form.borderStyle(),
             switches ? Form1::BorderStyle::Sizeable : Form1::BorderStyle::SizeToolWin);
    // The switch keeps the outer frame in place and size and does not maximize.
    QCOMPARE(form.frameGeometry(), before);
    QVERIFY(!form.isMaximized());
}

void TestApp::placementOnTheScreens_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    // The minimum size passed to placeOnScreens below.
    const QSize minimum(120, 45);
    const QRect one(0, 0, 1280, 800);
    const QList<QRect> two{one, QRect(1280, 0, 1920, 1080)};
    QTest::newRow("inside the screen")
        << QRect(10, 20, 363, 113) << QList<QRect>{one} << QRect(10, 20, 363, 113);
    QTest::newRow("no height") << QRect(10, 20, 363, 0) << QList<QRect>{one}
                               << QRect(10, 20, 363, minimum.height());
    QTest::newRow("negative size") << QRect(10, 20, -5, -3) << QList<QRect>{one}
                                   << QRect(10, 20, minimum.width(), minimum.height());
    QTest::newRow("caption partly off the left edge, still reachable")
        << QRect(-300, 20, 363, 113) << QList<QRect>{one} << QRect(-300, 20, 363, 113);
    QTest::newRow("caption off the left edge but a sliver")
        << QRect(-330, 20, 363, 113) << QList<QRect>{one} << QRect(0, 20, 363, 113);
    QTest::newRow("caption above the screen")
        << QRect(100, -20, 363, 113) << QList<QRect>{one} << QRect(100, 0, 363, 113);
    QTest::newRow("below the screen")
        << QRect(100, 2000, 363, 113) << QList<QRect>{one} << QRect(100, 800 - 113, 363, 113);
    QTest::newRow("on a screen no longer attached")
        << QRect(2500, 300, 363, 113) << QList<QRect>{one} << QRect(1280 - 363, 300, 363, 113);
    QTest::newRow("on the second screen")
        << QRect(2500, 300, 363, 113) << two << QRect(2500, 300, 363, 113);
    QTest::newRow("larger than the screen")
        << QRect(-50, -50, 3000, 2000) << QList<QRect>{one} << QRect(0, 0, 1280, 800);
    QTest::newRow("no screens: size only")
        << QRect(-5000, 20, 363, 0) << QList<QRect>{} << QRect(-5000, 20, 363, minimum.height());
}

void TestApp::placementOnTheScreens() {
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(placeOnScreens(stored, QSize(120, 45), kFrameWidth + kToolCaptionHeight, screens),
             placed);
}

void TestApp::captionDoubleClickByMouseSwitchesBackAndForth() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect outer = form.frameGeometry();
    const QRect clientBefore = form.clientArea()->geometry();
    // A real double click, delivered through the caption bar's mouse events.
    QTest::mouseDClick(form.captionBar(), Qt::LeftButton, {}, QPoint(60, 6));
    QCOMPARE(form.borderStyle(), Form1::BorderStyle::Sizeable);
    QCOMPARE(form.frameGeometry(), outer);
    QVERIFY(!form.isMaximized());
    // The normal caption is taller: the client area shrinks by the difference.
    QCOMPARE(form.clientArea()->height(),
             clientBefore.height() - (kNormalCaptionHeight - kToolCaptionHeight));
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("MinimizeButton"))->isVisible());
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("MaximizeButton"))->isVisible());
    // The switch keeps stay-on-top and drops working.
    QVERIFY(form.staysOnTop());
    QVERIFY(form.acceptDrops());

    QTest::mouseDClick(form.captionBar(), Qt::LeftButton, {}, QPoint(60, 6));
    QCOMPARE(form.borderStyle(), Form1::BorderStyle::SizeToolWin);
    QCOMPARE(form.frameGeometry(), outer);
    QCOMPARE(form.clientArea()->geometry(), clientBefore);
    QVERIFY(!form.captionBar()->findChild<QWidget*>(QStringLiteral("MinimizeButton"))->isVisible());
    QVERIFY(form.captionBar()->findChild<QWidget*>(QStringLiteral("CloseButton"))->isVisible());
}

void TestApp::doubleClickOnTheBackgroundOpensTheFileOrTells() {
    BoxWatcher boxes;
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // On a label: nothing at all.
    QTest::mouseDClick(form.Label1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(100);
    QCOMPARE(boxes.boxes.size(), 0);
    // Beside the controls, with nothing watched: the message.
    QTest::mouseDClick(form.clientArea(), Qt::LeftButton, {}, QPoint(200, 75));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("現在読み込み中のファイルがありません。"));
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    // NoIcon: a plain message, unlike the Critical error boxes.
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    // The open command with a name (even of a missing file) shows nothing of its own.
    form.state.FileName1 = file("missing.txt");
    form.N16Click();
    QTest::qWait(100);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestApp::forgetCommandTellsClosesAndSavesAnEmptyName() {
    writeFile(file("a.txt"), hundredLines());
    BoxWatcher boxes;
    auto form = std::make_unique<Form1>(ini());
    form->show();
    form->state.FileName1 = file("a.txt");
    QTRY_COMPARE(form->Label1->text(), QStringLiteral("2枚 32行"));
    // trigger returns only after BoxWatcher closed the modal box, so the count is already 1.
    form->N34->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("本ソフトウェアを一度終了致します。\n"
                                                 "終了後再び立ち上げ直してください。"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    // After the box the window is closed; the shutdown has run by the time it is destroyed.
    QVERIFY(!form->isVisible());
    form.reset();
    const QByteArray saved = readAll(ini());
    // FileName1 is saved as an empty quoted string, while wpage keeps the last count.
    QCOMPARE(iniValue(saved, QStringLiteral("YFileName"), QStringLiteral("FileName1")),
             QStringLiteral("\"\""));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("2"));
    // The log still gets this run's record, with the file read last.
    const QByteArray log = readAll(file("log.csv"));
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY(log.contains(",a.txt,2枚 32行\r\n"));
}

void TestApp::stayOnTopAndTranslucencyToggle() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect outer = form.frameGeometry();
    QWindow* handle = form.windowHandle();
    form.N1Click();
    QVERIFY(!form.N1->isChecked());
    QVERIFY(!form.staysOnTop());
    QCOMPARE(form.windowHandle(), handle); // not re-created
    form.N1->trigger();                    // through the menu item
    QVERIFY(form.N1->isChecked());
    QVERIFY(form.staysOnTop());
    form.N17Click();
    QVERIFY(form.N17->isChecked());
    QCOMPARE(form.windowOpacity(), 110 / 255.0);
    form.N17->trigger();
    QVERIFY(!form.N17->isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    // Neither toggle moves or resizes the frame.
    QCOMPARE(form.frameGeometry(), outer);
    QCOMPARE(form.windowHandle(), handle);
}

void TestApp::labelsSizeThemselvesToText() {
    Form1 form(ini());
    const int emptyWidth = form.Label4->width();
    form.Label4->showText(QStringLiteral("前回:123枚 10行"));
    const QSize sized = form.Label4->size();
    // The text adds well over 40 pixels to the width of the empty label.
    QVERIFY(sized.width() > emptyWidth + 40);
    QCOMPARE(sized, form.Label4->sizeHint());
    // The same text again does nothing, not even a resize.
    form.Label4->resize(5, 5);
    form.Label4->showText(QStringLiteral("前回:123枚 10行"));
    QCOMPARE(form.Label4->size(), QSize(5, 5));
    // A font change sizes it again.
    QFont bigger = form.Label4->font();
    bigger.setPointSize(20);
    form.Label4->setFont(bigger);
    QVERIFY(form.Label4->width() > sized.width());
    QVERIFY(form.Label4->height() > sized.height());
}

void TestApp::shutdownWritesSettingsAndOneLogRecord() {
    writeFile(file("第1章.txt"), hundredLines());
    auto form = std::make_unique<Form1>(ini());
    form->state.FileName1 = file("第1章.txt");
    QTRY_COMPARE(form->Label1->text(), QStringLiteral("2枚 32行"));
    // 縦 changes to 40 after the read; lines of 10 characters still fit, so the count stays 2 pages
    // 32 lines.
    form->SpinEdit1->setValue(40);
    // move sets the frame's top left, saved as left 12 and top 34.
    form->move(12, 34);
    form.reset();

    const QByteArray saved = readAll(ini());
    // 78 '=' signs: every key is written, not only the changed ones.
    QCOMPARE(saved.count('='), 78);
    QCOMPARE(iniValue(saved, QStringLiteral("YFileName"), QStringLiteral("FileName1")),
             '"' + file("第1章.txt") + '"');
    QCOMPARE(iniValue(saved, QStringLiteral("rule"), QStringLiteral("tate")), QStringLiteral("40"));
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

    const QString log = QString::fromUtf8(readAll(file("log.csv")));
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY(log.endsWith(QStringLiteral(",第1章.txt,2枚 32行\r\n")));
    // Five comma-separated fields; the third must be a time of the form hh:mm:ss.
    const QStringList fields = log.trimmed().split(u',');
    QCOMPARE(fields.size(), 5);
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(fields[2]).hasMatch());

    // The next start shows the saved count as the previous one.
    Form1 again(ini());
    QCOMPARE(again.state.wpage, 2);
    QCOMPARE(again.state.wmaisu, 32);
    QCOMPARE(again.SpinEdit1->value(), 40);
    // The previous count shows only after the first tick; reading the same 2 pages 32 lines again
    // makes today 0.
    QTRY_COMPARE(again.Label4->text(), QStringLiteral("前回:2枚 32行"));
    QCOMPARE(again.Label5->text(), QStringLiteral("今日:0枚 0行"));
}

void TestApp::shutdownWithoutAReadCreatesAnEmptyLog() {
    { Form1 form(ini()); }
    QVERIFY(QFile::exists(ini()));
    QVERIFY(QFile::exists(file("log.csv")));
    // No read in the run: log.csv is created empty, and wpage is saved as 0.
    QCOMPARE(readAll(file("log.csv")), QByteArray());
    const QByteArray saved = readAll(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("0"));
}

void TestApp::spinBoxLeftEmptyIsSavedAsOne() {
    {
        Form1 form(ini());
        // Clearing the line edit directly leaves cleanText empty, as a user who emptied the box
        // would.
        form.SpinEdit2->findChild<QLineEdit*>()->setText(QString());
        QCOMPARE(form.SpinEdit2->cleanText(), QString());
    }
    // The empty 横 is saved as 1; 縦 keeps 42.
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("rule"), QStringLiteral("yoko")),
             QStringLiteral("1"));
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("rule"), QStringLiteral("tate")),
             QStringLiteral("42"));
}

void TestApp::shutdownWithLoggingOffLeavesNoLog() {
    writeFile(file("a.txt"), hundredLines());
    {
        Form1 form(ini());
        form.state.FileName1 = file("a.txt");
        QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
        // Unticking N13 turns the log off: chk=0 is saved and no log.csv is made, not even an
        // empty one.
        form.N13->setChecked(false);
    }
    QVERIFY(QFile::exists(ini()));
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("alllog"), QStringLiteral("chk")),
             QStringLiteral("0"));
    QVERIFY(!QFile::exists(file("log.csv")));
}

void TestApp::failedSaveShowsTheErrorAndSkipsTheLog() {
    writeFile(file("a.txt"), hundredLines());
    // A settings path inside a folder that does not exist cannot be written.
    const QString unwritable = file("no-such-folder/fmkz.ini");
    BoxWatcher boxes;
    {
        Form1 form(unwritable);
        form.state.FileName1 = file("a.txt");
        QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
        form.close(); // the shutdown runs here, with the window whole
        // The save's error box was shown during close.
        QCOMPARE(boxes.boxes.size(), 1);
    }
    // The destructor does not run it again.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, unwritable + QStringLiteral(" に書き込めません."));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    // A failed settings save skips the log as well.
    QVERIFY(!QFile::exists(file("log.csv")));
}

void TestApp::installedProgramKeepsSettingsAndLogInTheUserFolders() {
    writeFile(file("a.txt"), hundredLines());
    const StoreLocation installed{file("config/fumikazo/fmkz.ini"), file("data/fumikazo/log.csv"),
                                  true};
    {
        BoxWatcher boxes;
        Form1 form(installed);
        // Form1 keeps the location it was given and reports its settings file from it.
        QCOMPARE(form.storeLocation(), installed);
        QCOMPARE(form.settingsFile(), installed.settingsFile);
        form.state.FileName1 = file("a.txt");
        QTRY_COMPARE(form.Label1->text(), QStringLiteral("2枚 32行"));
        QCOMPARE(boxes.boxes.size(), 0);
    }
    // Both folders were made at exit; nothing lands in the current directory.
    QCOMPARE(
        iniValue(readAll(installed.settingsFile), QStringLiteral("wlog"), QStringLiteral("wpage")),
        QStringLiteral("2"));
    QVERIFY(readAll(installed.logFile).endsWith(",a.txt,2枚 32行\r\n"));
    QVERIFY(!QFile::exists(file("log.csv")));
    QVERIFY(!QFile::exists(ini()));

    // The next start reads the settings from there.
    Form1 again(installed);
    // Right after creation Label4 is still empty; the stored previous count shows with the first
    // tick.
    QCOMPARE(again.Label4->text(), QString());
    QTRY_COMPARE(again.Label4->text(), QStringLiteral("前回:2枚 32行"));
}

void TestApp::windowIconIsTheProgramsIcon() {
    Form1 form(ini());
    const QIcon icon = form.windowIcon();
    QVERIFY(!icon.isNull());
    // A 48 x 48 size is among those the icon offers.
    QVERIFY(icon.availableSizes().contains(QSize(48, 48)));
    // Drawn, not blank: the icon's pale green square and its white sheet.
    const QImage image = icon.pixmap(QSize(128, 128)).toImage();
    // Two pixels from the 128-pixel rendering: one on the square, one on the sheet.
    QCOMPARE(image.pixelColor(12, 64), QColor(0xeb, 0xfb, 0xd7));
    QCOMPARE(image.pixelColor(26, 110), QColor(Qt::white));
}

void TestApp::commandLine_data() {
    using Action = WindowCommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<WindowCommandLine>("expected");
    // run and usage build the expected results of the rows.
    const auto run = [](const QString& file) { return WindowCommandLine{Action::Run, file, {}}; };
    const auto usage = [](const QString& error) {
        return WindowCommandLine{Action::UsageError, {}, error};
    };
    QTest::newRow("nothing") << QStringList{} << run({});
    // A relative name resolves against the directory passed to parseWindowCommandLine in the test.
    QTest::newRow("relative file") << QStringList{"原稿.txt"} << run("/home/ふみ/原稿.txt");
    // The path is cleaned: /tmp/a/../b c.txt becomes /tmp/b c.txt.
    QTest::newRow("absolute file, cleaned")
        << QStringList{"/tmp/a/../b c.txt"} << run("/tmp/b c.txt");
    // A file URL is decoded to its local path.
    QTest::newRow("file URL") << QStringList{"file:///tmp/%E5%8E%9F.txt"} << run("/tmp/原.txt");
    QTest::newRow("after --, a dash name is a file")
        << QStringList{"--", "-x.txt"} << run("/home/ふみ/-x.txt");
    QTest::newRow("help") << QStringList{"--help"} << WindowCommandLine{Action::Help, {}, {}};
    QTest::newRow("short help") << QStringList{"-h"} << WindowCommandLine{Action::Help, {}, {}};
    // --version wins even with a file given.
    QTest::newRow("version") << QStringList{"a.txt", "--version"}
                             << WindowCommandLine{Action::Version, {}, {}};
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "--help"} << WindowCommandLine{Action::Help, {}, {}};
    QTest::newRow("unknown option")
        << QStringList{"--bogus", "a.txt"} << usage("unknown option --bogus");
    QTest::newRow("lone dash") << QStringList{"-"} << usage("unknown option -");
    QTest::newRow("two files") << QStringList{"a.txt", "b.txt"}
                               << usage("only one FILE can be watched");
    QTest::newRow("empty name") << QStringList{""} << usage("an empty FILE name");
}

void TestApp::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(WindowCommandLine, expected);
    // The program name is prepended, as in a real argument list.
    arguments.prepend(QStringLiteral("fumikazo"));
    QCOMPARE(parseWindowCommandLine(arguments, QStringLiteral("/home/ふみ")), expected);
}

void TestApp::windowNeverClosedSavesWithoutABox() {
    const QString unwritable = file("no-such-folder/fmkz.ini");
    BoxWatcher boxes;
    // Without close(), the destructor saves; a failed save there is only a warning, expected here,
    // and shows no box.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(unwritable + QStringLiteral(" に書き込めません")));
    { Form1 form(unwritable); }
    QCOMPARE(boxes.boxes.size(), 0);
    { Form1 form(ini()); }
    QVERIFY(QFile::exists(ini()));
}

void TestApp::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a full stop is added") << "'red' は整数ではありません"
                                          << "'red' は整数ではありません.";
    QTest::newRow("ends in a full stop") << "done."
                                         << "done.";
    // The rows pin the rule: a full stop is added only when the last character's code is above
    // that of '.', so a space, a comma or '.' leave the text as it is, while '/' or a kana get
    // '.'.
    QTest::newRow("ends in a space (lower code)") << "ファイル /a は開けません。 理由 "
                                                  << "ファイル /a は開けません。 理由 ";
    QTest::newRow("ends in a comma (lower code)") << "a,"
                                                  << "a,";
    QTest::newRow("ends in a slash (higher code)") << "a/"
                                                   << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestApp::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(fumikazo::errorBoxText(message), shown);
}

void TestApp::x11ChosenWhenBothAreAvailable_data() {
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("x11");
    // X11 is chosen only when both displays are present and no platform was asked for.
    QTest::newRow("both available, nothing chosen")
        << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << true;
    QTest::newRow("the user chose wayland")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << false;
    QTest::newRow("X11 only") << QByteArray() << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                  << false;
}

void TestApp::x11ChosenWhenBothAreAvailable() {
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, x11);
    QCOMPARE(shouldChooseX11(qpa, display, wayland), x11);
}

// ---- the popup menu and its commands ----

namespace {

// Opens of the desktop's URL handler, recorded instead of starting a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers for both schemes, so opened URLs reach open instead of a browser; the destructor
    // unsets them so no handler is left pointing at a destroyed object.
    UrlRecorder() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs `answer` on the first visible top-level widget of type T once it opens.
template <typename T> class DialogDriver : public QObject {
public:
    // Polls every 10 ms, like BoxWatcher; the timer stops at the first dialog found, so answer
    // runs once. It must exist before the command that opens the dialog, which blocks in the
    // dialog's loop.
    explicit DialogDriver(std::function<void(T*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<T*>(w);
                if (dialog && dialog->isVisible()) {
                    timer_.stop();
                    ++seen;
                    answer_(dialog);
                    return;
                }
            }
        });
        timer_.start();
    }
    int seen = 0;

private:
    std::function<void(T*)> answer_;
    QTimer timer_;
};

// One row per menu item; an empty caption marks a separator.
struct MenuRow {
    const char* name;
    const char* caption;
    const char* parent; // "" for the top level
    int index;          // position in its menu, separators included
    int mark;           // 0 none, 1 unticked, 2 ticked
};

// The menu as designed, item by item.
const MenuRow kMenuRows[] = {
    {"N1", "常に最前面に表示", "", 0, 2},
    {"N12", "ルビは含まないで原稿用紙換算する(｜青空文庫形式の《ルビ》に対応)", "", 1, 2},
    {"N16", "読み込み中のファイルを開く(※メインフォームをダブルクリックでも可能)", "", 2, 0},
    {"N11", "", "", 3, 0},
    {"N22", "応募規定を調べる", "", 4, 0},
    {"N9", "---↓ワンタッチ換算切り替え(応募規定の変更に注意！)↓---", "", 5, 0},
    {"N42171", "42×17換算にする(文庫用フォーマット)", "", 6, 0},
    {"N20201", "20×20換算にする(通常400字詰め原稿用紙)", "", 7, 0},
    {"N42341", "42×34換算にする(電撃,GA,ガガガ,集英社DX,京アニ,一迅)", "", 8, 0},
    {"N40341", "40×34換算にする(MF,講ラ,オーバーラップ)", "", 9, 0},
    {"N40321", "40×32換算にする(スニーカー,HJ)", "", 10, 0},
    {"N40161", "40×16換算にする(富士見ファンタジア・ラノベ文芸)", "", 11, 0},
    {"N10", "", "", 12, 0},
    {"N34", "何も読み込ませていない状態に戻す（本ソフトの再起動が必要）", "", 13, 0},
    {"N14", "メインフォームの見た目を変更", "", 14, 0},
    {"N8", "表示しているページ数のフォント変更", "", 15, 0},
    {"N2", "禁則文字の編集", "", 16, 0},
    {"N13", "執筆状況を記録する(log.csv生成)", "", 17, 2},
    {"N15", "Tips.設定を初期化・もしくは移行するには？", "", 18, 0},
    {"N21", "このソフトについて", "", 19, 0},
    {"N33", "アップデートを調べる", "", 20, 0},
    {"N23", "電撃文庫", "N22", 0, 0},
    {"N24", "富士見", "N22", 1, 0},
    {"MF1", "MF文庫", "N22", 2, 0},
    {"N25", "スニーカー", "N22", 3, 0},
    {"N26", "ファミ通文庫（エンターブレイン）", "N22", 4, 0},
    {"N27", "GA文庫", "N22", 5, 0},
    {"N28", "ガガガ文庫", "N22", 6, 0},
    {"N29", "集英社ダッシュエックス文庫", "N22", 7, 0},
    {"N30", "講談社ラノベ文庫", "N22", 8, 0},
    {"N31", "オーバーラップ", "N22", 9, 0},
    {"HJ1", "HJ文庫", "N22", 10, 0},
    {"KA1", "KAエスマ文庫（京アニ）", "N22", 11, 0},
    {"N32", "一迅社", "N22", 12, 0},
    {"N4", "フォームのレイアウトを編集", "N14", 0, 0},
    {"N3", "フォームの色を変更", "N14", 1, 0},
    {"N17", "フォームを半透明にする(win2000以上で有効)", "N14", 2, 1},
    {"N5", "総計のページ数・行数表示のフォント変更", "N8", 0, 0},
    {"N7", "今日のページ数・行数表示のフォント変更", "N8", 1, 0},
    {"N6", "前回のページ数・行数表示のフォント変更", "N8", 2, 0},
    {"N18", "", "N8", 3, 0},
    {"N19", "全文字数のフォント変更", "N8", 4, 0},
    {"N20", "総行数のフォント変更", "N8", 5, 0},
};

} // namespace

void TestApp::menuTreeAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mark");
    // Each row becomes a data row named after its item.
    for (const MenuRow& row : kMenuRows)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption)
                                << QString::fromUtf8(row.parent) << row.index << row.mark;
}

void TestApp::menuTreeAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(int, index);
    QFETCH(int, mark);
    Form1 form(ini());
    PopupMenu* menu = form.popupMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
    QAction* action = menu->item(name);
    QVERIFY(action);
    QCOMPARE(action->objectName(), name);
    // Top-level rows are found in the popup itself, the others in their parent item's submenu.
    const QMenu* owner = parent.isEmpty() ? static_cast<QMenu*>(menu) : menu->item(parent)->menu();
    QVERIFY(owner);
    QCOMPARE(owner->actions().indexOf(action), index);
    if (caption.isEmpty()) {
        QVERIFY(action->isSeparator());
    } else {
        QVERIFY(!action->isSeparator());
        QCOMPARE(action->text(), caption);
    }
    QCOMPARE(action->isCheckable(), mark != 0);
    QCOMPARE(action->isChecked(), mark == 2);
    // Menus hold exactly the designed items.
    QCOMPARE(menu->actions().size(), 21);
    QCOMPARE(menu->item(QStringLiteral("N22"))->menu()->actions().size(), 13);
    QCOMPARE(menu->item(QStringLiteral("N14"))->menu()->actions().size(), 3);
    QCOMPARE(menu->item(QStringLiteral("N8"))->menu()->actions().size(), 6);
}

void TestApp::menuOpensAtThePointerOverTheClientArea() {
    Form1 form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PopupMenu* menu = form.popupMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // A right click over a label and one over the empty client area: the menu, at the pointer.
    for (QWidget* target : {static_cast<QWidget*>(form.Label1), form.clientArea()}) {
        const QPoint at(4, 4);
        // The pointer is moved to the click point, so the menu opening at QCursor::pos() is the
        // menu opening where clicked.
        QCursor::setPos(target->mapToGlobal(at));
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &click);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), QCursor::pos());
        menu->hide();
    }
    // From the keyboard (the menu key, Shift+F10) it opens at the pointer too.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), form.mapToGlobal(QPoint()));
    // A keyboard context event also opens at the pointer, not at the event's position.
    QCoreApplication::sendEvent(&form, &key);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QCursor::pos());
    menu->hide();
    // Opened many times, no caption changes.
    for (int i = 0; i < 10; ++i) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4),
                                form.clientArea()->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(form.clientArea(), &click);
        menu->hide();
    }
    QStringList after;
    for (QAction* a : menu->actions())
        after << a->text();
    // The captions are unchanged after ten openings.
    QCOMPARE(after, captions);
    // Over a spin box, the box's own text menu opens instead.
    bool boxMenuOpened = false;
    bool ourMenuOpened = false;
    QTimer closer;
    closer.setInterval(20);
    // A popup runs its own loop; this timer closes whichever popup opens and records whether it
    // was the form's menu.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            (popup == menu ? ourMenuOpened : boxMenuOpened) = true;
            popup->close();
        }
    });
    closer.start();
    QContextMenuEvent onSpin(QContextMenuEvent::Mouse, QPoint(5, 5),
                             form.SpinEdit1->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(form.SpinEdit1, &onSpin);
    QTRY_VERIFY(boxMenuOpened);
    QVERIFY(!ourMenuOpened);
}

void TestApp::formatPresets_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("tate");
    QTest::addColumn<int>("yoko");
    QTest::addColumn<int>("nsokutei");
    // A preset equal to the current format changes nothing; nsokutei stays 0.
    QTest::newRow("N42341 over 42 x 34: nothing changes") << "N42341" << 42 << 34 << 0;
    // 42 x 17 changes only 横 from 34, and that alone makes nsokutei 1.
    QTest::newRow("N42171 changes only 横") << "N42171" << 42 << 17 << 1;
    QTest::newRow("N20201") << "N20201" << 20 << 20 << 1;
    QTest::newRow("N40341 changes only 縦") << "N40341" << 40 << 34 << 1;
    QTest::newRow("N40321") << "N40321" << 40 << 32 << 1;
    QTest::newRow("N40161") << "N40161" << 40 << 16 << 1;
    // N9 is a heading: triggering it changes nothing.
    QTest::newRow("N9, the heading: nothing") << "N9" << 42 << 34 << 0;
}

void TestApp::formatPresets() {
    QFETCH(QString, item);
    QFETCH(int, tate);
    QFETCH(int, yoko);
    QFETCH(int, nsokutei);
    writeFile(file("a.txt"), hundredLines());
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("今日:2枚 32行"));
    // The spin values are set before trigger returns.
    form.popupMenu()->item(item)->trigger();
    QCOMPARE(form.SpinEdit1->value(), tate);
    QCOMPARE(form.SpinEdit2->value(), yoko);
    QCOMPARE(form.state.nsokutei, nsokutei);
    // The wait lets the format change reach a refresh before today's text is checked.
    QTest::qWait(250);
    QTRY_COMPARE(form.Label5->text(),
                 nsokutei ? QStringLiteral("測定不可") : QStringLiteral("今日:2枚 32行"));
}

void TestApp::ruleLookUpsOpenTheFirstHitSearch_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("query");
    // Each item's name and the query text it searches for.
    const char* rows[][2] = {
        {"N23", "電撃文庫 応募要項"},         {"N24", "富士見 応募要項"},
        {"MF1", "MF文庫 応募要項"},           {"N25", "スニーカー文庫 応募要項"},
        {"N26", "ファミ通文庫 応募要項"},     {"N27", "GA文庫 応募要項"},
        {"N28", "ガガガ文庫 応募要項"},       {"N29", "集英社ダッシュエックス文庫 応募要項"},
        {"N30", "講談社ラノベ文庫 応募要項"}, {"N31", "オーバーラップ 応募要項"},
        {"HJ1", "HJ文庫 応募要項"},           {"KA1", "京都アニメーション　KAエスマ文庫 応募要項"},
        {"N32", "一迅社 応募要項"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void TestApp::ruleLookUpsOpenTheFirstHitSearch() {
    QFETCH(QString, item);
    QFETCH(QString, query);
    UrlRecorder urls;
    Form1 form(ini());
    form.popupMenu()->item(item)->trigger();
    QCOMPARE(urls.opened.size(), 1);
    const QUrl url = urls.opened.first();
    // Compared fully encoded: the fixed parameters, then the percent-encoded query.
    QCOMPARE(url.toEncoded(QUrl::FullyEncoded),
             "https://www.google.com/search?btnI=I%27m+Feeling+Lucky&lr=lang_ja&ie=UTF-8"
             "&oe=UTF-8&q=" +
                 QUrl::toPercentEncoding(query));
    // The search engine reads back exactly the query text.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), query);
}

void TestApp::homePageIsOpenedByN33() {
    UrlRecorder urls;
    Form1 form(ini());
    form.popupMenu()->item(QStringLiteral("N33"))->trigger();
    // N33 opens kHomePage once and nothing else.
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(kHomePage)});
}

void TestApp::kinsokuEditor_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed"); // null: leave the text as it is
    QTest::addColumn<QString>("kmoji");
    QTest::addColumn<QString>("message");
    // Cancel keeps kmoji whatever was typed and shows no message.
    QTest::newRow("Cancel") << false << QString("、。」』") << QString("、」。") << QString();
    QTest::newRow("OK, unchanged") << true << QString() << QString("、」。") << QString();
    // An empty set is accepted; the message is then only the newline and the words after it.
    QTest::newRow("OK, emptied") << true << QString("") << QString("")
                                 << QString("\nに変更しました。");
    QTest::newRow("OK, changed") << true << QString("、。」』") << QString("、。」』")
                                 << QString("、。」』\nに変更しました。");
}

void TestApp::kinsokuEditor() {
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, kmoji);
    QFETCH(QString, message);
    Form1 form(ini());
    QString title, prompt, preset, selected;
    int maxLength = 0;
    // The driver records what the dialog shows before answering it.
    DialogDriver<QInputDialog> driver([&](QInputDialog* dialog) {
        title = dialog->windowTitle();
        prompt = dialog->labelText();
        auto* edit = dialog->findChild<QLineEdit*>();
        preset = edit->text();
        selected = edit->selectedText();
        maxLength = edit->maxLength();
        if (!typed.isNull())
            edit->setText(typed);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    BoxWatcher boxes;
    // trigger blocks in the input dialog's loop, where the driver answers.
    form.popupMenu()->item(QStringLiteral("N2"))->trigger();
    QCOMPARE(driver.seen, 1);
    QCOMPARE(title, QStringLiteral("禁則処理を行う文字列を編集"));
    QCOMPARE(prompt, QStringLiteral("禁則文字"));
    QCOMPARE(preset, QStringLiteral("、」。"));
    // The preset text is fully selected, so typing replaces it.
    QCOMPARE(selected, QStringLiteral("、」。"));
    QCOMPARE(maxLength, 255);
    QCOMPARE(form.state.kmoji, kmoji);
    if (message.isNull()) {
        // 50 ms with no box: Cancel and an unchanged OK show nothing.
        QTest::qWait(50);
        QCOMPARE(boxes.boxes.size(), 0);
    } else {
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, message);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    }
}

void TestApp::newKinsokuSetCountsWhileTheMessageIsOpen() {
    // 、 closing a full line of 42 hangs at its end with the set; without it, it starts a line.
    writeFile(file("a.txt"), (QString(42, u'あ') + QStringLiteral("、\n")).toUtf8());
    Form1 form(ini());
    form.state.FileName1 = file("a.txt");
    QTRY_COMPARE(form.Label12->text(), QStringLiteral("総1行"));
    // The new set 」。 lacks 、, so the 、 after 42 characters no longer hangs and starts a second
    // line.
    DialogDriver<QInputDialog> driver([](QInputDialog* dialog) {
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("」。"));
        dialog->accept();
    });
    QString shownWhileOpen;
    // The answer waits 300 ms inside the message box's loop, reading the total while the box is
    // open.
    DialogDriver<QMessageBox> box([&](QMessageBox* message) {
        QTest::qWait(300);
        shownWhileOpen = form.Label12->text();
        message->accept();
    });
    form.popupMenu()->item(QStringLiteral("N2"))->trigger();
    // The recount under the new set had already run while the message was still open.
    QCOMPARE(shownWhileOpen, QStringLiteral("総2行"));
}

void TestApp::togglesInvertTheirOwnMark() {
    Form1 form(ini());
    // N12 and N13 start ticked; each trigger inverts only its own mark.
    for (const char* name : {"N12", "N13"}) {
        QAction* item = form.popupMenu()->item(QString::fromUtf8(name));
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
    }
}

void TestApp::informationalMessages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("N15, the settings tip")
        << "N15"
        << "このプログラムと同じディレクトリにある、fmkz.iniが設定ファイルです。\n"
           "fmkz.iniファイルを削除すれば設定を初期化、移動すれば設定の引き継ぎが可能となります。";
    QTest::newRow("N21, about")
        << "N21"
        << "ソフト名：ふみかぞえ。\n開発者：みなと工房\n\nバージョン情報：1.0.1";
}

void TestApp::informationalMessages() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    BoxWatcher boxes;
    Form1 form(ini());
    form.popupMenu()->item(item)->trigger();
    // trigger returns after the watcher closed the box, so the count is exact.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, text);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
}

void TestApp::colourDialogKeepsItsOwnColour() {
    QColor firstShown, secondShown;
    QList<QColor> custom;
    {
        Form1 form(ini());
        // Made before N3 is triggered; the dialog is answered inside the command.
        DialogDriver<QColorDialog> first([&](QColorDialog* dialog) {
            firstShown = dialog->currentColor();
            // Custom colours 0 and 1 are read while the dialog is open.
            custom = {QColorDialog::customColor(0), QColorDialog::customColor(1)};
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        });
        form.popupMenu()->item(QStringLiteral("N3"))->trigger();
        // The chosen red 12, green 34, blue 56 is stored as 0x00563412, blue in the high byte.
        QCOMPARE(form.formColour(), 0x00563412u);
        QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        DialogDriver<QColorDialog> second([&](QColorDialog* dialog) {
            secondShown = dialog->currentColor();
            dialog->setCurrentColor(Qt::red);
            dialog->reject();
        });
        form.popupMenu()->item(QStringLiteral("N3"))->trigger();
        QCOMPARE(form.formColour(), 0x00563412u); // Cancel changes nothing
    }
    // Black at first, although the window has its pale green; then the last one confirmed.
    QCOMPARE(firstShown, QColor(Qt::black));
    QCOMPARE(secondShown, QColor(0x12, 0x34, 0x56));
    // The custom colours hold 240,240,240 and the form's pale green 235,251,215.
    QCOMPARE(custom, (QList<QColor>{QColor(240, 240, 240), QColor(235, 251, 215)}));
    // Saved at exit, applied at the next start.
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("wcolor"), QStringLiteral("fmcolor")),
             QStringLiteral("\"$00563412\""));
    Form1 again(ini());
    QCOMPARE(again.formColour(), 0x00563412u);
}

void TestApp::fontDialogIsSharedByTheFiveCommands() {
    // Label11's colour starts as clRed, 0x000000FF, so its change to the window-text colour shows.
    writeFile(ini(), QByteArray("[compTLWH]\nl11fontcolor=\"clRed\"\n"));
    QFont chosen = QApplication::font();
    chosen.setFamily(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    QList<QFont> shown;
    QFont initial;
    {
        Form1 form(ini());
        // dialogFont is the font the shared dialog opens with.
        initial = form.appearance()->dialogFont();
        QCOMPARE(form.Label11->fontColour(), 0x000000FFu);
        DialogDriver<QFontDialog> first([&](QFontDialog* dialog) {
            shown << dialog->currentFont();
            QVERIFY(dialog->testOption(QFontDialog::ScalableFonts));
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        // Label4 gets a text first, so a size change from the new font can be seen.
        form.Label4->showText(QStringLiteral("前回:1枚 2行"));
        const QSize before = form.Label4->size();
        form.popupMenu()->item(QStringLiteral("N6"))->trigger(); // Label4
        QCOMPARE(form.Label4->font().pointSize(), 14);
        QVERIFY(form.Label4->font().bold());
        QVERIFY(form.Label4->size() != before);
        // The second dialog opens with the font last confirmed, Label4's, not that of its target.
        DialogDriver<QFontDialog> second([&](QFontDialog* dialog) {
            shown << dialog->currentFont();
            dialog->accept();
        });
        form.popupMenu()->item(QStringLiteral("N19"))->trigger(); // Label11
        // The label's colour becomes the window-text colour.
        QCOMPARE(form.Label11->fontColour(), kWindowTextColour);
        QCOMPARE(form.Label11->palette().color(QPalette::WindowText),
                 form.palette().color(QPalette::WindowText));
        QCOMPARE(form.Label11->font().pointSize(), 14);
    }
    QCOMPARE(shown.size(), 2);
    // The dialog opens with Tahoma 8 points (shown in the installed face that stands for it).
    QCOMPARE(initial.family(), QStringLiteral("Tahoma"));
    QCOMPARE(qRound(initial.pointSizeF()), 8);
    QCOMPARE(qRound(shown[0].pointSizeF()), 8);
    QCOMPARE(shown[1].pointSize(), 14); // the font chosen for Label4, not Label11's
    // Face, size and colour survive the restart; bold does not.
    const QByteArray saved = readAll(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l4fontsize")),
             QStringLiteral("14"));
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l11fontcolor")),
             QStringLiteral("\"clWindowText\""));
    Form1 again(ini());
    QCOMPARE(again.Label4->font().pointSize(), 14);
    QCOMPARE(again.Label4->font().family(), shown[1].family());
    // Bold is not stored, so after the restart the font is regular.
    QVERIFY(!again.Label4->font().bold());
    QCOMPARE(again.Label11->fontColour(), kWindowTextColour);
}

void TestApp::stayOnTopAndTranslucencySurviveARestart() {
    {
        Form1 form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect outer = form.frameGeometry();
        // Both toggles go through the menu; they are saved at exit and restored at the next start.
        form.popupMenu()->item(QStringLiteral("N1"))->trigger();
        form.popupMenu()->item(QStringLiteral("N17"))->trigger();
        QVERIFY(!form.staysOnTop());
        QCOMPARE(form.windowOpacity(), 110 / 255.0);
        QCOMPARE(form.frameGeometry(), outer);
    }
    Form1 again(ini());
    QVERIFY(!again.N1->isChecked());
    QVERIFY(!again.staysOnTop());
    QVERIFY(again.N17->isChecked());
    QCOMPARE(again.windowOpacity(), 110 / 255.0);
}

// The layout edit mode's tests, in tst_layout.cpp.
int runLayoutTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps the pixel sizes in the asserts independent of the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    TestApp tests;
    // qExec returns the number of failed tests; the layout tests' failures are added to it.
    const int failed = QTest::qExec(&tests, argc, argv);
    return failed + runLayoutTests(argc, argv);
}

#include "tst_app.moc"
