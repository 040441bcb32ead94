// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// One refresh of the live count: see refresh.h. The count of the last successful pass is kept in
// ManuscriptState::cache; when the bytes just read equal the bytes of that pass and the inputs
// that shape the count are the same, decoding, ruby removal and both counts are taken from it.
// What stays between refreshes is the file's bytes (for that comparison), its one decoded text
// (StringList1) and the counts: no second copy of the file and no string per line.

#include "count/refresh.h"

#include "count/hugepages.h"
#include "count/linecounter.h"
#include "count/manuscript.h"

#include <QDateTime>
#include <QFile>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace fumikazo {

namespace {

const QString kTooLargeReason = QStringLiteral("64 MiB を超えるファイルは読み込みません");

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// How long after a file's last change its timestamps are taken to tell every later change: no
// file system in use keeps them coarser than 2 seconds (FAT).
constexpr qint64 kTimestampSettleSeconds = 3;
// The longest an unchanged-looking file goes without its bytes being read and compared.
constexpr int kCompareIntervalMs = 1000;

FileStamp stampOf(const struct stat& info) {
    return {quint64(info.st_dev),        quint64(info.st_ino),         qint64(info.st_size),
            qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
            qint64(info.st_ctim.tv_nsec)};
}

// Whether a file whose status equals the stamp of the last read still holds those bytes without
// their being read. A quick save on a file system with coarse timestamps can keep the whole stamp
// while the file was changed within the same tick of its clock: while the last read began less
// than a few seconds after the file's last change, the bytes are read and compared once a second.
bool stampVouches(const ReadCheck& check, const FileStamp& now) {
    if (!check.valid || !(check.stamp == now))
        return false;
    if (!check.compareDue.hasExpired())
        return true;
    const qint64 newest = qMax(now.modifiedSeconds, now.changedSeconds);
    return check.wallAtRead >= newest + kTimestampSettleSeconds;
}

FileRead failed(const QString& fullPath, const QString& reason) {
    return {FileRead::Kind::Failed, readErrorMessage(fullPath, reason)};
}

// Step 3 on state.GetStream into StringList1's text, unless `sameBytes` says that text already
// came from these bytes. False, with StringList1 as it was, when the bytes cannot be decoded.
bool decodeStream(ManuscriptState& state, bool sameBytes) {
    CountCache& cache = state.cache;
    if (sameBytes)
        return true;
    cache.decoded = cache.counted = false;
    if (!decodesCleanly(state.GetStream))
        return false;
    // The text of the previous bytes is not needed any more: decode into its storage.
    if (!decodeTextInto(state.GetStream, state.StringList1.text, &cache.encoding))
        qFatal("text decoding failed after its check");
    cache.decoded = true;
    return true;
}

// Steps 3 to 16 on state.GetStream. `sameBytes`: GetStream holds the bytes that StringList1's
// text came from.
RefreshOutcome countStream(ManuscriptState& state, bool sameBytes, const RefreshInputs& in) {
    CountCache& cache = state.cache;
    RefreshOutcome outcome;

    // 3. Decode.
    if (!decodeStream(state, sameBytes)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = kDecodeErrorMessage;
        return outcome;
    }

    // 4. Stopwatch start, once the file has been read and decoded.
    if (!in.stopwatchRunning) {
        state.t1 = in.now;
        outcome.startStopwatch = true;
    }

    // 5, 6 and 8: ruby left out, the character total and the manuscript lines, in one pass over
    // the text that keeps no line.
    state.StringList1.rubyLeftOut = in.leaveOutRuby;
    if (!(cache.counted && cache.leftOutRuby == in.leaveOutRuby &&
          cache.charsPerLine == in.charsPerLine && cache.kmoji == state.kmoji)) {
        cache.count =
            countText(state.StringList1.text, in.leaveOutRuby, in.charsPerLine, state.kmoji);
        cache.leftOutRuby = in.leaveOutRuby;
        cache.charsPerLine = in.charsPerLine;
        cache.kmoji = state.kmoji;
        cache.counted = true;
    }
    outcome.texts.label11 = characterTotalText(cache.count.characters, in.locale); // 7
    state.gyou = QString::number(cache.count.manuscriptLines);

    // 9. Pages.
    const PageCount now = pagesOf(cache.count.manuscriptLines, in.linesPerPage);
    state.page = now.pages;
    state.maisu = now.lines;
    outcome.texts.label1 = pagesText(now); // 10

    state.path = fileNamePart(state.FileName1);                        // 11
    outcome.texts.caption = captionText(state.path, in.stopwatchText); // 12
    const PageCount previous{state.wpage, state.wmaisu};
    outcome.texts.label4 = previousRunText(previous);   // 13
    outcome.texts.label12 = totalLinesText(state.gyou); // 14

    // 15. Today's figures, computed whether or not they can be shown.
    const PageCount today = progressSince(now, previous, in.linesPerPage);
    state.tpage = today.pages;
    state.tmaisu = today.lines;
    outcome.texts.label5 = todayText(state.nsokutei == 1, today); // 16

    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.characters = cache.count.characters;
    outcome.encoding = cache.encoding;
    return outcome;
}

// Steps 1 and 2 into GetStream; on success the result says whether the file held the very bytes
// that StringList1's text came from (they are then compared as they are read, not copied).
std::optional<bool> readIntoStream(ManuscriptState& state, const QByteArray& nativeName,
                                   RefreshOutcome& outcome) {
    CountCache& cache = state.cache;
    bool same = false;
    const FileRead read = readWatchedFile(nativeName, state.FileName1, state.GetStream,
                                          cache.decoded ? &same : nullptr, &cache.check);
    if (read.kind == FileRead::Kind::NoFile) {
        outcome.kind = RefreshOutcome::Kind::NoFile;
        return std::nullopt;
    }
    if (read.kind == FileRead::Kind::Failed) {
        state.GetStream.clear();
        cache.decoded = cache.counted = false;
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = read.error;
        return std::nullopt;
    }
    return same;
}

} // namespace

QString readErrorMessage(const QString& fullPath, const QString& reason) {
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(fullPath, reason);
}

FileRead readWatchedFile(const QString& fullPath, QByteArray& into, bool* same, ReadCheck* check) {
    return readWatchedFile(QFile::encodeName(fullPath), fullPath, into, same, check);
}

FileRead readWatchedFile(const QByteArray& name, const QString& shownName, QByteArray& into,
                         bool* same, ReadCheck* check) {
    ReadCheck unused;
    if (!check)
        check = &unused;
    if (same)
        *same = false;
    const bool vouched = check->valid;
    check->valid = false; // until this read succeeds
    if (name.isEmpty())
        return {};
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    if (same && vouched) {
        check->valid = true;
        if (into.size() == info.st_size && stampVouches(*check, stampOf(info))) {
            *same = true; // as it was: one stat, no read
            return {FileRead::Kind::Read, {}};
        }
        check->valid = false;
    }
    const qint64 wallAtRead = QDateTime::currentSecsSinceEpoch();

    // Non-blocking, so that a file swapped for a FIFO after the test cannot hang the caller.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        // Gone between the test and the open (an editor that deletes and re-creates the file on
        // save): the same as a missing file, not a failure to show.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return failed(shownName, qt_error_string(errno));
    }
    if (::fstat(fd.get(), &info) != 0)
        return failed(shownName, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return {};
    if (info.st_size > kMaxManuscriptBytes)
        return failed(shownName, kTooLargeReason);
    // The stamp before the first byte is read: a change made while reading shows at the next one.
    const FileStamp stamp = stampOf(info);
    const auto readDone = [&] {
        check->valid = true;
        check->stamp = stamp;
        check->wallAtRead = wallAtRead;
        check->compareDue = QDeadlineTimer(kCompareIntervalMs);
        return FileRead{FileRead::Kind::Read, {}};
    };

    const auto readSome = [&](char* to, qint64 room) -> ssize_t {
        for (;;) {
            const ssize_t n = ::read(fd.get(), to, size_t(room));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    qint64 total = 0;
    if (same && info.st_size == into.size()) {
        // The bytes of the earlier read are compared piece by piece as the file is read. From
        // the first difference on, the rest is read over them: the bytes before it are already
        // the file's, and no second copy of the file is ever made.
        constexpr qint64 kPiece = 64 * 1024;
        std::unique_ptr<char[]> piece(new char[kPiece]);
        for (;;) {
            const ssize_t n = readSome(piece.get(), kPiece);
            if (n < 0)
                return failed(shownName, qt_error_string(errno));
            if (n == 0 && total == into.size()) {
                *same = true;
                return readDone();
            }
            if (n == 0) {
                into.truncate(total);
                return readDone();
            }
            if (total + n <= into.size() &&
                std::memcmp(into.constData() + total, piece.get(), size_t(n)) == 0) {
                total += n;
                continue;
            }
            into.resize(qMax(qint64(info.st_size), total + n) + 1);
            adviseHugePages(into.constData(), into.size());
            std::memcpy(into.data() + total, piece.get(), size_t(n));
            total += n;
            break;
        }
    } else {
        into.resize(qint64(info.st_size) + 1);
        adviseHugePages(into.constData(), into.size());
    }

    // The file may grow while it is read: read to its end, but never past the limit.
    qint64 capacity = into.size();
    for (;;) {
        if (total == capacity) {
            if (capacity > kMaxManuscriptBytes)
                return failed(shownName, kTooLargeReason);
            capacity = qMin(capacity * 2, kMaxManuscriptBytes + 1);
            into.resize(capacity);
            adviseHugePages(into.constData(), into.size());
        }
        const ssize_t n = readSome(into.data() + total, capacity - total);
        if (n < 0) {
            const QString reason = qt_error_string(errno);
            into.clear();
            return failed(shownName, reason);
        }
        if (n == 0)
            break;
        total += n;
    }
    into.resize(total);
    return readDone();
}

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in) {
    return refreshManuscript(state, in, QFile::encodeName(state.FileName1));
}

RefreshOutcome refreshManuscript(ManuscriptState& state, const RefreshInputs& in,
                                 const QByteArray& nativeName) {
    RefreshOutcome outcome;
    const std::optional<bool> same = readIntoStream(state, nativeName, outcome);
    if (!same)
        return outcome;
    return countStream(state, *same, in);
}

RefreshOutcome loadWatchedFile(ManuscriptState& state) {
    RefreshOutcome outcome;
    const std::optional<bool> same =
        readIntoStream(state, QFile::encodeName(state.FileName1), outcome);
    if (!same)
        return outcome;
    if (!decodeStream(state, *same)) {
        outcome.kind = RefreshOutcome::Kind::Failed;
        outcome.error = kDecodeErrorMessage;
        return outcome;
    }
    state.StringList1.rubyLeftOut = false;
    outcome.kind = RefreshOutcome::Kind::Counted;
    outcome.encoding = state.cache.encoding;
    return outcome;
}

RefreshOutcome countManuscriptBytes(ManuscriptState& state, const QByteArray& bytes,
                                    const RefreshInputs& in) {
    const bool same = state.cache.decoded && bytes == state.GetStream;
    if (!same)
        state.GetStream = bytes;
    state.cache.check.valid = false; // these bytes have no file status to vouch for them
    return countStream(state, same, in);
}

} // namespace fumikazo
