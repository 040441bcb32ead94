// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
// The writing history's SQLite database.

#include "history/historystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace fumikazo {

namespace {

// SQLite's primary result codes that tell the failure kinds apart.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// SQLite extended result codes keep their primary code in the low byte, so masking with 0xff sorts
// them with their primary code. A native code that is not a number counts as Unwritable. So do
// permission, read-only and can't-open, and every code not named here.
Failure::Kind failureOf(const QSqlError& error) {
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    if (!isNumber)
        return Failure::Kind::Unwritable;
    switch (code) {
    case kSqliteBusy:
    case kSqliteLocked:
        return Failure::Kind::Busy;
    case kSqliteFull:
        return Failure::Kind::Full;
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return Failure::Kind::Damaged;
    case kSqlitePerm:
    case kSqliteReadOnly:
    case kSqliteCantOpen:
    default:
        return Failure::Kind::Unwritable;
    }
}

// Rounds toward negative infinity, where C++ division rounds toward zero. floorDiv(-1, 3600) has q
// 0, remainder -1 and signs that differ, so it gives -1. floorDiv(7199, 3600) stays 1.
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The local hour a moment falls in: the key of the hours table.
qint64 localHour(qint64 at, qint32 utcOffset) {
    // The offset is added before flooring. Example: at 7200 with offset +3600 is hour 3, and a
    // local moment one second before the epoch is hour -1, not 0.
    return floorDiv(at + utcOffset, 3600);
}

// The first local hour of `day` when days start at `dayStartHour`.
// The largest UTC offset there is (+14:00), in seconds.
constexpr qint64 kLatestUtcOffset = 14 * 3600;

// Days since the epoch times 24, plus the start hour after validDayStart(). This is the same unit
// as localHour(), so the result compares directly with the hours table's `hour` column.
qint64 dayStartHourKey(QDate day, int dayStartHour) {
    return QDate(1970, 1, 1).daysTo(day) * 24 + validDayStart(dayStartHour);
}

// A NULL `at`, as in a run whose end is not written yet, gives an invalid QDateTime. Otherwise the
// moment keeps the offset it was recorded with.
QDateTime momentOf(const QVariant& at, const QVariant& offset) {
    if (at.isNull())
        return {};
    return QDateTime::fromSecsSinceEpoch(at.toLongLong(), Qt::OffsetFromUTC, offset.toInt());
}

// Schema, current version. Paths are kept once in `files`; `hours` keeps the last count of every
// file in every local hour, so that per-day tables for any day-start hour read a few thousand rows
// rather than every count.
const char* const kCreateSchema[] = {
    "CREATE TABLE files(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE)",
    "CREATE TABLE counts(id INTEGER PRIMARY KEY, file INTEGER NOT NULL REFERENCES files(id),"
    " at INTEGER NOT NULL, utc_offset INTEGER NOT NULL, characters INTEGER NOT NULL,"
    " lines INTEGER NOT NULL, line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL,"
    " ruby INTEGER NOT NULL, kind INTEGER NOT NULL, rule TEXT NOT NULL DEFAULT '',"
    " rule_shift INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE hours(file INTEGER NOT NULL, hour INTEGER NOT NULL, at INTEGER NOT NULL,"
    " utc_offset INTEGER NOT NULL, characters INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " line_width INTEGER NOT NULL, page_lines INTEGER NOT NULL, rule TEXT NOT NULL DEFAULT '',"
    " rule_shift INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(file, hour)) WITHOUT ROWID",
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL,"
    " started_offset INTEGER NOT NULL, ended INTEGER, ended_offset INTEGER,"
    " stopwatch TEXT NOT NULL DEFAULT '', file INTEGER NOT NULL REFERENCES files(id),"
    " characters INTEGER NOT NULL, lines INTEGER NOT NULL, line_width INTEGER NOT NULL,"
    " page_lines INTEGER NOT NULL)",
};
const char* const kCreateIndexes[] = {
    "CREATE INDEX counts_by_file ON counts(file, at)",
    "CREATE INDEX runs_by_start ON runs(started)",
    "CREATE INDEX runs_by_file ON runs(file, started)",
};

// From version 1, which kept the full path in every row and had no hours table.
const char* const kMigrateFrom1[] = {
    "ALTER TABLE counts RENAME TO counts_v1",
    "ALTER TABLE runs RENAME TO runs_v1",
};
const char* const kFillFrom1[] = {
    "INSERT INTO files(path) SELECT path FROM counts_v1 UNION SELECT path FROM runs_v1",
    "INSERT INTO counts(id, file, at, utc_offset, characters, lines, line_width, page_lines, ruby,"
    " kind) SELECT c.id, f.id, c.at, c.utc_offset, c.characters, c.lines, c.line_width,"
    " c.page_lines, c.ruby, c.kind FROM counts_v1 c JOIN files f ON f.path = c.path ORDER BY c.id",
    "INSERT INTO runs(id, started, started_offset, ended, ended_offset, stopwatch, file,"
    " characters, lines, line_width, page_lines) SELECT r.id, r.started, r.started_offset,"
    " r.ended, r.ended_offset, r.stopwatch, f.id, r.characters, r.lines, r.line_width,"
    " r.page_lines FROM runs_v1 r JOIN files f ON f.path = r.path ORDER BY r.id",
    // SQLite takes the other columns from the row that holds the MAX().
    "INSERT INTO hours(file, hour, at, utc_offset, characters, lines, line_width, page_lines)"
    " SELECT file, hour, MAX(at), utc_offset, characters, lines, line_width, page_lines FROM"
    " (SELECT file, (at + utc_offset) / 3600 AS hour,"
    " at, utc_offset, characters, lines, line_width, page_lines FROM counts) GROUP BY file, hour",
    "DROP TABLE counts_v1",
    "DROP TABLE runs_v1",
};

// From version 2, whose counts did not name their counting rule.
const char* const kMigrateFrom2[] = {
    "ALTER TABLE counts ADD COLUMN rule TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE counts ADD COLUMN rule_shift INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE hours ADD COLUMN rule TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE hours ADD COLUMN rule_shift INTEGER NOT NULL DEFAULT 0",
};
// The rule of counts written before it was recorded: their ruby switch (as rubyRuleKey()).
const char* const kFillRules[] = {
    "UPDATE counts SET rule = CASE ruby WHEN 0 THEN 'ruby-in' ELSE 'ruby-out' END"
    " WHERE rule = ''",
    "UPDATE hours SET rule = COALESCE((SELECT c.rule FROM counts c WHERE c.file = hours.file"
    " AND c.at = hours.at ORDER BY c.id DESC LIMIT 1), '') WHERE rule = ''",
};

// sampleFrom() reads these columns by index, so every query handed to it selects them first and in
// this order.
const QString kSampleColumns = QStringLiteral(
    "file, at, utc_offset, characters, lines, line_width, page_lines, rule, rule_shift");

CountSample sampleFrom(const QSqlQuery& query) {
    CountSample s;
    s.file = query.value(0).toLongLong();
    s.at = query.value(1).toLongLong();
    s.utcOffset = query.value(2).toInt();
    s.characters = query.value(3).toLongLong();
    s.lines = query.value(4).toLongLong();
    s.lineWidth = query.value(5).toInt();
    s.pageLines = query.value(6).toInt();
    s.rule = query.value(7).toString();
    s.ruleShift = query.value(8).toLongLong();
    return s;
}

// Each Connection draws a fresh number, because Qt keys its connections by name and reusing a name
// would replace a live one. fetch_add on the atomic gives distinct numbers even across threads.
std::atomic<int> connectionCounter{0};

// The system's reason why the database at `path` cannot be written: the access a write needs
// (its folder written, for the file and its journal; the file read and written) asked for as the
// program's user. Empty when that access is there.
QString accessProblem(const QString& path) {
    // Creating the file and its -wal and -shm companions needs write and search access to the
    // folder. AT_EACCESS checks the effective user and group, and errno from the failing call
    // becomes the reason text.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    const QByteArray file = QFile::encodeName(path);
    // The file itself is checked only when it exists; a missing file needs only the folder's
    // access.
    if (::faccessat(AT_FDCWD, file.constData(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return qt_error_string(errno);
    return {};
}

// The device and inode of the file at `path`, or none when there is none.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path) {
    // stat() follows symbolic links, so the identity is that of the file the path finally reaches.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(info.st_dev, info.st_ino);
}

} // namespace

QString historyFilePath(const StoreLocation& location) {
    const QString folder =
        location.installed ? QFileInfo(location.logFile).absolutePath() : location.settingsFolder();
    return QDir(folder).filePath(kHistoryFileName);
}

Failure HistoryStore::failure() const {
    const QString shown = QDir::toNativeSeparators(path_);
    QString message;
    // Each kind maps to a message that names the path with native separators. Damaged says where
    // the file went only when moveAside() succeeded and set brokenCopy_. Any other kind, None
    // included, returns an empty Failure.
    switch (failure_) {
    case Failure::Kind::Busy:
        message = QStringLiteral("執筆の記録 %1 は他のプログラムが使っているため、書き込めません。"
                                 "カウントは続けます。")
                      .arg(shown);
        break;
    case Failure::Kind::Unwritable:
        message =
            failureReason_.isEmpty()
                ? QStringLiteral("執筆の記録 %1 に書き込めません。カウントは続けます。").arg(shown)
                : QStringLiteral("執筆の記録 %1 に書き込めません（%2）。カウントは続けます。")
                      .arg(shown, failureReason_);
        break;
    case Failure::Kind::Full:
        message = QStringLiteral("ディスクがいっぱいのため、執筆の記録 %1 に書き込めません。"
                                 "カウントは続けます。")
                      .arg(shown);
        break;
    case Failure::Kind::Damaged:
        message = brokenCopy_.isEmpty()
                      ? QStringLiteral("執筆の記録 %1 は壊れています。").arg(shown)
                      : QStringLiteral(
                            "執筆の記録 %1 が壊れていたため、%2 に移して新しく記録を始めました。")
                            .arg(shown, QDir::toNativeSeparators(brokenCopy_));
        break;
    default:
        return {};
    }
    return {failure_, message};
}

// Owns one named Qt SQL connection and the statements prepared on it; destroying it closes the
// connection and unregisters the name.
struct HistoryStore::Connection {
    QString name;
    QSqlDatabase db;

    // The statements of a count's write, prepared once the schema is in place.
    QSqlQuery begin;
    QSqlQuery commit;
    QSqlQuery insertCount;
    QSqlQuery upsertHour;
    QSqlQuery lastCount;

    explicit Connection(const QString& connectionName) : name(connectionName) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    }
    bool prepareWrites() {
        begin = QSqlQuery(db);
        commit = QSqlQuery(db);
        insertCount = QSqlQuery(db);
        upsertHour = QSqlQuery(db);
        lastCount = QSqlQuery(db);
        // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails at the start of a
        // batch, not midway through its rows. The upsert replaces an hour's row only with a count
        // at least as late, so counts written out of order leave the hour's last count in place.
        // lastCount picks the newest count by time, then by id.
        return begin.prepare(QStringLiteral("BEGIN IMMEDIATE")) &&
               commit.prepare(QStringLiteral("COMMIT")) &&
               insertCount.prepare(QStringLiteral(
                   "INSERT INTO counts(file, at, utc_offset, characters, lines, line_width,"
                   " page_lines, ruby, kind, rule, rule_shift)"
                   " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
               upsertHour.prepare(QStringLiteral(
                   "INSERT INTO hours(file, hour, at, utc_offset, characters, lines, line_width,"
                   " page_lines, rule, rule_shift) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                   " ON CONFLICT(file, hour) DO"
                   " UPDATE SET at = excluded.at, utc_offset = excluded.utc_offset,"
                   " characters = excluded.characters, lines = excluded.lines,"
                   " line_width = excluded.line_width, page_lines = excluded.page_lines,"
                   " rule = excluded.rule, rule_shift = excluded.rule_shift"
                   " WHERE excluded.at >= hours.at")) &&
               lastCount.prepare(QStringLiteral("SELECT %1 FROM counts WHERE file = ?"
                                                " ORDER BY at DESC, id DESC LIMIT 1")
                                     .arg(kSampleColumns));
    }
    // The prepared queries and the handle are released before removeDatabase(), which Qt warns
    // about while a connection is still in use.
    ~Connection() {
        begin = QSqlQuery();
        commit = QSqlQuery();
        insertCount = QSqlQuery();
        upsertHour = QSqlQuery();
        lastCount = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // Runs one statement without results; the error is left in `error` on failure.
    bool exec(const QString& sql, QSqlError& error) {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        error = query.lastError();
        return false;
    }
};

HistoryStore::HistoryStore(QString path, int busyTimeoutMs)
    : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs) {}

HistoryStore::~HistoryStore() = default;

bool HistoryStore::isOpen() const {
    return db_ && db_->db.isOpen();
}

void HistoryStore::close() {
    // Dropping the connection also drops the cached file ids and the file identity: after a reopen
    // they may belong to another database.
    db_.reset();
    fileIds_.clear();
    openFile_.reset();
}

bool HistoryStore::pathLeadsToOpenFile() const {
    // False when nothing is open, when the path now leads nowhere, or when it leads to a file with
    // another device or inode than the one opened.
    return openFile_ && fileIdentity(path_) == openFile_;
}

// Every write goes into the file at the path: one deleted, moved away or replaced while open
// would take the rows where nobody finds them, so a new database is started at the path.
bool HistoryStore::openForWriting() {
    if (isOpen() && pathLeadsToOpenFile())
        return true;
    const bool wasOpen = isOpen();
    if (wasOpen) {
        // SQLite leaves the journal of a moved file where it was at closing: its rows are put
        // into the file wherever it is now, and the journal emptied, so that the new database
        // at the path never takes them for its own.
        QSqlError ignored;
        db_->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), ignored);
    }
    close();
    if (!open())
        return false;
    // startedAnew_ is set only when an already open file was given up, not on a first open, so
    // takeStartedAnew() reports only a replaced database.
    if (wasOpen)
        startedAnew_ = true;
    return true;
}

bool HistoryStore::open(bool create) {
    if (isOpen())
        return true;
    if (openOnce(create))
        return true;
    // Only a damaged file is replaced, and only when creating is allowed; reading with
    // create=false never moves a file.
    if (failure_ != Failure::Kind::Damaged || !create)
        return false;
    if (!moveAside())
        return false;
    if (!openOnce(true))
        return false;
    // openOnce() cleared failure_ when it began, so Damaged has to be set again after the new file
    // opens.
    failure_ = Failure::Kind::Damaged; // the writer is told once that a new file was started
    return true;
}

bool HistoryStore::startAnew() {
    // Used when a write finds the file damaged after it had opened fine. Unlike open(), it moves
    // the file aside without trying it again first.
    if (!moveAside() || !openOnce(true))
        return false;
    failure_ = Failure::Kind::Damaged;
    return true;
}

bool HistoryStore::openOnce(bool create) {
    close();
    // Each attempt starts with no failure, so failure() reflects only this open.
    failure_ = Failure::Kind::None;
    failureReason_.clear();
    // Without create, a missing path fails with failure_ still None, which callers read as
    // "nothing recorded yet".
    if (!create && !QFileInfo(path_).isFile())
        return false;
    db_ = std::make_unique<Connection>(
        QStringLiteral("fumikazo-history-%1").arg(connectionCounter.fetch_add(1)));
    db_->db.setDatabaseName(path_);
    db_->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
    if (!db_->db.open()) {
        fail(db_->db.lastError());
        close();
        return false;
    }
    if (!setUp()) {
        close();
        return false;
    }
    // The identity is taken only after setUp() succeeds, so openForWriting() can later tell
    // whether the path still leads to this file.
    openFile_ = fileIdentity(path_);
    return true;
}

bool HistoryStore::setUp() {
    QSqlError error;
    QSqlQuery query(db_->db);
    // Reading the header tells a damaged file or one that is no database at all.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    // A native code of kSqliteReadOnly makes failureOf() give Unwritable, so a newer program's
    // file is neither migrated nor moved aside.
    if (version > kSchemaVersion) // written by a newer program: left alone
        return fail(QSqlError(QString(), QString(), QSqlError::StatementError,
                              QString::number(kSqliteReadOnly)));
    if (!db_->exec(QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !db_->exec(QStringLiteral("PRAGMA synchronous=NORMAL"), error))
        return fail(error);
    // A new, empty file reads version 0 and gets the whole schema here.
    if (version < kSchemaVersion && !migrate(version))
        return false;
    // A page-level check of the tables catches a file damaged inside a valid header.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM files")) || !query.next())
        return fail(query.lastError());
    query.finish();
    if (!db_->prepareWrites())
        return fail(db_->insertCount.lastError());
    return true;
}

// One BEGIN IMMEDIATE transaction covers every step and the version bump. A failure rolls the file
// back to its old tables and version, and the next open tries again.
bool HistoryStore::migrate(int from) {
    QSqlError error;
    if (!db_->exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return fail(error);
    auto run = [&](const auto& statements) {
        for (const char* sql : statements) {
            if (!db_->exec(QString::fromLatin1(sql), error))
                return false;
        }
        return true;
    };
    bool ok = true;
    if (from == 0) {
        ok = run(kCreateSchema) && run(kCreateIndexes);
    } else if (from == 1) {
        // The old tables are renamed first so that kCreateSchema can make the new counts and runs
        // beside them. The fill keeps the old ids of counts and runs. Indexes are built after the
        // rows are in.
        ok = run(kMigrateFrom1) && run(kCreateSchema) && run(kFillFrom1) && run(kFillRules) &&
             run(kCreateIndexes);
    } else if (from == 2) {
        ok = run(kMigrateFrom2) && run(kFillRules);
    }
    // The new version is written inside the same transaction, so a file never shows the new
    // version without the new tables.
    ok = ok && db_->exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), error) &&
         db_->exec(QStringLiteral("COMMIT"), error);
    if (!ok) {
        QSqlError ignored;
        db_->exec(QStringLiteral("ROLLBACK"), ignored);
        return fail(error);
    }
    return true;
}

bool HistoryStore::moveAside() {
    close();
    const QString stem = path_ + QStringLiteral(".broken-") +
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString target = stem;
    // A name counts as free only when neither it nor its -wal exists, so a moved journal never
    // lands on another's. Example: if the stem and stem-2 are both taken, the loop settles on
    // stem-3.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
         ++n)
        target = stem + QStringLiteral("-%1").arg(n);
    // If the damaged file cannot be renamed, no new file is started, and the failure becomes
    // Unwritable with the system's reason.
    if (!QFile::rename(path_, target)) {
        failure_ = Failure::Kind::Unwritable;
        failureReason_ = accessProblem(path_);
        return false;
    }
    // The journal belongs to the damaged file: it goes with it, the shared-memory index is
    // rebuilt from nothing.
    QFile::rename(path_ + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    QFile::remove(path_ + QStringLiteral("-shm"));
    brokenCopy_ = target;
    return true;
}

// Always returns false, so callers can write `return fail(...)`. A system reason is looked up only
// for Unwritable.
bool HistoryStore::fail(const QSqlError& error) {
    failure_ = failureOf(error);
    failureReason_ = failure_ == Failure::Kind::Unwritable ? accessProblem(path_) : QString();
    return false;
}

int HistoryStore::schemaVersion() {
    if (!isOpen())
        return 0;
    QSqlQuery query(db_->db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// INSERT OR IGNORE, then SELECT: a path already stored keeps its id, and a new one gets the next
// id. 0 marks failure, since ids SQLite assigns here start at 1.
qint64 HistoryStore::ensureFile(const QString& path) {
    const auto known = fileIds_.constFind(path);
    if (known != fileIds_.cend())
        return *known;
    QSqlQuery query(db_->db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO files(path) VALUES(?)"));
    query.addBindValue(path);
    if (!query.exec()) {
        fail(query.lastError());
        return 0;
    }
    query.prepare(QStringLiteral("SELECT id FROM files WHERE path = ?"));
    query.addBindValue(path);
    if (!query.exec() || !query.next()) {
        fail(query.lastError());
        return 0;
    }
    const qint64 id = query.value(0).toLongLong();
    // An id is cached only after it has been read back.
    fileIds_.insert(path, id);
    return id;
}

bool HistoryStore::addCount(const CountRecord& count) {
    return addCounts({count});
}

// Runs inside addCounts()' transaction. Any failure is left in `error`, or in failure_ when
// ensureFile() failed, and addCounts() rolls back.
bool HistoryStore::writeCount(const CountRecord& count, QSqlError& error) {
    const qint64 file = ensureFile(count.file);
    if (file == 0)
        return false;
    const qint64 at = count.at.toSecsSinceEpoch();
    const qint32 offset = count.at.offsetFromUtc();
    // A record that names no rule is filed under the rule of its ruby switch.
    const QString rule = count.rule.isEmpty() ? rubyRuleKey(count.ruby) : count.rule;
    // A change of the counting rule since the file's last count is no writing.
    qint64 shift = 0;
    // The query runs inside the open transaction, so an earlier row of the same batch already
    // counts as the file's last count.
    QSqlQuery& last = db_->lastCount;
    last.bindValue(0, file);
    if (!last.exec()) {
        error = last.lastError();
        return false;
    }
    // A file's very first count has no earlier count to shift from, so its shift stays 0.
    if (last.next())
        shift = ruleShiftAfter(sampleFrom(last), rule, count.characters);
    // finish() releases the read, so the prepared query can run again for the next row.
    last.finish();
    QSqlQuery& insert = db_->insertCount;
    const QVariant values[] = {file,
                               at,
                               offset,
                               count.characters,
                               count.lines,
                               count.lineWidth,
                               count.pageLines,
                               count.ruby ? 1 : 0,
                               int(count.kind),
                               rule,
                               shift};
    // Eleven values for the eleven placeholders, in the column order of the prepared INSERT.
    for (int i = 0; i < 11; ++i)
        insert.bindValue(i, values[i]);
    QSqlQuery& hour = db_->upsertHour;
    const QVariant hourValues[] = {file,
                                   localHour(at, offset),
                                   at,
                                   offset,
                                   count.characters,
                                   count.lines,
                                   count.lineWidth,
                                   count.pageLines,
                                   rule,
                                   shift};
    for (int i = 0; i < 10; ++i)
        hour.bindValue(i, hourValues[i]);
    // The count row goes in first, then the hour row. If either fails, the batch is rolled back
    // whole.
    if (!insert.exec()) {
        error = insert.lastError();
        return false;
    }
    if (!hour.exec()) {
        error = hour.lastError();
        return false;
    }
    return true;
}

bool HistoryStore::addCounts(const QList<CountRecord>& counts) {
    // This may start a new database at the path first, if the open file was deleted or replaced.
    if (!openForWriting())
        return false;
    QSqlError error;
    if (!db_->begin.exec())
        return fail(db_->begin.lastError());
    // all_of stops at the first row that fails, so the rows after it are never tried.
    bool ok = std::all_of(counts.begin(), counts.end(),
                          [&](const CountRecord& count) { return writeCount(count, error); });
    // Resetting the prepared statements lets COMMIT or ROLLBACK proceed with no statement left
    // active.
    db_->insertCount.finish();
    db_->upsertHour.finish();
    if (ok && !db_->commit.exec()) {
        error = db_->commit.lastError();
        ok = false;
    }
    if (!ok) {
        // `error` is still invalid when ensureFile() has already called fail(); that failure is
        // kept rather than overwritten.
        if (error.isValid())
            fail(error);
        QSqlError ignored;
        db_->exec(QStringLiteral("ROLLBACK"), ignored);
        // Ids inserted in the rolled-back transaction no longer exist, so the cache is emptied.
        fileIds_.clear();
        return false;
    }
    // A Damaged mark from moving a file aside survives the successful write, so the recorder can
    // still report the new file.
    if (failure_ != Failure::Kind::Damaged)
        failure_ = Failure::Kind::None;
    failureReason_.clear();
    return true;
}

// Inserts the run with no end yet and returns its row id, or 0 when the store cannot be written.
qint64 HistoryStore::startRun(const RunRecord& run) {
    if (!openForWriting())
        return 0;
    const qint64 file = ensureFile(run.file);
    if (file == 0)
        return 0;
    QSqlQuery query(db_->db);
    query.prepare(QStringLiteral(
        "INSERT INTO runs(started, started_offset, stopwatch, file, characters, lines,"
        " line_width, page_lines) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v :
         {QVariant(run.started.toSecsSinceEpoch()), QVariant(run.started.offsetFromUtc()),
          QVariant(run.stopwatch.isNull() ? QStringLiteral("") : run.stopwatch), QVariant(file),
          QVariant(run.characters), QVariant(run.lines), QVariant(run.lineWidth),
          QVariant(run.pageLines)})
        query.addBindValue(v);
    if (!query.exec()) {
        fail(query.lastError());
        fileIds_.clear();
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

// Rewrites every column of the row named by run.id, the file included. An id that matches no row
// changes nothing and still returns true.
bool HistoryStore::finishRun(const RunRecord& run) {
    if (!openForWriting())
        return false;
    const qint64 file = ensureFile(run.file);
    if (file == 0)
        return false;
    QSqlQuery query(db_->db);
    query.prepare(QStringLiteral(
        "UPDATE runs SET ended = ?, ended_offset = ?, stopwatch = ?, file = ?, characters = ?,"
        " lines = ?, line_width = ?, page_lines = ? WHERE id = ?"));
    for (const QVariant& v :
         {QVariant(run.ended.toSecsSinceEpoch()), QVariant(run.ended.offsetFromUtc()),
          QVariant(run.stopwatch.isNull() ? QStringLiteral("") : run.stopwatch), QVariant(file),
          QVariant(run.characters), QVariant(run.lines), QVariant(run.lineWidth),
          QVariant(run.pageLines), QVariant(run.id)})
        query.addBindValue(v);
    if (!query.exec()) {
        fileIds_.clear();
        return fail(query.lastError());
    }
    return true;
}

QList<QString> HistoryStore::files() {
    QList<QString> paths;
    if (!isOpen())
        return paths;
    QSqlQuery query(db_->db);
    if (!query.exec(QStringLiteral("SELECT path FROM files ORDER BY path")))
        return paths;
    while (query.next())
        paths.append(query.value(0).toString());
    return paths;
}

QHash<QString, qint64> HistoryStore::fileIds() {
    QHash<QString, qint64> ids;
    if (!isOpen())
        return ids;
    QSqlQuery query(db_->db);
    if (query.exec(QStringLiteral("SELECT path, id FROM files")))
        while (query.next())
            ids.insert(query.value(0).toString(), query.value(1).toLongLong());
    return ids;
}

std::optional<qint64> HistoryStore::fileId(const QString& path) {
    if (!isOpen())
        return std::nullopt;
    QSqlQuery query(db_->db);
    query.prepare(QStringLiteral("SELECT id FROM files WHERE path = ?"));
    query.addBindValue(path);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

namespace {

QList<qint64> fileNumbers(QSqlDatabase& db, std::optional<qint64> file) {
    // A given id is returned as is, whether or not a file has it.
    if (file)
        return {*file};
    QList<qint64> ids;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT id FROM files")))
        while (query.next())
            ids.append(query.value(0).toLongLong());
    return ids;
}

std::optional<CountSample> firstCount(QSqlDatabase& db, qint64 file) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM counts WHERE file = ? ORDER BY at LIMIT 1")
                      .arg(kSampleColumns));
    query.addBindValue(file);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return sampleFrom(query);
}

} // namespace

QList<CountSample> HistoryStore::daySamples(QDate first, int dayStartHour,
                                            std::optional<qint64> file) {
    QList<CountSample> samples;
    if (!isOpen())
        return samples;
    // Two days' margin covers every UTC offset; dayTotals() sorts out the days.
    const qint64 fromHour = dayStartHourKey(first, dayStartHour) - 48;
    // For every file, its first count ever and its last hour row before the margin join the hour
    // rows from fromHour on. Example: with day 10 after the epoch and start hour 0, the key is 240
    // and fromHour is 192.
    for (const qint64 id : fileNumbers(db_->db, file)) {
        if (const auto firstEver = firstCount(db_->db, id))
            samples.append(*firstEver);
        QSqlQuery before(db_->db);
        before.prepare(
            QStringLiteral(
                "SELECT %1 FROM hours WHERE file = ? AND hour < ? ORDER BY hour DESC LIMIT 1")
                .arg(kSampleColumns));
        before.addBindValue(id);
        before.addBindValue(fromHour);
        if (before.exec() && before.next())
            samples.append(sampleFrom(before));
    }
    QSqlQuery query(db_->db);
    if (file) {
        query.prepare(QStringLiteral("SELECT %1 FROM hours WHERE file = ? AND hour >= ?")
                          .arg(kSampleColumns));
        query.addBindValue(*file);
    } else {
        query.prepare(QStringLiteral("SELECT %1 FROM hours WHERE hour >= ?").arg(kSampleColumns));
    }
    query.addBindValue(fromHour);
    query.setForwardOnly(true);
    if (query.exec())
        while (query.next())
            samples.append(sampleFrom(query));
    return samples;
}

QDate HistoryStore::firstDay(int dayStartHour, std::optional<qint64> file) {
    QDate day;
    if (!isOpen())
        return day;
    for (const qint64 id : fileNumbers(db_->db, file)) {
        if (const auto s = firstCount(db_->db, id)) {
            // Each file's first count gives its day by its own recorded offset, and the earliest
            // of these days is kept.
            const QDate d = historyDay(s->at, s->utcOffset, dayStartHour);
            if (!day.isValid() || d < day)
                day = d;
        }
    }
    return day;
}

std::optional<CountSample> HistoryStore::dayBaseline(qint64 file, QDate day, int dayStartHour) {
    if (!isOpen())
        return std::nullopt;
    QSqlQuery query(db_->db);
    query.prepare(QStringLiteral(
                      "SELECT %1 FROM hours WHERE file = ? AND hour < ? ORDER BY hour DESC LIMIT 1")
                      .arg(kSampleColumns));
    // The hour key of the day's first local hour; hour rows below it lie before the day.
    const qint64 dayStart = dayStartHourKey(day, dayStartHour);
    query.addBindValue(file);
    query.addBindValue(dayStart);
    // Only a count of the day before stands for the file as the day started: after an older one
    // the file may have been written on with the history off, and that writing is not today's.
    if (query.exec() && query.next()) {
        const CountSample before = sampleFrom(query);
        // Example: for day D, a last hour row dated D-1 is the baseline. A last row dated D-3 is
        // skipped, and the day's first count is used instead.
        if (historyDay(before.at, before.utcOffset, dayStartHour) == day.addDays(-1))
            return before;
    }
    // Else the file's first count on the day.
    QSqlQuery first(db_->db);
    first.prepare(QStringLiteral("SELECT %1 FROM counts WHERE file = ? AND at >= ? AND"
                                 " (at + utc_offset) >= ? ORDER BY at, id LIMIT 1")
                      .arg(kSampleColumns));
    first.addBindValue(file);
    // A count whose local time is at or after the day's start, with an offset of at most +14:00,
    // cannot have an `at` earlier than this bound. The bound therefore lets counts_by_file narrow
    // the scan without missing a count, and the next bound is the real test.
    first.addBindValue(dayStart * 3600 - kLatestUtcOffset);
    first.addBindValue(dayStart * 3600);
    if (first.exec() && first.next()) {
        const CountSample sample = sampleFrom(first);
        // The first count at or after the day's start may already fall on a later day; then the
        // file has no count on this day and nothing is returned.
        if (historyDay(sample.at, sample.utcOffset, dayStartHour) == day)
            return sample;
    }
    return std::nullopt;
}

QList<RunRecord> HistoryStore::runs(int limit, std::optional<qint64> file) {
    QList<RunRecord> list;
    if (!isOpen())
        return list;
    QSqlQuery query(db_->db);
    query.prepare(
        QStringLiteral("SELECT r.id, r.started, r.started_offset, r.ended, r.ended_offset,"
                       " r.stopwatch, f.path, r.characters, r.lines, r.line_width, r.page_lines"
                       " FROM runs r JOIN files f ON f.id = r.file %1"
                       " ORDER BY r.started DESC, r.id DESC LIMIT ?")
            .arg(file ? QStringLiteral("WHERE r.file = ?") : QString()));
    // The file filter's placeholder comes before LIMIT's, so the file is bound first.
    if (file)
        query.addBindValue(*file);
    query.addBindValue(limit);
    if (!query.exec())
        return list;
    while (query.next()) {
        RunRecord run;
        run.id = query.value(0).toLongLong();
        run.started = momentOf(query.value(1), query.value(2));
        // A run still going has a NULL end, which momentOf() turns into an invalid time.
        run.ended = momentOf(query.value(3), query.value(4));
        run.stopwatch = query.value(5).toString();
        run.file = query.value(6).toString();
        run.characters = query.value(7).toLongLong();
        run.lines = query.value(8).toLongLong();
        run.lineWidth = query.value(9).toInt();
        run.pageLines = query.value(10).toInt();
        list.append(run);
    }
    return list;
}

void HistoryStore::setPageLimit(int pages) {
    if (!isOpen())
        return;
    QSqlError ignored;
    // max_page_count caps the database's size in pages. A write that would grow it beyond the cap
    // fails with SQLite's full code, which failureOf() reports as Full.
    db_->exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages), ignored);
}

} // namespace fumikazo
