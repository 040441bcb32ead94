// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The layout edit mode driven with the mouse and the keyboard on the real window's controls:
// selecting, dragging, resizing by every handle, the limits that keep a control in the client
// area, Esc, Tab, and the input it keeps from the controls.

#include "app/layout/layouteditor.h"
#include "app/layout/layoutgeometry.h"
#include "app/main/counterwindow.h"
#include "app/main/displaylabel.h"
#include "boxwatcher.h"
#include "files.h"
#include "windowtest.h"

#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

using namespace fumikazo;
using namespace fumikazo::test;

Q_DECLARE_METATYPE(fumikazo::Handle)
Q_DECLARE_METATYPE(Qt::Edges)

namespace {

// Counts the context-menu events that reach the window itself.
class ContextMenuSpy : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu)
            ++count;
        return false;
    }
};

// The real window, shown, with its settings in a fresh folder, and the layout editor on it.
class Editing {
public:
    explicit Editing(const QString& ini) : form(ini) {
        form.show();
        // Waits until the window is active, because the key clicks below are sent to the form and
        // only reach the editor when the window has focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // Switches the mode on the way the menu command does, its two messages closed with OK.
    void start() {
        // Created before the menu command so that the two message boxes it raises are recorded in
        // boxes.boxes and can be counted.
        BoxWatcher boxes;
        choose(form, QStringLiteral("N4"));
        // The editor pointer is fetched from the window only after the command has run, so it
        // stays null in any Editing whose start() is never called.
        editor = CounterWindowTestAccess::layoutEditor(form);
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY(editor->isEnabled());
    }

    // Every mouse helper below works in client-area coordinates, the same coordinates as a child
    // control's geometry().
    [[nodiscard]] QWidget* client() const { return form.clientArea(); }
    void press(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(client(), Qt::LeftButton, mods, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(client(), at); }
    void release(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseRelease(client(), Qt::LeftButton, mods, at);
    }
    // A control's geometry() is relative to its parent, so its centre is a client-area point when
    // the control sits directly in the client area, as it does here; the same modifiers go with
    // both the press and the release.
    void click(QWidget* control, Qt::KeyboardModifiers mods = {}) {
        const QPoint at = control->geometry().center();
        press(at, mods);
        release(at, mods);
    }
    // Passes through the midpoint so the editor sees two separate moves; for example, from (10,
    // 10) to (40, 20) the pointer goes through (25, 15).
    void drag(QPoint from, QPoint to) {
        press(from);
        moveTo(from + (to - from) / 2);
        moveTo(to);
        release(to);
    }
    // Keys go to the window itself rather than to the client area or to a control.
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(&form, static_cast<Qt::Key>(k), mods);
    }
    // The centre of a handle of a selected control.
    [[nodiscard]] static QPoint handlePoint(const QWidget* control, Handle handle) {
        // The centre of handleRect for that handle, which is the point a pointer must press to
        // grab the handle.
        return handleRect(control->geometry(), handle).center();
    }

    CounterWindow form;
    // Borrowed from the window by start(); null until then.
    LayoutEditor* editor = nullptr;
};

} // namespace

// Each slot builds its own window on ini(), so no selection or geometry carries over from one slot
// to the next.
class TestLayoutEditor : public WindowTest {
    Q_OBJECT
private slots:

    void registersVisibleControlsOnce();
    void firstPressSelectsSecondDrags();
    void shiftSelectsThreeAndDraggingOneMovesAll();
    void shiftPressOnSelectedDeselectsAndEmptySpaceClears();
    void labelWinsOverSpinBoxAndLaterOverEarlier();
    // The _data rows feed the slot of the same name through QFETCH, once per row.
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
    void n4ClickShowsTwoMessagesEachTime();
    void doubleClickOpensNothing();
    void editedLayoutSurvivesARestart();
    void restartWithASmallerWindowKeepsControlsInside();
    void closingDuringADragKeepsTheFormerPlaces();
};

void TestLayoutEditor::registersVisibleControlsOnce() {
    Editing e(ini());
    e.start();
    QCOMPARE(e.editor->controls(), editableControls(e.form));
    // A control that is already registered is refused a second time.
    QVERIFY(!e.editor->registerControl(ui(e.form).pagesLabel));
    ui(e.form).totalLinesLabel->hide();
    // A second editor on the same window refuses a hidden control and the caption bar.
    LayoutEditor other(&e.form, e.client());
    QVERIFY(!other.registerControl(ui(e.form).totalLinesLabel));
    QVERIFY(!other.registerControl(e.form.captionBar()));
    // Registering controls selects nothing.
    QVERIFY(e.editor->selection().isEmpty());
}

void TestLayoutEditor::firstPressSelectsSecondDrags() {
    Editing e(ini());
    e.start();
    QWidget* label = ui(e.form).pagesLabel;
    const QRect before = label->geometry();
    const QPoint at = before.center();

    // The first press only selects, even when the pointer moves before the release.
    e.drag(at, at + QPoint(30, 10));
    // The label is now selected but has not moved, although the pointer moved (30, 10) before the
    // release.
    QCOMPARE(e.editor->selection(), QList<QWidget*>{label});
    QCOMPARE(label->geometry(), before);
    // A selected control gets eight handles, each 5 x 5.
    QCOMPARE(e.editor->handles().size(), 8);
    for (QWidget* h : e.editor->handles()) {
        QCOMPARE(h->size(), QSize(5, 5));
        QVERIFY(h->isVisible());
    }

    // The second press drags; the control stays put until the release.
    e.press(at);
    e.moveTo(at + QPoint(30, 10));
    QVERIFY(e.editor->isDragging());
    // While dragging, only the outline moves: before translated by (30, 10). The handles are
    // removed and the label stays where it was.
    QCOMPARE(e.editor->dragOutlines(), QList<QRect>{before.translated(30, 10)});
    QCOMPARE(e.editor->handles().size(), 0);
    QCOMPARE(label->geometry(), before);
    e.release(at + QPoint(30, 10));
    QVERIFY(!e.editor->isDragging());
    // On release the label takes the outline's place and all eight handles come back; the first of
    // them is the top-left one.
    QCOMPARE(label->geometry(), before.translated(30, 10));
    QCOMPARE(e.editor->handles().size(), 8);
    QCOMPARE(e.editor->handles().first()->geometry().center(),
             handleRect(label->geometry(), Handle::TopLeft).center());
}

void TestLayoutEditor::shiftSelectsThreeAndDraggingOneMovesAll() {
    Editing e(ini());
    e.start();
    const QList<QWidget*> three{ui(e.form).charsPerLineCaption, ui(e.form).stopwatchHoursLabel,
                                ui(e.form).stopwatchSecondsLabel};
    e.click(three[0]);
    e.click(three[1], Qt::ShiftModifier);
    e.click(three[2], Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), three);
    // Three selected controls with eight handles each make 24 handles.
    QCOMPARE(e.editor->handles().size(), 24);
    QList<QRect> before;
    for (QWidget* w : three)
        before << w->geometry();

    // Dragging the middle control by (-7, 20) moves all three by the same offset, and the
    // selection stays the same.
    e.drag(three[1]->geometry().center(), three[1]->geometry().center() + QPoint(-7, 20));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(three[i]->geometry(), before[i].translated(-7, 20));
    QCOMPARE(e.editor->selection(), three);
    // Nothing else moved.
    QCOMPARE(ui(e.form).pagesLabel->pos(), QPoint(8, 25));
}

void TestLayoutEditor::shiftPressOnSelectedDeselectsAndEmptySpaceClears() {
    Editing e(ini());
    e.start();
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    // Shift on a control that is already selected removes it from the selection and leaves the
    // other one selected.
    e.click(ui(e.form).charsPerLineCaption, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).linesPerPageCaption});
    // Empty space: with Shift nothing happens, without it the selection is cleared.
    const QPoint empty(200, 70);
    // (200, 70) must be empty for this case to mean anything, so that is checked first.
    QVERIFY(e.client()->childAt(empty) == nullptr);
    e.press(empty, Qt::ShiftModifier);
    e.release(empty, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).linesPerPageCaption});
    e.press(empty);
    e.release(empty);
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(e.editor->handles().isEmpty());
    // A press without Shift on an unselected control makes it the only one.
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    // Clicking an unselected control without Shift replaces a selection of two with that control
    // alone.
    e.click(ui(e.form).stopwatchHoursLabel);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).stopwatchHoursLabel});
}

void TestLayoutEditor::labelWinsOverSpinBoxAndLaterOverEarlier() {
    Editing e(ini());
    e.start();
    // Label2 laid over SpinEdit1 (a later control) and Label3 over Label2.
    ui(e.form).charsPerLineCaption->setGeometry(40, 2, 20, 15);
    ui(e.form).linesPerPageCaption->setGeometry(50, 5, 20, 15);
    e.click(ui(e.form).charsPerLineBox, {}); // its centre (51, 11) is under both labels
    // At (51, 11) both labels are under the pointer, and linesPerPageCaption, the later of the
    // two, is the one selected; the spin box under them loses to both.
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).linesPerPageCaption});
    // (44, 6) lies only inside charsPerLineCaption, because x 44 is left of linesPerPageCaption's
    // x 50.
    e.press(QPoint(44, 6));
    e.release(QPoint(44, 6));
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).charsPerLineCaption});
    // (36, 18) is left of both labels, which start at x 40, so the spin box underneath is
    // selected.
    e.press(QPoint(36, 18));
    e.release(QPoint(36, 18));
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).charsPerLineBox});
}

void TestLayoutEditor::resizeByEachHandleWithTwoSelected_data() {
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

void TestLayoutEditor::resizeByEachHandleWithTwoSelected() {
    QFETCH(Handle, handle);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    Editing e(ini());
    e.start();
    ui(e.form).charsPerLineCaption->setGeometry(20, 30, 40, 20);
    ui(e.form).linesPerPageCaption->setGeometry(100, 40, 30, 16);
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    const QPoint at = Editing::handlePoint(ui(e.form).charsPerLineCaption, handle);
    e.press(at);
    e.moveTo(at + QPoint(5, 3));
    // Before the release only the outlines show the new rectangles, and the control keeps its old
    // geometry.
    QCOMPARE(e.editor->dragOutlines(), (QList<QRect>{first, second}));
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry(), QRect(20, 30, 40, 20));
    e.release(at + QPoint(5, 3));
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry(), first);
    QCOMPARE(ui(e.form).linesPerPageCaption->geometry(), second);
    QCOMPARE(e.editor->selection(),
             (QList<QWidget*>{ui(e.form).charsPerLineCaption, ui(e.form).linesPerPageCaption}));
    // Both controls stay selected after the resize, with eight handles each, so there are 16 in
    // all.
    QCOMPARE(e.editor->handles().size(), 16);
}

void TestLayoutEditor::resizeStopsAtOnePixel_data() {
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // Label2 at (20, 30) 40 x 20 is pressed; Label3 at (100, 40) 10 x 6 goes with it.
    QTest::newRow("right past the left side")
        << Handle::Right << QPoint(-100, 0) << QRect(20, 30, 1, 20) << QRect(100, 40, 1, 6);
    QTest::newRow("left past the right side")
        << Handle::Left << QPoint(100, 0) << QRect(59, 30, 1, 20) << QRect(109, 40, 1, 6);
    QTest::newRow("bottom past the top")
        << Handle::Bottom << QPoint(0, -100) << QRect(20, 30, 40, 1) << QRect(100, 40, 10, 1);
    QTest::newRow("top past the bottom")
        << Handle::Top << QPoint(0, 100) << QRect(20, 49, 40, 1) << QRect(100, 45, 10, 1);
}

void TestLayoutEditor::resizeStopsAtOnePixel() {
    QFETCH(Handle, handle);
    QFETCH(QPoint, offset);
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    Editing e(ini());
    e.start();
    ui(e.form).charsPerLineCaption->setGeometry(20, 30, 40, 20);
    ui(e.form).linesPerPageCaption->setGeometry(100, 40, 10, 6);
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    const QPoint at = Editing::handlePoint(ui(e.form).charsPerLineCaption, handle);
    e.drag(at, at + offset);
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry(), first);
    QCOMPARE(ui(e.form).linesPerPageCaption->geometry(), second);
}

void TestLayoutEditor::dragsStayInTheClientArea() {
    Editing e(ini());
    e.start();
    const QSize area = e.client()->size();
    // The client area must be bigger than 200 x 60 so the positions set below start inside it.
    QVERIFY(area.width() > 200 && area.height() > 60);
    ui(e.form).charsPerLineCaption->setGeometry(20, 30, 40, 20);
    ui(e.form).linesPerPageCaption->setGeometry(100, 40, 30, 16);
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    const QPoint grip = ui(e.form).charsPerLineCaption->geometry().center();

    // Far past the bottom right: the pointer stops at the client area's last pixel, and the
    // group stops when its first control would leave.
    e.drag(grip, grip + QPoint(2000, 2000));
    const QPoint moved = ui(e.form).charsPerLineCaption->pos() - QPoint(20, 30);
    QVERIFY(moved.x() > 0 && moved.y() > 0);
    // Both controls moved by the same offset, so the group kept its shape even though it was
    // stopped.
    QCOMPARE(ui(e.form).linesPerPageCaption->pos(), QPoint(100, 40) + moved);
    // The second control's top-left corner is kept at least kKeptInside pixels from the right and
    // bottom edges.
    QVERIFY(ui(e.form).linesPerPageCaption->x() <= area.width() - kKeptInside);
    QVERIFY(ui(e.form).linesPerPageCaption->y() <= area.height() - kKeptInside);

    // Far past the top left: the left and top walls.
    const QPoint again = ui(e.form).charsPerLineCaption->geometry().center();
    e.drag(again, again - QPoint(2000, 2000));
    // Moving far up and left stops the group when the first control reaches (0, 0), and the second
    // keeps its offset of (80, 10) from it: 100 - 20 and 40 - 30.
    QCOMPARE(ui(e.form).charsPerLineCaption->pos(), QPoint(0, 0));
    QCOMPARE(ui(e.form).linesPerPageCaption->pos(), QPoint(80, 10));

    // A right handle dragged past the client area stops at its edge.
    e.click(ui(e.form).charsPerLineCaption);
    // Only the right edge follows the Right handle: it stops on the client area's last column, and
    // x stays 0.
    const QPoint handle = Editing::handlePoint(ui(e.form).charsPerLineCaption, Handle::Right);
    e.drag(handle, handle + QPoint(2000, 0));
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry().right(), area.width() - 1);
    QCOMPARE(ui(e.form).charsPerLineCaption->x(), 0);
}

void TestLayoutEditor::escCancelsADragAndOtherwiseClears() {
    Editing e(ini());
    e.start();
    e.click(ui(e.form).stopwatchHoursLabel);
    e.click(ui(e.form).stopwatchMinutesLabel, Qt::ShiftModifier);
    const QRect six = ui(e.form).stopwatchHoursLabel->geometry();
    const QRect seven = ui(e.form).stopwatchMinutesLabel->geometry();
    const QPoint at = six.center();
    e.press(at);
    e.moveTo(at + QPoint(-40, 25));
    QVERIFY(e.editor->isDragging());
    e.key(Qt::Key_Escape);
    QVERIFY(!e.editor->isDragging());
    QVERIFY(e.editor->dragOutlines().isEmpty());
    // After Esc the drag is over, the outlines are gone and the 16 handles of the two selected
    // controls are back.
    QCOMPARE(e.editor->handles().size(), 16);
    // The move and release that follow Esc are ignored, so neither control moves and the selection
    // stays as it was.
    e.moveTo(at + QPoint(-50, 30));
    e.release(at + QPoint(-50, 30));
    QCOMPARE(ui(e.form).stopwatchHoursLabel->geometry(), six);
    QCOMPARE(ui(e.form).stopwatchMinutesLabel->geometry(), seven);
    QCOMPARE(e.editor->selection().size(), 2);

    // A resize cancelled the same way.
    const QPoint handle = Editing::handlePoint(ui(e.form).stopwatchHoursLabel, Handle::BottomRight);
    // A resize by the BottomRight handle, cancelled the same way, also leaves the geometry as it
    // was.
    e.press(handle);
    e.moveTo(handle + QPoint(10, 10));
    e.key(Qt::Key_Escape);
    e.release(handle + QPoint(10, 10));
    QCOMPARE(ui(e.form).stopwatchHoursLabel->geometry(), six);

    // Without a drag, Esc clears the selection.
    e.key(Qt::Key_Escape);
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(e.editor->handles().isEmpty());
}

void TestLayoutEditor::tabAndShiftTabWrapAround() {
    Editing e(ini());
    e.start();
    const QList<QWidget*> order = editableControls(e.form);
    // Tab and Shift+Tab step through the controls in the order given by editableControls; Tab with
    // nothing selected picks order[0].
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[1]});
    // Qt reports Shift+Tab as Key_Backtab. Two of them from order[1] go to order[0] and then wrap
    // to the last control.
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order.last()});
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    // Shift+Tab with nothing selected selects the first one too.
    e.key(Qt::Key_Escape);
    e.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[0]});
    // With several selected, Tab goes on from the one selected earliest.
    e.click(order[9]);
    // order[9] is selected first and order[3] second, and Tab goes on from order[9] to order[10],
    // not from the lower index.
    e.click(order[3], Qt::ShiftModifier);
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{order[10]});
    // Tab on a spin box leaves the focus with the window.
    e.key(Qt::Key_Tab);
    e.key(Qt::Key_Tab);
    e.key(Qt::Key_Tab);
    e.key(Qt::Key_Tab);
    QCOMPARE(e.editor->selection(), QList<QWidget*>{ui(e.form).charsPerLineBox});
    // The spin box is selected, but it does not take the keyboard focus, and neither does any
    // child of it.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != ui(e.form).charsPerLineBox &&
            !ui(e.form).charsPerLineBox->isAncestorOf(focus));
}

void TestLayoutEditor::arrowsMoveAndShiftArrowsResize() {
    Editing e(ini());
    e.start();
    ui(e.form).charsPerLineCaption->setGeometry(20, 30, 3, 20);
    ui(e.form).linesPerPageCaption->setGeometry(100, 40, 30, 16);
    e.click(ui(e.form).charsPerLineCaption);
    e.click(ui(e.form).linesPerPageCaption, Qt::ShiftModifier);
    // Arrows move the selection by one pixel and Shift+arrows change its size by one. The first
    // control goes from (20, 30) 3 x 20 to x 21, y 32, width 2 and height 19.
    e.key(Qt::Key_Right);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry(), QRect(21, 32, 2, 19));
    QCOMPARE(ui(e.form).linesPerPageCaption->geometry(), QRect(101, 42, 29, 15));
    // The first control's width goes 2, 1, stays 1 because 1 is the least, then becomes 2 again;
    // the second goes 29, 28, 27, then 28.
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Left, Qt::ShiftModifier);
    e.key(Qt::Key_Right, Qt::ShiftModifier);
    e.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(ui(e.form).charsPerLineCaption->geometry(),
             QRect(21, 32, 2, 20)); // 1 at the least, then wider
    QCOMPARE(ui(e.form).linesPerPageCaption->geometry(), QRect(101, 42, 28, 16));
    // The handles follow.
    QCOMPARE(e.editor->handles().at(4)->geometry(),
             handleRect(ui(e.form).charsPerLineCaption->geometry(), Handle::BottomRight));
    // At the left wall the whole selection stops.
    for (int i = 0; i < 30; ++i)
        e.key(Qt::Key_Left);
    // The first control reaches x 0 after 21 steps and the rest are refused; the second stops at
    // 101 - 21 = 80, keeping its distance.
    QCOMPARE(ui(e.form).charsPerLineCaption->x(), 0);
    QCOMPARE(ui(e.form).linesPerPageCaption->x(), 80);
}

void TestLayoutEditor::spinBoxesTakeNoInput() {
    Editing e(ini());
    QSpinBox* spin = ui(e.form).charsPerLineBox;
    // The spin box's inner line edit, where typed text would go.
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    QVERIFY(edit);
    // Without the editor a click focuses the box and typing changes it.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(spin->hasFocus());
    e.start();
    // Starting the mode takes the focus away from the spin box.
    QVERIFY(!spin->hasFocus());
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, 5));
    // A click on the spin box now selects it and does not focus either the box or its line edit.
    QVERIFY(!spin->hasFocus() && !edit->hasFocus());
    QCOMPARE(e.editor->selection(), QList<QWidget*>{spin});
    // Keys are sent to the line edit, to the spin box and to the window, and none of them changes
    // the value away from 42.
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
    // (width - 4, 4) is near the right end of the box's top row, where its step buttons are.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 4, 4));
    QCOMPARE(spin->value(), 42);
    // An up arrow key moves the selected box instead.
    const QPoint before = spin->pos();
    // With the box selected, the Down arrow moves it one pixel down instead of stepping its value.
    QTest::keyClick(&e.form, Qt::Key_Down);
    QCOMPARE(spin->pos(), before + QPoint(0, 1));
}

void TestLayoutEditor::rightClickReachesNoMenu() {
    Editing e(ini());
    ContextMenuSpy spy;
    // The spy sees the context-menu events that reach the window after the control under them has
    // passed them on.
    e.form.installEventFilter(&spy);
    const QPoint onLabel = ui(e.form).pagesLabel->geometry().center();
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(ui(e.form).pagesLabel, &before);
    // Without the editor, the label passes the event on to the window and the popup menu opens.
    QCOMPARE(spy.count, 1); // without the editor the window opens its menu
    QVERIFY(ui(e.form).popupMenu->isVisible());
    ui(e.form).popupMenu->hide();
    e.start();
    QContextMenuEvent after(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(ui(e.form).pagesLabel, &after);
    // A single event object is sent to three targets, and a real right click follows; none of them
    // reaches the window or opens the menu.
    QCoreApplication::sendEvent(e.client(), &after);
    QCoreApplication::sendEvent(ui(e.form).linesPerPageBox, &after);
    QTest::mouseClick(e.client(), Qt::RightButton, {}, onLabel);
    QCOMPARE(spy.count, 1);
    QVERIFY(!ui(e.form).popupMenu->isVisible());
    // From the keyboard (Shift+F10, the menu key) the menu still opens.
    QContextMenuEvent keys(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(ui(e.form).pagesLabel, &keys);
    QVERIFY(ui(e.form).popupMenu->isVisible());
    ui(e.form).popupMenu->hide();
    // The right button selects nothing either.
    QVERIFY(e.editor->selection().isEmpty());
    QVERIFY(!e.editor->isDragging());
}

void TestLayoutEditor::pointerShapesFollowTheSelection() {
    Editing e(ini());
    const Qt::FocusPolicy spinFocus = ui(e.form).linesPerPageBox->focusPolicy();
    e.start();
    // During editing the spin box is set to NoFocus; its earlier focus policy was saved first so
    // it can be compared after the mode is switched off.
    QCOMPARE(ui(e.form).linesPerPageBox->focusPolicy(), Qt::NoFocus);
    // Unselected controls, including the spin box's inner line edit, show a pointing hand.
    QCOMPARE(ui(e.form).previousRunLabel->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ui(e.form).linesPerPageBox->findChild<QLineEdit*>()->cursor().shape(),
             Qt::PointingHandCursor);
    e.click(ui(e.form).stopwatchHoursLabel);
    // A selected control shows the move pointer, and the unselected ones keep the hand.
    QCOMPARE(ui(e.form).stopwatchHoursLabel->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(ui(e.form).previousRunLabel->cursor().shape(), Qt::PointingHandCursor);
    QList<Qt::CursorShape> shapes;
    for (QWidget* h : e.editor->handles())
        shapes << h->cursor().shape();
    // Each handle shows the resize pointer for its direction, in the handle order top-left, top,
    // top-right, right, bottom-right, bottom, bottom-left, left.
    QCOMPARE(shapes,
             (QList<Qt::CursorShape>{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                     Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor}));
    // Switching the editor off gives every widget its own pointer and focus back.
    e.editor->setEnabled(false);
    QVERIFY(e.editor->handles().isEmpty());
    // Switching the editor off restores the line edit's I-beam, the spin box's saved focus policy
    // and the label's arrow pointer.
    QCOMPARE(ui(e.form).linesPerPageBox->findChild<QLineEdit*>()->cursor().shape(),
             Qt::IBeamCursor);
    QCOMPARE(ui(e.form).linesPerPageBox->focusPolicy(), spinFocus);
    QCOMPARE(ui(e.form).stopwatchHoursLabel->cursor().shape(), Qt::ArrowCursor);
}

void TestLayoutEditor::labelFitsItsTextAgainAfterAResize() {
    Editing e(ini());
    e.start();
    DisplayLabel* label = ui(e.form).pagesLabel;
    e.click(label);
    const QPoint handle = Editing::handlePoint(label, Handle::BottomRight);
    e.drag(handle, handle + QPoint(-20, 6));
    const QRect resized = label->geometry();
    // The width shrinks by exactly 20 from the size hint, which means the label was at its size
    // hint before the resize.
    QCOMPARE(resized.width(), label->sizeHint().width() - 20);
    // New text makes the label take its size hint again, while its top-left stays where the resize
    // left it.
    label->showText(QStringLiteral("3枚 12行"));
    QCOMPARE(label->pos(), resized.topLeft());
    QCOMPARE(label->size(), label->sizeHint());
    // Its handles follow the new size.
    QCOMPARE(e.editor->handles().at(4)->geometry(),
             handleRect(label->geometry(), Handle::BottomRight));
}

void TestLayoutEditor::n4ClickShowsTwoMessagesEachTime() {
    Editing e(ini());
    // The editor exists before the mode is started but stays disabled until the command runs.
    QVERIFY(!CounterWindowTestAccess::layoutEditor(e.form)->isEnabled());
    BoxWatcher boxes;
    // The menu item is triggered directly, which works the same way as choose().
    ui(e.form).popupMenu->item(QStringLiteral("N4"))->trigger();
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
        // Both messages carry the same title and show no icon.
        QCOMPARE(box.title, QStringLiteral("fumikazo"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
    }
    QVERIFY(CounterWindowTestAccess::layoutEditor(e.form)->isEnabled());
    QCOMPARE(CounterWindowTestAccess::layoutEditor(e.form)->controls(), editableControls(e.form));
    // Fetched here because start() was not used in this slot; click() needs no editor, but the
    // checks below read it through the window.
    e.editor = CounterWindowTestAccess::layoutEditor(e.form);
    e.click(ui(e.form).todayLabel);
    // Again: the two messages, nothing else changes.
    choose(e.form, QStringLiteral("N4"));
    QCOMPARE(boxes.boxes.size(), 4);
    QCOMPARE(boxes.boxes[3].text, boxes.boxes[1].text);
    QCOMPARE(CounterWindowTestAccess::layoutEditor(e.form)->controls(), editableControls(e.form));
    QCOMPARE(CounterWindowTestAccess::layoutEditor(e.form)->selection(),
             QList<QWidget*>{ui(e.form).todayLabel});
}

void TestLayoutEditor::doubleClickOpensNothing() {
    Editing e(ini());
    const QPoint empty(200, 70);
    QVERIFY(e.client()->childAt(empty) == nullptr);
    BoxWatcher boxes;
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, empty);
    // Without the mode, a double click on empty space shows one message box.
    QTRY_COMPARE(boxes.boxes.size(), 1); // without the mode: no watched file to open
    choose(e.form, QStringLiteral("N4"));
    e.editor = CounterWindowTestAccess::layoutEditor(e.form);
    // One box from the double click plus the command's two messages.
    QCOMPARE(boxes.boxes.size(), 3);
    boxes.boxes.clear();
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(e.client(), Qt::LeftButton, {}, ui(e.form).pagesLabel->geometry().center());
    // After a fresh scan, neither a double click on empty space nor one on a control has shown any
    // box.
    boxes.scan();
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestLayoutEditor::editedLayoutSurvivesARestart() {
    QSize spinSize;
    QPoint spinPos;
    QRect label9;
    {
        Editing e(ini());
        e.start();
        spinSize = ui(e.form).charsPerLineBox->size();
        // Moved by code to a known place, so that the drag below ends at a predictable point.
        ui(e.form).firstColonLabel->move(100, 50);
        e.click(ui(e.form).firstColonLabel);
        e.click(ui(e.form).charsPerLineBox, Qt::ShiftModifier);
        // firstColonLabel is already selected, so this press drags it, and the spin box moves with
        // it.
        e.drag(ui(e.form).firstColonLabel->geometry().center(),
               ui(e.form).firstColonLabel->geometry().center() + QPoint(7, 3));
        const QPoint grip = Editing::handlePoint(ui(e.form).charsPerLineBox, Handle::BottomRight);
        e.drag(grip, grip + QPoint(9, 4));
        QCOMPARE(ui(e.form).charsPerLineBox->size(), spinSize + QSize(9, 4));
        // (100, 50) plus (7, 3).
        QCOMPARE(ui(e.form).firstColonLabel->pos(), QPoint(107, 53));
        spinPos = ui(e.form).charsPerLineBox->pos();
        label9 = ui(e.form).firstColonLabel->geometry();
        // Closing the window writes the layout to the ini file before the block ends and destroys
        // it.
        e.form.close();
    }
    // The stored numbers under compTLWH are the label's new left and top.
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("compTLWH"), QStringLiteral("l9left")),
             QStringLiteral("107"));
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("compTLWH"), QStringLiteral("l9top")),
             QStringLiteral("53"));
    CounterWindow again(ini());
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("compTLWH"), QStringLiteral("sp1left")),
             QString::number(spinPos.x()));
    // The new window restores the label's place and size and the spin box's place.
    QCOMPARE(ui(again).firstColonLabel->geometry(), label9); // place and size
    QCOMPARE(ui(again).charsPerLineBox->pos(), spinPos);
    // The spin box comes back at its old size, without the +(9, 4) from the resize.
    QCOMPARE(ui(again).charsPerLineBox->size(), spinSize); // the spin box's size is not kept
    QVERIFY(!CounterWindowTestAccess::layoutEditor(again)->isEnabled()); // nor is the mode
}

void TestLayoutEditor::restartWithASmallerWindowKeepsControlsInside() {
    // Window size 200 x 90 and stored places that are too far right and down, negative, or already
    // inside.
    writeBytes(ini(), "[fmTLWH]\r\nwidth=200\r\nheight=90\r\n[compTLWH]\r\nl11left=300\r\n"
                      "l11top=500\r\nsp2left=-40\r\nsp2top=-7\r\nl8left=150\r\n");
    CounterWindow form(ini());
    const QSize area = form.clientArea()->size();
    QVERIFY(area.width() < 300);
    // A place beyond the client area is pulled in until the top-left corner is kept kKeptInside
    // pixels from the right and bottom edges.
    QCOMPARE(ui(form).charactersLabel->pos(),
             QPoint(area.width() - kKeptInside, area.height() - kKeptInside));
    // Negative coordinates are clamped to (0, 0).
    QCOMPARE(ui(form).linesPerPageBox->pos(), QPoint(0, 0));
    QCOMPARE(ui(form).stopwatchSecondsLabel->x(), 150); // inside already: left alone
}

void TestLayoutEditor::closingDuringADragKeepsTheFormerPlaces() {
    // Held in a unique_ptr so that the window and editor can be destroyed in the middle of the
    // slot, while a drag is still under way.
    auto e = std::make_unique<Editing>(ini());
    e->start();
    const QPoint before = ui(e->form).stopwatchHoursLabel->pos();
    e->click(ui(e->form).stopwatchHoursLabel);
    // The label was just selected by the click, so this press begins a drag.
    e->press(ui(e->form).stopwatchHoursLabel->geometry().center());
    e->moveTo(ui(e->form).stopwatchHoursLabel->geometry().center() + QPoint(20, 20));
    QVERIFY(e->editor->isDragging());
    e->form.close();
    e.reset(); // the window goes with the editor on and a drag under way
    // The saved left side is the one from before the drag: the outline's offset of (20, 20) was
    // never applied.
    QCOMPARE(iniValue(readBytes(ini()), QStringLiteral("compTLWH"), QStringLiteral("l6left")),
             QString::number(before.x()));
}

// QTEST_MAIN creates the application object and runs every private slot of TestLayoutEditor in the
// order they are declared.
QTEST_MAIN(TestLayoutEditor)
#include "tst_layouteditor.moc"
