// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The page range in the window: the menu item after the last preset, its dialog, Label13 following
// the count in the colour of its state (readable on the window's colour and under a dark desktop
// palette, the page count keeping its own colour), the range kept across a format change, saved
// with the label's place, and Label13 moved in the layout edit mode. Beside it, Label14: the count
// on 400字詰め paper, switched from the menu, kept, readable and movable like the range label.
// The range's unit and deadline: set in the dialog, spoken by the label, kept across a restart.
// The daily goal set in the same dialog and kept; the contest profiles (応募先) saved, chosen,
// deleted and kept, the settings file holding none until one exists.

#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "app/main/rangecolours.h"
#include "app/menu/menudata.h"
#include "app/menu/targetrangedialog.h"
#include "boxwatcher.h"
#include "files.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace fumikazo;
using namespace fumikazo::test;

namespace {

// Looks up Label13's sibling by object name on each call rather than caching it, so every check
// reads the widget the window holds at that moment.
DisplayLabel* label14(const CounterWindow& form) {
    return form.findChild<DisplayLabel*>(QStringLiteral("Label14"));
}

// The range label is found by object name through the whole child tree; the tests below call this
// repeatedly instead of keeping a pointer.
DisplayLabel* label13(const CounterWindow& form) {
    return form.findChild<DisplayLabel*>(QStringLiteral("Label13"));
}

// Reads the WindowText role from the widget's own palette, which is the colour its text is drawn
// in and the one the contrast checks compare.
QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The background for every contrast check is the Window role of the pages label's parent, so a
// colour set on the window through setFormColour shows up here.
QColor windowColour(const CounterWindow& form) {
    return ui(form).pagesLabel->parentWidget()->palette().color(QPalette::Window);
}

// 03:00 on 9 March 2027: with days starting at 05:00 still the 8th.
const QDateTime kNow(QDate(2027, 3, 9), QTime(3, 0));

// The dialog's boxes set as a writer sets them, then OK.
void setInDialog(TargetRangeDialog* d, const QString& unit, int min, int max,
                 std::optional<QDate> deadline) {
    // The unit is picked by its item data, which is the ini value such as "sheets400", not by the
    // visible caption; the captions differ, as the checks for "枚（400字詰め）" show.
    auto* units = d->findChild<QComboBox*>(QStringLiteral("TargetUnit"));
    units->setCurrentIndex(units->findData(unit));
    d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(min);
    d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(max);
    // The deadline check box is set first and the date only when one is given, so passing no
    // deadline just unchecks the box and leaves the date edit as it was.
    d->findChild<QCheckBox*>(QStringLiteral("TargetDeadlineOn"))->setChecked(deadline.has_value());
    if (deadline)
        d->findChild<QDateEdit*>(QStringLiteral("TargetDeadline"))->setDate(*deadline);
    // accept() stands in for pressing OK, so the dialog's result goes through the same path as a
    // click.
    d->accept();
}

} // namespace

// QtTest runs each private slot as a test in declaration order; labelFollowsTheCount_data supplies
// the rows that labelFollowsTheCount runs once each.
class TestTargetRangeWindow : public WindowTest {
    Q_OBJECT
private slots:
    void menuItemFollowsTheLastPreset();
    void labelFollowsTheCount_data();
    void labelFollowsTheCount();
    void readableOnADarkDesktopAndAnyWindowColour();
    void dialogSetsTheRange();
    void rangeSurvivesFormatChangeAndRestart();
    void unitAndDeadlineSurviveARestart();
    void layoutEditModeMovesLabel13();
    void show400ItemFollowsTheNotation();
    void label14ShowsThe400Count();
    void label14ReadableOnADarkDesktop();
    void layoutEditModeMovesLabel14();
    void contestMenuFollowsTheRangeItem();
    void dailyGoalIsSetInTheDialogAndKept();
    void noContestSectionUntilOneIsSaved();
    void contestSavedChosenAndRestored();
};

// The menu tree is checked as data, without building a window.
void TestTargetRangeWindow::menuItemFollowsTheLastPreset() {
    const QList<MenuItemData>& tree = popupMenuTree();
    qsizetype preset = -1;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        // The loop keeps the last match, so if the name appeared twice, the item after its last
        // occurrence is the one compared.
        if (tree.at(i).name == u"N40161")
            preset = i;
    }
    // If the preset were missing, preset + 1 would be 0 and the checks below would read the first
    // item, so this guard has to come first.
    QVERIFY(preset >= 0);
    QCOMPARE(tree.at(preset + 1).name, QStringLiteral("NTarget"));
    QCOMPARE(tree.at(preset + 1).caption, QStringLiteral("目標枚数を設定…"));
}

// Every row runs against the same manuscript, so only the settings change from row to row.
void TestTargetRangeWindow::labelFollowsTheCount_data() {
    QTest::addColumn<QString>("unit"); // [target] unit; empty: no key
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("deadline"); // [target] deadline; empty: no key
    QTest::addColumn<QString>("text");
    // hundredLines(): 2枚 32行, three sheets; 5枚 0行 at 20 × 20; 1,000 characters. Today is
    // 8 March 2027 (kNow, days starting at 05:00).
    QTest::newRow("no range") << "" << 0 << 0 << ""
                              << "";
    // Three sheets are counted because the partial sheet counts as one: the lowest bound 5 minus 3
    // leaves 2 to go.
    QTest::newRow("under") << "" << 5 << 10 << ""
                           << "規定まであと2枚";
    // Three sheets reach the lowest bound 3, so the label switches to what is left under the
    // highest bound, 10 − 3 = 7.
    QTest::newRow("partial page meets the lowest bound") << "" << 3 << 10 << ""
                                                         << "規定内（残り7枚）";
    // A count equal to the highest bound is still within and shows 0 left.
    QTest::newRow("exactly at the highest bound") << "" << 0 << 3 << ""
                                                  << "規定内（残り0枚）";
    // Three sheets against a highest bound of 2 is 1 over.
    QTest::newRow("over") << "" << 1 << 2 << ""
                          << "規定を1枚超過";
    QTest::newRow("sheets of this format, named") << "pages" << 5 << 10 << ""
                                                  << "規定まであと2枚";
    // At 20 × 20 the same text is 5 sheets, so the lowest bound 8 leaves 3, and the unit is named
    // in the brackets.
    QTest::newRow("400字詰め sheets") << "sheets400" << 8 << 10 << ""
                                      << "規定まであと3枚（400字詰め）";
    // Within, the unit joins the remainder after a middle dot: 10 − 5 = 5.
    QTest::newRow("400字詰め sheets, within") << "sheets400" << 0 << 10 << ""
                                              << "規定内（残り5枚・400字詰め）";
    // Characters count the text itself: 1,500 − 1,000 = 500, written with 字 instead of 枚.
    QTest::newRow("characters, within") << "characters" << 0 << 1500 << ""
                                        << "規定内（残り500字）";
    // A highest bound of 0 sets no upper limit here, so only the lowest bound is measured: 12,000
    // − 1,000 = 11,000, with a thousands separator.
    QTest::newRow("characters, under") << "characters" << 12000 << 0 << ""
                                       << "規定まであと11,000字";
    // An unrecognised unit value falls back to this format's sheets, the same result as the rows
    // without a unit key.
    QTest::newRow("an unknown unit counts sheets of this format") << "words" << 5 << 10 << ""
                                                                  << "規定まであと2枚";
    // Today is the 8th, so the 30th is 23 days away counting both ends. 2 sheets over 23 days is
    // about 0.087 a day, shown as 0.1.
    QTest::newRow("deadline ahead") << "" << 5 << 10 << "2027-03-30"
                                    << "規定まであと2枚・残り23日（1日0.1枚）";
    // Within the range, the days left are shown but no per-day rate.
    QTest::newRow("deadline ahead, within") << "" << 3 << 10 << "2027-03-30"
                                            << "規定内（残り7枚）・残り23日";
    // 11,000 characters over 23 days is about 478.3 a day, shown as 479, so the rate is rounded
    // up.
    QTest::newRow("deadline ahead, characters") << "characters" << 12000 << 0 << "2027-03-30"
                                                << "規定まであと11,000字・残り23日（1日479字）";
    // At 03:00 with days starting at 05:00 it is still the 8th, so a deadline on the 8th leaves 1
    // day and all 2 sheets fall on it.
    QTest::newRow("on the deadline day, before the day's start hour")
        << "" << 5 << 10 << "2027-03-08"
        << "規定まであと2枚・残り1日（1日2.0枚）";
    // A deadline on the 5th seen from the 8th is 3 days past; the per-day rate is dropped.
    QTest::newRow("after the deadline") << "sheets400" << 8 << 10 << "2027-03-05"
                                        << "規定まであと3枚（400字詰め）・締切を3日過ぎました";
    // A deadline value that does not parse as a date is ignored, and the label is the same as with
    // no key.
    QTest::newRow("a deadline that is no date") << "" << 5 << 10 << "soon"
                                                << "規定まであと2枚";
    // The longest texts the boxes allow.
    QTest::newRow("widest within") << "" << 0 << 9999 << ""
                                   << "規定内（残り9996枚）";
    // The greatest lowest bound, 9,999, less the 3 sheets counted.
    QTest::newRow("widest under") << "" << 9999 << 0 << ""
                                  << "規定まであと9996枚";
    // With one day left the whole 9,996 sheets fall on it, shown with one decimal as 9996.0.
    QTest::newRow("widest under with a deadline") << "" << 9999 << 0 << "2027-03-08"
                                                  << "規定まであと9996枚・残り1日（1日9996.0枚）";
    // The character box goes up to 9,999,999; minus 1,000 leaves 9,998,999, the same figure per
    // day with one day left.
    QTest::newRow("widest characters with a deadline")
        << "characters" << 9999999 << 0 << "2027-03-08"
        << "規定まであと9,998,999字・残り1日（1日9,998,999字）";
    // 9,998,999 characters over 26,597 days is about 375.95 a day, rounded up to 376.
    QTest::newRow("the last deadline the dialog takes")
        << "characters" << 9999999 << 0 << "2099-12-31"
        << "規定まであと9,998,999字・残り26597日（1日376字）";
    // The earliest date the dialog accepts, counted in days past from the 8th; being within the
    // range, the remainder shows with no rate.
    QTest::newRow("the first deadline the dialog takes")
        << "characters" << 0 << 9999999 << "2000-01-01"
        << "規定内（残り9,998,999字）・締切を9928日過ぎました";
}

void TestTargetRangeWindow::labelFollowsTheCount() {
    QFETCH(QString, unit);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, deadline);
    QFETCH(QString, text);
    // The [today] day start of 5 makes kNow fall on the 8th, which the deadline rows rely on.
    QString settings =
        QStringLiteral("[today]\ndaystart=5\n[target]\nmin=%1\nmax=%2\n").arg(min).arg(max);
    // Keys left out for empty columns test the defaults: sheets of this format and no deadline.
    if (!unit.isEmpty())
        settings += QStringLiteral("unit=%1\n").arg(unit);
    if (!deadline.isEmpty())
        settings += QStringLiteral("deadline=%1\n").arg(deadline);
    writeBytes(ini(), settings.toUtf8());
    writeBytes(file("原稿.txt"), hundredLines());
    CounterWindow form(ini());
    // The clock is fixed before any count, so the day arithmetic in the expected texts does not
    // depend on when the test runs.
    CounterWindowTestAccess::setDateClock(form, [] { return kNow; });
    // The pages label's colour is taken before counting, so the comparison below shows the range
    // state does not recolour it.
    const QColor pageColour = textColour(ui(form).pagesLabel);
    // Nothing counted yet: nothing to say.
    QCOMPARE(label13(form)->text(), QString());
    // Before a file is watched the label is both empty and sized to nothing, so it takes no room
    // in the layout.
    QVERIFY(label13(form)->size().isEmpty());
    sessionOf(form).watch(file("原稿.txt"));
    // The label text is only produced after a count, so the refresh has to follow watch().
    refresh(form);
    // Every row's arithmetic assumes this count at the default 42 × 34 format.
    QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("2枚 32行"));
    QCOMPARE(label13(form)->text(), text);
    if (text.isEmpty()) {
        QVERIFY(label13(form)->size().isEmpty()); // no range takes no room
        return;
    }
    QVERIFY(!label13(form)->size().isEmpty());
    // 4.5:1 is the WCAG contrast level for normal text, checked against the window's own
    // background.
    QVERIFY(contrastRatio(textColour(label13(form)), windowColour(form)) >= 4.5);
    QCOMPARE(textColour(ui(form).pagesLabel), pageColour);
    // By default it lies under 今日 and overlaps no other control.
    for (QWidget* other : editableControls(form)) {
        // Each editable control is checked against the label's final geometry, after its text has
        // widened it.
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
    const QRect room = label13(form)->parentWidget()->rect();
    // The label must fit inside its parent's rect, so even the widest row above is shown in full.
    const QRect place = label13(form)->geometry();
    QVERIFY2(room.contains(place), qPrintable(QStringLiteral("%1x%2 / %3,%4 %5x%6")
                                                  .arg(room.width())
                                                  .arg(room.height())
                                                  .arg(place.x())
                                                  .arg(place.y())
                                                  .arg(place.width())
                                                  .arg(place.height())));
}

// The desktop palette is replaced for the whole application, so it has to be put back before the
// next test.
void TestTargetRangeWindow::readableOnADarkDesktopAndAnyWindowColour() {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    // A dark Window with light text simulates a dark desktop theme.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    // Min 1 and max 2 against three sheets puts the label in the over state.
    writeBytes(ini(), QByteArray("[target]\nmin=1\nmax=2\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        // The window lives in its own block, so it is destroyed before the palette is restored.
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
    // rangeStateColour is a pure function of the state and the background, so it is tested
    // directly without a window.
    const QColor under = rangeStateColour(RangeState::Under, window);
    const QColor within = rangeStateColour(RangeState::Within, window);
    const QColor over = rangeStateColour(RangeState::Over, window);
    // The pairwise inequalities show the three states can be told apart by colour alone.
    QVERIFY(under != within && within != over && under != over);
    for (const QColor& background : {window, QColor(Qt::white), QColor(Qt::black),
                                     QColor(0x77, 0x77, 0x77), QColor(0x00, 0x00, 0x80)}) {
        // Every state is checked against each background, light, mid grey, black and navy
        // included, so no state falls below 4.5:1 on any of them.
        for (RangeState state : {RangeState::Under, RangeState::Within, RangeState::Over})
            QVERIFY(contrastRatio(rangeStateColour(state, background), background) >= 4.5);
    }
}

void TestTargetRangeWindow::dialogSetsTheRange() {
    // No ini is written, so the window starts with no range.
    writeBytes(file("a.txt"), hundredLines());
    CounterWindow form(ini());
    sessionOf(form).watch(file("a.txt"));
    refresh(form);
    {
        // The highest below the lowest: OK is not offered; Cancel changes nothing.
        bool okWasOffered = true;
        // The callback runs while the dialog is open; reading the OK button's state there shows
        // the check happens as soon as the boxes change, not on accept.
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
        // A default TargetRange is the unset range, so Cancel left the session untouched.
        QCOMPARE(sessionOf(form).range(), TargetRange{});
        QCOMPARE(label13(form)->text(), QString());
    }
    {
        // This driver lives only for this block, so the next opening of the dialog meets the one
        // set up further down.
        DialogDriver<TargetRangeDialog> driver([](TargetRangeDialog* d) {
            d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(80);
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(130);
            d->accept();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(driver.seen, 1);
    }
    QCOMPARE(sessionOf(form).range(), (TargetRange{80, 130}));
    // 80 − 3 sheets counted = 77.
    QCOMPARE(label13(form)->text(), QStringLiteral("規定まであと77枚"));
    {
        // Opened again, the dialog shows the range set; both set to 0 clears it.
        int shownMin = -1;
        // The dialog's boxes are read before being changed, to show they are filled from the
        // session and not from defaults.
        DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
            shownMin = d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->value();
            d->findChild<QSpinBox*>(QStringLiteral("TargetMin"))->setValue(0);
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(0);
            d->accept();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(shownMin, 80);
    }
    // Setting both bounds to 0 clears the range, so the label goes back to empty and no size, as
    // before any range.
    QCOMPARE(label13(form)->text(), QString());
    QVERIFY(label13(form)->size().isEmpty());
}

void TestTargetRangeWindow::rangeSurvivesFormatChangeAndRestart() {
    // The range comes from the ini, not from the dialog, so this also checks that it is read at
    // start.
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        // The window is shown so that its layout, including Label13's place, is real when it is
        // saved on close.
        form.show();
        sessionOf(form).watch(file("a.txt"));
        // The format is changed before the count, so the count happens at 42 × 17.
        choose(form, QStringLiteral("N42171")); // 42 × 17: the range belongs to the format
        refresh(form);
        QCOMPARE(sessionOf(form).range(), (TargetRange{80, 130}));
        // At 42 × 17 the same text runs to 5 sheets and 15 lines, six sheets in all, so the lowest
        // bound 80 leaves 74.
        QCOMPARE(ui(form).pagesLabel->text(), QStringLiteral("5枚 15行"));
        QCOMPARE(label13(form)->text(), QStringLiteral("規定まであと74枚"));
        // Closing the window is what writes the ini read below.
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("min")),
             QStringLiteral("80"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("max")),
             QStringLiteral("130"));
    // l13left is written even though the label was never moved, so its default position is saved
    // along with the range.
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13left")),
             QStringLiteral("176"));
    // A unit never chosen and no deadline add no key.
    QVERIFY(!saved.contains("unit="));
    QVERIFY(!saved.contains("deadline="));
}

void TestTargetRangeWindow::unitAndDeadlineSurviveARestart() {
    // Bounds 80–130 set in the ini are replaced through the dialog below.
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    writeBytes(file("a.txt"), hundredLines());
    const QDate deadline(2027, 3, 30);
    {
        CounterWindow form(ini());
        // This ini has no [today] day start, and the expected texts treat 03:00 as the 9th
        // already.
        CounterWindowTestAccess::setDateClock(form, [] { return kNow; });
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        {
            // A deadline not set yet is offered from today; the unit is this format's sheets.
            QString shownUnit;
            QDate shownDate;
            bool deadlineOffered = true;
            DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
                shownUnit = d->findChild<QComboBox*>(QStringLiteral("TargetUnit"))->currentText();
                shownDate = d->findChild<QDateEdit*>(QStringLiteral("TargetDeadline"))->date();
                deadlineOffered =
                    d->findChild<QCheckBox*>(QStringLiteral("TargetDeadlineOn"))->isChecked();
                // Sheets of 20 × 20, 8 to 10, due on the 30th: 5 sheets counted leaves 3, and from
                // the 9th to the 30th is 22 days.
                setInDialog(d, QStringLiteral("sheets400"), 8, 10, deadline);
            });
            choose(form, QStringLiteral("NTarget"));
            QCOMPARE(driver.seen, 1);
            QCOMPARE(shownUnit, QStringLiteral("枚（この書式）"));
            // With no deadline set, the date edit starts on today's date from the fixed clock, the
            // 9th.
            QCOMPARE(shownDate, QDate(2027, 3, 9));
            QVERIFY(!deadlineOffered);
        }
        refresh(form); // the 20 × 20 count comes with the tick
        // 3 sheets over 22 days is about 0.14, rounded up to 0.2.
        QCOMPARE(label13(form)->text(),
                 QStringLiteral("規定まであと3枚（400字詰め）・残り22日（1日0.2枚）"));
        QCOMPARE(label14(form)->text(), QString()); // the 400字詰め label stays off
        form.close();
    }
    // The ini is read after the window is destroyed, so it holds what close wrote.
    QByteArray saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("unit")),
             QStringLiteral("sheets400"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("deadline")),
             QStringLiteral("2027-03-30"));
    QVERIFY(!saved.contains("[count]")); // the 400字詰め switch was never used
    {
        CounterWindow form(ini());
        CounterWindowTestAccess::setDateClock(form, [] { return kNow; });
        // The unit is the third member of TargetRange; the two-member form used elsewhere is the
        // default unit.
        QCOMPARE(sessionOf(form).range(), (TargetRange{8, 10, RangeUnit::Sheets400}));
        QCOMPARE(sessionOf(form).deadline(), deadline);
        // Range and deadline were already restored before the file was watched, so they come from
        // the ini alone.
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QCOMPARE(label13(form)->text(),
                 QStringLiteral("規定まであと3枚（400字詰め）・残り22日（1日0.2枚）"));
        // The dialog shows what was kept; characters and no deadline this time.
        QString shownUnit;
        QDate shownDate;
        // Reading the unit's visible caption here shows the restored unit is selected in the
        // dialog, not just kept in the session.
        DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
            shownUnit = d->findChild<QComboBox*>(QStringLiteral("TargetUnit"))->currentText();
            shownDate = d->findChild<QDateEdit*>(QStringLiteral("TargetDeadline"))->date();
            setInDialog(d, QStringLiteral("characters"), 0, 1500, std::nullopt);
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(shownUnit, QStringLiteral("枚（400字詰め）"));
        // The saved deadline fills the date edit when the dialog reopens.
        QCOMPARE(shownDate, deadline);
        refresh(form);
        // 1,500 − 1,000 characters = 500, and with the deadline unchecked the days part is gone.
        QCOMPARE(label13(form)->text(), QStringLiteral("規定内（残り500字）"));
        form.close();
    }
    saved = readBytes(ini());
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("unit")),
             QStringLiteral("characters"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("max")),
             QStringLiteral("1500"));
    // A deadline cleared in the dialog removes the key instead of leaving an empty one.
    QVERIFY(!saved.contains("deadline")); // no deadline, no key
}

void TestTargetRangeWindow::layoutEditModeMovesLabel13() {
    // Label13 only takes up room once it has text, so a range is needed for it to be placed and
    // moved.
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        form.show();
        // Key presses go to the window's focus handling, so it has to be exposed before they are
        // sent.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        const QPoint before = label13(form)->pos();
        {
            // The watcher's block ends once the mode is on, so it handles only the messages from
            // switching modes and not the key presses below.
            BoxWatcher boxes; // the two messages of the layout edit mode
            choose(form, QStringLiteral("N4"));
        }
        // Tab from Label12 selects Label13; the arrows move it a pixel each.
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(&form, Qt::Key_Tab);
        // Two Right presses and one Down give an offset of (2, 1), one pixel each.
        QTest::keyClick(&form, Qt::Key_Right);
        QTest::keyClick(&form, Qt::Key_Right);
        QTest::keyClick(&form, Qt::Key_Down);
        QCOMPARE(label13(form)->pos(), before + QPoint(2, 1));
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    // 176 by default plus 2 = 178, and the top is one pixel lower than the default.
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13left")),
             QStringLiteral("178"));
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("l13top")),
             QStringLiteral("57"));
    // A window built from the saved ini puts the label at the moved place without being shown or
    // counting.
    CounterWindow again(ini());
    QCOMPARE(label13(again)->pos(), QPoint(178, 57));
}

void TestTargetRangeWindow::show400ItemFollowsTheNotation() {
    const QList<MenuItemData>& tree = popupMenuTree();
    qsizetype notation = -1;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        // kNotationMenu is a UTF-16 constant, so it is turned into a QString before the names are
        // compared.
        if (tree.at(i).name == QString::fromUtf16(kNotationMenu))
            notation = i;
    }
    QVERIFY(notation >= 0);
    QCOMPARE(tree.at(notation + 1).name, QString::fromUtf16(kShow400Item));
    QCOMPARE(tree.at(notation + 1).caption, QStringLiteral("400字詰め換算も表示する"));
    // The item is a toggle that starts unticked.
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
        // With the switch off, Label14 is empty and sized to nothing even after a count.
        QCOMPARE(label14(form)->text(), QString()); // off at first
        QVERIFY(label14(form)->size().isEmpty());
        choose(form, QString::fromUtf16(kShow400Item));
        // Choosing the item ticks it at once, before any new count.
        QVERIFY(ui(form).popupMenu->item(QString::fromUtf16(kShow400Item))->isChecked());
        // The 400字詰め text only appears with the next count, so a refresh is needed after the
        // switch.
        refresh(form);
        // The large figure keeps the window's own format; only Label14 uses 20 × 20.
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
    // The switch is saved under [count] as 1.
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
    // A later count does not bring the text back while the switch is off.
    refresh(again);
    QCOMPARE(label14(again)->text(), QString());
}

void TestTargetRangeWindow::label14ReadableOnADarkDesktop() {
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    // The switch is turned on from the ini, so Label14 is shown without using the menu.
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
    // Label14 is only placed once it has text, so the switch is on from the start.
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
        // The expected place is kept outside the window's block so the saved ini and the restarted
        // window can be checked against it.
        moved = before + QPoint(1, 2);
        QCOMPARE(label14(form)->pos(), moved);
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    // Unlike Label13, no fixed number is assumed: the saved position is whatever the move
    // produced.
    QCOMPARE(iniValue(saved, QStringLiteral("count"), QStringLiteral("l14left")),
             QString::number(moved.x()));
    QCOMPARE(iniValue(saved, QStringLiteral("count"), QStringLiteral("l14top")),
             QString::number(moved.y()));
    CounterWindow again(ini());
    QCOMPARE(label14(again)->pos(), moved);
}

void TestTargetRangeWindow::contestMenuFollowsTheRangeItem() {
    const QList<MenuItemData>& tree = popupMenuTree();
    qsizetype target = -1;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree.at(i).name == u"NTarget")
            target = i;
    }
    QVERIFY(target >= 0);
    // The item right after the range item is the submenu, so it is found by its place as well as
    // by its name.
    const MenuItemData& contests = tree.at(target + 1);
    QCOMPARE(contests.name, QString::fromUtf16(kContestMenu));
    QCOMPARE(contests.caption, QStringLiteral("応募先"));
    QVERIFY(contests.isSubmenu());
    // With no profile saved, the submenu holds only the save and delete items.
    QCOMPARE(contests.children.size(), 2);
    QCOMPARE(contests.children.at(0).caption, QStringLiteral("応募先を保存…"));
    QCOMPARE(contests.children.at(1).caption, QStringLiteral("応募先を削除…"));
    // No profile yet: nothing to choose, nothing to delete.
    CounterWindow form(ini());
    // contestItem(0) names the first profile's action; none exists in a fresh window.
    QVERIFY(!ui(form).popupMenu->item(contestItem(0)));
    // Delete stays in the menu but is disabled while there is nothing to delete.
    QVERIFY(!ui(form).popupMenu->item(QString::fromUtf16(kContestDeleteItem))->isEnabled());
}

void TestTargetRangeWindow::dailyGoalIsSetInTheDialogAndKept() {
    writeBytes(file("a.txt"), hundredLines());
    {
        CounterWindow form(ini());
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        QString shownLabel;
        DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
            // The daily box is read before any change to show its starting value.
            auto* daily = d->findChild<QSpinBox*>(QStringLiteral("TargetDaily"));
            QCOMPARE(daily->value(), 0);
            // The box shows なし at 0 instead of the number.
            QCOMPARE(daily->text(), QStringLiteral("なし"));
            auto* units = d->findChild<QComboBox*>(QStringLiteral("TargetUnit"));
            units->setCurrentIndex(units->findData(QStringLiteral("characters")));
            // The label is read after the unit is switched to characters, so its 字 shows that it
            // follows the chosen unit.
            shownLabel =
                qobject_cast<QLabel*>(d->findChild<QFormLayout*>()->labelForField(daily))->text();
            d->findChild<QSpinBox*>(QStringLiteral("TargetMax"))->setValue(12000);
            daily->setValue(2000);
            d->accept();
        });
        choose(form, QStringLiteral("NTarget"));
        QCOMPARE(driver.seen, 1);
        QCOMPARE(shownLabel, QStringLiteral("1日の目標（字）"));
        // The goal keeps the unit chosen in the same dialog, here characters.
        QCOMPARE(sessionOf(form).dailyGoal(), (DailyGoal{2000, RangeUnit::Characters}));
        refresh(form);
        // The range's label does not change with it.
        QCOMPARE(label13(form)->text(), QStringLiteral("規定内（残り11,000字）"));
        form.close();
    }
    const QByteArray saved = readBytes(ini());
    // The goal is saved in the [target] section with the range.
    QCOMPARE(iniValue(saved, QStringLiteral("target"), QStringLiteral("daily")),
             QStringLiteral("2000"));
    CounterWindow again(ini());
    QCOMPARE(sessionOf(again).dailyGoal(), (DailyGoal{2000, RangeUnit::Characters}));
    int shown = -1;
    DialogDriver<TargetRangeDialog> driver([&](TargetRangeDialog* d) {
        shown = d->findChild<QSpinBox*>(QStringLiteral("TargetDaily"))->value();
        // Rejecting after reading leaves the restored goal unchanged.
        d->reject();
    });
    choose(again, QStringLiteral("NTarget"));
    QCOMPARE(shown, 2000);
}

void TestTargetRangeWindow::noContestSectionUntilOneIsSaved() {
    // A range and a close both write the ini, so this shows that saving settings on its own adds
    // no contest section.
    writeBytes(ini(), QByteArray("[target]\nmin=80\nmax=130\n"));
    {
        CounterWindow form(ini());
        form.close();
    }
    // Searching for "[contest" without the number catches a section with any number.
    QVERIFY(!readBytes(ini()).contains("[contest"));
    {
        // Saving is cancelled: still none.
        CounterWindow form(ini());
        // A name typed and then cancelled must not be saved.
        DialogDriver<QInputDialog> driver([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("長編"));
            d->reject();
        });
        choose(form, QString::fromUtf16(kContestSaveItem));
        QCOMPARE(driver.seen, 1);
        form.close();
    }
    QVERIFY(!readBytes(ini()).contains("[contest"));
}

void TestTargetRangeWindow::contestSavedChosenAndRestored() {
    // Under a dark desktop palette, as a writer with a dark theme has it.
    const QPalette savedPalette = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    writeBytes(file("a.txt"), hundredLines());
    // The name has full-width brackets and a wave dash, so the ini round-trip is tested on more
    // than ASCII.
    const QString longNovel = QStringLiteral("長編（80〜130枚）");
    {
        CounterWindow form(ini());
        CounterWindowTestAccess::setDateClock(form, [] { return kNow; });
        sessionOf(form).watch(file("a.txt"));
        // Pages 80 to 130 due on the 30th, at the default 42 × 34; these, with the notation chosen
        // next, are the rules the profile records.
        DialogDriver<TargetRangeDialog> range([](TargetRangeDialog* d) {
            setInDialog(d, QStringLiteral("pages"), 80, 130, QDate(2027, 3, 30));
        });
        choose(form, QStringLiteral("NTarget"));
        choose(form, notationItem(Notation::Kakuyomu));
        DialogDriver<QInputDialog> save([&](QInputDialog* d) {
            d->setTextValue(longNovel);
            d->accept();
        });
        // The profile is saved after the range and notation are set, so it takes them as they are
        // now.
        choose(form, QString::fromUtf16(kContestSaveItem));
        QCOMPARE(save.seen, 1);
        refresh(form);
        // The tooltip names the profile while the window's rules match it.
        QCOMPARE(label13(form)->toolTip(), QStringLiteral("応募先：") + longNovel);
        QAction* chosen = ui(form).popupMenu->item(contestItem(0));
        QVERIFY(chosen);
        QCOMPARE(chosen->text(), longNovel);
        // The new profile is ticked as the one in use.
        QVERIFY(chosen->isChecked());
        // Other rules: 20 × 20, no range, 青空文庫; the tooltip goes.
        choose(form, QStringLiteral("N20201"));
        choose(form, notationItem(Notation::Aozora));
        DialogDriver<TargetRangeDialog> clear(
            [](TargetRangeDialog* d) { setInDialog(d, QStringLiteral("pages"), 0, 0, {}); });
        choose(form, QStringLiteral("NTarget"));
        refresh(form);
        QCOMPARE(label13(form)->toolTip(), QString());
        // The profile stays listed but is no longer ticked once the rules differ.
        QVERIFY(!ui(form).popupMenu->item(contestItem(0))->isChecked());
        form.close();
    }
    QByteArray saved = readBytes(ini());
    // Names are expected back in double quotes.
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("name")),
             QStringLiteral("\"") + longNovel + QStringLiteral("\""));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("format")),
             QStringLiteral("42x34"));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("min")),
             QStringLiteral("80"));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("max")),
             QStringLiteral("130"));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("unit")),
             QStringLiteral("pages"));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("notation")),
             QStringLiteral("kakuyomu"));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("deadline")),
             QStringLiteral("2027-03-30"));
    {
        // After a restart the profile is there; choosing it sets all of its rules at once.
        CounterWindow form(ini());
        CounterWindowTestAccess::setDateClock(form, [] { return kNow; });
        sessionOf(form).watch(file("a.txt"));
        refresh(form);
        // After the restart the window has the 20 × 20 format it was closed with, not the
        // profile's.
        QCOMPARE(ui(form).charsPerLineBox->value(), 20);
        QCOMPARE(label13(form)->text(), QString());
        QAction* item = ui(form).popupMenu->item(contestItem(0));
        QVERIFY(item);
        QCOMPARE(item->text(), longNovel);
        // Choosing the profile applies its format, notation, range and deadline in one step.
        choose(form, contestItem(0));
        refresh(form);
        QCOMPARE(ui(form).charsPerLineBox->value(), 42);
        QCOMPARE(ui(form).linesPerPageBox->value(), 34);
        QCOMPARE(sessionOf(form).notation(), Notation::Kakuyomu);
        QCOMPARE(sessionOf(form).range(), (TargetRange{80, 130}));
        QCOMPARE(sessionOf(form).deadline(), QDate(2027, 3, 30));
        // 80 − 3 sheets at 42 × 34 leaves 77; from the 9th to the 30th is 22 days, and 77 / 22 =
        // 3.5 a day.
        QCOMPARE(label13(form)->text(), QStringLiteral("規定まであと77枚・残り22日（1日3.5枚）"));
        QCOMPARE(label13(form)->toolTip(), QStringLiteral("応募先：") + longNovel);
        // Under the dark palette the under-state colour still reaches 4.5:1 on the window.
        QVERIFY(contrastRatio(textColour(label13(form)), windowColour(form)) >= 4.5);
        QVERIFY(ui(form).popupMenu->item(QString::fromUtf16(kContestDeleteItem))->isEnabled());
        // A second profile; then the first deleted: the second takes [contest1].
        DialogDriver<TargetRangeDialog> range([](TargetRangeDialog* d) {
            // Characters 100,000 to 150,000 with no deadline, so this profile saves no deadline
            // key.
            setInDialog(d, QStringLiteral("characters"), 100000, 150000, {});
        });
        choose(form, QStringLiteral("NTarget"));
        DialogDriver<QInputDialog> save([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("Web"));
            d->accept();
        });
        choose(form, QString::fromUtf16(kContestSaveItem));
        // A new profile is added after the existing one, at index 1.
        QCOMPARE(ui(form).popupMenu->item(contestItem(1))->text(), QStringLiteral("Web"));
        QStringList offered;
        DialogDriver<QInputDialog> remove([&](QInputDialog* d) {
            // The delete dialog offers the names in menu order, read here before one is picked.
            offered = d->comboBoxItems();
            d->setTextValue(longNovel);
            d->accept();
        });
        choose(form, QString::fromUtf16(kContestDeleteItem));
        QCOMPARE(offered, (QStringList{longNovel, QStringLiteral("Web")}));
        // After deleting the first, the second moves up to index 0 and no second item is left.
        QCOMPARE(ui(form).popupMenu->item(contestItem(0))->text(), QStringLiteral("Web"));
        QVERIFY(!ui(form).popupMenu->item(contestItem(1)));
        form.close();
    }
    saved = readBytes(ini());
    // The remaining profile is renumbered into [contest1] in the saved file, not left as
    // [contest2].
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("name")),
             QStringLiteral("\"Web\""));
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("unit")),
             QStringLiteral("characters"));
    // The profile saved with no deadline is expected to have no deadline key in its section.
    QCOMPARE(iniValue(saved, QStringLiteral("contest1"), QStringLiteral("deadline")),
             QStringLiteral("<missing>"));
    QVERIFY(!saved.contains("[contest2]"));
    // The application palette goes back to what it was so the following tests do not run under the
    // dark one.
    QApplication::setPalette(savedPalette);
}

// QTEST_MAIN creates the application object and runs every test slot of the class.
QTEST_MAIN(TestTargetRangeWindow)
#include "tst_targetrangewindow.moc"
