// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Reading a watched file: its stamp (what the system says of it without reading it), the read of
// the whole file up to the manuscript limit, and the one read-to-limit loop that the window and
// the command-line counter share. A read never blocks on a pipe or device and never reads more
// than one byte past the limit.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include "text/failure.h"

namespace fumikazo {

// What the system says of a file without reading it: which file it is, its size and when its
// bytes and its status last changed (to the nanosecond where the file system keeps them).
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// How a refresh learns that the file is as it was at the last read without reading it: the stamp
// of that read, and when the bytes must be read and compared again all the same (a file system
// with coarse timestamps can keep every figure of the stamp through a quick save).
struct ReadCheck {
    bool valid = false;        // `stamp` is that of the bytes last read
    FileStamp stamp;           // taken as the last read began
    qint64 wallAtRead = 0;     // the system clock (seconds) when the last read began
    QDeadlineTimer compareDue; // the next time the bytes are read and compared in any case
};

// The message of a watched file that exists but cannot be read: "ファイル %s は開けません。 %s "
// with the full path and the reason.
[[nodiscard]] QString readErrorMessage(const QString& fullPath, const QString& reason);

// The largest watched file that is read (64 MiB); a larger one fails with a read error whose
// reason is kTooLargeReason.
inline constexpr qint64 kMaxManuscriptBytes = qint64(64) * 1024 * 1024;
inline const QString kTooLargeReason = QStringLiteral("64 MiB を超えるファイルは読み込みません");

// Reads what `fd` gives (a file, a pipe, a device) into `bytes` from offset `total` on, using
// the storage `bytes` already has and growing it as needed, but never past one byte over
// kMaxManuscriptBytes: a `bytes` longer than the limit afterwards means the input was too large.
// `bytes` ends at what was read. False (errno set) when a read fails.
[[nodiscard]] bool readToLimit(int fd, QByteArray& bytes, qint64 total = 0);

struct FileRead {
    enum class Kind {
        NoFile, // no name, no such file, or not a regular file (folder, FIFO, socket, device)
        Failed, // `failure` says why (Unreadable or TooLarge)
        Read,   // `into` holds the whole file
    };
    Kind kind = Kind::NoFile;
    Failure failure;
    bool operator==(const FileRead&) const = default;
};

// Steps 1 and 2 of the refresh: the existence test (a regular file, or a link to one) and the
// read of the whole file into `into`. Never blocks on a pipe or device, never reads more than
// kMaxManuscriptBytes. When `same` is given, `into` holds the bytes of an earlier read: the file
// is compared with them as it is read, and when it holds exactly those bytes `*same` is set and
// `into` stays as it is, without a second copy of the file being made. With `check` (the stamp
// of that earlier read) a file whose status is unchanged is not even read: one stat tells it,
// and its bytes are read and compared only while its timestamps may hide a change, at most once
// a second. `check` is updated by every read.
[[nodiscard]] FileRead readWatchedFile(const QString& fullPath, QByteArray& into,
                                       bool* same = nullptr, ReadCheck* check = nullptr);

// The same for a name given as the bytes the system knows it by (which need not be UTF-8);
// `shownName` is the name that a read error shows.
[[nodiscard]] FileRead readWatchedFile(const QByteArray& nativeName, const QString& shownName,
                                       QByteArray& into, bool* same = nullptr,
                                       ReadCheck* check = nullptr);

} // namespace fumikazo
