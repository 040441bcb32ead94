// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The writing history: an SQLite database, history.sqlite3, beside fmkz.ini when the program is
// portable and beside log.csv (the user's data folder) when it is installed.
//
// It holds the counts of every watched file (at most one a minute while the file changes, the
// first count of a run and the count at exit), with the local time and its UTC offset, and one row
// per run. Writes go through WAL with a short busy timeout, so that a write never holds up the
// window for long. Every failure is a value (Failure), never an exception, and never stops
// the count; a damaged file is moved aside as history.sqlite3.broken-<date> and a new one started.
//
//     HistoryStore store(historyFilePath(settingsLocation()));
//     if (!store.open()) report(store.failure());
//     store.addCount({QDateTime::currentDateTime(), path, 45678, 1228, 42, 34, true});

#include "history/daybook.h"
#include "store/location.h"
#include "text/failure.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QSqlError;

namespace fumikazo {

inline const QString kHistoryFileName = QStringLiteral("history.sqlite3");

// history.sqlite3 for a store location: beside fmkz.ini when portable, beside log.csv otherwise.
[[nodiscard]] QString historyFilePath(const StoreLocation& location);

enum class CountKind { Change = 0, First = 1, Exit = 2 };

struct CountRecord {
    QDateTime at; // local time, with its UTC offset
    QString file; // the watched file's full path
    qint64 characters = 0;
    qint64 lines = 0;
    qint32 lineWidth = 42;
    qint32 pageLines = 34;
    bool ruby = true; // ruby was left out of the count
    CountKind kind = CountKind::Change;
    QString rule = {}; // the counting rule's key (countingRuleKey()); empty: the ruby switch's
    bool operator==(const CountRecord&) const = default;
};

struct RunRecord {
    qint64 id = 0;
    QDateTime started;
    QDateTime ended;   // invalid while the run goes on (or when it never ended normally)
    QString stopwatch; // "hh:mm:ss" as the stopwatch showed at exit
    QString file;      // full path of the file read last
    qint64 characters = 0;
    qint64 lines = 0;
    qint32 lineWidth = 42;
    qint32 pageLines = 34;
    bool operator==(const RunRecord&) const = default;
};

class HistoryStore {
public:
    // The schema this program writes; older files are brought up to it when opened.
    static constexpr int kSchemaVersion = 3;
    static constexpr int kWriteBusyTimeoutMs = 100;

    explicit HistoryStore(QString path, int busyTimeoutMs = kWriteBusyTimeoutMs);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens (creating or upgrading) the database. A damaged file is moved aside and a new one
    // started: open() then succeeds, and failure() is Damaged with brokenCopy() naming the moved
    // file. Opening for reading only (`create` false) never makes a file and never moves one.
    bool open(bool create = true);
    [[nodiscard]] bool isOpen() const;
    // A file found damaged while in use: moves it aside and starts a new one (failure() is then
    // Damaged, brokenCopy() names the moved file).
    bool startAnew();
    // Whether a write found the file deleted, moved away or replaced since it was opened (its
    // path no longer leads to the open file) and so started a new database at the path; asking
    // clears it. The rows of the old file are not in the new one: a run's row is started again.
    [[nodiscard]] bool takeStartedAnew() { return std::exchange(startedAnew_, false); }
    void close();

    [[nodiscard]] const QString& path() const { return path_; }
    // The failure of the last operation (Damaged stays set after a successful restart), its
    // kind Busy, Unwritable (with the system's reason when the file or its folder lacks the
    // access a write needs: no permission, a read-only file system, a missing folder), Full or
    // Damaged, and its message the text the writer reads.
    [[nodiscard]] Failure failure() const;
    [[nodiscard]] const QString& brokenCopy() const { return brokenCopy_; }
    [[nodiscard]] int schemaVersion();

    // Writes; each is one transaction. False on failure (see failure()).
    bool addCount(const CountRecord& count);
    // Several counts in one transaction: all are written or none.
    bool addCounts(const QList<CountRecord>& counts);
    // Starts a run row at the run's first count; returns its id, 0 on failure.
    qint64 startRun(const RunRecord& run);
    // Completes the run row `run.id` at exit.
    bool finishRun(const RunRecord& run);

    // Reads.
    [[nodiscard]] QList<QString> files();
    // Every file's number by its path.
    [[nodiscard]] QHash<QString, qint64> fileIds();
    // The file's number, or nullopt when it was never counted.
    [[nodiscard]] std::optional<qint64> fileId(const QString& path);
    // Counts enough for dayTotals() over every day from `first` on (the first count of every
    // file, the last count of every file in every local hour), of one file or of all.
    [[nodiscard]] QList<CountSample> daySamples(QDate first, int dayStartHour,
                                                std::optional<qint64> file = std::nullopt);
    // The first day with a count, of one file or of all; invalid when there is none.
    [[nodiscard]] QDate firstDay(int dayStartHour, std::optional<qint64> file = std::nullopt);
    // The file's count as `day` started: its last count before `day` when that was made on the
    // day before, else its first count on `day`.
    [[nodiscard]] std::optional<CountSample> dayBaseline(qint64 file, QDate day, int dayStartHour);
    // The newest runs first, at most `limit`.
    [[nodiscard]] QList<RunRecord> runs(int limit, std::optional<qint64> file = std::nullopt);

    // For tests and benchmarks: caps the database at `pages` pages (SQLite's max_page_count),
    // which makes a write fail as on a full disk.
    void setPageLimit(int pages);

private:
    struct Connection;
    bool openOnce(bool create);
    bool setUp();
    bool migrate(int from);
    bool moveAside();
    bool fail(const QSqlError& error);
    qint64 ensureFile(const QString& path);
    // One count's rows inside a transaction; false with `error` (when the database gave one).
    bool writeCount(const CountRecord& count, QSqlError& error);
    [[nodiscard]] bool pathLeadsToOpenFile() const;
    bool openForWriting();

    QString path_;
    int busyTimeoutMs_;
    std::unique_ptr<Connection> db_;
    QHash<QString, qint64> fileIds_;
    Failure::Kind failure_ = Failure::Kind::None;
    QString brokenCopy_;
    QString failureReason_;
    // The open file's device and inode, to notice that its path leads elsewhere.
    std::optional<std::pair<quint64, quint64>> openFile_;
    bool startedAnew_ = false;
};

} // namespace fumikazo
