// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The program-wide working state of the counter window: the watched file, the kinsoku set,
// the last count and the previous run's count, the stopwatch start, and the bytes and text of
// the last read. The window owns one instance for the whole run; every handler reads and writes
// it under these names.

#include "text/manuscript.h"
#include "text/targetrange.h"
#include "text/textcodec.h"
#include "watch/fileread.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace fumikazo {

// What the refresh remembers of its last successful pass, so that a refresh over the same bytes
// and inputs neither decodes nor counts again. The refresh keeps it; the session reads its count,
// and the command-line counter empties it before it reads new bytes over GetStream.
struct CountCache {
    bool decoded = false; // GetStream holds the bytes that StringList1's text came from
    Encoding encoding = Encoding::Utf8;
    bool counted = false; // the counts below belong to that text and the next three inputs
    bool leftOutRuby = false;
    qint32 charsPerLine = 0;
    QString kmoji;
    TextCount count;
    ReadCheck check; // for the bytes of GetStream, while `decoded`
};

inline const QString kDefaultKinsoku = QStringLiteral("、」。");

struct ManuscriptState {
    QString FileName1;               // full path of the watched file; empty: nothing watched
    QString gyou;                    // manuscript lines of the last count, as decimal digits
    QString kmoji = kDefaultKinsoku; // the kinsoku set
    qint32 page = 0;                 // whole pages of the last count
    qint32 maisu = 0;                // lines on the last, partly filled page
    qint32 wpage = 0;                // whole pages at the end of the previous run
    qint32 wmaisu = 0;               // lines on the partial page at the end of the previous run
    qint32 tpage = 0;                // whole pages gained since the previous run
    qint32 tmaisu = 0;               // lines gained beyond tpage
    qint32 nsokutei = 0;             // 1: the page format changed in this run
    QString path;                    // file-name part of the file last read; empty until a read
    QTime t1;                        // time of day at which the stopwatch started
    QDateTime t3;                    // date and time at which start-up began
    QByteArray GetStream;            // the bytes of the last read
    TextLines StringList1;           // text lines of the last read (ruby removed when that is on)
    CountCache cache;                // the last successful count, for the unchanged-file case
    TargetRange target;              // the contest's page range; kept when the format changes

    // A shown page-format number changed: today's progress can no longer be measured.
    void formatChanged() { nsokutei = 1; }
    // The last step of start-up: the format changes made by the settings load do not count.
    void startupFinished() { nsokutei = 0; }
};

} // namespace fumikazo
