// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Geometry rules of the layout edit mode.

#include "app/layout/layoutgeometry.h"

#include <algorithm>

namespace fumikazo {

namespace {

// Narrower or lower than this, a control's handles take presses only outside it.
constexpr int kSmallControl = 3 * kHandleSize;

// Along one axis a control spans [start, start + length); a length of 0 counts as 1.
int endOf(int start, int length) {
    // Any length below 1 counts as 1, so a zero-width control at start 10 ends at 11 and still has
    // one pixel to hit and resize.
    return start + std::max(length, 1);
}

// The farthest a control's start may go towards the far edge of an axis of `extent` pixels.
int farthestStart(int start, int extent) {
    // With an extent of 100 this gives 96. A start already beyond that, say 120, is returned
    // unchanged, so a control left outside is not pulled back, and it is never pushed further
    // either. A client narrower than kKeptInside gives 0.
    return std::max(start, std::max(0, extent - kKeptInside));
}

// The new start when the start side moves by `delta`: not past the end side, not out of the
// client area (nor further out when outside already).
int movedStart(int start, int length, int delta, int extent) {
    // lo is 0, or the current start when that is already negative. hi never falls below start, so
    // lo <= hi always holds, as std::clamp requires.
    const int lo = std::min(start, 0);
    const int hi = std::min(endOf(start, length) - 1, farthestStart(start, extent));
    // Example with start 10, length 20 and extent 100: hi is min(29, 96) = 29. A delta of 50 gives
    // 29, which leaves a width of 1. A delta of -20 gives 0.
    return std::clamp(start + delta, lo, hi);
}

// The new end (one past the last pixel) when the end side moves by `delta`.
int movedEnd(int start, int length, int delta, int extent) {
    const int end = endOf(start, length);
    // Example with start 10, length 20 and extent 100, so the end is 30. A delta of 90 stops at
    // 100 and a delta of -40 stops at 11. An end already past the extent, such as 130, keeps 130
    // as its upper bound.
    return std::clamp(end + delta, start + 1, std::max(end, extent));
}

} // namespace

// Only the last label and the last spin box under the point are kept. For [label, spin, label]
// with the point inside items 1 and 2, the result is 2.
int hitTest(const QList<LayoutItem>& items, QPoint point) {
    int label = -1;
    int spin = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].bounds.contains(point))
            continue;
        (items[i].isLabel ? label : spin) = i;
    }
    return label >= 0 ? label : spin;
}

Qt::Edges handleEdges(Handle handle) {
    switch (handle) {
    case Handle::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case Handle::Top:
        return Qt::TopEdge;
    case Handle::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case Handle::Right:
        return Qt::RightEdge;
    case Handle::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case Handle::Bottom:
        return Qt::BottomEdge;
    case Handle::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case Handle::Left:
        return Qt::LeftEdge;
    }
    // This is reached only for a value outside the enumeration, which moves no side.
    return {};
}

QRect handleRect(const QRect& bounds, Handle handle) {
    const Qt::Edges edges = handleEdges(handle);
    const int left = bounds.left();
    // right and bottom are the last pixels, with an empty size counted as 1. For bounds
    // (10,20,30,10) and Handle::Right, right is 39 and y is (20+29)/2 = 24, which gives the square
    // (37,22,5,5).
    const int right = left + std::max(bounds.width(), 1) - 1;
    const int top = bounds.top();
    const int bottom = top + std::max(bounds.height(), 1) - 1;
    const int x = edges & Qt::LeftEdge ? left : edges & Qt::RightEdge ? right : (left + right) / 2;
    const int y = edges & Qt::TopEdge ? top : edges & Qt::BottomEdge ? bottom : (top + bottom) / 2;
    return {x - kHandleSize / 2, y - kHandleSize / 2, kHandleSize, kHandleSize};
}

// kSmallControl is 15, so a press inside a 10×40 control returns nothing and moves the control
// instead.
std::optional<Handle> handleAt(const QRect& bounds, QPoint point) {
    // Handles would cover all of a small control: inside it, a press moves it.
    if (bounds.contains(point) &&
        (bounds.width() < kSmallControl || bounds.height() < kSmallControl))
        return std::nullopt;
    static constexpr Handle order[] = {Handle::BottomRight, Handle::Right,      Handle::Bottom,
                                       Handle::TopRight,    Handle::BottomLeft, Handle::Top,
                                       Handle::Left,        Handle::TopLeft};
    for (const Handle handle : order) {
        if (handleRect(bounds, handle).contains(point))
            return handle;
    }
    return std::nullopt;
}

Qt::CursorShape handleCursor(Handle handle) {
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Handle::Left:
    case Handle::Right:
        return Qt::SizeHorCursor;
    case Handle::Top:
    case Handle::Bottom:
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

int tabTarget(int count, int earliest, bool backward) {
    if (count <= 0)
        return -1;
    if (earliest < 0 || earliest >= count)
        return 0;
    // Adding count-1 instead of subtracting 1 keeps the dividend non-negative. With count 5,
    // backward from 0 gives 4 and forward from 4 gives 0.
    return backward ? (earliest + count - 1) % count : (earliest + 1) % count;
}

// Each control narrows the allowed range, and each range contains 0. Example in a width of 100
// with controls at x=10 and x=90: a wanted dx of 20 passes the first control, then clamp(20, -90,
// 6) leaves 6 for the pair.
QPoint confineMove(const QList<QRect>& bounds, QPoint wanted, QSize client) {
    int dx = wanted.x();
    int dy = wanted.y();
    for (const QRect& b : bounds) {
        dx = std::clamp(dx, std::min(b.x(), 0) - b.x(),
                        farthestStart(b.x(), client.width()) - b.x());
        dy = std::clamp(dy, std::min(b.y(), 0) - b.y(),
                        farthestStart(b.y(), client.height()) - b.y());
    }
    return {dx, dy};
}

QPoint confinePoint(QPoint point, QSize client) {
    // max(0, …) keeps the range valid for an empty client, where every point becomes 0.
    return {std::clamp(point.x(), 0, std::max(0, client.width() - 1)),
            std::clamp(point.y(), 0, std::max(0, client.height() - 1))};
}

// The offset is read back from what resizedBy allows. Example with bounds (10,20,30,10), Right,
// wanted (90,0) and client 100: the new end is 100 and the old end 40, so dx is 60.
QPoint confineResize(const QRect& bounds, Qt::Edges edges, QPoint wanted, QSize client) {
    const QRect resized = resizedBy(bounds, edges, wanted, client);
    int dx = 0;
    int dy = 0;
    if (edges & Qt::LeftEdge)
        dx = resized.left() - bounds.left();
    else if (edges & Qt::RightEdge)
        dx = resized.x() + resized.width() - endOf(bounds.x(), bounds.width());
    if (edges & Qt::TopEdge)
        dy = resized.top() - bounds.top();
    else if (edges & Qt::BottomEdge)
        dy = resized.y() + resized.height() - endOf(bounds.y(), bounds.height());
    return {dx, dy};
}

QRect resizedBy(const QRect& bounds, Qt::Edges edges, QPoint offset, QSize client) {
    int x = bounds.x();
    int y = bounds.y();
    int width = bounds.width();
    int height = bounds.height();
    // Left is tested before Right, and Top before Bottom, so only one side per axis moves.
    if (edges & Qt::LeftEdge) {
        const int end = endOf(x, width);
        x = movedStart(x, width, offset.x(), client.width());
        // The end stays fixed. With (10,20,30,10) and a Left offset of -15 the end is 40 and x
        // stops at 0, giving a width of 40.
        width = end - x;
    } else if (edges & Qt::RightEdge) {
        width = movedEnd(x, width, offset.x(), client.width()) - x;
    }
    if (edges & Qt::TopEdge) {
        const int end = endOf(y, height);
        y = movedStart(y, height, offset.y(), client.height());
        height = end - y;
    } else if (edges & Qt::BottomEdge) {
        height = movedEnd(y, height, offset.y(), client.height()) - y;
    }
    return {x, y, width, height};
}

// The left and top stay where they are. Shrinking stops at 1, and growing has no bound here.
QRect keyResized(const QRect& bounds, int key) {
    QRect r = bounds;
    switch (key) {
    case Qt::Key_Left:
        r.setWidth(std::max(1, bounds.width() - 1));
        break;
    case Qt::Key_Right:
        r.setWidth(bounds.width() + 1);
        break;
    case Qt::Key_Up:
        r.setHeight(std::max(1, bounds.height() - 1));
        break;
    case Qt::Key_Down:
        r.setHeight(bounds.height() + 1);
        break;
    default:
        break;
    }
    return r;
}

QPoint keyOffset(int key) {
    switch (key) {
    case Qt::Key_Left:
        return {-1, 0};
    case Qt::Key_Right:
        return {1, 0};
    case Qt::Key_Up:
        return {0, -1};
    case Qt::Key_Down:
        return {0, 1};
    default:
        return {};
    }
}

// Unlike confineMove, this pulls an outside control back in. In a client of 100×80, (150,-5)
// becomes (96,0). The size is unchanged.
QRect keptInside(const QRect& bounds, QSize client) {
    QRect r = bounds;
    r.moveTo(std::clamp(bounds.x(), 0, std::max(0, client.width() - kKeptInside)),
             std::clamp(bounds.y(), 0, std::max(0, client.height() - kKeptInside)));
    return r;
}

} // namespace fumikazo
