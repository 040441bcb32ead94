// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "manuscript.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fumikazo {

namespace {

constexpr char16_t kRubyOpen = u'《';
constexpr char16_t kRubyClose = u'》';
constexpr char16_t kRubyBar = u'｜';

} // namespace

namespace {

bool endsLine(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0;
}

// The first position in [from, to) holding CR, LF or U+0000, else `to`.
qsizetype findLineEnd(const char16_t* data, qsizetype from, qsizetype to) {
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i thirteen = _mm_set1_epi16(13);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= to; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // Units up to 13 (CR) are candidates; TAB and the other controls are passed over.
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(units, thirteen), zero));
        while (mask != 0) {
            const int k = __builtin_ctz(unsigned(mask)) / 2;
            if (endsLine(data[i + k]))
                return i + k;
            mask &= ~(3 << (2 * k));
        }
    }
#endif
    for (; i < to; ++i) {
        if (endsLine(data[i]))
            return i;
    }
    return to;
}

// The first position in [from, to) holding `a` or `b`, else `to`.
qsizetype findEither(const char16_t* data, qsizetype from, qsizetype to, char16_t a, char16_t b) {
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    for (; i + 8 <= to; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < to; ++i) {
        if (data[i] == a || data[i] == b)
            return i;
    }
    return to;
}

// The text line data[start, end) with ruby left out; `mark` is its first "《" or "｜".
QString rubyLess(const char16_t* data, qsizetype start, qsizetype mark, qsizetype end) {
    QString out(end - start, Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    char16_t* dst = std::copy(data + start, data + mark, first);
    bool closeAhead = true; // false once no "》" is left where a "《" could reach it
    qsizetype i = mark;
    while (i < end) {
        const char16_t c = data[i];
        qsizetype next = i + 1;
        if (c == kRubyOpen) {
            // The nearest "》" with at least one character between: the whole stretch goes.
            const qsizetype close =
                closeAhead ? findEither(data, i + 2, end, kRubyClose, kRubyClose) : end;
            if (close < end)
                next = close + 1;
            else {
                closeAhead = false;
                *dst++ = c;
            }
        }
        // Otherwise c is "｜", which goes.
        const qsizetype following = findEither(data, next, end, kRubyOpen, kRubyBar);
        dst = std::copy(data + next, data + following, dst);
        i = following;
    }
    out.truncate(dst - first);
    return out;
}

} // namespace

QStringList splitTextLines(QStringView text, bool leaveOutRuby) {
    QStringList lines;
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = findLineEnd(data, start, size);
        const bool textEnds = end == size || data[end] == 0;
        if (textEnds && end == start)
            break; // a break at the very end starts no further line
        const qsizetype mark =
            leaveOutRuby ? findEither(data, start, end, kRubyOpen, kRubyBar) : end;
        lines.append(mark == end
                         ? QString(reinterpret_cast<const QChar*>(data + start), end - start)
                         : rubyLess(data, start, mark, end));
        if (textEnds)
            break;
        start = end + 1;
        if (data[end] == u'\r' && start < size && data[start] == u'\n')
            ++start;
    }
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
    const qsizetype mark = findEither(data, 0, line.size(), kRubyOpen, kRubyBar);
    if (mark == line.size())
        return line; // nothing to leave out: the line is shared, not copied
    return rubyLess(data, 0, mark, line.size());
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
