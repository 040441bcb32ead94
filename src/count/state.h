#pragma once
// The program-wide working state of the counter window: the watched file, the kinsoku set,
// the last count and the previous run's count, the stopwatch start and the line lists of the
// last read. The window owns one instance for the whole run; every handler reads and writes
// it under these names.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include "textcodec.h"

namespace fumikazo {

// What the refresh remembers of its last successful pass, so that a refresh over the same bytes
// and inputs neither decodes nor counts again. Only the refresh reads and writes it.
struct CountCache {
    bool decoded = false; // GetStream holds the bytes that `decodedText` came from
    Encoding encoding = Encoding::Utf8;
    QString decodedText; // the whole text of GetStream
    bool split = false;  // the next three belong to decodedText and leftOutRuby
    bool leftOutRuby = false;
    QStringList countedLines; // StringList1 of that count
    QStringList joinedText;   // StringList2 of that count
    qint64 characters = 0;
    bool counted = false; // manuscriptLines belongs to countedLines and the next two
    qint32 charsPerLine = 0;
    QString kmoji;
    qint32 manuscriptLines = 0;
    QByteArray readBuffer; // receives each read; swapped with GetStream when the bytes differ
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
    QStringList StringList1;         // text lines of the last read (ruby removed when that is on)
    QStringList StringList2;         // the whole text without its line breaks (one line, or none)
    CountCache cache;                // the last successful count, for the unchanged-file case

    // A shown page-format number changed: today's progress can no longer be measured.
    void formatChanged() { nsokutei = 1; }
    // The last step of start-up: the format changes made by the settings load do not count.
    void startupFinished() { nsokutei = 0; }
};

} // namespace fumikazo
