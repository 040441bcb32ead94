// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The layout editor: selection, drags and keys; the handles and outlines it shows are in
// layouthandles.cpp.

#include "app/layout/layouteditor.h"

#include "app/layout/layoutgeometry.h"
#include "app/layout/layouthandles.h"

#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace fumikazo {

namespace {

// Whether a key keeps its usual meaning while the editor is on: Alt combinations, F10 (with
// Shift, the window's menu) and the menu key.
bool isSystemKey(const QKeyEvent* event) {
    // Any key with Alt held, Alt and AltGr themselves, F10 with any modifiers, and the menu key
    // pass through; every other key goes to the editor.
    return event->modifiers().testFlag(Qt::AltModifier) || event->key() == Qt::Key_Alt ||
           event->key() == Qt::Key_F10 || event->key() == Qt::Key_AltGr ||
           event->key() == Qt::Key_Menu;
}

// The pointer events the editor takes over in the client area; ContextMenu is also listed, but
// eventFilter() deals with it before this check is reached.
bool isMouseInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Besides the keys themselves this covers ShortcutOverride, so window shortcuts can be blocked,
// and InputMethod, so no composed text reaches a control.
bool isKeyInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only stores the widgets and settings; nothing is filtered until setEnabled(true).
LayoutEditor::LayoutEditor(QWidget* window, QWidget* client, LayoutEditorSettings settings)
    : window_(window), client_(client), settings_(std::move(settings)) {}

LayoutEditor::~LayoutEditor() {
    // Turning the editor off removes its filters and gives every saved widget back its focus
    // policy and cursor.
    setEnabled(false);
}

void LayoutEditor::setEnabled(bool on) {
    if (on == enabled_)
        return;
    if (!on) {
        // The drag is cancelled first, which releases the mouse grab and hides the outline before
        // it is deleted.
        cancelDrag();
        selection_.clear();
        // If the outline was already destroyed, data() is null and the delete does nothing.
        delete outline_.data();
        if (window_)
            window_->removeEventFilter(this);
        if (client_) {
            unwatch(client_);
            for (QWidget* w : client_->findChildren<QWidget*>())
                unwatch(w);
        }
        // Latest first: a widget's focus policy reaches its focus proxy, saved after it.
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            const Saved& s = *it;
            // A widget destroyed since it was saved is skipped.
            if (!s.widget)
                continue;
            s.widget->setFocusPolicy(s.focus);
            // Only a widget that had its own cursor gets it back; the others return to inheriting
            // their parent's.
            if (s.hadCursor)
                s.widget->setCursor(s.cursor);
            else
                s.widget->unsetCursor();
        }
        saved_.clear();
        enabled_ = false;
        return;
    }
    // Without a window or a client the editor stays off, and enabled_ stays false.
    if (!window_ || !client_)
        return;
    enabled_ = true;
    window_->installEventFilter(this);
    watch(client_);
    for (QWidget* w : client_->findChildren<QWidget*>())
        watch(w);
    // A new outline is made each time the editor is turned on, and the one deleted on turning off
    // goes with it.
    outline_ = new LayoutDragOutline(client_);
    selectionChanged(); // pointer shapes of the controls registered before
    takeFocus();
}

void LayoutEditor::watch(QWidget* widget) {
    widget->installEventFilter(this);
    // Nothing in the client area takes the focus while the editor is on; its keys are the
    // editor's.
    const bool known = std::any_of(saved_.cbegin(), saved_.cend(),
                                   [widget](const Saved& s) { return s.widget == widget; });
    if (!known)
        saved_.append({widget, widget->focusPolicy(), widget->testAttribute(Qt::WA_SetCursor),
                       widget->cursor()});
    widget->setFocusPolicy(Qt::NoFocus);
}

void LayoutEditor::unwatch(QWidget* widget) {
    widget->removeEventFilter(this);
}

bool LayoutEditor::registerControl(QWidget* control) {
    // Only a visible direct child of the client that is not yet registered is accepted; anything
    // else returns false and changes nothing.
    if (!control || !client_ || control->parentWidget() != client_ || control->isHidden() ||
        indexOf(control) >= 0)
        return false;
    controls_.append(control);
    connect(control, &QObject::destroyed, this, [this] {
        // The pointer is already null here: drop it and any selection left without a target.
        controls_.removeIf([](const QPointer<QWidget>& c) { return c.isNull(); });
        // Removes each selection whose target is now null, together with its handles.
        std::erase_if(selection_, [](const std::unique_ptr<LayoutSelection>& h) {
            return h->target() == nullptr;
        });
        // Any drag ends, since dragged_ and the rectangles may include the destroyed control.
        cancelDrag();
    });
    // While on, the new control and its children are watched at once and get their pointer shape;
    // while off, setEnabled(true) picks them up later among the client's children.
    if (enabled_) {
        watch(control);
        for (QWidget* w : control->findChildren<QWidget*>())
            watch(w);
        selectionChanged();
    }
    return true;
}

// Skips destroyed controls and keeps the order of registration.
QList<QWidget*> LayoutEditor::controls() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& c : controls_) {
        if (c)
            out.append(c.data());
    }
    return out;
}

QList<QWidget*> LayoutEditor::selection() const {
    QList<QWidget*> out;
    for (const auto& h : selection_) {
        if (h->target())
            out.append(h->target());
    }
    return out;
}

QList<QWidget*> LayoutEditor::handles() const {
    QList<QWidget*> out;
    for (const auto& h : selection_)
        h->appendTo(out);
    return out;
}

int LayoutEditor::indexOf(const QWidget* control) const {
    for (int i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == control)
            return i;
    }
    return -1;
}

// Walks up the parent chain, so the client itself and any of its descendants count.
bool LayoutEditor::isInClient(const QObject* object) const {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == client_)
            return true;
    }
    return false;
}

bool LayoutEditor::eventFilter(QObject* watched, QEvent* event) {
    if (!enabled_ || !client_)
        return false;
    const QEvent::Type type = event->type();
    const bool fromClient = isInClient(watched);
    // Moves and resizes pass through unchanged, and a registered control's handles follow it.
    if (fromClient && (type == QEvent::Move || type == QEvent::Resize)) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && indexOf(w) >= 0)
            controlGeometryChanged(w);
        return false;
    }
    // Only the client's direct children arrive here, and each one watched loses the focus like the
    // others.
    if (type == QEvent::ChildPolished && watched == client_) {
        // A widget added to the client area later is the editor's too.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watch(child);
        return false;
    }
    if (isKeyInput(type)) {
        // Composed text is dropped altogether.
        if (type == QEvent::InputMethod)
            return true;
        auto* key = static_cast<QKeyEvent*>(event);
        if (isSystemKey(key))
            return false;
        // filterKey() returns true for every key, so no key press reaches the widgets.
        if (type == QEvent::KeyPress)
            return filterKey(key);
        // Key releases and shortcut overrides are consumed in the same way.
        key->accept(); // a shortcut override taken: no shortcut fires for it
        return true;
    }
    if (type == QEvent::ContextMenu) // no menu on a right click; the keys still open it
        return static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard;
    // Pointer events outside the client area pass through, so the rest of the window stays usable.
    if (!fromClient || !isMouseInput(type))
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseMove)
        return filterMouse(static_cast<QMouseEvent*>(event));
    return true; // double clicks, the wheel, tablet input: swallowed
}

bool LayoutEditor::filterMouse(QMouseEvent* event) {
    // The global position is mapped into the client, so positions are in the same coordinates as
    // the controls' geometry, whichever child got the event.
    const QPoint pos = client_->mapFromGlobal(event->globalPosition()).toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press while a drag is already going on is ignored.
        if (event->button() == Qt::LeftButton && drag_ == Drag::None)
            press(pos, event->modifiers());
        break;
    case QEvent::MouseMove:
        if (drag_ != Drag::None && (event->buttons() & Qt::LeftButton))
            dragTo(pos);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton && drag_ != Drag::None)
            finishDrag();
        break;
    default:
        break;
    }
    return true;
}

void LayoutEditor::press(QPoint pos, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // A handle lies above every control: a press on one starts a resize.
    if (!shift) {
        // The most recently added selection is checked first, so its handles win where handles
        // overlap.
        for (auto it = selection_.rbegin(); it != selection_.rend(); ++it) {
            QWidget* target = (*it)->target();
            if (!target)
                continue;
            if (const std::optional<Handle> handle = handleAt(target->geometry(), pos)) {
                edges_ = handleEdges(*handle);
                // confineResize() in dragTo() measures the resize against this control, the one
                // whose handle was pressed.
                pressedBounds_ = target->geometry();
                // A handle resizes every selected control, not only its own.
                startDrag(Drag::Resize, pos, selection());
                return;
            }
        }
    }
    QList<LayoutItem> items;
    QList<QWidget*> candidates;
    for (const QPointer<QWidget>& c : std::as_const(controls_)) {
        if (!c || c->isHidden())
            continue;
        // items and candidates are filled in step, so the index hitTest() returns picks the
        // matching control in candidates.
        items.append({c->geometry(), qobject_cast<QAbstractSpinBox*>(c.data()) == nullptr});
        candidates.append(c.data());
    }
    const int hit = hitTest(items, pos);
    QList<QWidget*> selected = selection();
    // A press on empty space clears the selection, unless Shift is held.
    if (hit < 0) {
        if (!shift)
            setSelection({});
        return;
    }
    QWidget* control = candidates[hit];
    // A press on an unselected control selects it, added to the others with Shift or alone
    // without; no drag starts on that press.
    if (!selected.contains(control)) {
        setSelection(shift ? selected << control : QList<QWidget*>{control});
        takeFocus();
        return;
    }
    // Shift on a selected control takes it out of the selection.
    if (shift) {
        selected.removeOne(control);
        setSelection(selected);
        return;
    }
    // A plain press on a selected control moves the whole selection.
    startDrag(Drag::Move, pos, selected);
}

void LayoutEditor::startDrag(Drag kind, QPoint pos, const QList<QWidget*>& controls) {
    drag_ = kind;
    pressPos_ = pos;
    dragged_.clear();
    originals_.clear();
    for (QWidget* w : controls) {
        dragged_.append(w);
        // dragged_ and originals_ are filled in the same order, which finishDrag() relies on when
        // it pairs each control with its outline.
        originals_.append(w->geometry());
    }
    outlines_ = originals_;
    // The handles are hidden during the drag, and outlines show the controls' future places
    // instead.
    for (const auto& h : selection_)
        h->setVisible(false);
    outline_->showOutlines(outlines_);
    // Every mouse event goes to the editor until the button is released, wherever the pointer.
    client_->grabMouse();
    takeFocus();
}

void LayoutEditor::dragTo(QPoint pos) {
    const QSize area = client_->size();
    const QPoint confined = confinePoint(pos, area);
    // On X11 (xcb) the pointer itself is put back to the confined point.
    if (confined != pos && QGuiApplication::platformName() == QLatin1String("xcb"))
        QCursor::setPos(client_->mapToGlobal(confined)); // the pointer stays in the client area
    const QPoint wanted = confined - pressPos_;
    outlines_.clear();
    if (drag_ == Drag::Move) {
        // confineMove() turns the wanted offset into one offset for all the rectangles, so the
        // whole selection moves together.
        const QPoint offset = confineMove(originals_, wanted, area);
        for (const QRect& r : std::as_const(originals_))
            outlines_.append(r.translated(offset));
    } else {
        // The offset is confined against the pressed control's bounds and then applied to every
        // original rectangle through resizedBy().
        const QPoint offset = confineResize(pressedBounds_, edges_, wanted, area);
        for (const QRect& r : std::as_const(originals_))
            outlines_.append(resizedBy(r, edges_, offset, area));
    }
    outline_->showOutlines(outlines_);
}

void LayoutEditor::finishDrag() {
    // Copies are taken because cancelDrag() clears both lists.
    const QList<QPointer<QWidget>> dragged = dragged_;
    const QList<QRect> targets = outlines_;
    cancelDrag();
    // The geometry is set after cancelDrag(), so drag_ is None when the Move and Resize events
    // arrive and controlGeometryChanged() lets the handles follow.
    for (int i = 0; i < dragged.size() && i < targets.size(); ++i) {
        if (dragged[i])
            dragged[i]->setGeometry(targets[i]);
    }
}

void LayoutEditor::cancelDrag() {
    if (drag_ == Drag::None)
        return;
    drag_ = Drag::None;
    dragged_.clear();
    outlines_.clear();
    originals_.clear();
    // The mouse is released only if the client still holds the grab.
    if (client_ && QWidget::mouseGrabber() == client_)
        client_->releaseMouse();
    if (outline_)
        outline_->hide();
    for (const auto& h : selection_)
        h->setVisible(true);
}

bool LayoutEditor::filterKey(QKeyEvent* event) {
    // The keypad flag is masked out so keypad arrows count as plain arrows; any other modifier,
    // such as Ctrl, makes both plain and shift false, and the key is then swallowed.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape first cancels a drag; a second Escape clears the selection.
        if (drag_ != Drag::None)
            cancelDrag();
        else
            setSelection({});
        break;
    case Qt::Key_Tab:
        if (drag_ == Drag::None && (plain || shift))
            tab(shift);
        break;
    // Some platforms report Shift+Tab as Backtab, which always tabs backward.
    case Qt::Key_Backtab:
        if (drag_ == Drag::None)
            tab(true);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (drag_ == Drag::None && (plain || shift))
            arrow(event->key(), shift);
        break;
    default:
        break;
    }
    // Every key is consumed, including those left unhandled.
    return true;
}

void LayoutEditor::tab(bool backward) {
    QList<QWidget*> registered;
    for (const QPointer<QWidget>& c : std::as_const(controls_)) {
        if (c)
            registered.append(c.data());
    }
    const QList<QWidget*> selected = selection();
    // Tabbing starts from the first entry of the selection in the order setSelection() was given,
    // or from -1 with nothing selected.
    const int earliest = selected.isEmpty() ? -1 : int(registered.indexOf(selected.first()));
    const int target = tabTarget(int(registered.size()), earliest, backward);
    // A negative target from tabTarget() leaves the selection as it is.
    if (target < 0)
        return;
    setSelection({registered[target]});
    takeFocus();
}

void LayoutEditor::arrow(int key, bool shift) {
    const QList<QWidget*> selected = selection();
    if (shift) {
        // Shift with an arrow resizes each selected control through keyResized().
        for (QWidget* w : selected)
            w->setGeometry(keyResized(w->geometry(), key));
        return;
    }
    // The bounds of all the selected controls are confined together, so a move that would be
    // stopped moves none of them.
    const QPoint offset = confineMove(selectedBounds(), keyOffset(key), client_->size());
    if (offset.isNull())
        return;
    for (QWidget* w : selected)
        w->move(w->pos() + offset);
}

void LayoutEditor::setSelection(const QList<QWidget*>& controls) {
    // A control that is still selected keeps its LayoutSelection and handles; the others are
    // destroyed when selection_ is replaced.
    std::vector<std::unique_ptr<LayoutSelection>> next;
    for (QWidget* control : controls) {
        auto same = std::find_if(selection_.begin(), selection_.end(),
                                 [control](const auto& h) { return h && h->target() == control; });
        if (same != selection_.end())
            next.push_back(std::move(*same));
        else
            next.push_back(
                std::make_unique<LayoutSelection>(control, client_, settings_.handleColour, this));
    }
    selection_ = std::move(next);
    for (const auto& h : selection_)
        h->setVisible(drag_ == Drag::None);
    selectionChanged();
}

void LayoutEditor::selectionChanged() {
    // A pointing hand over an unselected control, a four-way arrow over a selected one.
    const QList<QWidget*> selected = selection();
    for (const QPointer<QWidget>& c : std::as_const(controls_)) {
        if (!c)
            continue;
        const Qt::CursorShape shape =
            selected.contains(c.data()) ? Qt::SizeAllCursor : Qt::PointingHandCursor;
        // The cursor is set on the control and all its descendants; setEnabled(false) restores the
        // saved ones.
        c->setCursor(shape);
        for (QWidget* w : c->findChildren<QWidget*>())
            w->setCursor(shape);
    }
}

void LayoutEditor::controlGeometryChanged(QWidget* control) {
    for (const auto& h : selection_) {
        // Handles follow only outside a drag, since during one they are hidden.
        if (h->target() == control && drag_ == Drag::None)
            h->follow();
    }
}

void LayoutEditor::takeFocus() {
    // The window itself holds the focus, never a spin box.
    if (window_)
        window_->setFocus(Qt::OtherFocusReason);
}

// The rectangles come in selection order and skip any selection whose target is gone.
QList<QRect> LayoutEditor::selectedBounds() const {
    QList<QRect> out;
    for (QWidget* w : selection())
        out.append(w->geometry());
    return out;
}

} // namespace fumikazo
