// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The writing log record and its append.

#include "store/writinglog.h"

#include "text/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fumikazo {

namespace {

// The failure of an append to `logPath` for the system's error code `error`.
Failure errorFor(int error, const QString& logPath) {
    const QString text = error == EACCES || error == EPERM || error == EISDIR
                             ? kAccessDeniedText
                             : kIoErrorText.arg(error);
    return Failure::unwritable(
        kLogFailureText.arg(text, QDir::toNativeSeparators(QFileInfo(logPath).absoluteFilePath()),
                            qt_error_string(error)));
}

// A time format without its time-zone fields and the spaces left around them.
QString withoutTimeZone(const QString& format) {
    QString result;
    bool inQuote = false;
    for (QChar c : format) {
        if (c == u'\'')
            inQuote = !inQuote;
        if (!inQuote && c == u't')
            continue;
        result += c;
    }
    return result.simplified();
}

// After an append that stopped part way (a full disk, a quota, a file size limit): the file is
// cut back to its length before it, so that the next record does not glue onto half of this one.
// Only when nothing else was appended meanwhile (another copy exiting at the same moment).
void cutBack(int fd, std::optional<off_t> before, qsizetype written) {
    if (!before || written == 0)
        return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_size == *before + off_t(written)) {
        // A failed cut leaves the half record, as the failed append already did: nothing to undo.
        [[maybe_unused]] const int cut = ::ftruncate(fd, *before);
    }
}

} // namespace

QString logTimeFormat(const QLocale& locale) {
    // The short time format names hours and minutes in the locale's order and style; the
    // seconds follow the minutes with the same separator that parts hours and minutes.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype hoursEnd = -1;
    qsizetype minutesStart = -1;
    qsizetype minutesEnd = -1;
    bool hasSeconds = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if ((c == u'h' || c == u'H') && minutesStart < 0) {
            hoursEnd = i + 1;
        } else if (c == u'm' && minutesStart < 0) {
            minutesStart = i;
            minutesEnd = i;
            while (minutesEnd < format.size() && format[minutesEnd] == u'm')
                ++minutesEnd;
            i = minutesEnd - 1;
        } else if (c == u's') {
            hasSeconds = true;
        }
    }
    if (hasSeconds)
        return format;
    if (hoursEnd >= 0 && minutesStart > hoursEnd) {
        QString separator = format.mid(hoursEnd, minutesStart - hoursEnd);
        if (separator.contains(u'\''))
            separator = QStringLiteral(":");
        return format.left(minutesEnd) + separator + QStringLiteral("ss") + format.mid(minutesEnd);
    }
    return withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

QString logDateTimeText(const QDateTime& dateTime, const QLocale& locale) {
    const QString date = locale.toString(dateTime.date(), locale.dateFormat(QLocale::ShortFormat));
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(dateTime.time(), logTimeFormat(locale));
}

QString csvField(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString escaped = field;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString logRecordText(const LogEntry& entry, const QLocale& locale) {
    const QStringList fields{
        logDateTimeText(entry.start, locale),
        logDateTimeText(entry.end, locale),
        entry.stopwatch,
        entry.fileName,
        entry.pages,
    };
    QStringList written;
    for (const QString& field : fields)
        written.append(csvField(field));
    return written.join(QLatin1Char(','));
}

Failure appendLogRecord(const QString& logPath, const LogEntry& entry, const QLocale& locale) {
    // O_NONBLOCK: a FIFO of that name without a reader fails at once instead of hanging the exit;
    // it changes nothing for a regular file.
    const QByteArray name = QFile::encodeName(logPath);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return errorFor(errno, logPath);
    if (!entry.fileName.isEmpty()) {
        const QByteArray record = encodeUtf8(logRecordText(entry, locale) + QStringLiteral("\r\n"));
        struct stat before {};
        const bool sized = ::fstat(fd, &before) == 0;
        qsizetype done = 0;
        while (done < record.size()) {
            const ssize_t n =
                ::write(fd, record.constData() + done, std::size_t(record.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int error = n < 0 ? errno : EIO;
                cutBack(fd, sized ? std::optional<off_t>(before.st_size) : std::nullopt, done);
                ::close(fd);
                return errorFor(error, logPath);
            }
            done += n;
        }
    }
    if (::close(fd) != 0)
        return errorFor(errno, logPath);
    return {};
}

} // namespace fumikazo
