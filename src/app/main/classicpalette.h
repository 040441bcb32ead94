// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The system colours the window is designed with: the classic Windows values (window text and
// button text black, button face #F0F0F0, window white, highlight #0078D7 with white text, ...),
// whatever the desktop's theme. The window has its own pale green; a dark desktop palette must
// not put its light text on it, nor turn the spin boxes dark.

#include <QColor>
#include <QPalette>

namespace fumikazo {

// The system colour numbers the window itself uses.
inline constexpr int kWindowTextIndex = 8;  // clWindowText
inline constexpr int kButtonFaceIndex = 15; // clBtnFace

// System colour `index` (0 clScrollBar ... 30 clMenuBar) as classic Windows shows it; an invalid
// colour for an index Windows does not have (25, or outside 0..30).
[[nodiscard]] QColor classicSystemColour(int index);

// A palette of these colours in every colour group, for the window and all of its controls.
[[nodiscard]] QPalette classicPalette();

} // namespace fumikazo
