// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#include "app/main/ownedwindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace fumikazo {

void keepAboveCounterWhileMaximised(QWidget* window, const QEvent* event) {
    if (event->type() != QEvent::WindowStateChange)
        return;
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    const bool large = window->isMaximized() || window->isFullScreen();
    if (handle->flags().testFlag(Qt::WindowStaysOnTopHint) == large)
        return;
    // Set on the native window, which keeps it mapped (the widget's flags would hide it).
    handle->setFlag(Qt::WindowStaysOnTopHint, large);
    if (large)
        window->raise();
}

} // namespace fumikazo
