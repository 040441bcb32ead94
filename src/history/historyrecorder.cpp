// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// When the window writes into the writing history.

#include "history/historyrecorder.h"

namespace fumikazo {

HistoryRecorder::HistoryRecorder(const QString& databasePath) : store_(databasePath) {}

void HistoryRecorder::setEnabled(bool on, const QDateTime& now, const QString& stopwatch) {
    if (on == enabled_)
        return;
    // Switched off: the run ends here, as at exit.
    if (!on && now.isValid())
        finish(now, stopwatch);
    enabled_ = on;
    if (!on) {
        waiting_.reset();
        unwritten_.clear();
    }
    // A new run row starts with the next count; the first count of a file is written again.
    runStarted_ = false;
    runRowPending_ = false;
    last_.reset();
}

CountSample HistoryRecorder::sampleOf(const Seen& seen) {
    CountSample s;
    s.at = seen.at.toSecsSinceEpoch();
    s.utcOffset = seen.at.offsetFromUtc();
    s.characters = seen.count.characters;
    s.lines = seen.count.lines;
    s.lineWidth = seen.count.lineWidth;
    s.pageLines = seen.count.pageLines;
    return s;
}

void HistoryRecorder::counted(const QDateTime& now, const CountSnapshot& count) {
    // Crossing into a new day within the run: the count before it is the new day's baseline.
    if (last_ && baseline_ && last_->count.file == count.file &&
        historyDay(last_->at, baseline_->dayStart) < historyDay(now, baseline_->dayStart)) {
        baseline_ = Baseline{count.file, historyDay(now, baseline_->dayStart), baseline_->dayStart,
                             sampleOf(*last_)};
    }
    const bool firstOfFile = !last_ || last_->count.file != count.file;
    const bool changed = firstOfFile || last_->count != count;
    // Another counting rule: the last count under the old one and the first under the new one
    // are both written at once, so that the history sees exactly what the switch changed.
    const bool ruleChanged =
        !firstOfFile && countingRuleKey(last_->count) != countingRuleKey(count);
    last_ = Seen{now, count};
    if (firstOfFile)
        firstSeen_ = last_;
    if (!enabled_)
        return;
    if (!runStarted_) {
        runStarted_ = true;
        runRowPending_ = true;
        run_ = RunRecord{};
        run_.started = now;
    }
    run_.file = count.file;
    run_.characters = count.characters;
    run_.lines = count.lines;
    run_.lineWidth = count.lineWidth;
    run_.pageLines = count.pageLines;
    if (firstOfFile) {
        if (waiting_)
            enqueue(waiting_->at, waiting_->count, CountKind::Change);
        waiting_.reset();
        enqueue(now, count, CountKind::First);
        flush();
        return;
    }
    if (!changed)
        return tick(now);
    if (ruleChanged) {
        if (waiting_)
            enqueue(waiting_->at, waiting_->count, CountKind::Change);
        waiting_.reset();
        enqueue(now, count, CountKind::Change);
        flush();
        return;
    }
    if (waiting_ && minuteOf(waiting_->at) != minuteOf(now)) {
        enqueue(waiting_->at, waiting_->count, CountKind::Change);
        waiting_.reset();
        flush();
    }
    waiting_ = Seen{now, count};
}

void HistoryRecorder::tick(const QDateTime& now) {
    if (!enabled_ || !waiting_ || minuteOf(waiting_->at) == minuteOf(now))
        return;
    enqueue(waiting_->at, waiting_->count, CountKind::Change);
    waiting_.reset();
    flush();
}

void HistoryRecorder::finish(const QDateTime& now, const QString& stopwatch) {
    if (!enabled_ || !runStarted_ || !last_)
        return;
    if (waiting_)
        enqueue(waiting_->at, waiting_->count, CountKind::Change);
    waiting_.reset();
    enqueue(now, last_->count, CountKind::Exit);
    run_.ended = now;
    run_.stopwatch = stopwatch;
    flush();
    if (run_.id != 0 && !store_.finishRun(run_))
        noteFailure();
}

void HistoryRecorder::enqueue(const QDateTime& at, const CountSnapshot& count, CountKind kind) {
    if (unwritten_.size() >= kMaxUnwritten)
        unwritten_.removeFirst();
    unwritten_.append(CountRecord{at, count.file, count.characters, count.lines, count.lineWidth,
                                  count.pageLines, count.ruby, kind, countingRuleKey(count)});
}

void HistoryRecorder::flush() {
    ++writeAttempts_;
    if (!store_.isOpen() && !store_.open()) {
        noteFailure();
        return;
    }
    if (store_.failure().kind == Failure::Kind::Damaged)
        noteFailure(); // a damaged file was moved aside and a new one started
    bool restarted = false;
    while (!unwritten_.isEmpty()) {
        if (!store_.addCounts(unwritten_)) {
            // Found damaged while in use: moved aside, the rows go into a new file.
            if (store_.failure().kind == Failure::Kind::Damaged && !restarted) {
                restarted = true;
                runRowPending_ = runRowPending_ || run_.id != 0;
                run_.id = 0;
                if (store_.startAnew())
                    continue;
            }
            noteFailure();
            return;
        }
        unwritten_.clear();
    }
    // The file was deleted or replaced and a new one started: the run's row goes into it too.
    if (store_.takeStartedAnew()) {
        runRowPending_ = runRowPending_ || run_.id != 0;
        run_.id = 0;
    }
    if (runRowPending_) {
        run_.id = store_.startRun(run_);
        if (run_.id == 0) {
            noteFailure();
            return;
        }
        runRowPending_ = false;
    }
}

void HistoryRecorder::noteFailure() {
    if (failureGiven_ || failure_.failed())
        return;
    failure_ = store_.failure();
}

Failure HistoryRecorder::takeFailure() {
    if (failureGiven_ || !failure_.failed())
        return {};
    failureGiven_ = true;
    return failure_;
}

std::optional<CountSample> HistoryRecorder::todayBaseline(const QDateTime& now, const QString& file,
                                                          int dayStartHour) {
    const QDate today = historyDay(now, dayStartHour);
    if (baseline_ && baseline_->file == file && baseline_->day == today &&
        baseline_->dayStart == dayStartHour)
        return baseline_->sample;
    Baseline found{file, today, dayStartHour, std::nullopt};
    if (store_.isOpen() || store_.open(/*create=*/false)) {
        if (const auto id = store_.fileId(file))
            found.sample = store_.dayBaseline(*id, today, dayStartHour);
    }
    // Nothing recorded of the file before or today: this run's first count of it is the base.
    if (!found.sample && firstSeen_ && firstSeen_->count.file == file)
        found.sample = sampleOf(*firstSeen_);
    if (found.sample)
        baseline_ = found;
    return found.sample;
}

} // namespace fumikazo
