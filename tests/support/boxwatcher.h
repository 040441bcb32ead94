// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// A watcher that records every message box the program opens and closes it with OK, as a user
// would: the window tests read what the boxes said.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace fumikazo::test {

class BoxWatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    BoxWatcher();
    // Records and closes the boxes open now (the watcher also does so every 10 ms by itself).
    void scan();
    QList<Box> boxes;

private:
    QTimer timer_;
    QList<QPointer<QMessageBox>> seen_;
};

} // namespace fumikazo::test
