// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the window comes up: the stored outer geometry brought to a usable size and onto the
// screens, the way a window system places a window it is asked to show. Plain functions over
// rectangles, so that every case is a row of a table.

#include <QList>
#include <QRect>
#include <QSize>

namespace fumikazo {

// The width of the caption that must stay on a screen for the window to be grabbed and moved.
inline constexpr int kReachableCaptionWidth = 48;

// The outer geometry at which a window stored as `stored` is shown, given the smallest usable
// outer size, the height of the band at its top that holds the caption, and the screens'
// available areas:
// - the size is at least `minimum`;
// - a window whose caption band lies on a screen over its full height and at least
//   kReachableCaptionWidth pixels (or its whole width) stays where it is, partly off the screens
//   or not;
// - any other is made no larger than the screen it overlaps most (or, when it overlaps none, the
//   nearest one; never below `minimum`) and moved onto it by as little as it takes.
// With no screens at all the size is brought to `minimum` and the position kept.
[[nodiscard]] QRect placeOnScreens(const QRect& stored, const QSize& minimum, int captionBand,
                                   const QList<QRect>& screens);

// The outer geometry at which a window of outer size `wanted` (never smaller than `minimum`) opens
// beside `owner`, a window that stays on top of others, on a screen whose available area is
// `screen`, so that the owner covers none of it: in the free band to the right of the owner, below
// it, to its left or above it (the first where the wanted size fits, else the one that leaves the
// most of it), as near the owner as the band allows and shrunk to the band. When no band has room
// for `minimum`, the wanted size is kept on the screen, clear of the owner where it can be.
[[nodiscard]] QRect placeBeside(const QRect& owner, const QSize& wanted, const QSize& minimum,
                                const QRect& screen);

} // namespace fumikazo
