// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "manuscript.h"

#include <algorithm>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fumikazo {

namespace {

constexpr char16_t kRubyOpen = u'《';
constexpr char16_t kRubyClose = u'》';
constexpr char16_t kRubyBar = u'｜';

bool endsLine(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0;
}

// The characters that the splitting pass must look at: line ends (CR, LF, U+0000) and, while
// ruby is left out, "《" and "｜". Also "》" when `close` is set.
struct Specials {
    bool ruby;
#ifdef __SSE2__
    __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), nul = _mm_setzero_si128();
    __m128i open = _mm_set1_epi16(short(kRubyOpen)), bar = _mm_set1_epi16(short(kRubyBar));
    __m128i close = _mm_set1_epi16(short(kRubyClose));

    // A two-bits-per-unit mask of the special units among eight.
    [[nodiscard]] int lineMask(__m128i units) const {
        __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                         _mm_cmpeq_epi16(units, nul));
        if (ruby)
            hit = _mm_or_si128(
                hit, _mm_or_si128(_mm_cmpeq_epi16(units, open), _mm_cmpeq_epi16(units, bar)));
        return _mm_movemask_epi8(hit);
    }
    [[nodiscard]] int closeMask(__m128i units) const {
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)),
                         _mm_or_si128(_mm_cmpeq_epi16(units, nul), _mm_cmpeq_epi16(units, close)));
        return _mm_movemask_epi8(hit);
    }
#endif
    [[nodiscard]] bool special(char16_t c) const {
        return endsLine(c) || (ruby && (c == kRubyOpen || c == kRubyBar));
    }
};

// The position of the "》" that closes a "《" at `open` on the same text line (at least two
// characters further on, the nearest one), or -1.
qsizetype findRubyClose(const char16_t* data, qsizetype open, qsizetype size, const Specials& sp) {
    if (open + 1 >= size || endsLine(data[open + 1]))
        return -1;
    qsizetype i = open + 2;
#ifdef __SSE2__
    for (; i + 8 <= size; i += 8) {
        const int mask = sp.closeMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
        if (mask != 0) {
            const qsizetype at = i + __builtin_ctz(unsigned(mask)) / 2;
            return data[at] == kRubyClose ? at : -1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == kRubyClose)
            return i;
        if (endsLine(data[i]))
            return -1;
    }
    return -1;
}

// The one pass behind splitTextLines and removeRuby: copies `text` into `joined` without its
// line breaks (and without ruby when asked), stops at U+0000, and records where each text line
// ends in `joined`.
void joinTextLines(QStringView text, bool leaveOutRuby, QString& joined,
                   std::vector<qsizetype>& lineEnds) {
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    const Specials sp{leaveOutRuby};
    // Blocks of eight units are stored before they are examined: leave room for one more.
    joined.resize(size + 8);
    char16_t* const out = reinterpret_cast<char16_t*>(joined.data());
    lineEnds.clear();
    qsizetype i = 0, o = 0;
    qsizetype lineStart = 0; // input position after the last break
    while (i < size) {
#ifdef __SSE2__
        if (i + 8 <= size) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), units);
            const int mask = sp.lineMask(units);
            if (mask == 0) {
                i += 8;
                o += 8;
                continue;
            }
            const int k = __builtin_ctz(unsigned(mask)) / 2;
            i += k;
            o += k;
        } else
#endif
        {
            const char16_t c = data[i];
            if (!sp.special(c)) {
                out[o++] = c;
                ++i;
                continue;
            }
        }
        // data[i] is special.
        const char16_t c = data[i];
        if (c == 0)
            break; // the text ends here
        if (c == u'\r' || c == u'\n') {
            lineEnds.push_back(o);
            i += (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ? 2 : 1;
            lineStart = i;
        } else if (c == kRubyBar) {
            ++i;
        } else { // "《"
            const qsizetype close = findRubyClose(data, i, size, sp);
            if (close >= 0) {
                i = close + 1;
            } else {
                out[o++] = c;
                ++i;
            }
        }
    }
    const qsizetype textEnd = i; // U+0000 or the end
    if (textEnd > lineStart)
        lineEnds.push_back(o); // a last line without a break
    joined.resize(o);
}

} // namespace

QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined) {
    std::vector<qsizetype> lineEnds;
    joinTextLines(text, leaveOutRuby, joined, lineEnds);
    QStringList lines;
    lines.reserve(qsizetype(lineEnds.size()));
    const QChar* const data = joined.constData();
    qsizetype start = 0;
    for (const qsizetype end : lineEnds) {
        lines.append(QString(data + start, end - start));
        start = end;
    }
    return lines;
}

QStringList splitTextLines(QStringView text, bool leaveOutRuby) {
    QString joined;
    return splitTextLines(text, leaveOutRuby, joined);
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
    if (!line.contains(QChar(kRubyOpen)) && !line.contains(QChar(kRubyBar)))
        return line; // nothing to leave out: the line is shared, not copied
    QString joined;
    std::vector<qsizetype> lineEnds;
    joinTextLines(line, true, joined, lineEnds);
    return joined;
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
