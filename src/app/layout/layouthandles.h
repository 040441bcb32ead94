// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What the layout editor shows over the controls it edits: the grab handle (a small filled
// square with the resize pointer of its side), the eight handles of one selected control (they
// follow it and go with it, and never outlive their own widgets), and the dotted outlines of
// where a drag will put the dragged controls.

#include "app/layout/layoutgeometry.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

class QObject;

namespace fumikazo {

// One grab handle (objectName "LayoutHandle").
class LayoutHandle : public QWidget {
public:
    LayoutHandle(Handle handle, const QColor& colour, QWidget* parent);
    [[nodiscard]] Handle handle() const { return handle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Handle handle_;
    QColor colour_;
};

// The eight handles of one selected control, children of the client area above every control;
// `filter` sees their input first (the editor).
class LayoutSelection {
public:
    LayoutSelection(QWidget* target, QWidget* client, const QColor& colour, QObject* filter);
    ~LayoutSelection();
    LayoutSelection(const LayoutSelection&) = delete;
    LayoutSelection& operator=(const LayoutSelection&) = delete;

    // The selected control; nullptr once it has been destroyed.
    [[nodiscard]] QWidget* target() const { return target_.data(); }
    // Puts the handles on the control's sides and corners again, above everything.
    void follow();
    void setVisible(bool visible);
    // Appends the handles shown now.
    void appendTo(QList<QWidget*>& out) const;

private:
    QPointer<QWidget> target_;
    std::array<QPointer<QWidget>, std::size(kAllHandles)> handles_;
};

// Dotted rectangles where the dragged controls will go (objectName "LayoutDragOutline"), drawn
// above everything in the client area; it lets the mouse through.
class LayoutDragOutline : public QWidget {
public:
    explicit LayoutDragOutline(QWidget* client);
    void showOutlines(const QList<QRect>& rects);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRect> rects_;
};

} // namespace fumikazo
