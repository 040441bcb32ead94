// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The private-profile format of the settings file: reading, writing in place, and the atomic save.

#include "store/profilefile.h"

#include "text/textcodec.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fumikazo {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// What a line says: without the CR of a CR LF line end in a file whose lines end in LF (such a
// line keeps its CR, so that it is written back as it was).
QStringView lineContent(QStringView line) {
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// The name of a "[name]" line (text between the "[" and the last "]"), or nullopt for any other
// line.
std::optional<QStringView> sectionName(QStringView line) {
    const QStringView t = trimBlanks(lineContent(line));
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 1)
        return std::nullopt;
    return t.mid(1, close - 1);
}

struct Entry {
    QStringView name;
    qsizetype equals = -1; // position of the "=" in the line
};

// A "name=value" line that is not a section line.
std::optional<Entry> entryOf(QStringView line) {
    if (sectionName(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return Entry{trimBlanks(line.left(equals)), equals};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [first, last) of the first section of that name, `first` being its "[name]" line;
// first == -1 when there is none.
struct SectionRange {
    qsizetype first = -1;
    qsizetype last = -1;
};

SectionRange findSection(const QStringList& lines, QStringView section) {
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringView> name = sectionName(lines[i]);
        if (!name)
            continue;
        if (range.first >= 0) {
            range.last = i;
            return range;
        }
        if (sameName(*name, section))
            range.first = i;
    }
    if (range.first >= 0)
        range.last = lines.size();
    return range;
}

// Index of the first line of the range holding that key, or -1.
qsizetype findKey(const QStringList& lines, SectionRange range, QStringView key) {
    for (qsizetype i = range.first + 1; i < range.last; ++i) {
        const std::optional<Entry> entry = entryOf(lines[i]);
        if (entry && sameName(entry->name, key))
            return i;
    }
    return -1;
}

// The length of `bytes` without a UTF-8 sequence that the end cuts short (a lead byte followed
// by fewer continuation bytes than it announces); bytes.size() when there is none.
qsizetype utf8WholeLength(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    qsizetype start = size;
    while (start > 0 && size - start < 3 && (uchar(bytes[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return size;
    const uchar lead = uchar(bytes[start - 1]);
    const qsizetype have = size - start + 1;
    qsizetype need = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        need = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        need = 4;
    return need > have ? start - 1 : size;
}

// A file's text when the mark rule cannot decode it: the settings file is never refused.
QString decodeLeniently(const QByteArray& bytes, Encoding encoding) {
    if (encoding == Encoding::Utf8Bom)
        return QString::fromUtf8(bytes.mid(3));
    return {}; // a UTF-16 mark followed by one single byte holds no text
}

// A file without a mark that is not valid UTF-8 as a whole, line by line: each line, with its
// LF, is UTF-8 when it is valid UTF-8 and CP932 otherwise. No CP932 character spans a line break
// (an LF is never the second byte of one), so a file that has no valid UTF-8 line other than
// plain ASCII decodes exactly as a whole CP932 file.
QString decodeByLines(QByteArrayView bytes) {
    QString text;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (std::optional<QString> utf8 = decodeUtf8(line))
            text += *utf8;
        else
            text += decodeCp932(line);
        start = end;
    }
    return text;
}

} // namespace

QString ProfileFile::decode(const QByteArray& bytes) {
    Encoding encoding = Encoding::Utf8;
    std::optional<QString> text = decodeText(bytes, &encoding);
    if (!text)
        return decodeLeniently(bytes, encoding);
    if (encoding == Encoding::Cp932) {
        // A UTF-8 file cut short (a copy or a disk that ran out) stays UTF-8: only its last,
        // incomplete character is lost, instead of every non-ASCII character being garbled.
        const qsizetype whole = utf8WholeLength(bytes);
        if (whole < bytes.size() && isValidUtf8(QByteArrayView(bytes).first(whole)))
            return QString::fromUtf8(bytes.first(whole)) + QChar::ReplacementCharacter;
        return decodeByLines(bytes);
    }
    return *text;
}

ProfileFile ProfileFile::fromText(QStringView text) {
    ProfileFile file;
    // CR LF line ends when every line break is a CR LF. A file of LF line ends whose lines
    // happen to end in a CR (a hand edit, or a first line that ends in CRs) keeps those CRs as
    // part of its lines, and its own lines keep the LF, so the choice is the same save after save.
    qsizetype breaks = 0;
    qsizetype crlfBreaks = 0;
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        ++breaks;
        if (i > 0 && text[i - 1] == u'\r')
            ++crlfBreaks;
    }
    if (breaks > 0 && crlfBreaks == breaks)
        file.lineEnd_ = QStringLiteral("\r\n");
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(start, end - start);
        // The CR of a CR LF file's line end goes (it is written back with the line end); in a
        // file of LF line ends a CR before the LF is part of the line and stays. An unterminated
        // last line loses a final CR: it is written back with the file's line end.
        if (line.endsWith(u'\r') && (file.lineEnd_.size() == 2 || end == text.size()))
            line.chop(1);
        file.lines_.append(line.toString());
        start = next;
    }
    return file;
}

ProfileFile ProfileFile::fromBytes(const QByteArray& bytes) {
    return fromText(decode(bytes));
}

std::optional<QString> ProfileFile::read(QStringView section, QStringView key,
                                         qsizetype limit) const {
    const SectionRange range = findSection(lines_, section);
    if (range.first < 0)
        return std::nullopt;
    const qsizetype at = findKey(lines_, range, key);
    if (at < 0)
        return std::nullopt;
    const QStringView line = lines_[at];
    return valueAsRead(lineContent(line).mid(entryOf(line)->equals + 1), limit);
}

QString ProfileFile::valueAsRead(QStringView raw, qsizetype limit) {
    QStringView value = trimBlanks(raw);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        value = value.mid(1, value.size() - 2);
    }
    return value.left(limit).toString();
}

QString ProfileFile::readText(QStringView section, QStringView key, const QString& fallback) const {
    return read(section, key).value_or(fallback);
}

bool ProfileFile::holdsLineBreak(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) {
    if (holdsLineBreak(value) || holdsLineBreak(section) || holdsLineBreak(key))
        return false;
    const SectionRange range = findSection(lines_, section);
    if (range.first < 0) {
        if (!lines_.isEmpty() && !trimBlanks(lineContent(lines_.last())).isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(key + QLatin1Char('=') + value);
        return true;
    }
    const qsizetype at = findKey(lines_, range, key);
    if (at >= 0) {
        // Keep the key as it is spelt and the spacing around the "=", replace only the value.
        const QString& line = lines_[at];
        qsizetype valueStart = entryOf(line)->equals + 1;
        while (valueStart < line.size() && isBlank(line[valueStart]))
            ++valueStart;
        lines_[at] = line.left(valueStart) + value;
        return true;
    }
    // A new key follows the section's last non-blank line, before the blank lines that part it
    // from the next section.
    qsizetype insertAt = range.last;
    while (insertAt - 1 > range.first && trimBlanks(lineContent(lines_[insertAt - 1])).isEmpty())
        --insertAt;
    lines_.insert(insertAt, key + QLatin1Char('=') + value);
    return true;
}

void ProfileFile::remove(QStringView section, QStringView key) {
    SectionRange range = findSection(lines_, section);
    if (range.first < 0)
        return;
    for (qsizetype at = findKey(lines_, range, key); at >= 0; at = findKey(lines_, range, key)) {
        lines_.removeAt(at);
        --range.last;
    }
}

void ProfileFile::removeSection(QStringView section) {
    const SectionRange range = findSection(lines_, section);
    if (range.first < 0)
        return;
    // The blank lines that part it from the next section stay, the one before it goes.
    qsizetype last = range.last;
    while (last - 1 > range.first && trimBlanks(lineContent(lines_[last - 1])).isEmpty())
        --last;
    qsizetype first = range.first;
    if (first > 0 && trimBlanks(lineContent(lines_[first - 1])).isEmpty())
        --first;
    lines_.remove(first, last - first);
}

QStringList ProfileFile::sectionNames() const {
    QStringList names;
    for (const QString& line : lines_) {
        if (const std::optional<QStringView> name = sectionName(line))
            names.append(name->toString());
    }
    return names;
}

QString ProfileFile::toText() const {
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += lineEnd_;
    }
    return text;
}

QByteArray ProfileFile::toBytes() const {
    return encodeUtf8(toText());
}

ProfileLoad loadProfileFile(const QString& path) {
    ProfileLoad load;
    const QFileInfo info(path);
    load.exists = info.exists() || info.isSymLink();
    if (!load.exists || !info.isFile())
        return load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return load;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return load;
    load.file = ProfileFile::fromBytes(bytes);
    load.readable = true;
    return load;
}

namespace {

// The file a save replaces: the end of a chain of symbolic links (so that a linked settings file
// stays a link), else the path itself.
QString saveTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes `bytes` to a new temporary file in the folder of `target`, with `mode`, and makes sure
// they are on the disk. Returns its name, or nothing (and leaves nothing behind, with errno
// telling why) on failure.
std::optional<QByteArray> writeTemporary(const QByteArray& target, const QByteArray& bytes,
                                         mode_t mode) {
    QByteArray name = target + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A disk that is full or over quota, or a file size limit, shows here: in the write, in the
    // sync that puts the data on the disk, or in the close. None of them may pass unnoticed.
    errno = 0;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    int error = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = errno == EINVAL || errno == ENOTSUP; // a file system that cannot sync
        error = ok ? 0 : errno;
    }
    if (::close(fd) != 0 && errno != EINTR && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.constData());
        errno = error;
        return std::nullopt;
    }
    return name;
}

} // namespace

Failure saveProfileFile(const QString& path, const ProfileFile& file) {
    // The failure with the system's reason `error` (none for 0).
    const auto failed = [&path](int error) {
        const QString shown = QFileInfo(path).absoluteFilePath();
        return Failure::unwritable(error != 0
                                       ? kCannotWriteBecauseText.arg(shown, qt_error_string(error))
                                       : kCannotWriteText.arg(shown));
    };
    const QByteArray target = QFile::encodeName(saveTarget(path));
    mode_t mode = 0666 & ~currentUmask();
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        // Only a regular file that may be written is replaced: a read-only settings file stays.
        if (S_ISDIR(existing.st_mode))
            return failed(EISDIR);
        if (!S_ISREG(existing.st_mode))
            return failed(0);
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failed(errno);
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed(errno);
    }
    const std::optional<QByteArray> temporary = writeTemporary(target, file.toBytes(), mode);
    if (!temporary)
        return failed(errno);
    if (::rename(temporary->constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary->constData());
        return failed(error);
    }
    // The rename itself on the disk; a folder that cannot be synced changes nothing above.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).path());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

} // namespace fumikazo
