// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The layout editor's handles and drag outlines.

#include "app/layout/layouthandles.h"

#include <QPainter>

namespace fumikazo {

LayoutHandle::LayoutHandle(Handle handle, const QColor& colour, QWidget* parent)
    : QWidget(parent), handle_(handle), colour_(colour) {
    setObjectName(QStringLiteral("LayoutHandle"));
    // Only the pointer shape and size are set here; LayoutSelection::follow places the handle.
    setCursor(handleCursor(handle));
    resize(kHandleSize, kHandleSize);
}

void LayoutHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
}

LayoutSelection::LayoutSelection(QWidget* target, QWidget* client, const QColor& colour,
                                 QObject* filter)
    : target_(target) {
    // handles_[i] holds the handle for kAllHandles[i]. Each handle is a child of the client, so
    // the client's teardown deletes them and the QPointer entries become null. The filter lets the
    // editor see presses on the handles.
    for (std::size_t i = 0; i < std::size(kAllHandles); ++i) {
        auto* w = new LayoutHandle(kAllHandles[i], colour, client);
        w->installEventFilter(filter);
        handles_[i] = w;
    }
    follow();
}

LayoutSelection::~LayoutSelection() {
    // Handles already deleted with the client are null here, and deleting null does nothing.
    for (const QPointer<QWidget>& w : handles_)
        delete w.data();
}

void LayoutSelection::follow() {
    if (!target_)
        return;
    const QRect bounds = target_->geometry();
    for (const QPointer<QWidget>& w : handles_) {
        if (!w)
            continue;
        // The cast holds because the constructor fills handles_ only with LayoutHandle objects.
        // raise() puts the handle back above controls created or raised since.
        w->setGeometry(handleRect(bounds, static_cast<LayoutHandle*>(w.data())->handle()));
        w->raise();
    }
}

void LayoutSelection::setVisible(bool visible) {
    for (const QPointer<QWidget>& w : handles_) {
        if (w)
            w->setVisible(visible);
    }
    if (visible)
        follow();
}

void LayoutSelection::appendTo(QList<QWidget*>& out) const {
    for (const QPointer<QWidget>& w : handles_) {
        if (w && !w->isHidden())
            out.append(w.data());
    }
}

LayoutDragOutline::LayoutDragOutline(QWidget* client) : QWidget(client) {
    setObjectName(QStringLiteral("LayoutDragOutline"));
    // Presses pass through the outline to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LayoutDragOutline::showOutlines(const QList<QRect>& rects) {
    rects_ = rects;
    // The outline covers the whole client each time, so a resized client is still covered.
    setGeometry(parentWidget()->rect());
    raise();
    QWidget::show();
    update();
}

void LayoutDragOutline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // White under black dots: visible on any window colour.
    QPen under(Qt::white);
    QPen dots(Qt::black);
    dots.setStyle(Qt::DotLine);
    for (const QRect& r : rects_) {
        // A one-pixel pen draws a rectangle one pixel wider and taller than its size. Shrinking it
        // keeps the outline on the rectangle's last pixels.
        const QRect edge = r.adjusted(0, 0, -1, -1);
        p.setPen(under);
        p.drawRect(edge);
        p.setPen(dots);
        p.drawRect(edge);
    }
}

} // namespace fumikazo
