// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "manuscript.h"

#include <algorithm>

namespace fumikazo {

namespace {

constexpr char16_t kRubyOpen = u'《';
constexpr char16_t kRubyClose = u'》';
constexpr char16_t kRubyBar = u'｜';

} // namespace

QStringList splitTextLines(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    QStringList lines;
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c > u'\r' || (c != u'\r' && c != u'\n'))
            continue;
        lines.append(QString(reinterpret_cast<const QChar*>(data + start), i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(reinterpret_cast<const QChar*>(data + start), size - start));
    return lines;
}

std::optional<DecodedManuscript> decodeManuscript(QByteArrayView bytes) {
    DecodedManuscript result;
    const std::optional<QString> text = decodeText(bytes, &result.encoding);
    if (!text)
        return std::nullopt;
    result.lines = splitTextLines(*text);
    return result;
}

QString removeRuby(const QString& line) {
    const char16_t* const data = reinterpret_cast<const char16_t*>(line.constData());
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size && data[i] != kRubyOpen && data[i] != kRubyBar)
        ++i;
    if (i == size)
        return line; // nothing to leave out: the line is shared, not copied
    const qsizetype lastClose = QStringView(line).lastIndexOf(QChar(kRubyClose));
    QString out;
    out.reserve(size);
    out.append(QStringView(data, i));
    while (i < size) {
        const char16_t c = data[i];
        if (c == kRubyOpen && lastClose >= i + 2) {
            // The nearest "》" with at least one character between: the whole stretch goes.
            const qsizetype close = QStringView(line).indexOf(QChar(kRubyClose), i + 2);
            i = close + 1;
            continue;
        }
        if (c != kRubyBar)
            out.append(QChar(c));
        ++i;
    }
    return out;
}

QStringList removeRuby(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out.append(removeRuby(line));
    return out;
}

qint64 countCharacters(const QStringList& lines) {
    qint64 total = 0;
    for (const QString& line : lines)
        total += line.size();
    return total;
}

PageCount pagesOf(qint32 manuscriptLines, qint32 linesPerPage) {
    const qint32 p = std::max(linesPerPage, 1);
    return {manuscriptLines / p, manuscriptLines % p};
}

PageCount progressSince(PageCount now, PageCount previous, qint32 linesPerPage) {
    PageCount progress{now.pages - previous.pages, now.lines - previous.lines};
    if (progress.lines < 0) {
        progress.pages -= 1;
        progress.lines += std::max(linesPerPage, 1);
    }
    return progress;
}

QString groupedNumber(qint64 value, const QLocale& locale) {
    QString digits = QString::number(value);
    if (value < 0)
        digits.remove(0, 1);
    const QString separator = locale.groupSeparator();
    QString out;
    if (value < 0)
        out.append(u'-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(separator);
        out.append(digits.at(i));
    }
    return out;
}

QString characterTotalText(qint64 characters, const QLocale& locale) {
    return QStringLiteral("全") + groupedNumber(characters, locale) + QStringLiteral("字");
}

QString pagesText(PageCount count) {
    return QString::number(count.pages) + QStringLiteral("枚 ") + QString::number(count.lines) +
           QStringLiteral("行");
}

QString captionText(const QString& path, const QString& stopwatch) {
    return path + QStringLiteral("のカウント　") + stopwatch;
}

QString previousRunText(PageCount previous) {
    return QStringLiteral("前回:") + pagesText(previous);
}

QString totalLinesText(const QString& gyou) {
    return QStringLiteral("総") + gyou + QStringLiteral("行");
}

QString todayText(bool notMeasurable, PageCount progress) {
    if (notMeasurable)
        return QStringLiteral("測定不可");
    return QStringLiteral("今日:") + pagesText(progress);
}

QString fileNamePart(const QString& fullPath) {
    return fullPath.mid(fullPath.lastIndexOf(u'/') + 1);
}

} // namespace fumikazo
