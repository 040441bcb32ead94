// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The stopwatch arithmetic: elapsed time of day modulo 24 hours and its two-digit texts.

#include "watch/stopwatch.h"

namespace fumikazo {

int elapsedMilliseconds(QTime stopwatchStart, QTime now) {
    // An invalid time counts as midnight, so an unset start still yields a value within one day.
    const int start = stopwatchStart.isValid() ? stopwatchStart.msecsSinceStartOfDay() : 0;
    const int current = now.isValid() ? now.msecsSinceStartOfDay() : 0;
    int elapsed = current - start;
    // Crossing midnight: a start of 23:59:00 (86,340,000 ms) and a now of 00:01:00 (60,000 ms)
    // give -86,280,000; adding one day gives 120,000 ms, two minutes.
    if (elapsed < 0)
        elapsed += kMillisecondsPerDay;
    return elapsed;
}

StopwatchReading splitElapsed(qint64 milliseconds) {
    // The C++ % keeps the sign of the dividend, so -1 stays -1 here, and the next step turns it
    // into 86,399,999, read as 23:59:59.999.
    qint64 ms = milliseconds % kMillisecondsPerDay;
    if (ms < 0)
        ms += kMillisecondsPerDay;
    StopwatchReading r;
    r.hour = static_cast<quint16>(ms / 3'600'000);
    r.min = static_cast<quint16>((ms / 60'000) % 60);
    // Seconds are cut: 61,999 ms gives 1 second and 999 msec.
    r.sec = static_cast<quint16>((ms % 60'000) / 1'000);
    r.msec = static_cast<quint16>(ms % 1'000);
    return r;
}

QString twoDigits(int value) {
    if (value >= 10)
        return QString::number(value);
    return QStringLiteral("0") + QString::number(value);
}

StopwatchTexts stopwatchTexts(const StopwatchReading& reading) {
    return {twoDigits(reading.hour), twoDigits(reading.min), twoDigits(reading.sec)};
}

StopwatchTexts stopwatchTextsAt(QTime stopwatchStart, QTime now) {
    return stopwatchTexts(splitElapsed(elapsedMilliseconds(stopwatchStart, now)));
}

} // namespace fumikazo
