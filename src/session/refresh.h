// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// One refresh of the live count: re-read the watched file, decode it, leave ruby out when asked,
// count characters and manuscript lines, derive pages and today's progress and build the six
// display texts. The window calls refreshManuscript() at every 100 ms tick.
//
// It keeps true: after a failing step nothing of the later steps changes (state and texts stay
// those of the last successful count); the stopwatch start is reported only after a successful
// decode; a refresh over the same bytes and inputs as the previous one gives the same result
// without decoding and counting again.

#include "session/state.h"
#include "text/textcodec.h"
#include "watch/fileread.h"

#include <QLocale>
#include <QString>
#include <QTime>

namespace fumikazo {

// What the window's controls hold when the refresh reads them.
struct RefreshInputs {
    int charsPerLine = 42;              // SpinEdit1
    int linesPerPage = 34;              // SpinEdit2
    bool leaveOutRuby = true;           // check mark of N12
    bool stopwatchRunning = false;      // Timer2 enabled
    QString stopwatchText;              // Label6 ":" Label7 ":" Label8, as they stand
    QTime now;                          // time of day used as t1 when the stopwatch starts
    QLocale locale = QLocale::system(); // thousands separator of the character total
};

// The six display texts of a successful refresh.
struct DisplayTexts {
    QString label11; // 全45,678字
    QString label1;  // 36枚 4行
    QString caption; // 原稿.txtのカウント　01:05:09
    QString label4;  // 前回:30枚 10行
    QString label12; // 総1228行
    QString label5;  // 今日:5枚 28行, or 測定不可
    bool operator==(const DisplayTexts&) const = default;
};

struct RefreshOutcome {
    enum class Kind {
        NoFile,  // nothing watched, or no readable regular file of that name: nothing changed
        Failed,  // reading or decoding failed: `failure` says why, nothing changed
        Counted, // every step ran: `texts` holds the new display texts
    };
    Kind kind = Kind::NoFile;
    Failure failure;
    bool startStopwatch = false; // the caller enables Timer2 (state.t1 is already set)
    DisplayTexts texts;
    qint64 characters = 0;              // Counted: the character total
    Encoding encoding = Encoding::Utf8; // Counted: how the bytes were decoded
};

// The read at start-up: steps 1 to 3 only (exists, read, decode into StringList1; no ruby
// removal, no count, no stopwatch). Kind::Counted here means the file was read and decoded.
[[nodiscard]] RefreshOutcome loadWatchedFile(ManuscriptState& state);

// Steps 3 to 16 over bytes already read (the command-line counter's standard input): `bytes`
// become GetStream and are decoded and counted as a refresh would.
[[nodiscard]] RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                                  const RefreshInputs& in);

// Runs one refresh over `state` with the controls' values in `in`.
[[nodiscard]] RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in);

// The same, opening the file by the bytes of its name as the system knows it (a name that is not
// UTF-8, as the command line passes it); FileName1 is the name shown.
[[nodiscard]] RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in,
                                               const QByteArray& nativeName);

} // namespace fumikazo
