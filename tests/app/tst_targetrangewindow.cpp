// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The page range in the window: the menu item after the last preset, its dialog, Label13 following
// the count in the colour of its state (readable on the window's colour and under a dark desktop
// palette, the page count keeping its own colour), the range kept across a format change, saved
// with the label's place, and Label13 moved in the layout edit mode. Beside it, Label14: the count
// on 400字詰め paper, switched from the menu, kept, readable and movable like the range label.

#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/rangecolours.h"
#include "app/menu/menudata.h"
#include "app/menu/targetrangedialog.h"
#include "boxwatcher.h"
#include "files.h"
#include "windowtest.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

DisplayLabel* label14(const CounterWindow& form) {
    return form.findChild<DisplayLabel*>(QStringLiteral("Label14"));
}

DisplayLabel* label13(const CounterWindow& form) {
    return form.findChild<DisplayLabel*>(QStringLiteral("Label13"));
}

QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

QColor windowColour(const CounterWindow& form) {
    return ui(form).pagesLabel->parentWidget()->palette().color(QPalette::Window);
}

} // namespace

class TestTargetRangeWindow : public WindowTest {
    Q_OBJECT
private slots:
    void menuItemFollowsTheLastPreset();
    void labelFollowsTheCount_data();
    void labelFollowsTheCount();
    void readableOnADarkDesktopAndAnyWindowColour();
    void dialogSetsTheRange();
    void rangeSurvivesFormatChangeAndRestart();
    void layoutEditModeMovesLabel13();
    void show400ItemFollowsTheNotation();
    void label14ShowsThe400Count();
    void label14ReadableOnADarkDesktop();
    void layoutEditModeMovesLabel14();
};

void TestTargetRangeWindow::menuItemFollowsTheLastPreset() {
    const QList<MenuItemData>& tree = popupMenuTree();
    qsizetype preset = -1;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree.at(i).name == u"N40161")
            preset = i;
    }
    QVERIFY(preset >= 0);
    QCOMPARE(tree.at(preset + 1).name, QStringLiteral("NTarget"));
    QCOMPARE(tree.at(preset + 1).caption, QStringLiteral("目標枚数を設定…"));
}

void TestTargetRangeWindow::labelFollowsTheCount_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("text");
    // hundredLines(): 2枚 32行, three sheets.
    QTest::newRow("no range") << 0 << 0 << "";
    QTest::newRow("under") << 5 << 10 << "規定まであと2枚";
    QTest::newRow("partial page meets the lowest bound") << 3 << 10 << "規定内（残り7枚）";
    QTest::newRow("exactly at the highest bound") << 0 << 3 << "規定内（残り0枚）";
    QTest::newRow("over") << 1 << 2 << "規定を1枚超過";
    // The longest texts the boxes allow.
    QTest::newRow("widest within") << 0 << 9999 << "規定内（残り9996枚）";
    QTest::newRow("widest under") << 9999 << 0 << "規定まであと9996枚";
}

void TestTargetRangeWindow::labelFollowsTheCount() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, text);
    writeBytes(ini(), QStringLiteral("[target]\nmin=%1\nmax=%2\n").arg(min).arg(max).toUtf8());
    writeBytes(file("原稿.txt"), hundredLines());
    CounterWindow form(ini());
    const QColor pageColour = textColour(ui(form).pagesLabel);
    // Nothing counted yet: nothing to say.
    QCOMPARE(label13(form)->text(), QString());
    QVERIFY(label13(form)->size().isEmpty());
    sessionOf(form).watch(file("原稿.txt"));
    refresh(form);
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QCOMPARE(label13(form)->text(), text);
    if (text.isEmpty()) {
        QVERIFY(label13(form)->size().isEmpty()); // no range takes no room
        return;
    }
    QVERIFY(!label13(form)->size().isEmpty());
    QVERIFY(contrastRatio(textColour(label13(form)), windowColour(form)) >= 4.5);
    QCOMPARE(textColour(ui(form).pagesLabel), pageColour);
    // By default it lies under 今日 and overlaps no other control.
    for (QWidget* other : editableControls(form)) {
        if (other != label13(form))
            QVERIFY2(!other->geometry().intersects(label13(form)->geometry()),
                     qPrintable(other->objectName() + QStringLiteral(" %1,%2 %3x%4 / %5,%6 %7x%8")
                                                          .arg(other->x())
                                                          .arg(other->y())
                                                          .arg(other->width())
                                                          .arg(other->height())
                                                          .arg(label13(form)->x())
                                                          .arg(label13(form)->y())
                                                          .arg(label13(form)->width())
                                                          .arg(label13(form)->height())));
    }
    // And all of it shows in the window.
    QVERIFY(label13(form)->parentWidget()->rect().contains(label13(form)->geometry()));
}

void TestTargetRangeWindow::readableOnADarkDesktopAndAnyWindowColour() {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    writeBytes(ini(), QByteArray("[target]\nmin=1\nmax=2\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QCOMPARE(label13(form)->text(), QStringLiteral("規定を1枚超過"));
        QVERIFY(contrastRatio(textColour(label13(form)), windowColour(form)) >= 4.5);
        // A dark window colour chosen by the writer: the state's colour turns light.
        form.setFormColour(0x00401010);
        QVERIFY(contrastRatio(textColour(label13(form)), windowColour(form)) >= 4.5);
    }
    QApplication::setPalette(saved);
    // The three states differ in colour on the window's default colour.
    const QColor window(0xEB, 0xFB, 0xD7);
    const QColor under = rangeStateColour(RangeState::Under, window);
    const QColor within = rangeStateColour(RangeState::Within, window);
    const QColor over = rangeStateColour(RangeState::Over, window);
    QVERIFY(under != within && within != over && under != over);
    for (const QColor& background : {window, QColor(Qt::white), QColor(Qt::black),
                                     QColor(0x77, 0x77, 0x77), QColor(0x00, 0x00, 0x80)}) {
        for (RangeState state : {RangeState::Under, RangeState::Within, RangeState::Over})
            QVERIFY(contrastRatio(rangeStateColour(state, background), background) >= 4.5);
    }
}

void TestTargetRangeWindow::dialogSetsTheRange() {
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    {
        // The highest below the lowest: OK is not offered; Cancel changes nothing.
        bool okWasOffered = true;
        DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
            d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(130);
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(80);
            okWasOffered =
                d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            d->reject();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(driver.seen, 1);
        QVERIFY(!okWasOffered);
        QCOMPARE(sessionOf(form).range(), TargetRange{});
        QCOMPARE(label13(form)->text(), QString());
    }
    {
        DialogDriver<TargetRangeDialog> driver([](TargetRangeDialog* d) {
            d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(80);
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(130);
            d->accept();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(driver.seen, 1);
    }
    QCOMPARE(sessionOf(form).range(), (TargetRange{80, 130}));
    QCOMPARE(label13(form)->text(), QStringLiteral("規定まであと77枚"));
    {
        // Opened again, the dialog shows the range set; both set to 0 clears it.
        int shownMin = -1;
        DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
            shownMin = d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->value();
            d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(0);
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(0);
            d->accept();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(shownMin, 80);
    }
    QCOMPARE(label13(form)->text(), QString());
    QVERIFY(label13(form)->size().isEmpty());
}

void TestTargetRangeWindow::rangeSurvivesFormatChangeAndRestart() {
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        form.show();
        sessionOf(form).watch(file("a.txt"));
        choose(form, QStringLiteral("N42171")); // 42 × 17: the range belongs to the format
        refresh(form);
        QCOMPARE(sessionOf(form).range(), (TargetRange{80, 130}));
        QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("5枚 15行"));
        QCOMPARE(label13(form)->text(), QStringLiteral("規定まであと74枚"));
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("min")),
             QStringLiteral("80"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("max")),
             QStringLiteral("130"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13left")),
             QStringLiteral("176"));
}

void TestTargetRangeWindow::layoutEditModeMovesLabel13() {
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        const QPoint before = label13(form)->pos();
        {
            BoxWatcher boxes; // the two messages of the layout edit mode
            choose(form, QStringLiteral("N4"));
        }
        // Tab from Label12 selects Label13; the arrows move it a pixel each.
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(&form, Qt::Key_Tab);
        QTest::keyClick(&form, Qt::Key_Right);
        QTest::keyClick(&form, Qt::Key_Right);
        QTest::keyClick(&form, Qt::Key_Down);
        QCOMPARE(label13(form)->pos(), before + QPoint(2, 1));
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13left")),
             QStringLiteral("178"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13top")),
             QStringLiteral("59"));
    CounterWindow again(ini());
    QCOMPARE(label13(again)->pos(), QPoint(178, 59));
}

void TestTargetRangeWindow::show400ItemFollowsTheNotation() {
    const QList<MenuItemData>& tree = popupMenuTree();
    qsizetype notation = -1;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree.at(i).name == QString::fromUtf16(kNotationMenu))
            notation = i;
    }
    QVERIFY(notation >= 0);
    QCOMPARE(tree.at(notation + 1).name, QString::fromUtf16(kShow400Item));
    QCOMPARE(tree.at(notation + 1).caption, QStringLiteral("400字詰め換算も表示する"));
    QCOMPARE(tree.at(notation + 1).mark, MenuItemData::Mark::Unticked);
}

void TestTargetRangeWindow::label14ShowsThe400Count() {
    // hundredLines(): 2枚 32行 at 42 × 34; 100 lines of 10 characters, 5枚 0行 at 20 × 20.
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        form.show();
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QCOMPARE(label14(form)->text(), QString()); // off at first
        QVERIFY(label14(form)->size().isEmpty());
        choose(form, QString::fromUtf16(kShow400Item));
        QVERIFY(ui(form).popupMenu->item(QString::fromUtf16(kShow400Item))->isChecked());
        refresh(form);
        QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
        QCOMPARE(label14(form)->text(), QStringLiteral("400字詰め 5枚 0行"));
        // Under the large figure, clear of every other control, all of it in the window.
        QCOMPARE(label14(form)->pos(), ui(form).pagesLabel->geometry().bottomLeft() + QPoint(0, 1));
        for (QWidget* other : editableControls(form)) {
            if (other != label14(form))
                QVERIFY2(!other->geometry().intersects(label14(form)->geometry()),
                         qPrintable(other->objectName()));
        }
        QVERIFY(label14(form)->parentWidget()->rect().contains(label14(form)->geometry()));
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("count"), QStringLiteral("show400")),
             QStringLiteral("1"));
    CounterWindow again(ini());
    sessionOf(again).watch(file("a.txt"));
    refresh(again);
    QCOMPARE(label14(again)->text(), QStringLiteral("400字詰め 5枚 0行"));
    // Off again: nothing shown, no room taken.
    choose(again, QString::fromUtf16(kShow400Item));
    QVERIFY(!ui(again).popupMenu->item(QString::fromUtf16(kShow400Item))->isChecked());
    QCOMPARE(label14(again)->text(), QString());
    QVERIFY(label14(again)->size().isEmpty());
    refresh(again);
    QCOMPARE(label14(again)->text(), QString());
}

void TestTargetRangeWindow::label14ReadableOnADarkDesktop() {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    writeBytes(ini(), QByteArray("[count]\nshow400=1\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QCOMPARE(label14(form)->text(), QStringLiteral("400字詰め 5枚 0行"));
        QVERIFY(contrastRatio(textColour(label14(form)), windowColour(form)) >= 4.5);
        form.setFormColour(0x00401010); // a dark window colour of the writer's
        QVERIFY(contrastRatio(textColour(label14(form)), windowColour(form)) >= 4.5);
    }
    QApplication::setPalette(saved);
}

void TestTargetRangeWindow::layoutEditModeMovesLabel14() {
    writeBytes(ini(), QByteArray("[count]\nshow400=1\n"));
    writeBytes(file("a.txt"), hundredLines());
    QPoint moved;
    {
        CounterWindow form(ini());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        const QPoint before = label14(form)->pos();
        {
            BoxWatcher boxes; // the two messages of the layout edit mode
            choose(form, QStringLiteral("N4"));
        }
        // Tab from Label13 selects Label14; the arrows move it a pixel each.
        for (int i = 0; i < 14; ++i)
            QTest::keyClick(&form, Qt::Key_Tab);
        QTest::keyClick(&form, Qt::Key_Right);
        QTest::keyClick(&form, Qt::Key_Down);
        QTest::keyClick(&form, Qt::Key_Down);
        moved = before + QPoint(1, 2);
        QCOMPARE(label14(form)->pos(), moved);
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("count"), QStringLiteral("l14left")),
             QString::number(moved.x()));
    QCOMPARE(iniValue(saved, QStringLiteral("count"), QStringLiteral("l14top")),
             QString::number(moved.y()));
    CounterWindow again(ini());
    QCOMPARE(label14(again)->pos(), moved);
}

QTEST_MAIN(TestTargetRangeWindow)
#include "tst_targetrangewindow.moc"
