// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The program-wide working state of the counter window: the watched file, the kinsoku set,
// the last count and the previous run's count, the stopwatch start, and the bytes and text of
// the last read. The window owns one instance for the whole run; every handler reads and writes
// it under these names.

#include "text/manuscript.h"
#include "text/notation.h"
#include "text/textcodec.h"
#include "watch/fileread.h"

#include <QByteArray>
#include <QString>
#include <QTime>

namespace fumikazo {

// What the refresh remembers of its last successful pass, so that a refresh over the same bytes
// and inputs neither decodes nor counts again. The refresh keeps it; the session reads its count,
// and the command-line counter empties it before it reads new bytes over bytes.
struct CountCache {
    bool decoded = false; // bytes holds the bytes that textLines's text came from
    Encoding encoding = Encoding::Utf8;
    bool counted = false; // the counts below belong to that text and the next three inputs
    bool leftOutRuby = false;
    qint32 charsPerLine = 0;
    qint32 linesPerPage = 0;
    Notation notation = Notation::Aozora;
    QString kinsokuSet;
    TextCount count;
    // The count of the same text laid out again on 400字詰め paper (20×20), when it was asked for,
    // and the inputs it was made with.
    bool counted400 = false;
    bool leftOutRuby400 = false;
    Notation notation400 = Notation::Aozora;
    QString kinsokuSet400;
    TextCount count400;
    // The spaces among the characters of the same text, when they were asked for, and the
    // inputs they were counted with.
    bool countedSpaces = false;
    bool leftOutRubySpaces = false;
    Notation notationSpaces = Notation::Aozora;
    qint64 spaces = 0;
    ReadCheck check; // for the bytes of bytes, while `decoded`
};

inline const QString kDefaultKinsoku = QStringLiteral("、」。");

// What the refresh of one watched file works on: the file, the kinsoku set, the stopwatch's start,
// and the bytes and text of the last read with the count made of them.
struct ManuscriptState {
    QString fileName;                     // full path of the watched file; empty: nothing watched
    QString kinsokuSet = kDefaultKinsoku; // the characters that hang at the end of a full line
    QTime stopwatchStart;                 // time of day at which the stopwatch started
    QByteArray bytes;                     // the bytes of the last read
    TextLines textLines; // the text of the last read (ruby left out when that is on)
    CountCache cache;    // the last successful count, for the unchanged-file case
};

} // namespace fumikazo
