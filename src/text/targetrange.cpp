// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// A contest's page range and where a count stands against it: see targetrange.h.

#include "text/targetrange.h"

#include <algorithm>

namespace fumikazo {

namespace {

// A bound written on a command line: empty for none, else decimal digits up to the limit.
std::optional<qint32> parseBound(QStringView text) {
    if (text.isEmpty())
        return 0;
    if (text.size() > 4)
        return std::nullopt;
    qint32 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<TargetRange> makeTargetRange(qint32 min, qint32 max) {
    const auto inLimits = [](qint32 bound) { return bound >= 0 && bound <= kTargetBoundLimit; };
    if (!inLimits(min) || !inLimits(max))
        return std::nullopt;
    if (max > 0 && max < min)
        return std::nullopt;
    return TargetRange{min, max};
}

TargetRange storedTargetRange(qint32 min, qint32 max) {
    TargetRange range{std::clamp(min, 0, kTargetBoundLimit), std::clamp(max, 0, kTargetBoundLimit)};
    if (range.max > 0 && range.max < range.min)
        range.max = range.min;
    return range;
}

std::optional<TargetRange> parseTargetRange(QStringView text) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0 || text.indexOf(u'-', dash + 1) >= 0)
        return std::nullopt;
    const std::optional<qint32> min = parseBound(text.left(dash));
    const std::optional<qint32> max = parseBound(text.mid(dash + 1));
    if (!min || !max)
        return std::nullopt;
    const std::optional<TargetRange> range = makeTargetRange(*min, *max);
    if (!range || !range->isSet())
        return std::nullopt;
    return range;
}

qint64 sheetsOf(PageCount count) {
    return qint64(count.pages) + (count.lines > 0 ? 1 : 0);
}

QString rangeStateName(RangeState state) {
    switch (state) {
    case RangeState::Under:
        return QStringLiteral("under");
    case RangeState::Within:
        return QStringLiteral("within");
    case RangeState::Over:
        return QStringLiteral("over");
    }
    return {};
}

RangePosition rangePosition(TargetRange range, qint64 sheets) {
    RangePosition position;
    position.sheets = sheets;
    if (range.min > 0)
        position.toMin = std::max<qint64>(range.min - sheets, 0);
    if (range.max > 0)
        position.toMax = range.max - sheets;
    if (position.toMin && *position.toMin > 0)
        position.state = RangeState::Under;
    else if (position.toMax && *position.toMax < 0)
        position.state = RangeState::Over;
    return position;
}

QString rangeText(TargetRange range, PageCount count) {
    if (!range.isSet())
        return {};
    return rangePositionText(rangePosition(range, sheetsOf(count)));
}

QString rangePositionText(const RangePosition& position) {
    switch (position.state) {
    case RangeState::Under:
        return kRangeUnderText.arg(*position.toMin);
    case RangeState::Within:
        return position.toMax ? kRangeWithinText.arg(*position.toMax) : kRangeWithinOpenText;
    case RangeState::Over:
        return kRangeOverText.arg(-*position.toMax);
    }
    return {};
}

} // namespace fumikazo
