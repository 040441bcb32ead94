// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The message-box watcher of the window tests.

#include "boxwatcher.h"

#include <QApplication>

namespace fumikazo::test {

BoxWatcher::BoxWatcher() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &BoxWatcher::scan);
    timer_.start();
}

void BoxWatcher::scan() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && !seen_.contains(box)) {
            seen_.append(box);
            boxes.append({box->windowTitle(), box->text(), box->icon()});
            box->accept();
        }
    }
    seen_.removeIf([](const QPointer<QMessageBox>& p) { return p.isNull(); });
}

} // namespace fumikazo::test
