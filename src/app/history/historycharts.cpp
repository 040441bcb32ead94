// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The calendar and the bar chart of the history window.

#include "app/history/historycharts.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace fumikazo {

namespace {

constexpr int kCell = 12; // a calendar square with its gap
constexpr int kMargin = 4;
constexpr int kBarHeight = 120;
constexpr int kMinBarHeight = 40;
constexpr int kBarWidth = 14;
constexpr int kLabelHeight = 14;
constexpr int kWeekdayGutter = 16; // the calendar's weekday names, left of the squares
constexpr int kMonthBand = 14;     // the calendar's month names, above the squares
// A day is cut off the bar chart's scale when it is more than this many times the next.
constexpr qint64 kOffScaleRatio = 4;

QFont smallFont(const QFont& font) {
    QFont small = font;
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    return small;
}

QColor mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

QColor deletionColour(const QPalette& palette) {
    // A red that reads on light and dark backgrounds alike.
    return mix(palette.color(QPalette::Base), QColor(0xd0, 0x40, 0x40), 0.85);
}

} // namespace

QDate calendarStart(QDate today, Qt::DayOfWeek firstDayOfWeek) {
    const int todayRow = (today.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    return today.addDays(-todayRow - (kCalendarWeeks - 1) * 7);
}

QStringList calendarWeekdayNames(Qt::DayOfWeek firstDayOfWeek) {
    static const char16_t* const kNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    QStringList names;
    for (int row = 0; row < 7; ++row)
        names << QString::fromUtf16(kNames[(int(firstDayOfWeek) - 1 + row) % 7]);
    return names;
}

QList<ColumnLabel> calendarMonthLabels(QDate first, QDate today) {
    QList<ColumnLabel> labels;
    for (QDate day = first; day.isValid() && day <= today; day = day.addDays(1)) {
        if (day.day() != 1)
            continue;
        const QString month = labels.isEmpty() || day.month() == 1
                                  ? QStringLiteral("%1年%2月").arg(day.year()).arg(day.month())
                                  : QStringLiteral("%1月").arg(day.month());
        labels.append({int(first.daysTo(day) / 7), month});
    }
    return labels;
}

qint64 barScale(const QList<DayTotal>& days) {
    QList<qint64> sizes;
    for (const DayTotal& day : days) {
        if (day.growth != 0)
            sizes.append(day.growth > 0 ? day.growth : -day.growth);
    }
    if (sizes.isEmpty())
        return 1;
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    qint64 scale = sizes.first();
    // One or two days far above the next, with at least three ordinary days to read.
    for (qsizetype i = 0; i < 2 && i + 4 <= sizes.size(); ++i) {
        if (sizes[i] > kOffScaleRatio * sizes[i + 1])
            scale = sizes[i + 1] + sizes[i + 1] / 2;
    }
    return std::max<qint64>(scale, 1);
}

DayChart::DayChart(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(kind == Kind::Calendar ? QStringLiteral("過去53週のカレンダー")
                                             : QStringLiteral("過去30日の文字数グラフ"));
}

QColor DayChart::goalMarkColour(const QPalette& palette) {
    return palette.color(QPalette::Text);
}

QList<QDate> DayChart::goalDays() const {
    QList<QDate> met;
    for (const DayTotal& day : days_) {
        if (metDailyGoal(day, goal_))
            met << day.date;
    }
    return met;
}

QString DayChart::dayText(const DayTotal& day, const DailyGoal& goal) {
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    const PageCount p = day.pages();
    QString text =
        QStringLiteral("%1 %2%3字")
            .arg(day.date.toString(QStringLiteral("yyyy/MM/dd")),
                 day.growth > 0 ? QStringLiteral("+") : QString(), locale.toString(day.growth));
    if (day.pageLines > 0)
        text += QStringLiteral("（全%1字、%2×%3で%4枚 %5行）")
                    .arg(locale.toString(day.characters))
                    .arg(day.lineWidth)
                    .arg(day.pageLines)
                    .arg(p.pages)
                    .arg(p.lines);
    if (metDailyGoal(day, goal))
        text += QStringLiteral("・目標達成");
    return text;
}

void DayChart::setDays(const QList<DayTotal>& days, Qt::DayOfWeek firstDayOfWeek,
                       const DailyGoal& goal) {
    firstDayOfWeek_ = firstDayOfWeek;
    goal_ = goal;
    // The calendar: whole weeks up to today's; the bars: the last 30 days.
    const qsizetype keep =
        kind_ == Kind::Calendar && !days.isEmpty()
            ? calendarStart(days.last().date, firstDayOfWeek).daysTo(days.last().date) + 1
            : kChartDays;
    days_ = days.size() > keep ? days.mid(days.size() - keep) : days;
    // What a screen reader says of the chart: the span, the days written and the sum.
    qint64 sum = 0;
    int written = 0;
    int deleted = 0;
    for (const DayTotal& d : days_) {
        sum += d.growth;
        written += d.growth > 0 ? 1 : 0;
        deleted += d.growth < 0 ? 1 : 0;
    }
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    QString description = QStringLiteral("%1日間: 書いた日 %2日、削った日 %3日、合計 %4字")
                              .arg(days_.size())
                              .arg(written)
                              .arg(deleted)
                              .arg(locale.toString(sum));
    if (kind_ == Kind::Calendar && goal_.isSet())
        description += QStringLiteral("、目標を達成した日 %1日").arg(goalDays().size());
    if (kind_ == Kind::Bars && !days_.isEmpty())
        description += QStringLiteral("。今日 %1").arg(dayText(days_.last()));
    setAccessibleDescription(description);
    updateGeometry();
    update();
}

int DayChart::calendarColumn(int index) const {
    // Columns are weeks; the last column holds today's week.
    if (days_.isEmpty())
        return 0;
    const QDate today = days_.last().date;
    const int todayRow = (today.dayOfWeek() - int(firstDayOfWeek_) + 7) % 7;
    const int fromEnd = int(days_[index].date.daysTo(today)) - todayRow; // days before row 0
    const int weeksBack = fromEnd <= 0 ? 0 : (fromEnd + 6) / 7;
    return kCalendarWeeks - 1 - weeksBack;
}

QRectF DayChart::dayRect(int index) const {
    if (kind_ == Kind::Calendar) {
        const int row = (days_[index].date.dayOfWeek() - int(firstDayOfWeek_) + 7) % 7;
        return QRectF(kMargin + kWeekdayGutter + calendarColumn(index) * kCell,
                      kMargin + kMonthBand + row * kCell, kCell - 2, kCell - 2);
    }
    const double slot = double(width() - 2 * kMargin) / kChartDays;
    const int offset = kChartDays - int(days_.size());
    return QRectF(kMargin + (index + offset) * slot, kMargin, std::max(2.0, slot - 2),
                  height() - 2 * kMargin - kLabelHeight);
}

int DayChart::dayAt(const QPoint& point) const {
    for (int i = 0; i < days_.size(); ++i)
        if (dayRect(i).contains(point))
            return i;
    return -1;
}

QSize DayChart::sizeHint() const {
    if (kind_ == Kind::Calendar)
        return {2 * kMargin + kWeekdayGutter + kCalendarWeeks * kCell,
                2 * kMargin + kMonthBand + 7 * kCell};
    return {2 * kMargin + kChartDays * kBarWidth, kBarHeight + kLabelHeight + 2 * kMargin};
}

QSize DayChart::minimumSizeHint() const {
    // The bars may be made lower than they like to be, so that the window fits beside the
    // counter on a small screen.
    if (kind_ == Kind::Bars)
        return {2 * kMargin + kChartDays * kBarWidth, kMinBarHeight + kLabelHeight + 2 * kMargin};
    return sizeHint();
}

void DayChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (days_.isEmpty())
        return;
    qint64 most = 1;
    qint64 least = -1;
    for (const DayTotal& d : days_) {
        most = std::max(most, d.growth);
        least = std::min(least, d.growth);
    }
    if (kind_ == Kind::Calendar)
        paintCalendar(painter, most);
    else
        paintBars(painter, most, least);
}

void DayChart::paintCalendar(QPainter& painter, qint64 most) {
    const QPalette& pal = palette();
    const QColor empty = mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.12);
    const QColor ink = pal.color(QPalette::Highlight);
    const QColor deletion = deletionColour(pal);
    // The weekday of every row, the month over the column of its first day.
    painter.setPen(pal.color(QPalette::Text));
    painter.setFont(smallFont(font()));
    const QStringList weekdays = calendarWeekdayNames(firstDayOfWeek_);
    for (int row = 0; row < 7; ++row)
        painter.drawText(
            QRectF(kMargin, kMargin + kMonthBand + row * kCell, kWeekdayGutter - 2, kCell - 2),
            Qt::AlignLeft | Qt::AlignVCenter, weekdays[row]);
    const QDate first = calendarStart(days_.last().date, firstDayOfWeek_);
    const int firstColumn = kCalendarWeeks - 1 - int(first.daysTo(days_.last().date) / 7);
    // A name that would run into the one before it (a month after a name with its year) is left
    // out.
    const QFontMetricsF metrics(painter.font());
    double free = 0; // where the last name drawn ends
    for (const ColumnLabel& month : calendarMonthLabels(first, days_.last().date)) {
        const double left = kMargin + kWeekdayGutter + (firstColumn + month.column) * kCell;
        if (left < free)
            continue;
        painter.drawText(QRectF(left, kMargin, 4 * kCell, kMonthBand),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, month.text);
        free = left + metrics.horizontalAdvance(month.text) + 4;
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < days_.size(); ++i) {
        const qint64 g = days_[i].growth;
        QColor colour = empty;
        if (g > 0) // four shades, by the square root so that small days still show
            colour = mix(empty, ink, 0.25 + 0.75 * std::sqrt(double(g) / double(most)));
        else if (g < 0)
            colour = deletion;
        painter.setBrush(colour);
        painter.drawRect(dayRect(i));
    }
    // The days that met the daily goal: a ring in the text's colour round the square.
    if (!goal_.isSet())
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(goalMarkColour(pal), 1.5));
    for (int i = 0; i < days_.size(); ++i) {
        if (metDailyGoal(days_[i], goal_))
            painter.drawRect(dayRect(i).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

void DayChart::paintBars(QPainter& painter, qint64 most, qint64 least) {
    const QPalette& pal = palette();
    const QColor ink = pal.color(QPalette::Highlight);
    const QColor deletion = deletionColour(pal);
    // The zero line sits where deletions leave room below it; a day far off the scale of the
    // others reaches the edge, cut.
    const qint64 scale = barScale(days_);
    most = std::min(most, scale);
    least = std::max(least, -scale);
    const QRectF area = dayRect(0);
    const double span = double(most - least);
    const double zero = area.top() + area.height() * double(most) / span;
    painter.setPen(QPen(mix(pal.color(QPalette::Base), pal.color(QPalette::Text), 0.4), 1));
    painter.drawLine(QPointF(kMargin, zero), QPointF(width() - kMargin, zero));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < days_.size(); ++i) {
        const QRectF slot = dayRect(i);
        const qint64 g = days_[i].growth;
        if (g == 0)
            continue;
        const double h = area.height() * double(std::min(std::abs(g), scale)) / span;
        painter.setBrush(g > 0 ? ink : deletion);
        const QRectF bar = g > 0 ? QRectF(slot.left(), zero - h, slot.width(), h)
                                 : QRectF(slot.left(), zero, slot.width(), h);
        painter.drawRect(bar);
        if (std::abs(g) <= scale)
            continue;
        // Two slanted strokes of the ground across the bar near its end: cut off the scale.
        const double end = g > 0 ? bar.top() + 6 : bar.bottom() - 6;
        painter.setPen(QPen(pal.color(QPalette::Base), 2));
        for (const double shift : {-2.0, 2.0})
            painter.drawLine(QPointF(bar.left(), end + shift + 2),
                             QPointF(bar.right(), end + shift - 2));
        painter.setPen(Qt::NoPen);
    }
    painter.setPen(pal.color(QPalette::Text));
    painter.setFont(smallFont(font()));
    for (int i = 0; i < days_.size(); ++i) {
        if ((days_.size() - 1 - i) % 7 != 0)
            continue; // a date under today and every seventh day before it
        const QRectF slot = dayRect(i);
        painter.drawText(
            QRectF(slot.center().x() - 20, height() - kMargin - kLabelHeight, 40, kLabelHeight),
            Qt::AlignCenter, days_[i].date.toString(QStringLiteral("M/d")));
    }
}

bool DayChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = dayAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), dayText(days_[index], goal_), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace fumikazo
