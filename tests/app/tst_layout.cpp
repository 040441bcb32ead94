// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The layout edit mode: the geometry rules from tables, and the editor driven with the mouse and
// the keyboard on the real window's controls: selecting, dragging, resizing by every handle,
// the limits that keep a control in the client area, Esc, Tab, and the input it keeps from the
// controls.

#include "app/form1.h"
#include "app/layouteditor.h"
#include "app/layoutgeometry.h"
#include "apptesthelpers.h"

#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace fumikazo;

// Registers the handle enum and Qt::Edges with the meta-type system so they can serve as data
// columns and be read with QFETCH.
Q_DECLARE_METATYPE(fumikazo::Handle)
Q_DECLARE_METATYPE(Qt::Edges)

namespace {

// The fourteen editable controls in registration order.
QList<QWidget*> editableControls(const Form1& form) {
    // This order is the editor's registration order and its Tab order. Tests compare it with
    // controls() and index into it: index 12 is SpinEdit1 and 13 is the last.
    return {form.Label1,  form.Label2,  form.Label3,    form.Label4,   form.Label5,
            form.Label6,  form.Label7,  form.Label8,    form.Label9,   form.Label10,
            form.Label11, form.Label12, form.SpinEdit1, form.SpinEdit2};
}

// Counts the context-menu events that reach the window itself.
class ContextMenuSpy : public QObject {
public:
    // Incremented for each context-menu event the filter sees.
    int count = 0;

protected:
    // Returning false counts the event without consuming it, so the window still handles it as it
    // would without the spy.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu)
            ++count;
        return false;
    }
};

// The real window, shown, with its settings in a fresh folder, and the layout editor on it.
class Editing {
public:
    // The window is shown and made active first, because the key clicks below are sent to it.
    explicit Editing(const QString& ini) : form(ini) {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // Switches the mode on the way the menu command does, its two messages closed with OK.
    void start() {
        // The watcher records each of the two messages N4Click shows. Exactly two must appear, and
        // the editor must be on afterwards.
        BoxWatcher boxes;
        form.N4Click();
        // The editor is held by the form. This pointer only borrows it and is valid while form
        // lives.
        editor = form.SizeCtrl1.get();
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY(editor->isEnabled());
    }

    [[nodiscard]] QWidget* client() const { return form.clientArea(); }
    // All mouse events go to the client area, in the coordinates the tests read from control
    // geometry.
    void press(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(client(), Qt::LeftButton, mods, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(client(), at); }
    void release(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseRelease(client(), Qt::LeftButton, mods, at);
    }
    void click(QWidget* control, Qt::KeyboardModifiers mods = {}) {
        const QPoint at = control->geometry().center();
        press(at, mods);
        release(at, mods);
    }
    // Passing through the midpoint gives the editor at least two moves, so a drag is under way
    // before the release.
    void drag(QPoint from, QPoint to) {
        press(from);
        moveTo(from + (to - from) / 2);
        moveTo(to);
        release(to);
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        // Keys go to the window itself, not to whichever control has focus.
        QTest::keyClick(&form, static_cast<Qt::Key>(k), mods);
    }
    // The centre of a handle of a selected control.
    [[nodiscard]] static QPoint handlePoint(const QWidget* control, Handle handle) {
        // The handle square comes from the control's geometry alone, so the point is known without
        // looking up the handle widgets.
        return handleRect(control->geometry(), handle).center();
    }

    // form is declared before editor, which points into it.
    Form1 form;
    LayoutEditor* editor = nullptr;
};

} // namespace

// This class has no main of its own and runs through runLayoutTests below. init and cleanup wrap
// every slot in a fresh folder.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // geometry rules
    void hitTest_data();
    void hitTest();
    void handleAt_data();
    void handleAt();
    void tabTarget_data();
    void tabTarget();
    void confineMove_data();
    void confineMove();
    void resizedBy_data();
    void resizedBy();
    void keyResized_data();
    void keyResized();
    void keptInside_data();
    void keptInside();

    // the editor on the window
    void registersVisibleControlsOnce();
    void firstPressSelectsSecondDrags();
    void shiftSelectsThreeAndDraggingOneMovesAll();
    void shiftPressOnSelectedDeselectsAndEmptySpaceClears();
    void labelWinsOverSpinBoxAndLaterOverEarlier();
    void resizeByEachHandleWithTwoSelected_data();
    void resizeByEachHandleWithTwoSelected();
    void resizeStopsAtOnePixel_data();
    void resizeStopsAtOnePixel();
    void dragsStayInTheClientArea();
    void escCancelsADragAndOtherwiseClears();
    void tabAndShiftTabWrapAround();
    void arrowsMoveAndShiftArrowsResize();
    void spinBoxesTakeNoInput();
    void rightClickReachesNoMenu();
    void pointerShapesFollowTheSelection();
    void labelFitsItsTextAgainAfterAResize();

    // the mode in the window
    void n4ClickShowsTwoMessagesEachTime();
    void doubleClickOpensNothing();
    void editedLayoutSurvivesARestart();
    void restartWithASmallerWindowKeepsControlsInside();
    void closingDuringADragKeepsTheFormerPlaces();

private:
    // The settings file sits in the current slot's temporary folder, so every slot starts without
    // settings unless it writes them.
    [[nodiscard]] QString ini() const { return dir_->filePath(QStringLiteral("fmkz.ini")); }
    std::unique_ptr<QTemporaryDir> dir_;
    QString oldCurrent_;
};

void TestLayout::init() {
    // A new folder for each slot. The previous slot's settings and log go with the folder dropped
    // in cleanup.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    oldCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path())); // the window's log goes to the current directory
}

void TestLayout::cleanup() {
    // The former current directory is restored before the folder is removed, so the process never
    // sits in a deleted directory.
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

// ---- geometry rules ----

void TestLayout::hitTest_data() {
    QTest::addColumn<QList<LayoutItem>>("items");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("hit");
    // The flag marks a label. This label covers x 10..29 and y 10..19, and the spin box covers x
    // 0..34 and y 0..21.
    const LayoutItem label{QRect(10, 10, 20, 10), true};
    const LayoutItem spin{QRect(0, 0, 35, 22), false};
    QTest::newRow("nothing there") << QList<LayoutItem>{label, spin} << QPoint(100, 100) << -1;
    QTest::newRow("one label") << QList<LayoutItem>{spin, label} << QPoint(10, 10) << 1;
    // (15, 15) lies in both, and the label wins even though the spin box comes later in the list.
    // Between two of a kind the later one wins, as the next two rows show.
    QTest::newRow("label over a later spin box")
        << QList<LayoutItem>{label, spin} << QPoint(15, 15) << 0;
    QTest::newRow("spin box where no label is")
        << QList<LayoutItem>{label, spin} << QPoint(2, 2) << 1;
    QTest::newRow("later label over earlier")
        << QList<LayoutItem>{label, {QRect(20, 12, 20, 10), true}} << QPoint(25, 15) << 1;
    QTest::newRow("later spin box over earlier")
        << QList<LayoutItem>{spin, {QRect(30, 0, 35, 22), false}} << QPoint(32, 5) << 1;
    // QRect(10, 10, 20, 10) ends at x 29, so x 30 is outside and (29, 19) is the last pixel
    // inside.
    QTest::newRow("right edge is outside") << QList<LayoutItem>{label} << QPoint(30, 15) << -1;
    QTest::newRow("last pixel is inside") << QList<LayoutItem>{label} << QPoint(29, 19) << 0;
}

// hitTest gives the index into items of the control hit, or -1 for none.
void TestLayout::hitTest() {
    QFETCH(QList<LayoutItem>, items);
    QFETCH(QPoint, point);
    QFETCH(int, hit);
    QCOMPARE(fumikazo::hitTest(items, point), hit);
}

void TestLayout::handleAt_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("handle"); // -1 for none
    const QRect r(10, 20, 21, 21);   // corners (10,20) (30,40), midpoints x 20, y 30
    QTest::newRow("top left") << r << QPoint(10, 20) << int(Handle::TopLeft);
    // A point up to 2 px from a handle's centre in each axis still takes it. (8, 22) is 2 px left
    // of and 2 px below the top-left corner, while (7, 20) is 3 px off and takes none.
    QTest::newRow("top left, 2 px off") << r << QPoint(8, 22) << int(Handle::TopLeft);
    QTest::newRow("3 px off: none") << r << QPoint(7, 20) << -1;
    QTest::newRow("top") << r << QPoint(20, 20) << int(Handle::Top);
    QTest::newRow("top right") << r << QPoint(30, 20) << int(Handle::TopRight);
    // A point just outside the bounds can take a side handle: (31, 30) is one past the right edge
    // at mid height.
    QTest::newRow("right") << r << QPoint(31, 30) << int(Handle::Right);
    QTest::newRow("bottom right") << r << QPoint(30, 40) << int(Handle::BottomRight);
    QTest::newRow("bottom") << r << QPoint(20, 42) << int(Handle::Bottom);
    QTest::newRow("bottom left") << r << QPoint(10, 40) << int(Handle::BottomLeft);
    QTest::newRow("left") << r << QPoint(9, 30) << int(Handle::Left);
    QTest::newRow("inside, no handle") << r << QPoint(15, 26) << -1;
    // On a 1 x 1 control every handle is within reach of the same points, and bottom right is the
    // one returned.
    QTest::newRow("1 x 1 control: bottom right wins outside it")
        << QRect(50, 50, 1, 1) << QPoint(51, 51) << int(Handle::BottomRight);
    // On a control 4 px wide, (12, 26) is within 2 px of both the left and the right side, yet it
    // takes no handle. (15, 26), 2 px past the right side at x 13, takes the right one.
    QTest::newRow("small control: inside it, no handle")
        << QRect(10, 20, 4, 13) << QPoint(12, 26) << -1;
    QTest::newRow("small control: its right handle outside it")
        << QRect(10, 20, 4, 13) << QPoint(15, 26) << int(Handle::Right);
}

void TestLayout::handleAt() {
    QFETCH(QRect, bounds);
    QFETCH(QPoint, point);
    QFETCH(int, handle);
    // No handle compares as -1, matching the data column.
    const std::optional<Handle> found = fumikazo::handleAt(bounds, point);
    QCOMPARE(found ? int(*found) : -1, handle);
}

void TestLayout::tabTarget_data() {
    QTest::addColumn<int>("earliest");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("target");
    // earliest is the index of the first selected control, or -1 when nothing is selected. With 14
    // controls, Tab from 13 wraps to 0 and Shift+Tab from 0 wraps to 13. With nothing selected,
    // both directions start at 0.
    QTest::newRow("Tab, nothing selected") << -1 << false << 0;
    QTest::newRow("Shift+Tab, nothing selected") << -1 << true << 0;
    QTest::newRow("Tab after the first") << 0 << false << 1;
    QTest::newRow("Tab after the last wraps") << 13 << false << 0;
    QTest::newRow("Shift+Tab before the first wraps") << 0 << true << 13;
    QTest::newRow("Shift+Tab in the middle") << 7 << true << 6;
}

void TestLayout::tabTarget() {
    QFETCH(int, earliest);
    QFETCH(bool, backward);
    QFETCH(int, target);
    QCOMPARE(fumikazo::tabTarget(14, earliest, backward), target);
}

void TestLayout::confineMove_data() {
    QTest::addColumn<QList<QRect>>("bounds");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("offset");
    const QSize client(100, 50); // corners may go to x 0..96, y 0..46
    Q_UNUSED(client);
    const QRect a(10, 10, 20, 10);
    const QRect b(60, 30, 20, 10);
    QTest::newRow("free") << QList<QRect>{a} << QPoint(5, -3) << QPoint(5, -3);
    QTest::newRow("left and top walls") << QList<QRect>{a} << QPoint(-50, -50) << QPoint(-10, -10);
    // For a at (10, 10) the top-left corner may reach (96, 46), so at most (86, 36) of the (500,
    // 500) asked for is allowed.
    QTest::newRow("right and bottom keep 4 px")
        << QList<QRect>{a} << QPoint(500, 500) << QPoint(86, 36);
    // With b at (60, 30) in the group, b reaches x 96 after 36 and y 46 after 16. b therefore
    // limits both axes, although a could go further.
    QTest::newRow("the group stops with its first control")
        << QList<QRect>{a, b} << QPoint(50, 50) << QPoint(36, 16);
    // A control already at x 120, y -5 may not go further out, so (5, -5) is cut to zero on both
    // axes. (-30, 8) brings it back and is allowed whole.
    QTest::newRow("outside already: not further out, back in freely")
        << QList<QRect>{QRect(120, -5, 10, 10)} << QPoint(5, -5) << QPoint(0, 0);
    QTest::newRow("outside already: moving back in")
        << QList<QRect>{QRect(120, -5, 10, 10)} << QPoint(-30, 8) << QPoint(-30, 8);
}

void TestLayout::confineMove() {
    QFETCH(QList<QRect>, bounds);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, offset);
    // The same 100 x 50 client area that the data's limits assume.
    QCOMPARE(fumikazo::confineMove(bounds, wanted, QSize(100, 50)), offset);
}

void TestLayout::resizedBy_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<Qt::Edges>("edges");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("resized");
    QTest::addColumn<QPoint>("confined");
    // r covers x 20..49 and y 10..29. A right-edge resize uses only the x of the offset, so (5, 9)
    // widens it to 35 and lets (5, 0) through.
    const QRect r(20, 10, 30, 20);
    // Client area 100 x 50.
    QTest::newRow("right wider") << r << Qt::Edges(Qt::RightEdge) << QPoint(5, 9)
                                 << QRect(20, 10, 35, 20) << QPoint(5, 0);
    // The width stops at one pixel: -80 is cut to -29, leaving 30 - 29 = 1.
    QTest::newRow("right to one pixel") << r << Qt::Edges(Qt::RightEdge) << QPoint(-80, 0)
                                        << QRect(20, 10, 1, 20) << QPoint(-29, 0);
    // The right side stops at the last column, x 99: +80 is cut to +50, giving width 80 from x 20.
    QTest::newRow("right stops at the client edge")
        << r << Qt::Edges(Qt::RightEdge) << QPoint(80, 0) << QRect(20, 10, 80, 20) << QPoint(50, 0);
    // Moved right, the left side stops at the right side, x 49, so +80 becomes +29 with width 1.
    // Moved left, it stops at x 0.
    QTest::newRow("left cannot pass the right side")
        << r << Qt::Edges(Qt::LeftEdge) << QPoint(80, 0) << QRect(49, 10, 1, 20) << QPoint(29, 0);
    QTest::newRow("left stops at the client edge")
        << r << Qt::Edges(Qt::LeftEdge) << QPoint(-80, 0) << QRect(0, 10, 50, 20) << QPoint(-20, 0);
    // The vertical rows mirror these. The top reaches y 29 with height 1 after 19 px, and the
    // bottom reaches y 49, height 40, after 20 px.
    QTest::newRow("top to one pixel")
        << r << Qt::Edges(Qt::TopEdge) << QPoint(0, 40) << QRect(20, 29, 30, 1) << QPoint(0, 19);
    QTest::newRow("bottom stops at the client edge")
        << r << Qt::Edges(Qt::BottomEdge) << QPoint(0, 40) << QRect(20, 10, 30, 40)
        << QPoint(0, 20);
    // A corner moves both of its edges: top left by (-5, -4) gives (15, 6) at 35 x 24.
    QTest::newRow("top left corner") << r << (Qt::TopEdge | Qt::LeftEdge) << QPoint(-5, -4)
                                     << QRect(15, 6, 35, 24) << QPoint(-5, -4);
    QTest::newRow("bottom left corner") << r << (Qt::BottomEdge | Qt::LeftEdge) << QPoint(3, 2)
                                        << QRect(23, 10, 27, 22) << QPoint(3, 2);
    // A rect already reaching x 119 is not cut back to the client edge when widened: the offset
    // becomes 0 and the size stays. Shrinking it by 15 is let through whole.
    QTest::newRow("already past the right edge: not cut back")
        << QRect(90, 10, 30, 20) << Qt::Edges(Qt::RightEdge) << QPoint(5, 0)
        << QRect(90, 10, 30, 20) << QPoint(0, 0);
    QTest::newRow("already past the right edge: shrinks")
        << QRect(90, 10, 30, 20) << Qt::Edges(Qt::RightEdge) << QPoint(-15, 0)
        << QRect(90, 10, 15, 20) << QPoint(-15, 0);
    // The left side may go no further right than 100 - 4 = 96, so +8 on x 90 is cut to +6, leaving
    // width 4.
    QTest::newRow("left side keeps 4 px of room")
        << QRect(90, 10, 10, 20) << Qt::Edges(Qt::LeftEdge) << QPoint(8, 0) << QRect(96, 10, 4, 20)
        << QPoint(6, 0);
}

void TestLayout::resizedBy() {
    QFETCH(QRect, bounds);
    QFETCH(Qt::Edges, edges);
    QFETCH(QPoint, offset);
    QFETCH(QRect, resized);
    QFETCH(QPoint, confined);
    const QSize client(100, 50);
    // resizedBy gives the new bounds, and confineResize gives the offset it was allowed.
    QCOMPARE(fumikazo::resizedBy(bounds, edges, offset, client), resized);
    QCOMPARE(fumikazo::confineResize(bounds, edges, offset, client), confined);
}

void TestLayout::keyResized_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("key");
    QTest::addColumn<QRect>("resized");
    const QRect r(5, 6, 10, 8);
    // Arrow keys change only the width or height, by one pixel, and leave the top-left corner
    // where it is. Neither size goes below 1, and any other key returns the bounds unchanged.
    QTest::newRow("narrower") << r << int(Qt::Key_Left) << QRect(5, 6, 9, 8);
    QTest::newRow("wider") << r << int(Qt::Key_Right) << QRect(5, 6, 11, 8);
    QTest::newRow("shorter") << r << int(Qt::Key_Up) << QRect(5, 6, 10, 7);
    QTest::newRow("taller") << r << int(Qt::Key_Down) << QRect(5, 6, 10, 9);
    QTest::newRow("width 1 stays 1") << QRect(5, 6, 1, 8) << int(Qt::Key_Left) << QRect(5, 6, 1, 8);
    QTest::newRow("height 1 stays 1")
        << QRect(5, 6, 10, 1) << int(Qt::Key_Up) << QRect(5, 6, 10, 1);
    QTest::newRow("other key") << r << int(Qt::Key_A) << r;
}

void TestLayout::keyResized() {
    QFETCH(QRect, bounds);
    QFETCH(int, key);
    QFETCH(QRect, resized);
    QCOMPARE(fumikazo::keyResized(bounds, key), resized);
}

void TestLayout::keptInside_data() {
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside") << QRect(10, 10, 50, 20) << QRect(10, 10, 50, 20);
    // The top-left corner is pulled to at most (100 - 4, 50 - 4) = (96, 46) and at least (0, 0).
    // The size stays, so the rect may still reach past the area.
    QTest::newRow("past the right and bottom") << QRect(300, 200, 50, 20) << QRect(96, 46, 50, 20);
    QTest::newRow("above and left") << QRect(-20, -3, 5, 5) << QRect(0, 0, 5, 5);
}

void TestLayout::keptInside() {
    QFETCH(QRect, bounds);
    QFETCH(QRect, kept);
    QCOMPARE(fumikazo::keptInside(bounds, QSize(100, 50)), kept);
}

// ---- the editor on the window ----

void TestLayout::registersVisibleControlsOnce() {
    Editing e(ini());
    e.start();
    // After start, the editor's list equals editableControls, the same controls in the same order.
    QCOMPARE(e.editor->controls(), editableControls(e.form));
    // A second registration of the same control is refused.
    QVERIFY(!e.editor->registerControl(e.form.Label1));
    e.form.Label12->hide();
    // A second editor on the same window refuses a hidden control and the caption bar.
    LayoutEditor other(&e.form, e.client());
    QVERIFY(!other.registerControl(e.form.Label12));
    QVERIFY(!other.registerControl(e.form.captionBar()));
    // Switching the mode on selects nothing.
    QVERIFY(e.editor->selection().isEmpty());
}

void TestLayout::firstPressSelectsSecondDrags() {
    Editing e(ini());
    e.start();
    QWidget* label = e.form.Label1;
    const QRect before = label->geometry();
    const QPoint at = before.center();

    // The first press only selects, even when the pointer moves before the release.
    e.drag(at, at + QPoint(30, 10));
    QCOMPARE(e.editor->selection(), QList<QWidget*>{label});
    QCOMPARE(label->geometry(), before);
    QCOMPARE(e.editor->handles().size(), 8);
    for (QWidget* h : e.editor->handles()) {
        QCOMPARE(h->size(), QSize(5, 5));
        QVERIFY(h->isVisible());
    }

    // The second press drags; the control stays put until the release.
    e.press(at);
    e.moveTo(at + QPoint(30, 10));
    QVERIFY(e.editor->isDragging());
    // While dragging, only an outline at the new place is drawn. The handles are removed, and the
    // control itself moves on release.
    QCOMPARE(e.editor->dragOutlines(), QList<QRect>{before.translated(30, 10)});
    QCOMPARE(e.editor->handles().size(), 0);
    QCOMPARE(label->geometry(), before);
    e.release(at + QPoint(30, 10));
    QVERIFY(!e.editor->isDragging());
    QCOMPARE(label->geometry(), before.translated(30, 10));
    QCOMPARE(e.editor->handles().size(), 8);
    // The first handle is the top-left one, and the handles follow the moved bounds.
    QCOMPARE(e.editor->handles().first()->geometry().center(),
             handleRect(label->geometry(), Handle::TopLeft).center());
}

void TestLayout::shiftSelectsThreeAndDraggingOneMovesAll() {
    Editing e(ini());
    e.start();
    const QList<QWidget*> three{e.form.Label2, e.form.Label6, e.form.Label8};
    e.click(three[0]);
    e.click(three[1], Qt::ShiftModifier);
    e.click(three[2], Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), three);
    // Eight handles for each selected control, so 24 for three.
    QCOMPARE(e.editor->handles().size(), 24);
    QList<QRect> before;
    for (QWidget* w : three)
        before << w->geometry();

    // Dragging the middle one of the three moves every selected control by the same (-7, 20).
    e.drag(three[1]->geometry().center(), three[1]->geometry().center() + QPoint(-7, 20));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(three[i]->geometry(), before[i].translated(-7, 20));
    QCOMPARE(e.editor->selection(), three);
    // Nothing else moved.
    QCOMPARE(e.form.Label1->pos(), QPoint(8, 25));
}

void TestLayout::shiftPressOnSelectedDeselectsAndEmptySpaceClears() {
    Editing e(ini());
    e.start();
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    // A Shift+click on a selected control removes it from the selection.
    e.click(e.form.Label2, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.Label3});
    // Empty space: with Shift nothing happens, without it the selection is cleared.
    const QPoint empty(200, 70);
    // (200, 70) has no child widget, so the presses below land on empty client area.
    QVERIFY(e.client()->childAt(empty) == nullptr);
    e.press(empty, Qt::ShiftModifier);
    e.release(empty, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.Label3});
    e.press(empty);
    e.release(empty);
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(e.editor->handles().isEmpty());
    // A press without Shift on an unselected control makes it the only one.
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    e.click(e.form.Label6);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.Label6});
}

void TestLayout::labelWinsOverSpinBoxAndLaterOverEarlier() {
    Editing e(ini());
    e.start();
    // Label2 laid over SpinEdit1 (a later control) and Label3 over Label2.
    e.form.Label2->setGeometry(40, 2, 20, 15);
    e.form.Label3->setGeometry(50, 5, 20, 15);
    e.click(e.form.SpinEdit1, {}); // its centre (51, 11) is under both labels
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.Label3});
    // Label2 covers x 40..59 and y 2..16, and Label3 covers x 50..69 and y 5..19. (44, 6) is in
    // Label2 only, so Label2 is picked over SpinEdit1 beneath it.
    e.press(QPoint(44, 6));
    e.release(QPoint(44, 6));
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.Label2});
    // (36, 18) is in neither label, so the spin box under it is picked.
    e.press(QPoint(36, 18));
    e.release(QPoint(36, 18));
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.SpinEdit1});
}

void TestLayout::resizeByEachHandleWithTwoSelected_data() {
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // Label2 at (20, 30) 40 x 20 and Label3 at (100, 40) 30 x 16, pointer moved by (5, 3).
    QTest::newRow("top left") << Handle::TopLeft << QRect(25, 33, 35, 17) << QRect(105, 43, 25, 13);
    QTest::newRow("top") << Handle::Top << QRect(20, 33, 40, 17) << QRect(100, 43, 30, 13);
    QTest::newRow("top right") << Handle::TopRight << QRect(20, 33, 45, 17)
                               << QRect(100, 43, 35, 13);
    QTest::newRow("right") << Handle::Right << QRect(20, 30, 45, 20) << QRect(100, 40, 35, 16);
    QTest::newRow("bottom right") << Handle::BottomRight << QRect(20, 30, 45, 23)
                                  << QRect(100, 40, 35, 19);
    QTest::newRow("bottom") << Handle::Bottom << QRect(20, 30, 40, 23) << QRect(100, 40, 30, 19);
    QTest::newRow("bottom left") << Handle::BottomLeft << QRect(25, 30, 35, 23)
                                 << QRect(105, 40, 25, 19);
    QTest::newRow("left") << Handle::Left << QRect(25, 30, 35, 20) << QRect(105, 40, 25, 16);
}

void TestLayout::resizeByEachHandleWithTwoSelected() {
    QFETCH(Handle, handle);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    Editing e(ini());
    e.start();
    e.form.Label2->setGeometry(20, 30, 40, 20);
    e.form.Label3->setGeometry(100, 40, 30, 16);
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    const QPoint at = Editing::handlePoint(e.form.Label2, handle);
    e.press(at);
    e.moveTo(at + QPoint(5, 3));
    // During the move both outlines show the result, while the controls keep their places until
    // the release.
    QCOMPARE(e.editor->dragOutlines(), (QList<QRect>{first, second}));
    QCOMPARE(e.form.Label2->geometry(), QRect(20, 30, 40, 20));
    e.release(at + QPoint(5, 3));
    QCOMPARE(e.form.Label2->geometry(), first);
    QCOMPARE(e.form.Label3->geometry(), second);
    QCOMPARE(e.editor->selection(), (QList<QWidget*>{e.form.Label2, e.form.Label3}));
    // Both stay selected, with 8 handles each.
    QCOMPARE(e.editor->handles().size(), 16);
}

void TestLayout::resizeStopsAtOnePixel_data() {
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // Label2 at (20, 30) 40 x 20 is pressed; Label3 at (100, 40) 10 x 6 goes with it.
    QTest::newRow("right past the left side")
        << Handle::Right << QPoint(-100, 0) << QRect(20, 30, 1, 20) << QRect(100, 40, 1, 6);
    // Each control stops at one pixel on its own, with its far side fixed. Label2's left side
    // stops at 20 + 40 - 1 = 59 and Label3's at 100 + 10 - 1 = 109. Label3's top stops at 40 + 6 -
    // 1 = 45.
    QTest::newRow("left past the right side")
        << Handle::Left << QPoint(100, 0) << QRect(59, 30, 1, 20) << QRect(109, 40, 1, 6);
    QTest::newRow("bottom past the top")
        << Handle::Bottom << QPoint(0, -100) << QRect(20, 30, 40, 1) << QRect(100, 40, 10, 1);
    QTest::newRow("top past the bottom")
        << Handle::Top << QPoint(0, 100) << QRect(20, 49, 40, 1) << QRect(100, 45, 10, 1);
}

void TestLayout::resizeStopsAtOnePixel() {
    QFETCH(Handle, handle);
    QFETCH(QPoint, offset);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    Editing e(ini());
    e.start();
    e.form.Label2->setGeometry(20, 30, 40, 20);
    e.form.Label3->setGeometry(100, 40, 10, 6);
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    const QPoint at = Editing::handlePoint(e.form.Label2, handle);
    e.drag(at, at + offset);
    QCOMPARE(e.form.Label2->geometry(), first);
    QCOMPARE(e.form.Label3->geometry(), second);
}

void TestLayout::dragsStayInTheClientArea() {
    Editing e(ini());
    e.start();
    const QSize area = e.client()->size();
    // The later checks need room past Label3, which reaches x 129 and y 55.
    QVERIFY(area.width() > 200 && area.height() > 60);
    e.form.Label2->setGeometry(20, 30, 40, 20);
    e.form.Label3->setGeometry(100, 40, 30, 16);
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    const QPoint grip = e.form.Label2->geometry().center();

    // Far past the bottom right: the pointer stops at the client area's last pixel, and the
    // group stops when its first control would leave.
    e.drag(grip, grip + QPoint(2000, 2000));
    // This is the offset the group got. Label3 must have moved by exactly that, and its corner
    // stays within kKeptInside of the area's right and bottom.
    const QPoint moved = e.form.Label2->pos() - QPoint(20, 30);
    QVERIFY(moved.x() > 0 && moved.y() > 0);
    QCOMPARE(e.form.Label3->pos(), QPoint(100, 40) + moved);
    QVERIFY(e.form.Label3->x() <= area.width() - kKeptInside);
    QVERIFY(e.form.Label3->y() <= area.height() - kKeptInside);

    // Far past the top left: the left and top walls.
    const QPoint again = e.form.Label2->geometry().center();
    e.drag(again, again - QPoint(2000, 2000));
    // Label2 reaches (0, 0) and stops the group, so Label3 keeps its (80, 10) distance from it.
    QCOMPARE(e.form.Label2->pos(), QPoint(0, 0));
    QCOMPARE(e.form.Label3->pos(), QPoint(80, 10));

    // A right handle dragged past the client area stops at its edge.
    e.click(e.form.Label2);
    const QPoint handle = Editing::handlePoint(e.form.Label2, Handle::Right);
    e.drag(handle, handle + QPoint(2000, 0));
    // The right side stops at the last column, width - 1, while the left side stays at 0.
    QCOMPARE(e.form.Label2->geometry().right(), area.width() - 1);
    QCOMPARE(e.form.Label2->x(), 0);
}

void TestLayout::escCancelsADragAndOtherwiseClears() {
    Editing e(ini());
    e.start();
    e.click(e.form.Label6);
    e.click(e.form.Label7, Qt::ShiftModifier);
    const QRect six = e.form.Label6->geometry();
    const QRect seven = e.form.Label7->geometry();
    const QPoint at = six.center();
    e.press(at);
    e.moveTo(at + QPoint(-40, 25));
    QVERIFY(e.editor->isDragging());
    // Esc ends the drag at once. The outlines go, and the 16 handles of the two selected controls
    // come back.
    e.key(Qt::Key_Escape);
    QVERIFY(!e.editor->isDragging());
    QVERIFY(e.editor->dragOutlines().isEmpty());
    QCOMPARE(e.editor->handles().size(), 16);
    // Moving and releasing after the cancel moves nothing and keeps the selection.
    e.moveTo(at + QPoint(-50, 30));
    e.release(at + QPoint(-50, 30));
    QCOMPARE(e.form.Label6->geometry(), six);
    QCOMPARE(e.form.Label7->geometry(), seven);
    QCOMPARE(e.editor->selection().size(), 2);

    // A resize cancelled the same way.
    const QPoint handle = Editing::handlePoint(e.form.Label6, Handle::BottomRight);
    e.press(handle);
    e.moveTo(handle + QPoint(10, 10));
    e.key(Qt::Key_Escape);
    e.release(handle + QPoint(10, 10));
    QCOMPARE(e.form.Label6->geometry(), six);

    // Without a drag, Esc clears the selection.
    e.key(Qt::Key_Escape);
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(e.editor->handles().isEmpty());
}

void TestLayout::tabAndShiftTabWrapAround() {
    Editing e(ini());
    e.start();
    const QList<QWidget*> order = editableControls(e.form);
    // From no selection, Tab picks index 0. Shift+Tab twice from index 1 goes to 0 and then wraps
    // to 13.
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[1]});
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[13]});
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    // Shift+Tab with nothing selected selects the first one too.
    e.key(Qt::Key_Escape);
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    // With several selected, Tab goes on from the one selected earliest.
    e.click(order[9]);
    e.click(order[3], Qt::ShiftModifier);
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[10]});
    // Tab on a spin box leaves the focus with the window.
    e.key(Qt::Key_Tab);
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{e.form.SpinEdit1});
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != e.form.SpinEdit1 && !e.form.SpinEdit1->isAncestorOf(focus));
}

void TestLayout::arrowsMoveAndShiftArrowsResize() {
    Editing e(ini());
    e.start();
    // Label2 is made 3 px wide so that it reaches the one-pixel minimum after a few Shift+Left
    // presses.
    e.form.Label2->setGeometry(20, 30, 3, 20);
    e.form.Label3->setGeometry(100, 40, 30, 16);
    e.click(e.form.Label2);
    e.click(e.form.Label3, Qt::ShiftModifier);
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Up, Qt::ShiftModifier);
    // Right and two Downs move both by (1, 2), and Shift+Left and Shift+Up shrink both by one, so
    // Label2 goes from 3 x 20 to 2 x 19.
    QCOMPARE(e.form.Label2->geometry(), QRect(21, 32, 2, 19));
    QCOMPARE(e.form.Label3->geometry(), QRect(101, 42, 29, 15));
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Right, Qt::ShiftModifier);
    e.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(e.form.Label2->geometry(), QRect(21, 32, 2, 20)); // 1 at the least, then wider
    // Label3 takes both Shift+Left presses, 29 to 27, then Shift+Right to 28 and Shift+Down to 16.
    QCOMPARE(e.form.Label3->geometry(), QRect(101, 42, 28, 16));
    // The handles follow.
    QCOMPARE(e.editor->handles().at(4)->geometry(),
             handleRect(e.form.Label2->geometry(), Handle::BottomRight));
    // At the left wall the whole selection stops.
    for (int i = 0; i < 30; ++i)
        e.key(Qt::Key_Left);
    // Label2 hits x 0 after 21 presses. The remaining presses move neither control, so Label3
    // stays 80 to its right.
    QCOMPARE(e.form.Label2->x(), 0);
    QCOMPARE(e.form.Label3->x(), 80);
}

void TestLayout::spinBoxesTakeNoInput() {
    Editing e(ini());
    QSpinBox* spin = e.form.SpinEdit1;
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    QVERIFY(edit);
    // Without the editor a click focuses the box and typing changes it.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, 5));
    // Focus may arrive after the click is processed, so it is polled.
    QTRY_VERIFY(spin->hasFocus());
    e.start();
    // Switching the mode on takes the focus away from the box.
    QVERIFY(!spin->hasFocus());
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!spin->hasFocus() && !edit->hasFocus());
    QCOMPARE(e.editor->selection(), QList<QWidget*>{spin});
    // Digits and Up sent to the line edit, Backspace to the box and a digit to the window all
    // leave the value at 42.
    QTest::keyClicks(edit, QStringLiteral("71"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(&e.form, QStringLiteral("9"));
    QCOMPARE(spin->value(), 42);
    QCOMPARE(edit->text(), QStringLiteral("42"));
    // The wheel does not step it, and neither do its arrow buttons.
    QWheelEvent wheel(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(spin, &wheel);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 4, 4));
    QCOMPARE(spin->value(), 42);
    // An up arrow key moves the selected box instead.
    const QPoint before = spin->pos();
    QTest::keyClick(&e.form, Qt::Key_Down);
    // One key press moves the selected box by one pixel.
    QCOMPARE(spin->pos(), before + QPoint(0, 1));
}

void TestLayout::rightClickReachesNoMenu() {
    Editing e(ini());
    ContextMenuSpy spy;
    e.form.installEventFilter(&spy);
    const QPoint onLabel = e.form.Label1->geometry().center();
    // A context-menu request of the mouse kind, as a right click makes.
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(e.form.Label1, &before);
    QCOMPARE(spy.count, 1); // without the editor the window opens its menu
    QVERIFY(e.form.popupMenu()->isVisible());
    e.form.popupMenu()->hide();
    e.start();
    QContextMenuEvent after(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(e.form.Label1, &after);
    // With the mode on, the same request sent to the label, the client area or SpinEdit2 no longer
    // reaches the window, and neither does a real right click.
    QCoreApplication::sendEvent(e.client(), &after);
    QCoreApplication::sendEvent(e.form.SpinEdit2, &after);
    QTest::mouseClick(e.client(), Qt::RightButton, {}, onLabel);
    QCOMPARE(spy.count, 1);
    QVERIFY(!e.form.popupMenu()->isVisible());
    // From the keyboard (Shift+F10, the menu key) the menu still opens.
    QContextMenuEvent keys(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(e.form.Label1, &keys);
    // A request of the keyboard kind is let through and counted.
    QCOMPARE(spy.count, 2);
    e.form.popupMenu()->hide();
    // The right button selects nothing either.
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(!e.editor->isDragging());
}

void TestLayout::pointerShapesFollowTheSelection() {
    Editing e(ini());
    // The box's own focus policy is kept so the test can check that it is restored when the mode
    // ends.
    const Qt::FocusPolicy spinFocus = e.form.SpinEdit2->focusPolicy();
    e.start();
    QCOMPARE(e.form.SpinEdit2->focusPolicy(), Qt::NoFocus);
    // Unselected controls, including the spin box's line edit, show a pointing hand, and a
    // selected one shows the move pointer.
    QCOMPARE(e.form.Label4->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(e.form.SpinEdit2->findChild<QLineEdit*>()->cursor().shape(), Qt::PointingHandCursor);
    e.click(e.form.Label6);
    QCOMPARE(e.form.Label6->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(e.form.Label4->cursor().shape(), Qt::PointingHandCursor);
    QList<Qt::CursorShape> shapes;
    for (QWidget* h : e.editor->handles())
        shapes << h->cursor().shape();
    // The handles come in the order top left, top, top right, right, bottom right, bottom, bottom
    // left, left, each with the resize pointer for its direction.
    QCOMPARE(shapes,
             (QList<Qt::CursorShape>{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                     Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor}));
    // Switching the editor off gives every widget its own pointer and focus back.
    e.editor->setEnabled(false);
    QVERIFY(e.editor->handles().isEmpty());
    QCOMPARE(e.form.SpinEdit2->findChild<QLineEdit*>()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(e.form.SpinEdit2->focusPolicy(), spinFocus);
    QCOMPARE(e.form.Label6->cursor().shape(), Qt::ArrowCursor);
}

void TestLayout::labelFitsItsTextAgainAfterAResize() {
    Editing e(ini());
    e.start();
    DisplayLabel* label = e.form.Label1;
    e.click(label);
    const QPoint handle = Editing::handlePoint(label, Handle::BottomRight);
    // Shrinks Label1 by 20 px from its bottom-right handle. Its width was its size hint's, so it
    // ends 20 below that.
    e.drag(handle, handle + QPoint(-20, 6));
    const QRect resized = label->geometry();
    QCOMPARE(resized.width(), label->sizeHint().width() - 20);
    // New text fits the label to its size hint again and keeps its top-left corner.
    label->showText(QStringLiteral("3枚 12行"));
    QCOMPARE(label->pos(), resized.topLeft());
    QCOMPARE(label->size(), label->sizeHint());
    // Its handles follow the new size.
    QCOMPARE(e.editor->handles().at(4)->geometry(),
             handleRect(label->geometry(), Handle::BottomRight));
}

// ---- the mode in the window ----

void TestLayout::n4ClickShowsTwoMessagesEachTime() {
    Editing e(ini());
    // The editor exists before the mode is switched on, but it stays disabled.
    QVERIFY(!e.form.SizeCtrl1->isEnabled());
    BoxWatcher boxes;
    // The command is reached through the popup menu's N4 item, as the writer would reach it.
    e.form.popupMenu()->item(QStringLiteral("N4"))->trigger();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(
        boxes.boxes[0].text,
        QStringLiteral("アプリケーション上のあらゆる要素がドラッグ＆ドロップで編集可能になりまし"
                       "た。\n(例:ページ枚数の表示位置等を自由に移動できます。シフトキーで"
                       "複数選択も可能です。"));
    QCOMPARE(boxes.boxes[1].text,
             QStringLiteral("編集終了後にアプリケーションを一旦終了してください。設定は自動で引き継"
                            "がれます。"));
    for (const BoxWatcher::Box& box : boxes.boxes) {
        // Both boxes carry the program's name as their title and have no icon.
        QCOMPARE(box.title, QStringLiteral("fumikazo"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
    }
    QVERIFY(e.form.SizeCtrl1->isEnabled());
    QCOMPARE(e.form.SizeCtrl1->controls(), editableControls(e.form));
    e.editor = e.form.SizeCtrl1.get();
    e.click(e.form.Label5);
    // Again: the two messages, nothing else changes.
    e.form.N4Click();
    QCOMPARE(boxes.boxes.size(), 4);
    QCOMPARE(boxes.boxes[3].text, boxes.boxes[1].text);
    QCOMPARE(e.form.SizeCtrl1->controls(), editableControls(e.form));
    QCOMPARE(e.form.SizeCtrl1->selection(), QList<QWidget*>{e.form.Label5});
}

void TestLayout::doubleClickOpensNothing() {
    Editing e(ini());
    const QPoint empty(200, 70);
    QVERIFY(e.client()->childAt(empty) == nullptr);
    BoxWatcher boxes;
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, empty);
    QTRY_COMPARE(boxes.boxes.size(), 1); // without the mode: no watched file to open
    e.form.N4Click();
    e.editor = e.form.SizeCtrl1.get();
    // One box from before, plus the two from N4Click.
    QCOMPARE(boxes.boxes.size(), 3);
    boxes.boxes.clear();
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, e.form.Label1->geometry().center());
    // A short wait gives any box a chance to appear before none is asserted.
    QTest::qWait(50);
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestLayout::editedLayoutSurvivesARestart() {
    QSize spinSize;
    QPoint spinPos;
    QRect label9;
    {
        Editing e(ini());
        e.start();
        spinSize = e.form.SpinEdit1->size();
        // Label9 is put at (100, 50) first, so the moves below start from known numbers.
        e.form.Label9->move(100, 50);
        e.click(e.form.Label9);
        e.click(e.form.SpinEdit1, Qt::ShiftModifier);
        e.drag(e.form.Label9->geometry().center(),
               e.form.Label9->geometry().center() + QPoint(7, 3));
        const QPoint grip = Editing::handlePoint(e.form.SpinEdit1, Handle::BottomRight);
        // With both still selected, the spin box's bottom-right handle is dragged by (9, 4).
        e.drag(grip, grip + QPoint(9, 4));
        QCOMPARE(e.form.SpinEdit1->size(), spinSize + QSize(9, 4));
        QCOMPARE(e.form.Label9->pos(), QPoint(107, 53));
        spinPos = e.form.SpinEdit1->pos();
        label9 = e.form.Label9->geometry();
        e.form.close();
    }
    // Label9's place after the (7, 3) drag must be in the file.
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("compTLWH"), QStringLiteral("l9left")),
             QStringLiteral("107"));
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("compTLWH"), QStringLiteral("l9top")),
             QStringLiteral("53"));
    // A new window on the same file, not shown: its places are already applied once it is
    // constructed.
    Form1 again(ini());
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("compTLWH"), QStringLiteral("sp1left")),
             QString::number(spinPos.x()));
    QCOMPARE(again.Label9->geometry(), label9); // place and size
    QCOMPARE(again.SpinEdit1->pos(), spinPos);
    QCOMPARE(again.SpinEdit1->size(), spinSize); // the spin box's size is not kept
    QVERIFY(!again.SizeCtrl1->isEnabled());      // nor is the mode
}

void TestLayout::restartWithASmallerWindowKeepsControlsInside() {
    // A 200 x 90 window with CR LF line ends and three controls: one placed far right and down,
    // one above and to the left, and one inside.
    writeFile(ini(), "[fmTLWH]\r\nwidth=200\r\nheight=90\r\n[compTLWH]\r\nl11left=300\r\n"
                     "l11top=500\r\nsp2left=-40\r\nsp2top=-7\r\nl8left=150\r\n");
    Form1 form(ini());
    const QSize area = form.clientArea()->size();
    QVERIFY(area.width() < 300);
    // Label11 at (300, 500) is pulled to kKeptInside from the right and bottom, and SpinEdit2 at
    // (-40, -7) to the top-left corner.
    QCOMPARE(form.Label11->pos(), QPoint(area.width() - kKeptInside, area.height() - kKeptInside));
    QCOMPARE(form.SpinEdit2->pos(), QPoint(0, 0));
    QCOMPARE(form.Label8->x(), 150); // inside already: left alone
}

void TestLayout::closingDuringADragKeepsTheFormerPlaces() {
    // Held through a pointer so the window can be destroyed while the drag is under way, before
    // the file is read.
    auto e = std::make_unique<Editing>(ini());
    e->start();
    const QPoint before = e->form.Label6->pos();
    e->click(e->form.Label6);
    e->press(e->form.Label6->geometry().center());
    // The 20 px move starts the drag before the window is closed.
    e->moveTo(e->form.Label6->geometry().center() + QPoint(20, 20));
    QVERIFY(e->editor->isDragging());
    e->form.close();
    e.reset(); // the window goes with the editor on and a drag under way
    // The unreleased drag must not reach the file, so l6left keeps the place from before it.
    QCOMPARE(iniValue(readAll(ini()), QStringLiteral("compTLWH"), QStringLiteral("l6left")),
             QString::number(before.x()));
}

// Runs every slot of TestLayout with the given command-line arguments and returns QTest's result,
// which is zero when all pass.
int runLayoutTests(int argc, char** argv) {
    TestLayout tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_layout.moc"
