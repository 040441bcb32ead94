// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// One refresh of a watched file: re-read it (one look at its stamp when nothing changed), decode
// it, leave ruby out when asked, and count its characters and manuscript lines. The session runs
// it at every tick and makes pages and texts of the count; the command-line counter runs it for
// each FILE.
//
// It keeps true: after a failing step nothing of the later steps changes (the state stays that
// of the last successful count); the stopwatch start is reported only after a successful decode;
// a refresh over the same bytes and inputs as the previous one gives the same result without
// decoding and counting again.

#include "session/state.h"
#include "text/notation.h"
#include "text/textcodec.h"
#include "watch/fileread.h"

#include <QString>
#include <QTime>

#include <optional>

namespace fumikazo {

// What the count is made with, beside the state's kinsoku set.
struct RefreshInputs {
    int charsPerLine = 42;                // characters per manuscript line
    int linesPerPage = 34;                // manuscript lines per page (where a new sheet starts)
    bool leaveOutRuby = true;             // ruby is left out of the count
    Notation notation = Notation::Aozora; // the notation the manuscript is written in
    bool count400 = false;                // the text is also counted on 400字詰め paper (20×20)
    bool countSpaces = false;             // the spaces among the counted characters are counted
    bool stopwatchRunning = false;        // the stopwatch has started already
    QTime now; // time of day taken as the stopwatch's start when it starts
};

struct RefreshOutcome {
    enum class Kind {
        NoFile,  // nothing watched, or no readable regular file of that name: nothing changed
        Failed,  // reading or decoding failed: `failure` says why, nothing changed
        Counted, // every step ran: `count` is the count of the file as it is
    };
    Kind kind = Kind::NoFile;
    Failure failure;
    bool startStopwatch = false;        // the stopwatch starts now (state.stopwatchStart is set)
    TextCount count;                    // Counted: characters and manuscript lines
    std::optional<TextCount> count400;  // Counted with `count400`: the count at 20×20
    std::optional<qint64> spaces;       // Counted with `countSpaces`: the spaces counted
    Encoding encoding = Encoding::Utf8; // Counted: how the bytes were decoded
};

// The read at start-up: steps 1 to 3 only (exists, read, decode into textLines; no ruby
// removal, no count, no stopwatch). Kind::Counted here means the file was read and decoded.
[[nodiscard]] RefreshOutcome loadWatchedFile(ManuscriptState& state);

// The refresh over bytes already read (the command-line counter's standard input, a pipe): they
// become the state's bytes and are decoded and counted as a refresh would.
[[nodiscard]] RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                                  const RefreshInputs& in);

// Runs one refresh of `state`'s file with the inputs `in`.
[[nodiscard]] RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in);

// The same, opening the file by the bytes of its name as the system knows it (a name that is not
// UTF-8, as the command line passes it); fileName is the name shown.
[[nodiscard]] RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in,
                                               const QByteArray& nativeName);

} // namespace fumikazo
