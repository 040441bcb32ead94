// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The popup menu and its commands on the real window: where it opens, the format presets, the look-
// ups, the kinsoku editor, the toggles, the informational messages, and the colour and font
// dialogs.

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
#include "version.h"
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

// Tests drive the popup menu of a real CounterWindow and check what each command does to the
// window, its session, the URLs it asks to open, the message boxes it shows and the ini file it
// saves. Each test builds a window from ini(), triggers an action looked up by name through
// ui(form).popupMenu->item(), and watches the effects. UrlRecorder collects opened URLs,
// DialogDriver answers whatever modal dialog the command opens, and BoxWatcher gathers message
// boxes. Tests that check persistence let the window leave scope before reading ini() back or
// building a second window from it. Data-driven tests pair each slot with a _data function whose
// rows name the item and the expected values.
class TestMenuCommands : public WindowTest {
    Q_OBJECT
private slots:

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
};

void TestMenuCommands::menuOpensAtThePointerOverTheClientArea() {
    CounterWindow form(ini());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Captions are recorded before any opening, so the later comparison can tell whether repeated
    // openings altered them.
    PopupMenu* menu = ui(form).popupMenu;
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // A right click over a label and one over the empty client area: the menu, at the pointer.
    for (QWidget* target : {static_cast<QWidget*>(ui(form).pagesLabel), form.clientArea()}) {
        const QPoint at(4, 4);
        // The pointer is moved to the point the event reports, so the position comparison below
        // checks that the menu opens at that point.
        QCursor::setPos(target->mapToGlobal(at));
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &click);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), QCursor::pos());
        // Hiding the menu is needed so the next target's event opens it anew instead of finding it
        // already visible.
        menu->hide();
    }
    // From the keyboard (the menu key, Shift+F10) it opens at the pointer too.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), form.mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(&form, &key);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QCursor::pos());
    menu->hide();
    // Opened many times, no caption changes.
    for (int i = 0; i < 10; ++i) {
        // Ten openings with nothing else between them; only the captions are compared afterwards.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4),
                                form.clientArea()->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(form.clientArea(), &click);
        menu->hide();
    }
    QStringList after;
    for (QAction* a : menu->actions())
        after << a->text();
    QCOMPARE(after, captions);
    // Over a spin box, the box's own text menu opens instead.
    bool boxMenuOpened = false;
    bool ourMenuOpened = false;
    // If the spin box's text menu runs its own event loop, sendEvent would not return until that
    // menu closes. The timer fires every 20 ms inside that loop, records which popup is active,
    // and closes it.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            (popup == menu ? ourMenuOpened : boxMenuOpened) = true;
            popup->close();
        }
    });
    closer.start();
    QContextMenuEvent onSpin(QContextMenuEvent::Mouse, QPoint(5, 5),
                             ui(form).charsPerLineBox->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(ui(form).charsPerLineBox, &onSpin);
    QTRY_VERIFY(boxMenuOpened);
    // The flag must stay false because the spin box handles the event itself and the window's menu
    // must not also open.
    QVERIFY(!ourMenuOpened);
}

// nsokutei is 1 when the session should report a format change. The window starts at 42 × 34, so a
// preset equal to it, or the heading N9, leaves both boxes and the flag as they were.
void TestMenuCommands::formatPresets_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("tate");
    QTest::addColumn<int>("yoko");
    QTest::addColumn<int>("nsokutei");
    QTest::newRow("N42341 over 42 x 34: nothing changes") << "N42341" << 42 << 34 << 0;
    QTest::newRow("N42171 changes only 横") << "N42171" << 42 << 17 << 1;
    QTest::newRow("N20201") << "N20201" << 20 << 20 << 1;
    QTest::newRow("N40341 changes only 縦") << "N40341" << 40 << 34 << 1;
    QTest::newRow("N40321") << "N40321" << 40 << 32 << 1;
    QTest::newRow("N40161") << "N40161" << 40 << 16 << 1;
    QTest::newRow("N9, the heading: nothing") << "N9" << 42 << 34 << 0;
}

void TestMenuCommands::formatPresets() {
    QFETCH(QString, item);
    QFETCH(int, tate);
    QFETCH(int, yoko);
    QFETCH(int, nsokutei);
    // hundredLines() counts as 今日:2枚 32行 at the default 42 × 34. That baseline is what the last
    // comparison expects when nothing changed.
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    // QTRY_COMPARE waits because the count may land after refresh() returns.
    QTRY_COMPARE(ui(form).todayLabel->text(), QStringLiteral("今日:2枚 32行"));
    ui(form).popupMenu->item(item)->trigger();
    QCOMPARE(ui(form).charsPerLineBox->value(), tate);
    QCOMPARE(ui(form).linesPerPageBox->value(), yoko);
    // The cast turns the session's flag into an int, so it compares with the integer data column.
    QCOMPARE(int(sessionOf(form).formatChanged()), nsokutei);
    refresh(form);
    // After a format change the next count shows 測定不可 rather than a figure. For example, row
    // N20201 gives 20 × 20, sets the flag, and the label becomes 測定不可.
    QCOMPARE(ui(form).todayLabel->text(),
             nsokutei ? QStringLiteral("測定不可") : QStringLiteral("今日:2枚 32行"));
}

void TestMenuCommands::ruleLookUpsOpenTheFirstHitSearch_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("query");
    // Each row is a pair of UTF-8 literals: the menu item's name and the search words it must
    // send.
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

void TestMenuCommands::ruleLookUpsOpenTheFirstHitSearch() {
    QFETCH(QString, item);
    QFETCH(QString, query);
    // Constructed before the window, so every URL the command asks to open is collected; exactly
    // one is expected.
    UrlRecorder urls;
    CounterWindow form(ini());
    ui(form).popupMenu->item(item)->trigger();
    QCOMPARE(urls.opened.size(), 1);
    const QUrl url = urls.opened.first();
    // The fixed part of the URL carries the first-hit button, Japanese language and UTF-8
    // parameters. The query comes last, percent-encoded as QUrl::toPercentEncoding does, so spaces
    // appear as %20 rather than +.
    QCOMPARE(url.toEncoded(QUrl::FullyEncoded),
             "https://www.google.com/search?btnI=I%27m+Feeling+Lucky&lr=lang_ja&ie=UTF-8"
             "&oe=UTF-8&q=" +
                 QUrl::toPercentEncoding(query));
    // The search engine reads back exactly the query text.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), query);
}

void TestMenuCommands::homePageIsOpenedByN33() {
    UrlRecorder urls;
    CounterWindow form(ini());
    ui(form).popupMenu->item(QStringLiteral("N33"))->trigger();
    // The list must hold kHomePage and nothing else, so a second open would also fail the test.
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(kHomePage)});
}

void TestMenuCommands::kinsokuEditor_data() {
    QTest::addColumn<bool>("ok");
    // A null QString means the driver leaves the line edit as the dialog filled it. An empty one
    // clears it, which is a different case.
    QTest::addColumn<QString>("typed"); // null: leave the text as it is
    QTest::addColumn<QString>("kmoji");
    QTest::addColumn<QString>("message");
    QTest::newRow("Cancel") << false << QString("、。」』") << QString("、」。") << QString();
    QTest::newRow("OK, unchanged") << true << QString() << QString("、」。") << QString();
    // Emptying the set is still a change: the message is just the newline and the fixed suffix
    // with nothing before them.
    QTest::newRow("OK, emptied") << true << QString("") << QString("")
                                 << QString("\nに変更しました。");
    QTest::newRow("OK, changed") << true << QString("、。」』") << QString("、。」』")
                                 << QString("、。」』\nに変更しました。");
}

void TestMenuCommands::kinsokuEditor() {
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, kmoji);
    QFETCH(QString, message);
    CounterWindow form(ini());
    QString title, prompt, preset, selected;
    int maxLength = 0;
    // The driver runs when the input dialog appears. It records what the dialog presents before
    // altering it, then accepts or rejects as the row says.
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
    ui(form).popupMenu->item(QStringLiteral("N2"))->trigger();
    // Exactly one dialog is expected per trigger.
    QCOMPARE(driver.seen, 1);
    QCOMPARE(title, QStringLiteral("禁則処理を行う文字列を編集"));
    QCOMPARE(prompt, QStringLiteral("禁則文字"));
    // The current set is offered as the preset, fully selected, so typing replaces it.
    QCOMPARE(preset, QStringLiteral("、」。"));
    QCOMPARE(selected, QStringLiteral("、」。"));
    QCOMPARE(maxLength, 255);
    // On Cancel, or on OK with nothing typed, the set stays the default 、」。.
    QCOMPARE(sessionOf(form).kinsokuSet(), kmoji);
    if (message.isNull()) {
        // Without a message, scan() looks once for boxes and none may be found.
        boxes.scan();
        QCOMPARE(boxes.boxes.size(), 0);
    } else {
        // QTRY_COMPARE gives the box time to appear after the trigger.
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, message);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
    }
}

// With 、 in the set, 42 あ followed by 、 fits on one line, giving 総1行. With the set 」。 the 、 starts
// a second line, giving 総2行.
void TestMenuCommands::newKinsokuSetCountsWhileTheMessageIsOpen() {
    // 、 closing a full line of 42 hangs at its end with the set; without it, it starts a line.
    writeBytes(file("a.txt"), (QString(42, u'あ') + QStringLiteral("、\n")).toUtf8());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    QTRY_COMPARE(ui(form).totalLinesLabel->text(), QStringLiteral("総1行"));
    DialogDriver<QInputDialog> driver([](QInputDialog* dialog) {
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("」。"));
        dialog->accept();
    });
    QString shownWhileOpen;
    // The count is refreshed inside the confirmation box's driver. Seeing 総2行 there shows the new
    // set is already in use before the box is answered.
    DialogDriver<QMessageBox> box([&](QMessageBox* message) {
        refresh(form); // a tick of the refresh while the message is open
        shownWhileOpen = ui(form).totalLinesLabel->text();
        message->accept();
    });
    ui(form).popupMenu->item(QStringLiteral("N2"))->trigger();
    QCOMPARE(shownWhileOpen, QStringLiteral("総2行"));
}

void TestMenuCommands::togglesInvertTheirOwnMark() {
    CounterWindow form(ini());
    // Both items start checked, and each trigger must flip only the item that was triggered, twice
    // in a row.
    for (const char* name : {"N12", "N13"}) {
        QAction* item = ui(form).popupMenu->item(QString::fromUtf8(name));
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
    }
}

void TestMenuCommands::informationalMessages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("N15, the settings tip")
        << "N15"
        << "このプログラムと同じディレクトリにある、fmkz.iniが設定ファイルです。\n"
           "fmkz.iniファイルを削除すれば設定を初期化、移動すれば設定の引き継ぎが可能となります。";
    QTest::newRow("N21, about")
        << "N21"
        << QStringLiteral(
               "ソフト名：ふみかぞえ。\n開発者：みなと工房\n\nバージョン情報：" FUMIKAZO_VERSION);
}

void TestMenuCommands::informationalMessages() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    BoxWatcher boxes;
    CounterWindow form(ini());
    ui(form).popupMenu->item(item)->trigger();
    // The count is checked without waiting, so the box must already be recorded when trigger()
    // returns.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, text);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("fumikazo"));
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::NoIcon);
}

void TestMenuCommands::colourDialogKeepsItsOwnColour() {
    QColor firstShown, secondShown;
    QList<QColor> custom;
    {
        // The window lives in this block so it is destroyed, and its settings saved, before ini()
        // is read below.
        CounterWindow form(ini());
        DialogDriver<QColorDialog> first([&](QColorDialog* dialog) {
            firstShown = dialog->currentColor();
            // Custom colour slots 0 and 1 are read while the dialog is open; they are compared
            // after the block.
            custom = {QColorDialog::customColor(0), QColorDialog::customColor(1)};
            // A desktop's own dialog would not offer them.
            QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog->accept();
        });
        ui(form).popupMenu->item(QStringLiteral("N3"))->trigger();
        // formColour packs red in the low byte: red 0x12, green 0x34 and blue 0x56 give
        // 0x00563412.
        QCOMPARE(form.formColour(), 0x00563412u);
        QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        DialogDriver<QColorDialog> second([&](QColorDialog* dialog) {
            secondShown = dialog->currentColor();
            // Red is set and then rejected, so the stored colour must stay the one confirmed
            // first.
            dialog->setCurrentColor(Qt::red);
            dialog->reject();
        });
        ui(form).popupMenu->item(QStringLiteral("N3"))->trigger();
        QCOMPARE(form.formColour(), 0x00563412u); // Cancel changes nothing
    }
    // Black at first, although the window has its pale green; then the last one confirmed.
    QCOMPARE(firstShown, QColor(Qt::black));
    QCOMPARE(secondShown, QColor(0x12, 0x34, 0x56));
    QCOMPARE(custom, (QList<QColor>{QColor(240, 240, 240), QColor(235, 251, 215)}));
    // Saved at exit, applied at the next start.
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("wcolor"), QStringLiteral("fmcolor")),
             QStringLiteral("\"$00563412\""));
    CounterWindow again(ini());
    QCOMPARE(again.formColour(), 0x00563412u);
}

void TestMenuCommands::fontDialogIsSharedByTheFiveCommands() {
    // The ini holds only this one key, so l11fontcolor is red (clRed) and every other setting is
    // at its default.
    writeBytes(ini(), QByteArray("[compTLWH]\nl11fontcolor=\"clRed\"\n"));
    QFont chosen = QApplication::font();
    chosen.setFamily(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    QList<QFont> shown;
    QFont initial;
    {
        CounterWindow form(ini());
        initial = faceOfHeight(QStringLiteral("Tahoma"), 11);
        // 0x000000FF is red in the same low-byte-red packing, read from the seeded clRed.
        QCOMPARE(ui(form).charactersLabel->fontColour(), 0x000000FFu);
        DialogDriver<QFontDialog> first([&](QFontDialog* dialog) {
            shown << dialog->currentFont();
            QVERIFY(dialog->testOption(QFontDialog::ScalableFonts));
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        // Giving the label text first means a new font must change its size, which is checked
        // after the trigger.
        ui(form).previousRunLabel->showText(QStringLiteral("前回:1枚 2行"));
        const QSize before = ui(form).previousRunLabel->size();
        ui(form).popupMenu->item(QStringLiteral("N6"))->trigger(); // Label4
        QCOMPARE(ui(form).previousRunLabel->font().pointSize(), 14);
        QVERIFY(ui(form).previousRunLabel->font().bold());
        QVERIFY(ui(form).previousRunLabel->size() != before);
        // This driver accepts whatever the dialog shows, so charactersLabel receives the font left
        // from the N6 command.
        DialogDriver<QFontDialog> second([&](QFontDialog* dialog) {
            shown << dialog->currentFont();
            dialog->accept();
        });
        ui(form).popupMenu->item(QStringLiteral("N19"))->trigger(); // Label11
        // The label's colour becomes the window-text colour.
        QCOMPARE(ui(form).charactersLabel->fontColour(), kWindowTextColour);
        QCOMPARE(ui(form).charactersLabel->palette().color(QPalette::WindowText),
                 form.palette().color(QPalette::WindowText));
        QCOMPARE(ui(form).charactersLabel->font().pointSize(), 14);
    }
    // Each of the two commands opened the dialog exactly once.
    QCOMPARE(shown.size(), 2);
    // The dialog opens with Tahoma 8 points (shown in the installed face that stands for it).
    QCOMPARE(initial.family(), QStringLiteral("Tahoma"));
    // The test expects the reference face and the dialog's first font each to round to 8 points.
    QCOMPARE(qRound(initial.pointSizeF()), 8);
    QCOMPARE(qRound(shown[0].pointSizeF()), 8);
    QCOMPARE(shown[1].pointSize(), 14); // the font chosen for Label4, not Label11's
    // Face, size and colour survive the restart; bold does not.
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l4fontsize")),
             QStringLiteral("14"));
    QCOMPARE(iniValue(saved, QStringLiteral("compTLWH"), QStringLiteral("l11fontcolor")),
             QStringLiteral("\"clWindowText\""));
    CounterWindow again(ini());
    QCOMPARE(ui(again).previousRunLabel->font().pointSize(), 14);
    // The family is compared with what the dialog reported, since the installed face may differ
    // from the one requested.
    QCOMPARE(ui(again).previousRunLabel->font().family(), shown[1].family());
    QVERIFY(!ui(again).previousRunLabel->font().bold());
    QCOMPARE(ui(again).charactersLabel->fontColour(), kWindowTextColour);
}

QTEST_MAIN(TestMenuCommands)
#include "tst_menucommands.moc"
