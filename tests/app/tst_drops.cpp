// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Files dropped on the window, and the commands on the watched file: opening it by a double click
// on the background, and forgetting it.

#include "app/chapters/chapterlist.h"
#include "app/main/commandline.h"
#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/errorbox.h"
#include "app/main/windowplacement.h"
#include "app/menu/appearancecommands.h"
#include "app/menu/menudata.h"
#include "app/menu/popupmenu.h"
#include "app/preview/paperpreview.h"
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
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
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

// Each case makes its files in the test folder, opens a CounterWindow on ini() and checks the
// count labels, the caption, the session's watched file and the boxes a BoxWatcher catches.
class TestDrops : public WindowTest {
    Q_OBJECT
private slots:

    void dropsAreTakenAsCopyOrLink_data();
    void dropsAreTakenAsCopyOrLink();
    void fileNameWithALineBreakIsRefused();
    void dropOfOneFileWatchesIt();
    void dropOfSeveralFilesCountsThemAsChapters();
    void dropOfAFolderCountsItsChapters();
    void dropOfSeveralFoldersIsRefused();
    void chapterListFollowsTheCount();
    void chapterListOpensTheChapterDoubleClicked();
    void dropOfANonUtf8NameTells();
    void dropOfSomethingElseIsRefused();
    void doubleClickOnTheBackgroundOpensTheFileOrTells();
    void forgetCommandTellsClosesAndSavesAnEmptyName();
    void handedOverNameIsWatchedOnlyWhenItIsAFile_data();
    void handedOverNameIsWatchedOnlyWhenItIsAFile();
};

// Rows give the actions the source offers, whether the window accepts, and the action it picks:
// copy is preferred to link, and move alone is refused.
void TestDrops::dropsAreTakenAsCopyOrLink_data() {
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

void TestDrops::dropsAreTakenAsCopyOrLink() {
    QFETCH(int, offered);
    QFETCH(bool, accepted);
    QFETCH(int, taken);
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file("a.txt"))});
    const auto actions = Qt::DropActions(offered);
    const QPoint pos(200, 90);
    QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    // Enter and drop are sent to the QWindow, so Qt routes them to the widgets as it would a real
    // drag.
    QCoreApplication::sendEvent(form.windowHandle(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(int(enter.dropAction()), taken);
    // The drop is sent even after a refused enter; it must be refused too.
    QDropEvent drop(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(int(drop.dropAction()), taken);
    // Only an accepted drop changes the watched file; nothing was watched before, so a refused one
    // leaves it empty.
    QCOMPARE(sessionOf(form).watchedFile(), accepted ? file("a.txt") : QString());
}

// A name holding a line break is refused with a box naming it, and the file watched before is
// kept.
void TestDrops::fileNameWithALineBreakIsRefused() {
    writeBytes(file("a.txt"), hundredLines());
    // A real file is made under the broken name, so the refusal cannot be for a missing file.
    const QString broken = file(QStringLiteral("第1章\n改稿.txt"));
    writeBytes(broken, hundredLines());
    BoxWatcher boxes;
    auto form = std::make_unique<CounterWindow>(ini());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // a.txt is watched and counted first so there is a previous file to keep.
    sessionOf(*form).watch(file("a.txt"));
    refresh(*form);
    QTRY_COMPARE(ui(*form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QVERIFY(!dropOn(*form, {QUrl::fromLocalFile(broken)}));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("改行")), qPrintable(boxes.boxes[0].text));
    QVERIFY(boxes.boxes[0].text.contains(broken));
    // The file watched before stays watched, and the settings file reads back.
    QCOMPARE(sessionOf(*form).watchedFile(), file("a.txt"));
    // The window is destroyed before the settings are loaded, so whatever it writes on closing is
    // already in the ini file.
    form.reset();
    const SettingsLoad load(ini());
    QCOMPARE(load.fileName1(), file("a.txt"));
}

// A dropped file is watched at once, and a drop that lands on a child control still goes to the
// window.
void TestDrops::dropOfOneFileWatchesIt() {
    writeBytes(file("a.txt"), hundredLines());
    writeBytes(file("b.txt"), QByteArray("一\n"));
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("a.txt"))}));
    QCOMPARE(sessionOf(form).watchedFile(), file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));

    // Dropped on the page-count label, or on a spin box: still a drop on the window.
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("b.txt"))},
                   ui(form).pagesLabel->mapTo(&form, QPoint(5, 5))));
    QCOMPARE(sessionOf(form).watchedFile(), file("b.txt"));
    // The box keeps 42: a file dropped on it does not change its value.
    QCOMPARE(ui(form).charsPerLineBox->value(), 42);
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("a.txt"))},
                   ui(form).charsPerLineBox->mapTo(&form, QPoint(8, 8))));
    QCOMPARE(sessionOf(form).watchedFile(), file("a.txt"));
    QCOMPARE(ui(form).charsPerLineBox->value(), 42);
    // A drop at the default point, back onto b.txt; its one line counts as 0枚 1行 and the caption
    // names it.
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("b.txt"))}));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("0枚 1行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("b.txtのカウント　")));
}

// Files dropped together form one manuscript in chapter order, whatever order they came in.
void TestDrops::dropOfSeveralFilesCountsThemAsChapters() {
    writeBytes(file("第10章.txt"), QByteArray("一\n"));
    writeBytes(file("第2章.txt"), hundredLines());
    BoxWatcher boxes;
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Dropped as 第10章 then 第2章, yet the caption names 第2章 first: the chapters are ordered by
    // number, 2 before 10, not by text.
    QVERIFY(dropOn(
        form, {QUrl::fromLocalFile(file("第10章.txt")), QUrl::fromLocalFile(file("第2章.txt"))}));
    refresh(form);
    // 100 lines, then 1: the whole manuscript, named by its first chapter.
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 33行"));
    // The total is 100 + 1 = 101 lines.
    QCOMPARE(ui(form).totalLinesLabel->text(), QStringLiteral("総101行"));
    QVERIFY2(form.caption().startsWith(QStringLiteral("第2章.txtほか1章のカウント　")),
             qPrintable(form.caption()));

    // Each chapter on a new sheet: the first one's page is filled.
    choose(form, QString::fromUtf16(kChapterBreakItem));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("3枚 1行"));

    // A chapter gone: no total posing as the whole, until it is back.
    QVERIFY(QFile::rename(file("第10章.txt"), file("第10章.bak")));
    refresh(form);
    // With one chapter unreadable the pages label shows the message instead of a figure, and the
    // characters label is emptied.
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("数えられないファイルがあります"));
    QCOMPARE(ui(form).charactersLabel->text(), QString());
    // Drawn smaller than the figure's font where it would not fit, the font itself kept.
    const QFont figureFont = ui(form).pagesLabel->font();
    // At the figure's font the message is wider than the client area, yet the label's right edge
    // stays inside it.
    QVERIFY(QFontMetrics(figureFont).horizontalAdvance(ui(form).pagesLabel->text()) >
            form.clientArea()->width());
    QVERIFY(ui(form).pagesLabel->geometry().right() < form.clientArea()->width());
    QVERIFY(QFile::rename(file("第10章.bak"), file("第10章.txt")));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("3枚 1行"));
    // With the chapter back, the label has its old font and its natural size again, so the
    // shrinking left nothing behind.
    QCOMPARE(ui(form).pagesLabel->font(), figureFont);
    QCOMPARE(ui(form).pagesLabel->size(), ui(form).pagesLabel->sizeHint());

    // One file dropped afterwards: back to one file.
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("第10章.txt"))}));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("0枚 1行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("第10章.txtのカウント　")));
    // No box came for the missing chapter or for any change of manuscript.
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 0);
}

// A dropped folder is watched even while empty; chapters appear as .txt files are written straight
// into it.
void TestDrops::dropOfAFolderCountsItsChapters() {
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("novels")));
    BoxWatcher boxes;
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(dropOn(form, {QUrl::fromLocalFile(file("novels"))}));
    // Nothing to count yet: the window waits, without a box.
    for (int tick = 0; tick < 3; ++tick)
        refresh(form);
    // Still the drop prompt, and the stopwatch does not run with nothing to count.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("ここにドラッグ＆ドロップ"));
    QVERIFY(!ui(form).stopwatchTimer->isActive());

    // Chapters written into it join at their place; other files and subfolders do not.
    writeBytes(file("novels/二.txt"), hundredLines());
    writeBytes(file("novels/一.txt"), QByteArray("一\n"));
    // A .md file and a .txt inside a subfolder are both written, and neither may count: only 一.txt
    // and 二.txt do.
    writeBytes(file("novels/メモ.md"), hundredLines());
    QVERIFY(QDir(folder()).mkpath(QStringLiteral("novels/資料")));
    writeBytes(file("novels/資料/参考.txt"), hundredLines());
    refresh(form);
    // 1 + 100 lines give the same 2枚 33行 as the two dropped chapters above; the caption gives the
    // folder name and the 2 chapters.
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 33行"));
    QVERIFY2(form.caption().startsWith(QStringLiteral("novels（2章）のカウント　")),
             qPrintable(form.caption()));
    QVERIFY(ui(form).stopwatchTimer->isActive());

    // The chapters are kept across runs; an older build finds the first chapter in FileName1.
    form.close();
    // close() writes the settings; the raw ini text is read so the exact keys can be checked.
    const QString kept = QString::fromUtf8(readBytes(ini()));
    QVERIFY2(kept.contains(QStringLiteral("[chapters]\nfolder=\"") + file("novels") + u'"'),
             qPrintable(kept));
    // FileName1 holds 一.txt, the first chapter, though 二.txt was written first.
    QVERIFY(kept.contains(QStringLiteral("FileName1=\"") + file("novels/一.txt") + u'"'));
    // No break key is written, as the chapter break was never turned on in this case.
    QVERIFY(!kept.contains(u"break="));
    // A second window on the same ini takes the folder up again without a drop.
    CounterWindow again(ini());
    refresh(again);
    QTRY_COMPARE(ui(again).pagesLabel->text(), QStringLiteral("2枚 33行"));
    QCOMPARE(sessionOf(again).watched().folder, file("novels"));

    // Back to one file: the chapter keys go, so nothing stale is read again.
    QVERIFY(dropOn(again, {QUrl::fromLocalFile(file("novels/二.txt"))}));
    again.close();
    // After a single-file drop and a close, the folder key is gone from the ini.
    QVERIFY(!QString::fromUtf8(readBytes(ini())).contains(u"folder="));
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 0);
}

// takeDroppedFiles is called directly, without showing the window, with two folders at once; it
// refuses them, and c.txt stays watched.
void TestDrops::dropOfSeveralFoldersIsRefused() {
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("a")));
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("b")));
    writeBytes(file("c.txt"), QByteArray("一\n"));
    BoxWatcher boxes;
    CounterWindow form(ini());
    sessionOf(form).watch(file("c.txt"));
    QVERIFY(
        !form.takeDroppedFiles({QUrl::fromLocalFile(file("a")), QUrl::fromLocalFile(file("b"))}));
    QCOMPARE(sessionOf(form).watchedFile(), file("c.txt"));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("フォルダーは1つずつドロップしてください。"));
}

// The chapter list mirrors the count for each chapter, with a foot row for the total.
void TestDrops::chapterListFollowsTheCount() {
    writeBytes(file("1.txt"), QByteArray("一\n").repeated(3));
    writeBytes(file("2.txt"), QByteArray("二\n").repeated(2));
    CounterWindow form(ini());
    // 20 lines to a sheet, as the figures below bear out: 25 lines make 1枚 5行.
    sessionOf(form).setFormat({20, 20});
    // Given as 2.txt then 1.txt, listed with 1.txt first.
    sessionOf(form).watch(WatchedManuscript::ofFiles({file("2.txt"), file("1.txt")}));
    refresh(form);
    choose(form, QString::fromUtf16(kChapterListItem));
    auto* list = form.findChild<ChapterListWindow*>();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("章の一覧"));
    QVERIFY(!list->isModal());
    // row(r) joins every column of row r with a bar, an absent item as empty text.
    const auto row = [list](int r) {
        QStringList texts;
        for (int c = 0; c < list->table()->columnCount(); ++c)
            texts << (list->table()->item(r, c) ? list->table()->item(r, c)->text() : QString());
        return texts.join(u'|');
    };
    QCOMPARE(list->table()->rowCount(), 3);
    // Columns: chapter, sheets and lines, characters, change in characters; each line of 一 or 二
    // counts one character, and nothing has changed yet.
    QCOMPARE(row(0), QStringLiteral("1.txt|0枚 3行|3字|0字"));
    QCOMPARE(row(1), QStringLiteral("2.txt|0枚 2行|2字|0字"));
    QCOMPARE(row(2), QStringLiteral("合計|0枚 5行|5字|0字"));

    // A save of one chapter: its row and the foot follow; the chapter break shows in the foot.
    writeBytes(file("2.txt"), QByteArray("二\n").repeated(25));
    choose(form, QString::fromUtf16(kChapterBreakItem));
    refresh(form);
    // 2 lines to 25 is +23 characters, and 25 lines on 20-line sheets is 1 sheet and 5 lines.
    QCOMPARE(row(1), QStringLiteral("2.txt|1枚 5行|25字|+23字"));
    // With the break, 1.txt's 3 lines take a whole sheet, then 2.txt adds 1 sheet and 5 lines: 2枚
    // 5行, and 3 + 25 = 28 characters.
    QCOMPARE(row(2), QStringLiteral("合計|2枚 5行|28字|+23字"));
    // The preview lays out the whole manuscript, the break included.
    choose(form, QStringLiteral("NPaper"));
    auto* preview = form.findChild<PaperPreview*>();
    QVERIFY(preview);
    // The preview counts the same 2 sheets and 5 lines as the foot row.
    QCOMPARE(preview->layout().count(), (PageCount{2, 5}));
    QCOMPARE(preview->windowTitle(), QStringLiteral("原稿用紙　1.txtほか1章"));

    // A chapter gone: its row says so, and the foot shows no total.
    QVERIFY(QFile::remove(file("1.txt")));
    refresh(form);
    // The missing chapter's row shows 見つかりません, with empty character columns.
    QCOMPARE(row(0), QStringLiteral("1.txt|見つかりません||"));
    QCOMPARE(row(2), QStringLiteral("合計|数えられないファイルがあります||"));
}

// The list is driven straight from a Session, with a callback that records each chapter a double
// click asks to open.
void TestDrops::chapterListOpensTheChapterDoubleClicked() {
    writeBytes(file("1.txt"), QByteArray("一\n"));
    writeBytes(file("2.txt"), QByteArray("二\n"));
    Session session;
    session.watch(WatchedManuscript::ofFiles({file("1.txt"), file("2.txt")}));
    QStringList opened;
    ChapterListWindow list([&opened](const QString& chapter) { opened << chapter; });
    // Until follow() gives it a tick, the list shows the no-chapters text.
    QCOMPARE(list.findChild<QLabel*>(QStringLiteral("noChaptersLabel"))->text(),
             QStringLiteral("章に分けた原稿を数えていません。いくつものファイルか、フォルダーを"
                            "ドロップしてください。"));
    list.follow(session.tick());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTableWidget* table = list.table();
    const auto doubleClick = [table](int row) {
        // A double click as the pointer gives it: a click, then the second press.
        const QPoint at = table->visualItemRect(table->item(row, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(1);
    doubleClick(2); // the foot opens nothing
    // Only row 1, 2.txt, was opened; the double click on the foot row added nothing.
    QCOMPARE(opened, QStringList{file("2.txt")});
}

// A name that is not UTF-8 is refused with a box before the watched file changes.
void TestDrops::dropOfANonUtf8NameTells() {
    writeBytes(file("a.txt"), hundredLines());
    BoxWatcher boxes;
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    // A Shift_JIS name as a file manager sends it: the bytes percent-encoded.
    const QUrl url(QUrl::fromLocalFile(folder()).toString() + QStringLiteral("/%82%A0sjis.txt"));
    QVERIFY(!dropOn(form, {url}));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    // The two bytes that are not valid UTF-8 each show as U+FFFD in the path the box gives.
    const QString shown =
        QStringLiteral("ファイル名が UTF-8 でないファイルは読み込めません。ファイル名を付け直して"
                       "ください。\n") +
        folder() + QStringLiteral("/\uFFFD\uFFFDsjis.txt");
    QVERIFY2(boxes.boxes[0].text.startsWith(shown), qPrintable(boxes.boxes[0].text));
    // Refused before anything changes: the file watched before stays watched.
    QCOMPARE(sessionOf(form).watchedFile(), file("a.txt"));
    // Changing a.txt shows it is still watched: the count follows to 0枚 1行.
    writeBytes(file("a.txt"), QByteArray("a\n"));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("0枚 1行"));
}

// Neither a web URL nor plain text is taken, wherever it is dropped, and the watched file stays.
void TestDrops::dropOfSomethingElseIsRefused() {
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!dropOn(form, {QUrl(QStringLiteral("https://example.com/a.txt"))}));
    QVERIFY(!dropOn(form, {}, QPoint(200, 90), QStringLiteral("some text")));
    // Text dragged onto a spin box does not reach it either.
    QVERIFY(!dropOn(form, {}, ui(form).charsPerLineBox->mapTo(&form, QPoint(8, 8)),
                    QStringLiteral("7")));
    // The spin box still holds 42, so the dragged text 7 did not reach it.
    QCOMPARE(ui(form).charsPerLineBox->value(), 42);
    QCOMPARE(sessionOf(form).watchedFile(), file("a.txt"));
}

// A double click on a label does nothing; on the background, with no file watched, it shows a box
// with the no-file text, the program's title and no icon.
void TestDrops::doubleClickOnTheBackgroundOpensTheFileOrTells() {
    BoxWatcher boxes;
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // On a label: nothing at all.
    QTest::mouseDClick(ui(form).pagesLabel, Qt::LeftButton, {}, QPoint(5, 5));
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 0);
    // Beside the controls, with nothing watched: the message.
    QTest::mouseDClick(form.clientArea(), Qt::LeftButton, {}, QPoint(200, 75));
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("現在読み込み中のファイルがありません。"));
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    // Which application opens a watched file: tst_desktop, in a desktop of its own.
}

// The forget command tells the user to restart and hides the window; once the window is destroyed,
// the settings hold an empty file name.
void TestDrops::forgetCommandTellsClosesAndSavesAnEmptyName() {
    writeBytes(file("a.txt"), hundredLines());
    BoxWatcher boxes;
    auto form = std::make_unique<CounterWindow>(ini());
    form->show();
    sessionOf(*form).watch(file("a.txt"));
    refresh(*form);
    QTRY_COMPARE(ui(*form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    ui(*form).forgetFileItem->trigger();
    // Counted straight after trigger(), without polling: the box is already there when trigger()
    // returns.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("本ソフトウェアを一度終了致します。\n"
                                                 "終了後再び立ち上げ直してください。"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    QVERIFY(!form->isVisible());
    form.reset();
    const QByteArray saved = readBytes(ini());
    // FileName1 under YFileName is saved as a quoted empty string, while wpage under wlog is 2,
    // matching the 2 sheets counted.
    QCOMPARE(iniValue(saved, QStringLiteral("YFileName"), QStringLiteral("FileName1")),
             QStringLiteral("\"\""));
    QCOMPARE(iniValue(saved, QStringLiteral("wlog"), QStringLiteral("wpage")), QStringLiteral("2"));
    // The log still gets this run's record, with the file read last.
    const QByteArray log = readBytes(file("log.csv"));
    // Exactly one CRLF-ended record, ending with the file name and its last count.
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY(log.contains(",a.txt,2枚 32行\r\n"));
}

// A name handed over by a later start is taken when it is an existing file or folder, and refused
// when no file is there.
void TestDrops::handedOverNameIsWatchedOnlyWhenItIsAFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a file") << "b.txt" << true;
    QTest::newRow("a name with no file yet") << "c.txt" << false;
    // For a folder, the watched file becomes its first chapter, folder/1.txt.
    QTest::newRow("a folder of chapters") << "folder" << true;
}

void TestDrops::handedOverNameIsWatchedOnlyWhenItIsAFile() {
    // A later start of the program hands its FILE to the running window.
    QFETCH(QString, name);
    QFETCH(bool, taken);
    writeBytes(file("a.txt"), hundredLines());
    writeBytes(file("b.txt"), QByteArray("一\n"));
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("folder")));
    writeBytes(file("folder/1.txt"), QByteArray("二\n"));
    // The full path in the test folder, whether or not anything is there.
    const QString handed = QDir(folder()).filePath(name);
    BoxWatcher boxes;
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    form.handOver({handed});
    refresh(form);
    if (taken) {
        QCOMPARE(sessionOf(form).watchedFile(), name == u"folder" ? file("folder/1.txt") : handed);
        // Taken: the count has changed after a single refresh, and no box came.
        QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("0枚 1行"));
        boxes.scan();
        QVERIFY(boxes.boxes.isEmpty());
        return;
    }
    // Refused with a box that names both; the count and the caption stay with a.txt.
    QCOMPARE(sessionOf(form).watchedFile(), file("a.txt"));
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QVERIFY(form.caption().startsWith(QStringLiteral("a.txtのカウント　")));
    // The refusal box is Critical and names both the handed path and the file still watched.
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.contains(handed));
    QVERIFY(boxes.boxes[0].text.contains(file("a.txt")));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
}

// QTEST_MAIN gives this test binary its main(), running the private slots of TestDrops in order.
QTEST_MAIN(TestDrops)
#include "tst_drops.moc"
