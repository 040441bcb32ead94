// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The colours of the page-range label: one hue per state (blue while sheets are missing, green
// within the range, red over it), made dark enough on a light window colour and light enough on
// a dark one that the text keeps a contrast of at least 4.5 to 1 (the usual threshold for small
// text) on whatever colour the writer gave the window.

#include "text/targetrange.h"

#include <QColor>

namespace fumikazo {

inline constexpr double kRangeTextContrast = 4.5;

// The contrast ratio of two colours, 1 to 21, from their relative luminance.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// The text colour of `state` on a window of colour `background`.
[[nodiscard]] QColor rangeStateColour(RangeState state, const QColor& background);

// Black on a light background, white on a dark one: a plain text readable on `background`.
[[nodiscard]] QColor plainTextColour(const QColor& background);

} // namespace fumikazo
