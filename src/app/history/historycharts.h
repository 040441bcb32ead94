// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The two charts of the history window, drawn with QPainter in the window's palette: a calendar
// of the last 53 weeks, one square per day shaded by the characters written that day (days with
// net deletions in a colour of their own), and bars of the last 30 days (deletions below the
// line). Each day says its figures in a tooltip; each chart says what it shows to screen readers
// through its accessible name and description.

#include "history/daybook.h"

#include <QList>
#include <QWidget>

namespace fumikazo {

class DayChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Calendar, Bars };
    DayChart(Kind kind, QWidget* parent = nullptr);

    // The days to show, oldest first, the last one being today.
    void setDays(const QList<DayTotal>& days, Qt::DayOfWeek firstDayOfWeek);
    [[nodiscard]] const QList<DayTotal>& days() const { return days_; }

    // The text a day's tooltip shows.
    [[nodiscard]] static QString dayText(const DayTotal& day);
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

    Kind kind_;
    QList<DayTotal> days_;
    Qt::DayOfWeek firstDayOfWeek_ = Qt::Sunday;
};

inline constexpr int kCalendarWeeks = 53;
inline constexpr int kChartDays = 30;

} // namespace fumikazo
