// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The window's menu from the menu key and Shift+F10.

#include "app/menu/keyboardmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

namespace fumikazo {

KeyboardMenu::KeyboardMenu(QWidget* window, std::function<void(QPoint)> open)
    : QObject(window), window_(window), open_(std::move(open)) {
    qApp->installEventFilter(this);
}

KeyboardMenu::~KeyboardMenu() {
    qApp->removeEventFilter(this);
}

QPoint keyboardMenuPlace(const QRect& windowFrame, QPoint pointer) {
    return windowFrame.contains(pointer) ? pointer : windowFrame.topLeft();
}

bool isMenuKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers significant =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Menu)
        return significant == Qt::NoModifier || significant == Qt::ShiftModifier;
    return key == Qt::Key_F10 && significant == Qt::ShiftModifier;
}

bool KeyboardMenu::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu)
        return false;
    if (!watched->isWidgetType())
        return false;
    // Only what goes to the window itself or a control in it: the menu, dialogs and message
    // boxes are windows of their own and keep their keys.
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_)
        return false;
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isMenuKey(key->key(), key->modifiers()))
            return false;
    } else if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) {
        return false; // a right click: the control's own menu or the window's, as before
    }
    open_(keyboardMenuPlace(window_->frameGeometry(), QCursor::pos()));
    return true;
}

} // namespace fumikazo
