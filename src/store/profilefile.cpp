// The private-profile format of the settings file: reading, writing in place, and the atomic save.

#include "store/profilefile.h"

#include "count/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    }
    return *text;
}

ProfileFile ProfileFile::fromText(QStringView text) {
    ProfileFile file;
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text[firstBreak - 1] == u'\r')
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

std::optional<QString> ProfileFile::read(QStringView section, QStringView key) const {
    const SectionRange range = findSection(lines_, section);
    if (range.first < 0)
        return std::nullopt;
    const qsizetype at = findKey(lines_, range, key);
    if (at < 0)
        return std::nullopt;
    const QStringView line = lines_[at];
    return valueAsRead(lineContent(line).mid(entryOf(line)->equals + 1));
}

QString ProfileFile::valueAsRead(QStringView raw) {
    QStringView value = trimBlanks(raw);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        value = value.mid(1, value.size() - 2);
    }
    return value.left(kProfileValueMax).toString();
}

QString ProfileFile::readText(QStringView section, QStringView key, const QString& fallback) const {
    return read(section, key).value_or(fallback);
}

void ProfileFile::write(const QString& section, const QString& key, const QString& value) {
    const SectionRange range = findSection(lines_, section);
    if (range.first < 0) {
        if (!lines_.isEmpty() && !trimBlanks(lineContent(lines_.last())).isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(key + QLatin1Char('=') + value);
        return;
    }
    const qsizetype at = findKey(lines_, range, key);
    if (at >= 0) {
        // Keep the key as it is spelt and the spacing around the "=", replace only the value.
        const QString& line = lines_[at];
        qsizetype valueStart = entryOf(line)->equals + 1;
        while (valueStart < line.size() && isBlank(line[valueStart]))
            ++valueStart;
        lines_[at] = line.left(valueStart) + value;
        return;
    }
    // A new key follows the section's last non-blank line, before the blank lines that part it
    // from the next section.
    qsizetype insertAt = range.last;
    while (insertAt - 1 > range.first && trimBlanks(lineContent(lines_[insertAt - 1])).isEmpty())
        --insertAt;
    lines_.insert(insertAt, key + QLatin1Char('=') + value);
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

StoreResult saveProfileFile(const QString& path, const ProfileFile& file) {
    const StoreResult failed =
        StoreResult::failure(kCannotWriteText.arg(QFileInfo(path).absoluteFilePath()));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failed;
    const QByteArray bytes = file.toBytes();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return failed;
    }
    if (!out.commit())
        return failed;
    return {};
}

} // namespace fumikazo
