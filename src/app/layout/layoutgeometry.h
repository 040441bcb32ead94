// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The geometry rules of the layout edit mode, as plain functions on rectangles in client-area
// coordinates: which control a press hits, where the grab handles lie and which one a press
// hits, which control Tab selects, what the arrow keys do, and how far a drag may go.
//
// What they keep true: a width or height never falls below 1 pixel, and a control's top-left
// corner never leaves the client area by a move or a resize (it keeps at least
// kKeptInside pixels of room to the right and bottom edges), so no control can be lost. A
// control that already lies outside (the window was made smaller) is never pushed further out.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <optional>

namespace fumikazo {

// How many pixels of a control, counted from its top-left corner, always stay within the
// client area.
inline constexpr int kKeptInside = 4;
// The grab handles are squares of this side, centred on a corner or an edge's midpoint.
inline constexpr int kHandleSize = 5;

// A registered control as the hit test sees it.
struct LayoutItem {
    QRect bounds;
    bool isLabel = true;
    friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

// The index of the control under `point`, or -1: a label wins over a spin box; among labels, and
// among spin boxes, the one later in the list wins.
[[nodiscard]] int hitTest(const QList<LayoutItem>& items, QPoint point);

// The eight grab handles of a selected control, by the sides they move.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr Handle kAllHandles[] = {Handle::TopLeft,    Handle::Top,         Handle::TopRight,
                                         Handle::Right,      Handle::BottomRight, Handle::Bottom,
                                         Handle::BottomLeft, Handle::Left};

// The sides a handle moves: an edge handle one, a corner handle two.
[[nodiscard]] Qt::Edges handleEdges(Handle handle);
// The square a handle occupies for a control with these bounds.
[[nodiscard]] QRect handleRect(const QRect& bounds, Handle handle);
// The handle of a control with these bounds at `point`, if any. Where handles overlap (a tiny
// control), the one that makes the control larger by dragging away from it wins: bottom right
// first. On a control less than three handles wide or high, the handles take a press only
// outside the control, so that a press inside can still move it.
[[nodiscard]] std::optional<Handle> handleAt(const QRect& bounds, QPoint point);
// The pointer shape over a handle: two-way arrows, horizontal, vertical or diagonal.
[[nodiscard]] Qt::CursorShape handleCursor(Handle handle);

// The control Tab (or Shift+Tab when `backward`) selects among `count` registered controls,
// from the one selected earliest (`earliest`, -1 with nothing selected): the next (previous)
// one in registration order, wrapping around; the first one when nothing is selected.
[[nodiscard]] int tabTarget(int count, int earliest, bool backward);

// The offset by which the controls with these bounds move together when `wanted` is asked for:
// each component cut so that no control's top-left corner leaves the client area of size
// `client` (and none already outside moves further out). Zero components stay zero.
[[nodiscard]] QPoint confineMove(const QList<QRect>& bounds, QPoint wanted, QSize client);

// A point held within a client area of size `client` (the pointer during a drag).
[[nodiscard]] QPoint confinePoint(QPoint point, QSize client);

// The offset of the pointer during a resize by `edges` of the control with `bounds`, cut so
// that the dragged side(s) can neither pass the opposite side (the size stays at least 1) nor
// leave the client area.
[[nodiscard]] QPoint confineResize(const QRect& bounds, Qt::Edges edges, QPoint wanted,
                                   QSize client);

// `bounds` with the side(s) `edges` moved by `offset`, the opposite sides fixed: the size stays
// at least 1, and a moved side does not leave the client area unless it was outside already.
[[nodiscard]] QRect resizedBy(const QRect& bounds, Qt::Edges edges, QPoint offset, QSize client);

// The bounds after an arrow key (Qt::Key_Left, _Right, _Up, _Down) on one selected control:
// without Shift it moves by one pixel (as far as confineMove lets the whole selection go, which
// the caller does); with Shift the width (Left, Right) or height (Up, Down) shrinks or grows by
// one pixel, never below 1. Returns `bounds` for any other key.
[[nodiscard]] QRect keyResized(const QRect& bounds, int key);
// The offset an arrow key without Shift asks for; a null point for any other key.
[[nodiscard]] QPoint keyOffset(int key);

// Bounds brought back so that the top-left corner lies within a client area of size `client`
// with kKeptInside pixels of room (used at start-up, when the window may be smaller than when
// the layout was made).
[[nodiscard]] QRect keptInside(const QRect& bounds, QSize client);

} // namespace fumikazo
