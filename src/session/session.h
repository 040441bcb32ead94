// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The live session of the counter window: what is watched, the format, the count's switches (ruby
// left out, the kinsoku set, today counted by the day), the previous run's count, the stopwatch,
// the page range with its deadline and the clock. At each tick it refreshes the count of the
// watched file and publishes one result, the only copy of the count that the window's labels, the
// caption, the range label, the writing history, the settings, the log and the preview read.
//
// It keeps true: every time it uses is read from its one clock; a command changes the session and
// the next tick counts with it; a failed or empty tick keeps the figures of the last count (and
// says what happened); the stopwatch starts at the first successful count of the run and is
// computed afresh from its start at every reading.
//
//     Session session(clock);
//     session.watch(path);
//     const SessionResult& result = session.tick();   // each 100 ms
//     labels.show(result.texts);
//     history.counted(result.at, result.snapshot());

#include "session/chapterset.h"
#include "session/refresh.h"
#include "session/state.h"
#include "text/pages.h"
#include "text/targetrange.h"
#include "watch/stopwatch.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTime>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace fumikazo {

// Where a session reads the time.
using Clock = std::function<QDateTime()>;
// The day a moment belongs to (the writing history's day, which may start after midnight).
using DayOf = std::function<QDate(const QDateTime& at)>;
// The system's clock.
[[nodiscard]] QDateTime systemTime();

// An earlier count of the watched file that today's growth is measured against when today counts
// by the day (the writing history knows it); nullopt when there is none.
using TodayBase =
    std::function<std::optional<CountSnapshot>(const QDateTime& now, const QString& file)>;

// The label texts of a count.
struct CountTexts {
    QString characters; // 全45,678字
    QString pages;      // 36枚 4行
    QString caption;    // 原稿.txtのカウント　01:05:09
    QString previous;   // 前回:30枚 10行
    QString totalLines; // 総1228行
    QString today;      // 今日:5枚 28行, or 測定不可
    QString sheets400;  // 400字詰め 312枚 5行, while the count on 400字詰め paper is shown
    bool operator==(const CountTexts&) const = default;
};

// What one tick found: its own outcome, and the figures of the last successful count.
struct SessionResult {
    enum class Read {
        NoFile,  // nothing watched, or no readable regular file of that name
        Failed,  // reading or decoding failed: `failure` says why
        Counted, // the watched file was counted
        // A chapter of the manuscript is missing or could not be read or decoded (`chapters`
        // says which): the texts show no total, and nothing is recorded.
        Uncountable,
    };
    QDateTime at;             // when the tick read the clock
    Read read = Read::NoFile; // what this tick did
    Failure failure;          // Failed: why

    // The last successful count of the run (all empty until `counted`).
    bool counted = false;
    // The watched file's full path; for chapters, the folder's, or the first file's followed by
    // the number of the others ("/…/第1章.txtほか4章"), the name the history keeps them under.
    QString file;
    QString fileName; // its name part; for chapters, chaptersName()
    Encoding encoding = Encoding::Utf8;
    TextCount count; // characters and manuscript lines
    Format format;   // the format counted with
    bool leaveOutRuby = true;
    Notation notation = Notation::Aozora;
    PageCount pages; // the count at `format`
    // The same text laid out at 20×20, while it is shown or the range counts in its sheets.
    std::optional<PageCount> sheets400;
    // The characters less every space, while the range counts in them.
    std::optional<qint64> charactersWithoutSpaces;
    PageCount previous; // the previous run's count
    Progress today;     // since the previous run, or since the day started
    CountTexts texts;

    bool stopwatchRunning = false;
    StopwatchTexts stopwatch; // at `at`

    // A manuscript in chapters: each chapter as this tick left it (none for one file), and each
    // one's growth in characters since its first count of the day in this run.
    std::vector<ChapterCount> chapters;
    std::vector<qint64> chapterGrowth;

    TargetRange range;
    std::optional<QDate> deadline;
    // Where the count stands against `range`, and its text
    // ("規定まであと74枚・残り23日（1日3.3枚）"); none and empty while the range is not set or the
    // count it compares is not made yet.
    std::optional<RangePosition> rangePosition;
    QString rangeText;

    // The count as the writing history records it.
    [[nodiscard]] CountSnapshot snapshot() const;
    // "hh:mm:ss", the stopwatch as it stood at `at`.
    [[nodiscard]] QString stopwatchText() const;
};

class Session {
public:
    explicit Session(Clock clock = systemTime);

    // The clock every time of the session is read from.
    void setClock(Clock clock);
    [[nodiscard]] QDateTime now() const { return clock_(); }
    // The run's start: the time of the clock when it began.
    void begin();
    [[nodiscard]] const QDateTime& startedAt() const { return startedAt_; }

    // The watched file (a full path; empty: none).
    void watch(const QString& file);
    // The watched file, or the chapters of a manuscript kept in several files or in a folder.
    void watch(const WatchedManuscript& watched);
    [[nodiscard]] const WatchedManuscript& watched() const { return watched_; }
    // The watched file; for chapters, the first chapter (empty while a folder holds none).
    [[nodiscard]] QString watchedFile() const;
    // Each chapter starts on a new sheet (the rest of the page before it counts as written).
    void setChapterBreak(bool on) { chapterBreak_ = on; }
    [[nodiscard]] bool chapterBreak() const { return chapterBreak_; }
    // The start-up read: the file is read and decoded, not counted (the stopwatch does not start).
    // A failure is returned with its message.
    [[nodiscard]] RefreshOutcome load();

    // The format. A change after start-up makes today's progress since the previous run
    // unmeasurable for the rest of the run.
    void setFormat(Format format);
    [[nodiscard]] Format format() const { return format_; }
    [[nodiscard]] bool formatChanged() const { return formatChanged_; }
    // Start-up is over: format changes made by the settings load do not count.
    void startupFinished() { formatChanged_ = false; }

    void setLeaveOutRuby(bool on) { leaveOutRuby_ = on; }
    [[nodiscard]] bool leaveOutRuby() const { return leaveOutRuby_; }
    // The notation the manuscript is written in: what its count leaves out.
    void setNotation(Notation notation) { notation_ = notation; }
    [[nodiscard]] Notation notation() const { return notation_; }
    void setKinsokuSet(const QString& characters) { state_.kinsokuSet = characters; }
    [[nodiscard]] const QString& kinsokuSet() const { return state_.kinsokuSet; }

    // The text counted again on 400字詰め paper (20×20) at every tick, for the window to show.
    void setShow400(bool on) { show400_ = on; }
    [[nodiscard]] bool show400() const { return show400_; }

    // Today counted from the start of the day (against `base`) instead of from the previous run.
    void setTodayByDay(bool on) { todayByDay_ = on; }
    [[nodiscard]] bool todayByDay() const { return todayByDay_; }
    void setTodayBase(TodayBase base) { todayBase_ = std::move(base); }

    // Told of every successful count as soon as it is made, before today's growth is worked out
    // (the writing history records it there).
    using CountListener = std::function<void(const QDateTime& at, const CountSnapshot& count)>;
    void setCountListener(CountListener listener) { countListener_ = std::move(listener); }

    // The count at the end of the previous run.
    void setPrevious(PageCount previous) { previous_ = previous; }
    [[nodiscard]] PageCount previous() const { return previous_; }
    // The count this run leaves for the next one: its last count, or the previous run's when
    // nothing was counted.
    [[nodiscard]] PageCount countToKeep() const;

    // The range, and its deadline (the last day, none: no deadline). The range's text is made
    // again at once, with the clock's time for the days left.
    void setRange(const TargetRange& range);
    [[nodiscard]] const TargetRange& range() const { return result_.range; }
    void setDeadline(std::optional<QDate> deadline);
    [[nodiscard]] const std::optional<QDate>& deadline() const { return result_.deadline; }
    // The daily goal in the range's unit (0: none); the writing history marks the days that
    // met it.
    void setDailyGoal(qint32 amount) { dailyGoal_ = std::max<qint32>(amount, 0); }
    [[nodiscard]] DailyGoal dailyGoal() const { return {dailyGoal_, result_.range.unit}; }
    // How the days left to the deadline find today (by default the date of the time).
    void setDayOf(DayOf dayOf) { dayOf_ = std::move(dayOf); }
    // The day the clock's time belongs to, found that way.
    [[nodiscard]] QDate today() const { return dayOf_(now()); }

    // Number formats of the character total.
    void setLocale(const QLocale& locale) { locale_ = locale; }

    // One tick: the watched file refreshed at the clock's time (or `at`).
    const SessionResult& tick();
    const SessionResult& tick(const QDateTime& at);
    [[nodiscard]] const SessionResult& result() const { return result_; }

    // The stopwatch at `at`, without a refresh ("00" each before it starts).
    [[nodiscard]] StopwatchTexts stopwatchAt(const QDateTime& at) const;
    [[nodiscard]] bool stopwatchRunning() const { return stopwatchRunning_; }
    [[nodiscard]] QTime stopwatchStart() const { return state_.stopwatchStart; }

    // The text of the last read (line breaks included), as the preview lays it out; for chapters,
    // the text of each, in order.
    [[nodiscard]] QStringList texts() const;
    // The number of text lines of the last read.
    [[nodiscard]] qsizetype textLines() const { return state_.textLines.size(); }

private:
    // Refreshes the watched file or the chapters; Uncountable in `read` when a chapter could not
    // be counted.
    [[nodiscard]] RefreshOutcome refreshWatched(const RefreshInputs& in, SessionResult::Read& read);
    // The chapters' counts and their growth today into the result.
    void publishChapters(const QDateTime& at);
    // The result of a tick that found a chapter it cannot count.
    void showUncountable();
    [[nodiscard]] Progress todayProgress(const QDateTime& at) const;
    [[nodiscard]] CountTexts textsOfCount() const;
    // The position against the range and its text at `at`.
    void placeInRange(const QDateTime& at);

    Clock clock_;
    DayOf dayOf_;
    QDateTime startedAt_;
    ManuscriptState state_; // the refresh's working state: the file's bytes, text and cache
    WatchedManuscript watched_;
    ChapterSet chapters_; // while chapters are watched
    bool chapterBreak_ = false;
    // Each chapter's first count of the day in this run, which its growth today is measured from.
    struct ChapterBase {
        QDate day;
        qint64 characters = 0;
    };
    QHash<QString, ChapterBase> chapterBases_;
    Format format_;
    bool formatChanged_ = false;
    bool leaveOutRuby_ = true;
    Notation notation_ = Notation::Aozora;
    bool todayByDay_ = false;
    bool show400_ = false;
    qint32 dailyGoal_ = 0;
    TodayBase todayBase_;
    CountListener countListener_;
    PageCount previous_;
    bool stopwatchRunning_ = false;
    QLocale locale_;
    SessionResult result_;
};

} // namespace fumikazo
