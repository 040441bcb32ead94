// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Colours, font substitutions and the icon of the window.

#include "app/appearance.h"

#include "store/valuetext.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace fumikazo {

namespace {

// One row of kSystemRoles: a system colour number as splitColour reports it, with the palette
// group and role whose colour stands in for it.
struct SystemRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour numbers of the colour-name table and the palette roles that stand for them.
constexpr SystemRole kSystemRoles[] = {
    {0, QPalette::Active, QPalette::Mid},              // clScrollBar
    {1, QPalette::Active, QPalette::Dark},             // clBackground (the desktop)
    {2, QPalette::Active, QPalette::Highlight},        // clActiveCaption
    {3, QPalette::Inactive, QPalette::Mid},            // clInactiveCaption
    {4, QPalette::Active, QPalette::Window},           // clMenu
    {5, QPalette::Active, QPalette::Base},             // clWindow
    {6, QPalette::Active, QPalette::Shadow},           // clWindowFrame
    {7, QPalette::Active, QPalette::WindowText},       // clMenuText
    {8, QPalette::Active, QPalette::WindowText},       // clWindowText
    {9, QPalette::Active, QPalette::HighlightedText},  // clCaptionText
    {10, QPalette::Active, QPalette::Button},          // clActiveBorder
    {11, QPalette::Inactive, QPalette::Button},        // clInactiveBorder
    {12, QPalette::Active, QPalette::Mid},             // clAppWorkSpace
    {13, QPalette::Active, QPalette::Highlight},       // clHighlight
    {14, QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {15, QPalette::Active, QPalette::Button},          // clBtnFace
    {16, QPalette::Active, QPalette::Dark},            // clBtnShadow
    {17, QPalette::Disabled, QPalette::Text},          // clGrayText
    {18, QPalette::Active, QPalette::ButtonText},      // clBtnText
    {19, QPalette::Inactive, QPalette::WindowText},    // clInactiveCaptionText
    {20, QPalette::Active, QPalette::Light},           // clBtnHighlight
    {21, QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {22, QPalette::Active, QPalette::Midlight},        // cl3DLight
    {23, QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {24, QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
    {26, QPalette::Active, QPalette::Link},            // clHotLight
    {27, QPalette::Active, QPalette::Highlight},       // clGradientActiveCaption
    {28, QPalette::Inactive, QPalette::Highlight},     // clGradientInactiveCaption
    {29, QPalette::Active, QPalette::Highlight},       // clMenuHighlight
    {30, QPalette::Active, QPalette::Window},          // clMenuBar
};

} // namespace

// Picks the colour by the kind splitColour finds. Rgb gives an opaque colour from its three parts.
// System gives the passed palette's colour for the matching row of kSystemRoles. None and Default
// give the fallback, as does a system number with no row. So a system value follows whatever
// palette is passed, while a plain colour does not.
QColor colourOf(quint32 value, const QPalette& palette, const QColor& fallback) {
    const ColourParts parts = splitColour(value);
    switch (parts.kind) {
    case ColourParts::Kind::Rgb:
        return QColor(parts.red, parts.green, parts.blue);
    case ColourParts::Kind::System:
        // A linear search. The numbers in the table are distinct, so at most one row matches.
        // Different numbers can still share a role: 2, 13 and 27 all give the active Highlight.
        for (const SystemRole& r : kSystemRoles) {
            if (r.index == parts.systemIndex)
                return palette.color(r.group, r.role);
        }
        // Reached for a system number with no row, such as 25, which the table skips, or any
        // number above 30.
        return fallback;
    case ColourParts::Kind::None:
    case ColourParts::Kind::Default:
        break;
    }
    return fallback;
}

// Adds substitute families to each listed face name, so text asked for in one of these faces can
// be drawn with a family from its list. The mincho faces get the serif list. The proportional
// mincho faces get a list holding the proportional IPAPMincho. The gothic and UI faces get the
// sans list.
void installFontSubstitutions() {
    const QStringList serif{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAMincho"),
                            QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("DejaVu Serif")};
    const QStringList propSerif{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
                                QStringLiteral("IPAexMincho"), QStringLiteral("DejaVu Serif")};
    const QStringList sans{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                           QStringLiteral("DejaVu Sans")};
    for (const QString& face : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
                                QStringLiteral("游明朝"), QStringLiteral("Yu Mincho")})
        QFont::insertSubstitutions(face, serif);
    for (const QString& face : {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho")})
        QFont::insertSubstitutions(face, propSerif);
    for (const QString& face : {QStringLiteral("Tahoma"), QStringLiteral("ＭＳ ゴシック"),
                                QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS UI Gothic"),
                                QStringLiteral("Meiryo"), QStringLiteral("メイリオ")})
        QFont::insertSubstitutions(face, sans);
}

// Renders the SVG resource into square pixmaps at eight sizes and adds each one to the same icon.
// If the resource is not valid SVG, the icon comes back empty.
QIcon applicationIcon() {
    // The program's own scalable icon (the one installed for the desktop), drawn at the sizes
    // window systems ask for.
    QSvgRenderer svg(QStringLiteral(":/icons/io.github.fumikazo.Fumikazo.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        // A new QPixmap's contents are undefined, so it is cleared first; whatever the drawing
        // leaves uncovered then stays transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // With no bounds given, the whole SVG is scaled to fill the side by side pixmap.
        svg.render(&p);
        // Painting ends before the pixmap goes to the icon, so the icon receives the finished
        // drawing.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace fumikazo
