// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's menu from the keyboard: the menu key and Shift+F10 open it wherever the focus is
// in the window, a spin box included (whose own edit menu the keyboard no longer reaches; a right
// click over it still opens that). The menu opens at the pointer, or at the window's top-left
// corner when the pointer is outside the window.

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace fumikazo {

class KeyboardMenu : public QObject {
    Q_OBJECT
public:
    // Watches every key press and context-menu request of the application; those meant for
    // `window` (or a control in it) call `open` with the menu's place on the screen.
    KeyboardMenu(QWidget* window, std::function<void(QPoint)> open);
    ~KeyboardMenu() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(QPoint)> open_;
};

// Where the menu opens: at `pointer` when it lies within `windowFrame` (screen coordinates), else
// at the frame's top-left corner.
[[nodiscard]] QPoint keyboardMenuPlace(const QRect& windowFrame, QPoint pointer);

// Whether a key press asks for the context menu: the menu key, or Shift+F10 (no other modifier).
[[nodiscard]] bool isMenuKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace fumikazo
