// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Colours, font substitutions and the icon of the window.

#include "app/menu/appearance.h"

#include "app/main/classicpalette.h"

#include "store/valuetext.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace fumikazo {

// splitColour sorts the value into one of four kinds. RGB parts become the colour directly. A
// system colour goes through the classic table, and the caller's fallback is used when that table
// gives an invalid colour. For example, kButtonFaceColour takes the System branch.
QColor colourOf(quint32 value, const QColor& fallback) {
    const ColourParts parts = splitColour(value);
    switch (parts.kind) {
    case ColourParts::Kind::Rgb:
        return QColor(parts.red, parts.green, parts.blue);
    case ColourParts::Kind::System: {
        const QColor classic = classicSystemColour(parts.systemIndex);
        return classic.isValid() ? classic : fallback;
    }
    case ColourParts::Kind::None:
    case ColourParts::Kind::Default:
        // clNone and clDefault leave the switch and share the final fallback with any kind the
        // switch does not name.
        break;
    }
    return fallback;
}

// Each face name gets a list of installed families, and Qt tries them in list order when the
// stored face is missing. The stored face names themselves are never rewritten.
void installFontSubstitutions() {
    const QStringList serif{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAMincho"),
                            QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("DejaVu Serif")};
    // The proportional Mincho faces get the proportional IPAPMincho ahead of the fixed-pitch
    // faces.
    const QStringList propSerif{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
                                QStringLiteral("IPAexMincho"), QStringLiteral("DejaVu Serif")};
    const QStringList sans{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                           QStringLiteral("DejaVu Sans")};
    for (const QString& face : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
                                QStringLiteral("游明朝"), QStringLiteral("Yu Mincho")})
        QFont::insertSubstitutions(face, serif);
    for (const QString& face : {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho")})
        QFont::insertSubstitutions(face, propSerif);
    // Tahoma is grouped with the Japanese gothic faces so that all of them resolve to the same
    // sans list.
    for (const QString& face : {QStringLiteral("Tahoma"), QStringLiteral("ＭＳ ゴシック"),
                                QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS UI Gothic"),
                                QStringLiteral("Meiryo"), QStringLiteral("メイリオ")})
        QFont::insertSubstitutions(face, sans);
}

QIcon applicationIcon() {
    // The program's own scalable icon (the one installed for the desktop), drawn at the sizes
    // window systems ask for.
    QSvgRenderer svg(QStringLiteral(":/icons/io.github.fumikazo.Fumikazo.svg"));
    QIcon icon;
    // A resource that is missing or does not parse yields a null QIcon rather than blank pixmaps.
    if (!svg.isValid())
        return icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        // A new QPixmap's contents are undefined, so it is cleared first to keep the corners
        // around the drawing transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        svg.render(&p);
        // Painting is ended before addPixmap so the icon receives the finished image.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace fumikazo
