// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The writing log log.csv: one record per run, appended at exit when logging is on. Five fields
// joined by ",": start, end, stopwatch, file name, pages; each line ends in CR LF; UTF-8 without a
// mark; a field holding a comma, a double quote or a line break is quoted (double quotes doubled),
// every other field is written as it is. Dates and times use the locale passed in (short date, a
// space, long time; the date alone at exactly midnight).
//
// At exit, after a successful settings save and only when logging is on:
//
//     const LogEntry entry{startedAt, endedAt, "02:16:29", fileName, "25枚 12行"};
//     where.makeFolderFor(where.logFile);
//     const Failure r = appendLogRecord(where.logFile, entry, QLocale::system());
//     if (r.failed())
//         report(r.message);

#include "text/failure.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace fumikazo {

// Relative: resolved against the current directory at the moment of the append.
inline const QString kLogFileName = QStringLiteral("log.csv");

// Error texts: permission denied (a folder named log.csv included), and any other error (%1: the
// system's error number).
inline const QString kAccessDeniedText = QStringLiteral("ファイルへのアクセスが拒否されました");
inline const QString kIoErrorText = QStringLiteral("I/O エラー %1");
// Either text with the log's full path and the system's reason: %1 the text, %2 the path, %3 the
// reason ("I/O エラー 28（/home/w/log.csv: No space left on device）", in the locale's language).
inline const QString kLogFailureText = QStringLiteral("%1（%2: %3）");

struct LogEntry {
    QDateTime start;   // t3: when the run started
    QDateTime end;     // now, when the record is built
    QString stopwatch; // the stopwatch as shown, hours:minutes:seconds, e.g. "02:16:29"
    QString fileName;  // path: file-name part of the file last read; empty: no file was read
    QString pages;     // the page count shown at exit, e.g. "25枚 12行"
    bool operator==(const LogEntry&) const = default;
};

// The locale's long time format as the log writes it: hours, minutes and seconds without a time
// zone (the short time format with seconds added, "H:mm:ss" for Japanese).
[[nodiscard]] QString logTimeFormat(const QLocale& locale);

// A date and time as the log writes it: short date, a space, long time; the date alone when the
// time is exactly 00:00:00.000.
[[nodiscard]] QString logDateTimeText(const QDateTime& dateTime, const QLocale& locale);

// One field as written: quoted when it holds a comma, a double quote or a line break.
[[nodiscard]] QString csvField(const QString& field);

// The record's line without its CR LF.
[[nodiscard]] QString logRecordText(const LogEntry& entry, const QLocale& locale);

// Opens `logPath` for appending (creating an empty file when it is missing), and unless
// entry.fileName is empty writes the record and CR LF in one append. Errors of the open, the write
// or the close end the step: "ファイルへのアクセスが拒否されました" for a permission error,
// otherwise "I/O エラー <errno>", followed by the log's full path and the system's reason
// (kLogFailureText). A write that stops part way leaves no half record: the file is
// cut back to the length it had, so every record before it stays whole and the next one starts
// on a line of its own.
[[nodiscard]] Failure appendLogRecord(const QString& logPath, const LogEntry& entry,
                                      const QLocale& locale);

} // namespace fumikazo
