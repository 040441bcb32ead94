// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// How the stored appearance becomes real on this desktop: colour values of the settings file as
// colours (system colours are the classic Windows ones), the Japanese font faces of the
// settings mapped to installed fonts, and the program's icon.

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace fumikazo {

// The colour value of the button face system colour, the window's colour at creation.
inline constexpr quint32 kButtonFaceColour = 0xFF00000F;

// The colour a colour value stands for: RGB as it is, system colour n as classic Windows shows it
// (never the desktop theme's), clNone and clDefault as `fallback`.
[[nodiscard]] QColor colourOf(quint32 value, const QColor& fallback);

// Maps "ＭＳ 明朝", "ＭＳ Ｐ明朝", "游明朝" and their relatives to installed Japanese serif fonts
// and "Tahoma" to an installed sans face, so Japanese text shows Japanese glyphs. The stored
// face names stay as they are.
void installFontSubstitutions();

// The window's icon: the program's scalable icon, a sheet of manuscript paper half written.
[[nodiscard]] QIcon applicationIcon();

} // namespace fumikazo
