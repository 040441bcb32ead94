// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The two charts of the history window, drawn with QPainter in the window's palette: a calendar
// of the last 53 weeks (whole weeks, the weekdays named on the left, the months above), one
// square per day shaded by the characters written that day (days with net deletions in a colour
// of their own), and bars of the last 30 days (deletions below the line, a day far beyond the
// others cut at the edge). With a daily goal the calendar rings the days that met it. Each day says
// its figures in a tooltip; each chart says what it shows to screen readers through its accessible
// name and description.

#include "history/daybook.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace fumikazo {

class DayChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Calendar, Bars };
    DayChart(Kind kind, QWidget* parent = nullptr);

    // The days to show, oldest first, the last one being today; the calendar marks the days that
    // met `goal`.
    void setDays(const QList<DayTotal>& days, Qt::DayOfWeek firstDayOfWeek,
                 const DailyGoal& goal = {});
    [[nodiscard]] const QList<DayTotal>& days() const { return days_; }
    // The days the calendar marks as having met the daily goal, oldest first.
    [[nodiscard]] QList<QDate> goalDays() const;

    // The text a day's tooltip shows ("・目標達成" after it on a day that met `goal`).
    [[nodiscard]] static QString dayText(const DayTotal& day, const DailyGoal& goal = {});
    // The ring round a day that met the goal: the palette's text colour, which reads on its base.
    [[nodiscard]] static QColor goalMarkColour(const QPalette& palette);
    // The day under a point of the widget, or -1.
    [[nodiscard]] int dayAt(const QPoint& point) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] QRectF dayRect(int index) const;
    [[nodiscard]] int calendarColumn(int index) const;
    // The calendar's squares and names, the shades scaled to `most`.
    void paintCalendar(QPainter& painter, qint64 most);
    // The bars around their zero line, scaled to the days from `least` to `most`.
    void paintBars(QPainter& painter, qint64 most, qint64 least);

    Kind kind_;
    QList<DayTotal> days_;
    Qt::DayOfWeek firstDayOfWeek_ = Qt::Sunday;
    DailyGoal goal_;
};

inline constexpr int kCalendarWeeks = 53;
inline constexpr int kChartDays = 30;

// The first day the calendar shows when `today` is the last: the first day of the week 52 weeks
// before today's, so that every column is a whole week.
[[nodiscard]] QDate calendarStart(QDate today, Qt::DayOfWeek firstDayOfWeek);
// The weekday names of the calendar's rows, top first ("日" … "土" from Sunday).
[[nodiscard]] QStringList calendarWeekdayNames(Qt::DayOfWeek firstDayOfWeek);
// The month names over the calendar's columns: for every month that begins within the span
// from `first` (a first day of a week) to `today`, the column of its first day (0: `first`'s)
// and "M月", with the year ("2026年1月") on the first one and on every January.
struct ColumnLabel {
    int column = 0;
    QString text;
    bool operator==(const ColumnLabel&) const = default;
};
[[nodiscard]] QList<ColumnLabel> calendarMonthLabels(QDate first, QDate today);

// The growth that fills the bar chart's height, either way from its zero line: the largest
// growth or deletion of the days, unless one or two days stand far above the rest (a large text
// pasted or deleted), when it is kept to a few times the largest of the others so that ordinary
// days stay readable; those days' bars reach the edge and are marked as cut.
[[nodiscard]] qint64 barScale(const QList<DayTotal>& days);

} // namespace fumikazo
