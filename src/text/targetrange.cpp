// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// A contest's range and where a count stands against it: see targetrange.h.

#include "text/targetrange.h"

#include <algorithm>

namespace fumikazo {

namespace {

// A bound written on a command line: empty for none, else decimal digits up to `limit`.
std::optional<qint32> parseBound(QStringView text, qint32 limit) {
    // An empty side gives 0, which a range reads as no bound; the value is 64-bit and checked
    // after each digit, so a long run of digits stops before it could overflow.
    if (text.isEmpty())
        return 0;
    qint64 value = 0;
    for (const QChar c : text) {
        // Any sign, space or other non-digit rejects the bound, so "+5" and " 80" both fail.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return qint32(value);
}

// The texts of the three states in one unit; %1 is the amount as the unit writes it.
struct UnitTexts {
    RangeUnit unit;
    QStringView name;
    QStringView caption;
    QStringView under;
    QStringView within;
    QStringView withinOpen;
    QStringView over;
};

constexpr UnitTexts kUnitTexts[] = {
    {RangeUnit::Pages, u"pages", u"枚（この書式）", u"規定まであと%1枚", u"規定内（残り%1枚）",
     u"規定内", u"規定を%1枚超過"},
    {RangeUnit::Sheets400, u"sheets400", u"枚（400字詰め）", u"規定まであと%1枚（400字詰め）",
     u"規定内（残り%1枚・400字詰め）", u"規定内（400字詰め）", u"規定を%1枚超過（400字詰め）"},
    {RangeUnit::Characters, u"characters", u"字（空白を除く）", u"規定まであと%1字",
     u"規定内（残り%1字）", u"規定内", u"規定を%1字超過"},
};

const UnitTexts& textsOf(RangeUnit unit) {
    for (const UnitTexts& texts : kUnitTexts) {
        if (texts.unit == unit)
            return texts;
    }
    // A unit missing from the table gets the Pages texts.
    return kUnitTexts[0];
}

// An amount as its unit writes it: sheets as plain digits, characters grouped.
QString amountText(qint64 amount, RangeUnit unit, const QLocale& locale) {
    return unit == RangeUnit::Characters ? groupedNumber(amount, locale) : QString::number(amount);
}

} // namespace

QString rangeUnitName(RangeUnit unit) {
    return textsOf(unit).name.toString();
}

std::optional<RangeUnit> rangeUnitFromName(QStringView name) {
    for (const UnitTexts& texts : kUnitTexts) {
        if (texts.name == name)
            return texts.unit;
    }
    return std::nullopt;
}

QString rangeUnitCaption(RangeUnit unit) {
    return textsOf(unit).caption.toString();
}

qint32 targetBoundLimit(RangeUnit unit) {
    return unit == RangeUnit::Characters ? kTargetCharacterBoundLimit : kTargetBoundLimit;
}

std::optional<TargetRange> makeTargetRange(qint32 min, qint32 max, RangeUnit unit) {
    const qint32 limit = targetBoundLimit(unit);
    // Both bounds must lie in 0 to the limit; 0 on either side means no bound, so a highest below
    // the lowest is rejected only when the highest is given: (80, 0) is kept and (130, 80) is not.
    const auto inLimits = [limit](qint32 bound) { return bound >= 0 && bound <= limit; };
    if (!inLimits(min) || !inLimits(max))
        return std::nullopt;
    if (max > 0 && max < min)
        return std::nullopt;
    return TargetRange{min, max, unit};
}

TargetRange storedTargetRange(qint32 min, qint32 max, RangeUnit unit) {
    const qint32 limit = targetBoundLimit(unit);
    // Clamping rather than rejecting keeps any stored value usable: (−5, 20000) in sheets becomes
    // (0, 9999), and a highest below the lowest is raised, so (130, 80) becomes (130, 130).
    TargetRange range{std::clamp(min, 0, limit), std::clamp(max, 0, limit), unit};
    if (range.max > 0 && range.max < range.min)
        range.max = range.min;
    return range;
}

std::optional<TargetRange> parseTargetRange(QStringView text, RangeUnit unit) {
    // Exactly one "-" is required; a second one, as in a negative bound, rejects the text.
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0 || text.indexOf(u'-', dash + 1) >= 0)
        return std::nullopt;
    const qint32 limit = targetBoundLimit(unit);
    const std::optional<qint32> min = parseBound(text.left(dash), limit);
    const std::optional<qint32> max = parseBound(text.mid(dash + 1), limit);
    if (!min || !max)
        return std::nullopt;
    const std::optional<TargetRange> range = makeTargetRange(*min, *max, unit);
    // A lone "-" parses to 0 and 0, which makeTargetRange() accepts but isSet() turns down here.
    if (!range || !range->isSet())
        return std::nullopt;
    return range;
}

qint64 sheetsOf(PageCount count) {
    // 79 pages and 20 lines give 80 sheets; a line count of 0 or below adds nothing.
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

qint64 rangeAmount(RangeUnit unit, const RangeCounts& counts) {
    switch (unit) {
    case RangeUnit::Pages:
        return sheetsOf(counts.pages);
    case RangeUnit::Sheets400:
        return sheetsOf(counts.sheets400);
    case RangeUnit::Characters:
        return counts.charactersWithoutSpaces;
    }
    return 0;
}

RangePosition rangePosition(TargetRange range, qint64 amount) {
    RangePosition position;
    position.unit = range.unit;
    position.amount = amount;
    // toMin is floored at 0, so it only says what is missing, while toMax keeps its sign. With 80
    // to 130, 70 sheets give toMin 10 (Under), 140 give toMax −10 (Over), and 100 keep the default
    // Within. Under is tested first.
    if (range.min > 0)
        position.toMin = std::max<qint64>(range.min - amount, 0);
    if (range.max > 0)
        position.toMax = range.max - amount;
    if (position.toMin && *position.toMin > 0)
        position.state = RangeState::Under;
    else if (position.toMax && *position.toMax < 0)
        position.state = RangeState::Over;
    return position;
}

QString rangeText(TargetRange range, PageCount count) {
    if (!range.isSet())
        return {};
    // The count is taken as sheets of the format, whatever unit the range holds, and shown in the
    // C locale.
    return rangePositionText(rangePosition(range, sheetsOf(count)));
}

QString rangePositionText(const RangePosition& position, const QLocale& locale) {
    const UnitTexts& texts = textsOf(position.unit);
    const auto shown = [&](QStringView text, qint64 amount) {
        return text.toString().arg(amountText(amount, position.unit, locale));
    };
    // rangePosition() sets Under only with a positive toMin and Over only with a negative toMax,
    // which is negated so that the excess shows as a positive amount.
    switch (position.state) {
    case RangeState::Under:
        return shown(texts.under, *position.toMin);
    case RangeState::Within:
        return position.toMax ? shown(texts.within, *position.toMax) : texts.withinOpen.toString();
    case RangeState::Over:
        return shown(texts.over, -*position.toMax);
    }
    return {};
}

qint64 daysLeft(QDate today, QDate deadline) {
    // The + 1 counts both ends: a deadline of today gives 0 + 1 = 1, and the day after gives 0.
    return today.daysTo(deadline) + 1;
}

QString paceText(qint64 toMin, qint64 days, RangeUnit unit, const QLocale& locale) {
    // (a + b − 1) / b rounds up for positive days; deadlineText() calls this only when days is
    // above 0.
    const auto roundedUp = [](qint64 a, qint64 b) { return (a + b - 1) / b; };
    if (unit == RangeUnit::Characters)
        return kRangeCharacterPaceText.arg(groupedNumber(roundedUp(toMin, days), locale));
    // Sheets are worked out in tenths: 10 sheets left over 3 days give roundedUp(100, 3) = 34
    // tenths, shown as 3.4.
    const qint64 tenths = roundedUp(toMin * 10, days);
    return kRangeSheetPaceText.arg(QString::number(tenths / 10) + u'.' +
                                   QString::number(tenths % 10));
}

QString deadlineText(const RangePosition& position, QDate deadline, QDate today,
                     const QLocale& locale) {
    const qint64 days = daysLeft(today, deadline);
    // After the deadline day, days is 0 or less, and 1 − days is the number of days passed: the
    // day after shows 1.
    if (days <= 0)
        return kRangePastDeadlineText.arg(1 - days);
    QString text = kRangeDaysLeftText.arg(days);
    // The pace is added only while the count is under the lowest bound, when toMin is positive.
    if (position.state == RangeState::Under)
        text += paceText(*position.toMin, days, position.unit, locale);
    return text;
}

QString rangeText(const RangePosition& position, std::optional<QDate> deadline, QDate today,
                  const QLocale& locale) {
    QString text = rangePositionText(position, locale);
    if (deadline && deadline->isValid() && today.isValid())
        text += deadlineText(position, *deadline, today, locale);
    return text;
}

} // namespace fumikazo
