// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The stopwatch of a run: the time elapsed since it started, computed afresh from the clock at
// every tick (never counted up from ticks), modulo 24 hours, and its three two-digit texts.

#include <QString>
#include <QTime>

namespace fumikazo {

// The elapsed time split into its fields: hour 0..23, min 0..59, sec 0..59, msec 0..999.
struct StopwatchReading {
    quint16 hour = 0;
    quint16 min = 0;
    quint16 sec = 0;
    quint16 msec = 0;
    bool operator==(const StopwatchReading&) const = default;
};

// The three texts of the stopwatch labels (hours, minutes, seconds), two digits each.
struct StopwatchTexts {
    QString hours = QStringLiteral("00");
    QString minutes = QStringLiteral("00");
    QString seconds = QStringLiteral("00");
    bool operator==(const StopwatchTexts&) const = default;
};

inline constexpr int kMillisecondsPerDay = 24 * 60 * 60 * 1000;

// Milliseconds from the time of day `stopwatchStart` to the time of day `now`; when the clock has
// passed midnight since `stopwatchStart`, one day is added, so the result is always in 0 .. one day
// - 1 ms.
[[nodiscard]] int elapsedMilliseconds(QTime stopwatchStart, QTime now);

// Splits an elapsed time in milliseconds into hours, minutes, whole seconds (cut, not rounded)
// and milliseconds, after taking it modulo 24 hours.
[[nodiscard]] StopwatchReading splitElapsed(qint64 milliseconds);

// A field as shown: a value below 10 gets a leading "0".
[[nodiscard]] QString twoDigits(int value);

[[nodiscard]] StopwatchTexts stopwatchTexts(const StopwatchReading& reading);

// One tick: the texts for a stopwatch started at time of day `stopwatchStart`, read at time of day
// `now`.
[[nodiscard]] StopwatchTexts stopwatchTextsAt(QTime stopwatchStart, QTime now);

} // namespace fumikazo
