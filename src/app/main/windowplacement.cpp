// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Placing the window on the screens.

#include "app/main/windowplacement.h"

#include <algorithm>
#include <limits>

namespace fumikazo {

namespace {

qint64 overlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    // The area is computed in 64 bits so that large rectangles cannot overflow int; rectangles
    // that do not intersect give 0.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Squared distance between the centres of two rectangles.
qint64 centreDistance(const QRect& a, const QRect& b) {
    // The differences are widened before squaring so the squares cannot overflow.
    const qint64 dx = qint64(a.center().x()) - b.center().x();
    const qint64 dy = qint64(a.center().y()) - b.center().y();
    return dx * dx + dy * dy;
}

} // namespace

QRect placeOnScreens(const QRect& stored, const QSize& minimum, int captionBand,
                     const QList<QRect>& screens) {
    // The stored rectangle first grows to the minimum size; with no screens to check it is
    // returned at its stored place.
    QRect placed(stored.topLeft(), stored.size().expandedTo(minimum));
    if (screens.isEmpty())
        return placed;
    // The caption band is the top captionBand pixels of the window, or its whole height if it is
    // lower than that.
    const QRect caption(placed.topLeft(),
                        QSize(placed.width(), qMin(captionBand, placed.height())));
    const int reachable = qMin(kReachableCaptionWidth, placed.width());
    for (const QRect& screen : screens) {
        const QRect shown = caption.intersected(screen);
        // The stored place stands when one single screen shows the band's full height and at least
        // kReachableCaptionWidth of its width, or the whole width of a narrower window.
        if (shown.height() == caption.height() && shown.width() >= reachable)
            return placed;
    }

    const QRect* target = nullptr;
    qint64 bestOverlap = 0;
    // Otherwise the target is the screen with the largest overlap; on a tie the first such screen
    // is kept.
    for (const QRect& screen : screens) {
        const qint64 area = overlapArea(placed, screen);
        if (area > bestOverlap) {
            bestOverlap = area;
            target = &screen;
        }
    }
    // A window that overlaps no screen goes to the screen whose centre is nearest its own.
    if (!target) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect& screen : screens) {
            const qint64 d = centreDistance(placed, screen);
            if (d < nearest) {
                nearest = d;
                target = &screen;
            }
        }
    }
    // The size is shrunk to the target screen but never below the minimum, so a minimum larger
    // than the screen leaves the window larger than it.
    placed.setSize(placed.size().boundedTo(target->size()).expandedTo(minimum));
    // The max keeps the upper bound from falling below the lower one: on a screen spanning x 0 to
    // 1919, a 400-wide window at left 1800 gets the bound 1920 - 400 = 1520 and moves to 1520,
    // while one wider than the screen sits at the screen's left.
    const int left = std::clamp(placed.left(), target->left(),
                                std::max(target->left(), target->right() + 1 - placed.width()));
    const int top = std::clamp(placed.top(), target->top(),
                               std::max(target->top(), target->bottom() + 1 - placed.height()));
    placed.moveTo(left, top);
    return placed;
}

QRect placeBeside(const QRect& owner, const QSize& wanted, const QSize& minimum,
                  const QRect& screen) {
    const QSize size = wanted.expandedTo(minimum);
    // free is the part of the owner on this screen; the bands are measured from it, not from the
    // whole owner.
    const QRect free = owner.intersected(screen);
    if (free.isEmpty()) {
        // The owner is elsewhere: the window anywhere on the screen, at its top left.
        const QSize fitted = size.boundedTo(screen.size()).expandedTo(minimum);
        return QRect(screen.topLeft(), fitted);
    }
    enum Side { Right, Below, Left, Above };
    // Each band runs from the owner's visible part to the screen's edges: with the owner at x 100
    // to 499, the right band starts at x 500 and spans the screen's full height.
    const QRect bands[] = {
        QRect(QPoint(free.right() + 1, screen.top()), screen.bottomRight()),
        QRect(QPoint(screen.left(), free.bottom() + 1), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(free.left() - 1, screen.bottom())),
        QRect(screen.topLeft(), QPoint(screen.right(), free.top() - 1)),
    };
    int chosen = -1;
    qint64 bestArea = -1;
    for (int side = Right; side <= Above; ++side) {
        const QRect& band = bands[side];
        // A band too small for the minimum size is never chosen.
        if (band.width() < minimum.width() || band.height() < minimum.height())
            continue;
        const QSize fitted = size.boundedTo(band.size());
        const qint64 area = qint64(fitted.width()) * fitted.height();
        // The band that holds the largest part of the wanted size wins, and the first band that
        // holds all of it ends the search, so the order right, below, left, above is the order of
        // preference.
        if (area > bestArea) {
            bestArea = area;
            chosen = side;
        }
        if (fitted == size)
            break;
    }
    const auto clampTo = [](int wantedAt, int low, int high) {
        // When the upper bound falls below the lower one, the lower wins instead of std::clamp
        // being given an inverted range.
        return std::clamp(wantedAt, low, std::max(low, high));
    };
    if (chosen < 0) {
        // No room beside the owner: on the screen, the wanted size, below or right of it when
        // there is any room there.
        const QSize fitted = size.boundedTo(screen.size()).expandedTo(minimum);
        // The window is pushed just past the owner's right and bottom edges, then pulled back as
        // far as needed to stay on the screen.
        const int x = clampTo(free.right() + 1, screen.left(), screen.right() + 1 - fitted.width());
        const int y =
            clampTo(free.bottom() + 1, screen.top(), screen.bottom() + 1 - fitted.height());
        return QRect(QPoint(x, y), fitted);
    }
    const QRect& band = bands[chosen];
    const QSize fitted = size.boundedTo(band.size());
    QPoint at;
    switch (chosen) {
    case Right:
        // On the right the window sits against the owner's right edge, its top level with the
        // owner's top as far as the band allows.
        at = QPoint(band.left(),
                    clampTo(free.top(), band.top(), band.bottom() + 1 - fitted.height()));
        break;
    case Below:
        at = QPoint(clampTo(free.left(), band.left(), band.right() + 1 - fitted.width()),
                    band.top());
        break;
    case Left:
        // On the left the window's right edge meets the owner's left edge.
        at = QPoint(band.right() + 1 - fitted.width(),
                    clampTo(free.top(), band.top(), band.bottom() + 1 - fitted.height()));
        break;
    default:
        // Above, the window's bottom edge meets the owner's top edge, its left level with the
        // owner's left as far as the band allows.
        at = QPoint(clampTo(free.left(), band.left(), band.right() + 1 - fitted.width()),
                    band.bottom() + 1 - fitted.height());
        break;
    }
    return QRect(at, fitted);
}

} // namespace fumikazo
