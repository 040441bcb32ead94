// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Helpers of the window tests: a watcher that records every message box and closes it with OK,
// as a user would, and reading and writing the small files the window reads and writes.

#include <QApplication>
#include <QFile>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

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
            seen_.removeIf([](const QPointer<QMessageBox>& p) { return p.isNull(); });
        });
        timer_.start();
    }
    QList<Box> boxes;

private:
    QTimer timer_;
    QList<QPointer<QMessageBox>> seen_;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The value of "key=" in the file's text (the first occurrence), without its line end.
inline QString iniValue(const QByteArray& ini, const QString& section, const QString& key) {
    const QStringList lines = QString::fromUtf8(ini).split(u'\n');
    bool inSection = false;
    for (QString line : lines) {
        line.remove(u'\r');
        if (line.startsWith(u'['))
            inSection = line == u'[' + section + u']';
        else if (inSection && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<missing>");
}
