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
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Squared distance between the centres of two rectangles.
qint64 centreDistance(const QRect& a, const QRect& b) {
    const qint64 dx = qint64(a.center().x()) - b.center().x();
    const qint64 dy = qint64(a.center().y()) - b.center().y();
    return dx * dx + dy * dy;
}

} // namespace

QRect placeOnScreens(const QRect& stored, const QSize& minimum, int captionBand,
                     const QList<QRect>& screens) {
    QRect placed(stored.topLeft(), stored.size().expandedTo(minimum));
    if (screens.isEmpty())
        return placed;
    const QRect caption(placed.topLeft(),
                        QSize(placed.width(), qMin(captionBand, placed.height())));
    const int reachable = qMin(kReachableCaptionWidth, placed.width());
    for (const QRect& screen : screens) {
        const QRect shown = caption.intersected(screen);
        if (shown.height() == caption.height() && shown.width() >= reachable)
            return placed;
    }

    const QRect* target = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect& screen : screens) {
        const qint64 area = overlapArea(placed, screen);
        if (area > bestOverlap) {
            bestOverlap = area;
            target = &screen;
        }
    }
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
    placed.setSize(placed.size().boundedTo(target->size()).expandedTo(minimum));
    const int left = std::clamp(placed.left(), target->left(),
                                std::max(target->left(), target->right() + 1 - placed.width()));
    const int top = std::clamp(placed.top(), target->top(),
                               std::max(target->top(), target->bottom() + 1 - placed.height()));
    placed.moveTo(left, top);
    return placed;
}

} // namespace fumikazo
