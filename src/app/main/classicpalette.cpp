// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The classic Windows system colours.

#include "app/main/classicpalette.h"

#include <array>

namespace fumikazo {

namespace {

// Windows 10's default values of the system colours 0..30 (25 is unused there).
constexpr std::array<QRgb, 31> kClassic = {
    0xC8C8C8, // 0 clScrollBar
    0x000000, // 1 clBackground
    0x99B4D1, // 2 clActiveCaption
    0xBFCDDB, // 3 clInactiveCaption
    0xF0F0F0, // 4 clMenu
    0xFFFFFF, // 5 clWindow
    0x646464, // 6 clWindowFrame
    0x000000, // 7 clMenuText
    0x000000, // 8 clWindowText
    0x000000, // 9 clCaptionText
    0xB4B4B4, // 10 clActiveBorder
    0xF4F7FC, // 11 clInactiveBorder
    0xABABAB, // 12 clAppWorkSpace
    0x0078D7, // 13 clHighlight
    0xFFFFFF, // 14 clHighlightText
    0xF0F0F0, // 15 clBtnFace
    0xA0A0A0, // 16 clBtnShadow
    0x6D6D6D, // 17 clGrayText
    0x000000, // 18 clBtnText
    0x000000, // 19 clInactiveCaptionText
    0xFFFFFF, // 20 clBtnHighlight
    0x696969, // 21 cl3DDkShadow
    0xE3E3E3, // 22 cl3DLight
    0x000000, // 23 clInfoText
    0xFFFFE1, // 24 clInfoBk
    0,        // 25 (none)
    0x0066CC, // 26 clHotLight
    0xB9D1EA, // 27 clGradientActiveCaption
    0xD7E4F2, // 28 clGradientInactiveCaption
    0x3399FF, // 29 clMenuHighlight
    0xF0F0F0, // 30 clMenuBar
};

} // namespace

QColor classicSystemColour(int index) {
    // Both index 25 and any index outside 0..30 give an invalid QColor, so table entry 25 is never
    // returned. For example, index 13 gives #0078D7.
    if (index < 0 || index >= int(kClassic.size()) || index == 25)
        return {};
    return QColor::fromRgb(kClassic[size_t(index)]);
}

QPalette classicPalette() {
    const auto c = classicSystemColour;
    QPalette pal;
    // Active and Inactive get the same colours, so the window's controls look the same whether or
    // not it has focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, c(8));
        pal.setColor(group, QPalette::Window, c(15));
        pal.setColor(group, QPalette::Button, c(15));
        pal.setColor(group, QPalette::ButtonText, c(18));
        pal.setColor(group, QPalette::Base, c(5));
        pal.setColor(group, QPalette::AlternateBase, c(22));
        pal.setColor(group, QPalette::Text, c(8));
        pal.setColor(group, QPalette::BrightText, c(14));
        pal.setColor(group, QPalette::Light, c(20));
        pal.setColor(group, QPalette::Midlight, c(22));
        pal.setColor(group, QPalette::Mid, c(16));
        // Mid and Dark are both button shadow #A0A0A0, and Midlight and AlternateBase are both
        // #E3E3E3.
        pal.setColor(group, QPalette::Dark, c(16));
        pal.setColor(group, QPalette::Shadow, c(21));
        pal.setColor(group, QPalette::Highlight, c(13));
        pal.setColor(group, QPalette::HighlightedText, c(14));
        pal.setColor(group, QPalette::ToolTipBase, c(24));
        pal.setColor(group, QPalette::ToolTipText, c(23));
        // Link and LinkVisited share #0066CC, so a visited link keeps its colour.
        pal.setColor(group, QPalette::Link, c(26));
        pal.setColor(group, QPalette::LinkVisited, c(26));
        pal.setColor(group, QPalette::PlaceholderText, c(17));
    }
    // The Disabled group first copies each listed role from Active, Base included, so disabled
    // spin boxes keep their white field rather than a theme's.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Window, QPalette::Button, QPalette::Base,
          QPalette::AlternateBase, QPalette::Light, QPalette::Midlight, QPalette::Mid,
          QPalette::Dark, QPalette::Shadow, QPalette::Highlight, QPalette::HighlightedText,
          QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Link, QPalette::LinkVisited,
          QPalette::BrightText, QPalette::PlaceholderText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    // These overwrites must come after the copy loop. They make disabled window, field and button
    // text grey #6D6D6D (system colour 17), which the loop does not.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, c(17));
    pal.setColor(QPalette::Disabled, QPalette::Text, c(17));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, c(17));
    return pal;
}

} // namespace fumikazo
