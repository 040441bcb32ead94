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

#include "count/state.h"
#include "count/textcodec.h"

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
        Failed,  // reading or decoding failed: `error` holds the message, nothing changed
        Counted, // every step ran: `texts` holds the new display texts
    };
    Kind kind = Kind::NoFile;
    QString error;
    bool startStopwatch = false; // the caller enables Timer2 (state.t1 is already set)
    DisplayTexts texts;
    qint64 characters = 0;              // Counted: the character total
    Encoding encoding = Encoding::Utf8; // Counted: how the bytes were decoded
};

// The message of a watched file that exists but cannot be read: "ファイル %s は開けません。 %s "
// with the full path and the reason.
[[nodiscard]] QString readErrorMessage(const QString& fullPath, const QString& reason);

// The largest watched file that is read (64 MiB); a larger one fails with a read error.
inline constexpr qint64 kMaxManuscriptBytes = qint64(64) * 1024 * 1024;

struct FileRead {
    enum class Kind {
        NoFile, // no name, no such file, or not a regular file (folder, FIFO, socket, device)
        Failed, // `error` holds the read error message
        Read,   // `into` holds the whole file
    };
    Kind kind = Kind::NoFile;
    QString error;
    bool operator==(const FileRead&) const = default;
};

// Steps 1 and 2 of the refresh: the existence test (a regular file, or a link to one) and the
// read of the whole file into `into`. Never blocks on a pipe or device, never reads more than
// kMaxManuscriptBytes. When `same` is given, `into` holds the bytes of an earlier read: the file
// is compared with them as it is read, and when it holds exactly those bytes `*same` is set and
// `into` stays as it is, without a second copy of the file being made. With `check` (the stamp
// of that earlier read) a file whose status is unchanged is not even read: one stat tells it,
// and its bytes are read and compared only while its timestamps may hide a change, at most once
// a second. `check` is updated by every read.
[[nodiscard]] FileRead readWatchedFile(const QString& fullPath, QByteArray& into,
                                       bool* same = nullptr, ReadCheck* check = nullptr);

// The same for a name given as the bytes the system knows it by (which need not be UTF-8);
// `shownName` is the name that a read error shows.
[[nodiscard]] FileRead readWatchedFile(const QByteArray& nativeName, const QString& shownName,
                                       QByteArray& into, bool* same = nullptr,
                                       ReadCheck* check = nullptr);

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
