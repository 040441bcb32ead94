// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// Accessible names of the window's controls and the stopwatch read as one text.

#include "app/main/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

namespace fumikazo {

namespace {

// The labels of one stopwatch.
struct Stopwatch {
    QPointer<QLabel> hours, minutes, seconds, separator1, separator2;
    [[nodiscard]] bool hides(const QObject* object) const {
        return object && (object == minutes || object == seconds || object == separator1 ||
                          object == separator2);
    }
};

QList<Stopwatch>& stopwatches() {
    static QList<Stopwatch> list;
    return list;
}

const Stopwatch* stopwatchOf(const QObject* object) {
    for (const Stopwatch& s : stopwatches())
        if (s.hours == object || s.hides(object))
            return &s;
    return nullptr;
}

bool hiddenFromReaders(const QObject* object) {
    const Stopwatch* s = stopwatchOf(object);
    return s && s->hides(object);
}

// The hours label, read as the whole stopwatch.
class StopwatchText : public QAccessibleWidget {
public:
    explicit StopwatchText(QLabel* hours) : QAccessibleWidget(hours, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const Stopwatch* s = stopwatchOf(widget());
        if (t != QAccessible::Name || !s || !s->minutes || !s->seconds)
            return QAccessibleWidget::text(t);
        return s->hours->text() + u':' + s->minutes->text() + u':' + s->seconds->text();
    }
};

// The parent of the stopwatch's labels: its children without the four that the hours label
// speaks for.
class StopwatchParent : public QAccessibleWidget {
public:
    explicit StopwatchParent(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
    int childCount() const override { return int(readableChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = readableChildren();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(readableChildren().indexOf(qobject_cast<QWidget*>(child->object())))
                     : -1;
    }

private:
    QList<QWidget*> readableChildren() const {
        QList<QWidget*> list;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !hiddenFromReaders(w))
                list << w;
        }
        return list;
    }
};

QAccessibleInterface* stopwatchFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    for (const Stopwatch& s : stopwatches()) {
        if (s.hours && s.hours->parentWidget() == widget)
            return new StopwatchParent(widget);
    }
    return nullptr;
}

} // namespace

void makeStopwatchOneText(QLabel* hours, QLabel* minutes, QLabel* seconds, QLabel* separator1,
                          QLabel* separator2) {
    static const bool installed = [] {
        QAccessible::installFactory(stopwatchFactory);
        return true;
    }();
    Q_UNUSED(installed);
    QList<Stopwatch>& list = stopwatches();
    list.removeIf([](const Stopwatch& s) { return !s.hours; });
    list.append({hours, minutes, seconds, separator1, separator2});
    // Registered before anything asks for the hours label's interface, so that this one is the
    // label's for good (Qt's own factory would make a plain label of it); it goes with the label.
    QAccessible::registerAccessibleInterface(new StopwatchText(hours));
}

void nameSpinBox(QSpinBox* spin, QLabel* caption, const QString& name) {
    spin->setAccessibleName(name);
    caption->setBuddy(spin);
}

} // namespace fumikazo
