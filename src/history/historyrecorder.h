// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// What the window writes into the writing history, and when.
//
// The refresh reports every count it made; the recorder writes the first count of every file in
// the run at once, then at most one count a minute per file while the file changes (the minute's
// last count, written when the minute is over), and at exit the count then and the run's row.
// A failed write keeps its rows for the next write; a run shows at most one message about the
// history, whatever happens. Time is always passed in, so tests and the window's clock decide it.
//
//     recorder.counted(now, {state.fileName, characters, lines, 42, 34, ruby});  // each refresh
//     recorder.tick(now);                                                        // each tick
//     if (Failure f = recorder.takeFailure(); f.failed()) showMessage(f.message);
//     recorder.finish(now, stopwatchText);                                       // at exit

#include "history/daybook.h"
#include "history/historystore.h"
#include "text/pages.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace fumikazo {

class HistoryRecorder {
public:
    // Rows kept while the database cannot be written (a day and more of counts a minute).
    static constexpr int kMaxUnwritten = 4096;

    explicit HistoryRecorder(const QString& databasePath);

    // Off: nothing is written (rows already in the database stay); switched off at `now` (with
    // the stopwatch showing `stopwatch`), the run ends there as at exit: its last count and its
    // end are written. On again, the next count starts a new run row.
    void setEnabled(bool on, const QDateTime& now = {}, const QString& stopwatch = {});
    [[nodiscard]] bool enabled() const { return enabled_; }

    // A refresh counted `count` at `now`.
    void counted(const QDateTime& now, const CountSnapshot& count);
    // A refresh tick at `now`, counted or not: writes a waiting count whose minute is over.
    void tick(const QDateTime& now);
    // The program ends at `now`: the waiting count, the count at exit and the run's row.
    void finish(const QDateTime& now, const QString& stopwatch);

    // The failure of the history to tell the writer about in this run, at most once; none when
    // there is none (yet).
    [[nodiscard]] Failure takeFailure();

    // The count of `file` that today's growth is measured against: its last count before today
    // (`now`'s day, days starting at `dayStartHour`), else its first count today, from the
    // database or this run. nullopt when `file` has no count at all yet.
    [[nodiscard]] std::optional<CountSample> todayBaseline(const QDateTime& now,
                                                           const QString& file, int dayStartHour);

    [[nodiscard]] HistoryStore& store() { return store_; }
    // The row of the run being recorded; 0 when none is (yet, or the history is off).
    [[nodiscard]] qint64 runId() const {
        return enabled_ && runStarted_ && !run_.ended.isValid() ? run_.id : 0;
    }
    // Write transactions tried so far (each may hold several rows).
    [[nodiscard]] int writeAttempts() const { return writeAttempts_; }

private:
    struct Seen {
        QDateTime at;
        CountSnapshot count;
    };
    void enqueue(const QDateTime& at, const CountSnapshot& count, CountKind kind);
    void flush();
    void noteFailure();
    static qint64 minuteOf(const QDateTime& at) { return at.toSecsSinceEpoch() / 60; }
    static CountSample sampleOf(const Seen& seen);

    HistoryStore store_;
    bool enabled_ = true;
    bool runStarted_ = false;
    RunRecord run_;
    std::optional<Seen> last_;      // the last count reported, written or not
    std::optional<Seen> waiting_;   // a changed count not yet written
    std::optional<Seen> firstSeen_; // the first count of the file now watched
    QList<CountRecord> unwritten_;
    bool runRowPending_ = false;
    Failure failure_;
    bool failureGiven_ = false;
    int writeAttempts_ = 0;

    // The baseline last worked out, and for which file, day and day start.
    struct Baseline {
        QString file;
        QDate day;
        int dayStart = -1;
        std::optional<CountSample> sample;
    };
    std::optional<Baseline> baseline_;
};

} // namespace fumikazo
