/*
 * A QTimer firing every 10 ms scans the top-level widgets. A modal box runs its own event loop,
 * and the timer still fires inside it, so the call that opened the box returns once the watcher
 * has accepted it; the test then reads boxes.
 */
#pragma once
// A test helper: every message box that opens is recorded and closed with OK, as a user would.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

class BoxWatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    BoxWatcher() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->isVisible() && !seen_.contains(box)) {
                    seen_.append(box);
                    boxes.append({box->windowTitle(), box->text(), box->icon()});
                    box->accept();
                }
            }
            // Destroyed boxes drop out, so a new box at a reused address counts as new.
            seen_.removeIf([](const QPointer<QMessageBox>& p) { return p.isNull(); });
        });
        timer_.start();
    }
    QList<Box> boxes;

private:
    QTimer timer_;
    QList<QPointer<QMessageBox>> seen_;
};
