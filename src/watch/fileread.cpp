// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Reading a watched file: see fileread.h.

#include "watch/fileread.h"

#include "text/hugepages.h"

#include <QDateTime>
#include <QFile>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace fumikazo {

namespace {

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

FileRead failed(const QString& fullPath, const QString& reason,
                Failure::Kind kind = Failure::Kind::Unreadable) {
    return {FileRead::Kind::Failed, {kind, readErrorMessage(fullPath, reason)}};
}

} // namespace

QString readErrorMessage(const QString& fullPath, const QString& reason) {
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(fullPath, reason);
}

FileRead readWatchedFile(const QString& fullPath, QByteArray& into, bool* same, ReadCheck* check) {
    return readWatchedFile(QFile::encodeName(fullPath), fullPath, into, same, check);
}

namespace {

ssize_t readSome(int fd, char* to, qint64 room) {
    for (;;) {
        const ssize_t n = ::read(fd, to, size_t(room));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// What reading a file against the bytes of the earlier read found.
enum class Comparison {
    Same,    // the file holds exactly those bytes
    Shorter, // the file ended early: `into` is cut to what it holds
    Differs, // a difference: `into` holds the file's bytes up to `total`, the rest is to be read
    Failed,  // a read failed (errno set)
};

// Reads `fd` piece by piece and compares it with `into`, the bytes of the earlier read. From the
// first difference on, the rest is to be read over them: the bytes before it are already the
// file's, and no second copy of the file is ever made.
Comparison compareWhileReading(int fd, QByteArray& into, qint64 fileSize, qint64& total) {
    constexpr qint64 kPiece = 64 * 1024;
    const std::unique_ptr<char[]> piece(new char[kPiece]);
    for (;;) {
        const ssize_t n = readSome(fd, piece.get(), kPiece);
        if (n < 0)
            return Comparison::Failed;
        if (n == 0 && total == into.size())
            return Comparison::Same;
        if (n == 0) {
            into.truncate(total);
            return Comparison::Shorter;
        }
        if (total + n <= into.size() &&
            std::memcmp(into.constData() + total, piece.get(), size_t(n)) == 0) {
            total += n;
            continue;
        }
        into.resize(qMax(fileSize, total + n) + 1);
        adviseHugePages(into.constData(), into.size());
        std::memcpy(into.data() + total, piece.get(), size_t(n));
        total += n;
        return Comparison::Differs;
    }
}

// Whether the file is vouched for by the stamp of the last read without being read: `check`
// stays valid then. Otherwise `check` is left invalid until the read succeeds.
bool unchangedByItsStamp(ReadCheck& check, const struct stat& info, qint64 earlierSize) {
    if (!check.valid)
        return false;
    if (earlierSize == info.st_size && stampVouches(check, stampOf(info)))
        return true;
    check.valid = false;
    return false;
}

} // namespace

FileRead readWatchedFile(const QByteArray& name, const QString& shownName, QByteArray& into,
                         bool* same, ReadCheck* check) {
    ReadCheck unused;
    if (!check)
        check = &unused;
    if (same)
        *same = false;
    if (name.isEmpty()) {
        check->valid = false;
        return {};
    }
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        check->valid = false;
        return {};
    }
    if (same && unchangedByItsStamp(*check, info, into.size())) {
        *same = true; // as it was: one stat, no read
        return {FileRead::Kind::Read, {}};
    }
    check->valid = false; // until this read succeeds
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
        return failed(shownName, kTooLargeReason, Failure::Kind::TooLarge);
    // The stamp before the first byte is read: a change made while reading shows at the next one.
    const FileStamp stamp = stampOf(info);
    const auto readDone = [&] {
        check->valid = true;
        check->stamp = stamp;
        check->wallAtRead = wallAtRead;
        check->compareDue = QDeadlineTimer(kCompareIntervalMs);
        return FileRead{FileRead::Kind::Read, {}};
    };

    qint64 total = 0;
    if (same && info.st_size == into.size()) {
        switch (compareWhileReading(fd.get(), into, qint64(info.st_size), total)) {
        case Comparison::Failed:
            return failed(shownName, qt_error_string(errno));
        case Comparison::Same:
            *same = true;
            return readDone();
        case Comparison::Shorter:
            return readDone();
        case Comparison::Differs:
            break;
        }
    } else {
        into.resize(qint64(info.st_size) + 1);
        adviseHugePages(into.constData(), into.size());
    }

    // The file may grow while it is read: read to its end, but never past the limit.
    if (!readToLimit(fd.get(), into, total)) {
        const QString reason = qt_error_string(errno);
        into.clear();
        return failed(shownName, reason);
    }
    if (into.size() > kMaxManuscriptBytes)
        return failed(shownName, kTooLargeReason, Failure::Kind::TooLarge);
    return readDone();
}

bool readToLimit(int fd, QByteArray& bytes, qint64 total) {
    constexpr qint64 kFirstRoom = 64 * 1024;
    if (bytes.size() < bytes.capacity())
        bytes.resize(bytes.capacity());
    for (;;) {
        if (total >= bytes.size()) {
            if (total > kMaxManuscriptBytes)
                break;
            bytes.resize(qMin(qMax(2 * qint64(bytes.size()), kFirstRoom), kMaxManuscriptBytes + 1));
            adviseHugePages(bytes.constData(), bytes.size());
        }
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
    }
    bytes.resize(total);
    return true;
}

} // namespace fumikazo
