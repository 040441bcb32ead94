// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The live session: see session.h.

#include "session/session.h"

#include "text/manuscript.h"

namespace fumikazo {

QDateTime systemTime() {
    return QDateTime::currentDateTime();
}

// The snapshot is built from the last count's file, figures, format, ruby setting and notation.
CountSnapshot SessionResult::snapshot() const {
    return {file,
            count.characters,
            count.manuscriptLines,
            format.charsPerLine,
            format.linesPerPage,
            leaveOutRuby,
            notation};
}

QString SessionResult::stopwatchText() const {
    // The stopwatch's hour, minute and second texts are joined by colons.
    return stopwatch.hours + u':' + stopwatch.minutes + u':' + stopwatch.seconds;
}

Session::Session(Clock clock)
    : clock_(std::move(clock)), dayOf_([](const QDateTime& at) { return at.date(); }) {}

void Session::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void Session::begin() {
    startedAt_ = now();
    // Only the single file's bytes and decoded text are dropped; the chapter set keeps what it has
    // read.
    state_.bytes.clear();
    state_.textLines.clear();
}

void Session::watch(const QString& file) {
    watch(WatchedManuscript::ofFile(file));
}

void Session::watch(const WatchedManuscript& watched) {
    watched_ = watched;
    // The session watches either one file through state_ or chapters through chapters_. Clearing
    // the other side keeps watchedFile, texts and refreshWatched from reading leftovers.
    if (watched.isChapters()) {
        state_.fileName.clear();
        chapters_.watch(watched);
        return;
    }
    state_.fileName = watched.files.value(0);
    // The chapter set is handed a default WatchedManuscript, so it lets go of any chapters it
    // held.
    chapters_.watch(WatchedManuscript());
}

QString Session::watchedFile() const {
    if (!watched_.isChapters())
        return state_.fileName;
    const QStringList files = chapters_.files();
    // Before the first listing fills the chapter list, the first given file stands in.
    return files.isEmpty() ? watched_.files.value(0) : files.front();
}

QStringList Session::texts() const {
    if (watched_.isChapters())
        return chapters_.texts();
    return {state_.textLines.text};
}

RefreshOutcome Session::load() {
    return loadWatchedFile(state_);
}

void Session::setFormat(Format format) {
    format_ = format;
    formatChanged_ = true;
}

PageCount Session::countToKeep() const {
    // While nothing has been counted, the previous count is what is kept.
    return result_.counted ? result_.pages : previous_;
}

void Session::setRange(const TargetRange& range) {
    // A unit whose count is not made yet has no position until the next tick makes it.
    result_.range = range;
    placeInRange(now());
}

void Session::setDeadline(std::optional<QDate> deadline) {
    result_.deadline = deadline;
    placeInRange(now());
}

void Session::placeInRange(const QDateTime& at) {
    const SessionResult& r = result_;
    std::optional<qint64> amount;
    // The amount is chosen by the range's unit. Pages use the format's sheets; 400-character
    // sheets exist only when the count included them; characters are those without spaces, which
    // stay empty when spaces were not counted.
    if (r.counted && r.range.isSet()) {
        switch (r.range.unit) {
        case RangeUnit::Pages:
            amount = sheetsOf(r.pages);
            break;
        case RangeUnit::Sheets400:
            if (r.sheets400)
                amount = sheetsOf(*r.sheets400);
            break;
        case RangeUnit::Characters:
            amount = r.charactersWithoutSpaces;
            break;
        }
    }
    // The old position and text are cleared first, so when no amount is available nothing stale is
    // shown.
    result_.rangePosition.reset();
    result_.rangeText.clear();
    if (!amount)
        return;
    result_.rangePosition = fumikazo::rangePosition(r.range, *amount);
    result_.rangeText = rangeText(*result_.rangePosition, r.deadline, dayOf_(at), locale_);
}

StopwatchTexts Session::stopwatchAt(const QDateTime& at) const {
    // While the stopwatch has not started, all its texts are empty.
    if (!stopwatchRunning_)
        return {};
    return stopwatchTextsAt(state_.stopwatchStart, at.time());
}

const SessionResult& Session::tick() {
    return tick(now());
}

const SessionResult& Session::tick(const QDateTime& at) {
    result_.at = at;
    result_.stopwatch = stopwatchAt(at);
    result_.stopwatchRunning = stopwatchRunning_;

    RefreshInputs in;
    in.charsPerLine = format_.charsPerLine;
    in.linesPerPage = format_.linesPerPage;
    in.leaveOutRuby = leaveOutRuby_;
    in.notation = notation_;
    const bool rangeSet = result_.range.isSet();
    // The 400-character count and the space count are asked only when something shows or needs
    // them, so a tick does no extra counting otherwise.
    in.count400 = show400_ || (rangeSet && result_.range.unit == RangeUnit::Sheets400);
    in.countSpaces = rangeSet && result_.range.unit == RangeUnit::Characters;
    in.stopwatchRunning = stopwatchRunning_;
    in.now = at.time();
    SessionResult::Read read = SessionResult::Read::Counted;
    const RefreshOutcome outcome = refreshWatched(in, read);
    result_.failure = outcome.failure;
    // Chapters are published before the uncountable case returns, so the chapter list still shows
    // which chapter failed and why.
    if (watched_.isChapters()) {
        publishChapters(at);
    } else {
        result_.chapters.clear();
        result_.chapterGrowth.clear();
    }
    if (read == SessionResult::Read::Uncountable) {
        showUncountable();
        return result_;
    }
    switch (outcome.kind) {
    case RefreshOutcome::Kind::NoFile:
        result_.read = SessionResult::Read::NoFile;
        return result_;
    // On NoFile or Failed the figures of the last successful count stay in result_, and only read
    // says the count is not current.
    case RefreshOutcome::Kind::Failed:
        result_.read = SessionResult::Read::Failed;
        return result_;
    case RefreshOutcome::Kind::Counted:
        break;
    }
    result_.read = SessionResult::Read::Counted;
    if (outcome.startStopwatch)
        stopwatchRunning_ = true;
    result_.stopwatchRunning = stopwatchRunning_;
    result_.counted = true;
    if (watched_.isChapters()) {
        const qsizetype chapters = qsizetype(result_.chapters.size());
        result_.fileName = chaptersName(watched_, chapters);
        // For loose files, the path is the first file's directory joined with the chapters' name.
        // For example, "/a/第1章.txt" with five chapters gives "/a/第1章.txtほか4章".
        result_.file = watched_.kind == WatchedManuscript::Kind::Folder
                           ? watched_.folder
                           : watchedFile().section(u'/', 0, -2) + u'/' + result_.fileName;
    } else {
        result_.file = state_.fileName;
        result_.fileName = fileNamePart(state_.fileName);
    }
    result_.encoding = outcome.encoding;
    result_.count = outcome.count;
    result_.format = format_;
    result_.leaveOutRuby = leaveOutRuby_;
    result_.notation = notation_;
    result_.pages = pagesOf(result_.count.manuscriptLines, format_.linesPerPage);
    result_.sheets400.reset();
    if (outcome.count400)
        result_.sheets400 = pagesOf(outcome.count400->manuscriptLines, kSheet400.linesPerPage);
    result_.charactersWithoutSpaces.reset();
    // For example, 1200 characters with 30 spaces give 1170.
    if (outcome.spaces)
        result_.charactersWithoutSpaces = result_.count.characters - *outcome.spaces;
    result_.previous = previous_;
    if (countListener_)
        countListener_(at, result_.snapshot());
    // Today's progress is computed after result_.file and the count are set, because todayProgress
    // reads both; placeInRange comes last because it needs the new pages and characters.
    result_.today = todayProgress(at);
    result_.texts = textsOfCount();
    placeInRange(at);
    return result_;
}

RefreshOutcome Session::refreshWatched(const RefreshInputs& in, SessionResult::Read& read) {
    if (!watched_.isChapters())
        return refreshManuscript(state_, in);
    // ChapterSet refreshes each chapter with stopwatchRunning forced to true, so the start is set
    // once below for the whole manuscript.
    const ChapterTotal total = chapters_.refresh(in, state_.kinsokuSet, chapterBreak_);
    RefreshOutcome outcome;
    switch (total.kind) {
    case ChapterTotal::Kind::NoFolder:
        outcome.kind = RefreshOutcome::Kind::NoFile;
        return outcome;
    case ChapterTotal::Kind::Uncountable:
        // read tells the uncountable case apart from a plain failure, so tick shows the
        // uncountable text instead of keeping old figures.
        read = SessionResult::Read::Uncountable;
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.failure = {Failure::Kind::Unreadable, kUncountableChapterText};
        return outcome;
    case ChapterTotal::Kind::Counted:
        break;
    }
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.count = total.count;
    outcome.count400 = total.count400;
    outcome.spaces = total.spaces;
    outcome.encoding = total.encoding;
    // The stopwatch starts once the whole manuscript has been read and decoded.
    if (!in.stopwatchRunning) {
        state_.stopwatchStart = in.now;
        outcome.startStopwatch = true;
    }
    return outcome;
}

void Session::publishChapters(const QDateTime& at) {
    result_.chapters = chapters_.chapters();
    result_.chapterGrowth.assign(result_.chapters.size(), 0);
    const QDate day = dayOf_(at);
    for (std::size_t i = 0; i < result_.chapters.size(); ++i) {
        const ChapterCount& chapter = result_.chapters[i];
        if (!chapter.counted)
            continue;
        // Each file's base is taken from its first count on a given day. For example, a chapter
        // first counted today at 3000 characters and now at 3250 shows growth of 250. An uncounted
        // chapter shows 0 and its base is left untouched.
        ChapterBase& base = chapterBases_[chapter.file];
        if (base.day != day)
            base = {day, chapter.count.characters};
        result_.chapterGrowth[i] = chapter.count.characters - base.characters;
    }
}

void Session::showUncountable() {
    // The figures of the whole are not shown: a total of the chapters that could be counted
    // would pose as the manuscript's.
    result_.read = SessionResult::Read::Uncountable;
    result_.texts.pages = kUncountableChapterText;
    result_.texts.characters.clear();
    result_.texts.totalLines.clear();
    result_.texts.sheets400.clear();
    // The caption still names the manuscript and shows the stopwatch, while the range is cleared
    // along with the figures.
    result_.texts.caption = captionText(chaptersName(watched_, qsizetype(result_.chapters.size())),
                                        result_.stopwatchText());
    result_.rangePosition.reset();
    result_.rangeText.clear();
}

Progress Session::todayProgress(const QDateTime& at) const {
    // In by-day mode, growth is measured against a stored snapshot in that snapshot's own line
    // width and page lines. With no snapshot for the file, the progress is empty.
    if (todayByDay_ && todayBase_) {
        // Against the file's count at the end of the previous day (or its first count today).
        const std::optional<CountSnapshot> base = todayBase_(at, result_.file);
        if (!base)
            return {};
        return growthSince(base->lines, {base->lineWidth, base->pageLines},
                           result_.count.manuscriptLines, result_.format);
    }
    // Otherwise, progress is measured against the previous run's pages, and it counts as
    // measurable only while the format has not been changed in this session.
    return {!formatChanged_, progressSince(result_.pages, previous_, result_.format.linesPerPage)};
}

CountTexts Session::textsOfCount() const {
    const SessionResult& r = result_;
    return {characterTotalText(r.count.characters, locale_),
            pagesText(r.pages),
            captionText(r.fileName, r.stopwatchText()),
            previousRunText(r.previous),
            totalLinesText(QString::number(r.count.manuscriptLines)),
            todayText(!r.today.measurable, r.today.growth),
            show400_ && r.sheets400 ? sheets400Text(*r.sheets400) : QString()};
}

} // namespace fumikazo
