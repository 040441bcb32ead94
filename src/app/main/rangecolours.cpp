// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The colours of the page-range label: see rangecolours.h.

#include "app/main/rangecolours.h"

#include <cmath>

namespace fumikazo {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// The hue and saturation of each state (HSL, hue in degrees).
struct Hue {
    int hue;
    double saturation;
};

Hue hueOf(RangeState state) {
    switch (state) {
    case RangeState::Under:
        return {215, 0.75};
    case RangeState::Within:
        return {125, 0.65};
    case RangeState::Over:
        return {355, 0.80};
    }
    return {0, 0.0};
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor plainTextColour(const QColor& background) {
    return contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

QColor rangeStateColour(RangeState state, const QColor& background) {
    const Hue h = hueOf(state);
    // On a light window the colour starts at a middle lightness and darkens; on a dark one it
    // starts there and lightens. Black and white reach the contrast on every colour whose side
    // they are on, so the search always ends.
    const bool lightWindow =
        contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    const double step = lightWindow ? -0.01 : 0.01;
    for (double lightness = lightWindow ? 0.40 : 0.70; lightness >= 0.0 && lightness <= 1.0;
         lightness += step) {
        const QColor colour = QColor::fromHslF(h.hue / 360.0, h.saturation, lightness).toRgb();
        if (contrastRatio(colour, background) >= kRangeTextContrast)
            return colour;
    }
    return lightWindow ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace fumikazo
