// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "manuscript.h"

#include "linecounter.h"
#include "windowmasks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace fumikazo {

namespace {

using detail::endsLine;
using detail::kRubyBar;
using detail::kRubyClose;
using detail::kRubyOpen;
using detail::WindowMasks;

// The position of the "》" that closes a "《" at `open` on the same text line (at least two
// characters further on, the nearest one), or -1.
qsizetype findRubyClose(const char16_t* data, qsizetype open, qsizetype size) {
    for (qsizetype i = open + 1; i < size; ++i) {
        if (endsLine(data[i]))
            return -1;
        if (data[i] == kRubyClose && i >= open + 2)
            return i;
    }
    return -1;
}

// Copies `count` units; may write up to fifteen units past the end of the copy. Most runs
// between two readings are short: they take two unconditional block copies and no loop.
void copyRun(char16_t* out, const char16_t* in, qsizetype count, const char16_t* inEnd) {
#ifdef __SSE2__
    if (in + ((count + 15) & ~qsizetype(15)) <= inEnd) {
        const auto copyBlock = [&](qsizetype k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
        };
        copyBlock(0);
        copyBlock(8);
        for (qsizetype k = 16; k < count; k += 16) {
            copyBlock(k);
            copyBlock(k + 8);
        }
        return;
    }
#else
    Q_UNUSED(inEnd);
#endif
    std::memmove(out, in, size_t(count) * sizeof(char16_t));
}

// Bits `from` to 63.
quint64 bitsFrom(int from) {
    return from < 64 ? ~quint64(0) << from : 0;
}

// The one pass behind splitTextLines and removeRuby: copies `text` into `joined` without its
// line breaks (and without ruby when asked), stops at U+0000, and records where each text line
// ends in `joined`: `lineEnd(start, end)` is called for each text line, with its place in
// `joined`, as soon as it is complete.
//
// The text is examined in windows of 64 units that end at the first line end: bit masks say
// where the readings are (each "《" and the nearest "》" two or more units on, found with bit
// operations) and where the bars are, and the units left over are copied as whole runs.
template <typename LineEnd>
void joinTextLines(QStringView text, bool leaveOutRuby, QString& joined, LineEnd&& lineEnd) {
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    const char16_t* const dataEnd = data + size;
    // Runs are copied in blocks of sixteen units: leave room for one more block.
    joined.resize(size + 16);
    char16_t* const out = reinterpret_cast<char16_t*>(joined.data());
    qsizetype o = 0;
    qsizetype lineStartOut = 0; // where the current text line starts in `out`
    qsizetype lineStart = 0;    // input position after the last break
    qsizetype textEnd = size;   // U+0000 or the end
    bool openFailed = false;    // a "《" of this line has no "》": none after it has one either
    const auto masksOf = [](const char16_t* units) { return detail::windowMasksHere(units); };
    qsizetype base = 0;
    while (base < size) {
        WindowMasks m;
        const qsizetype avail = size - base;
        if (avail >= 64) {
            m = masksOf(data + base);
        } else {
            char16_t tail[64];
            std::fill(std::begin(tail), std::end(tail), u'a');
            std::copy(data + base, dataEnd, tail);
            m = masksOf(tail);
        }
        // The units of this window up to the first line end, or to the end of the text.
        const int firstBreak = m.breaks != 0 ? __builtin_ctzll(m.breaks) : 64;
        const int limit = int(qMin<qsizetype>(firstBreak, qMin<qsizetype>(avail, 64)));
        const quint64 inLine = limit < 64 ? (quint64(1) << limit) - 1 : ~quint64(0);
        quint64 leftOut = 0;
        qsizetype crossTo = -1; // a reading that goes on past this window ends before this
        if (leaveOutRuby) {
            leftOut = m.bar & inLine;
            quint64 opens = openFailed ? 0 : m.open & inLine;
            const quint64 closes = m.close & inLine;
            while (opens != 0) {
                const int at = __builtin_ctzll(opens);
                const quint64 after = closes & bitsFrom(at + 2);
                if (after != 0) {
                    const int close = __builtin_ctzll(after);
                    leftOut |= bitsFrom(at) & ~bitsFrom(close + 1);
                    opens &= bitsFrom(close + 1);
                    continue;
                }
                const qsizetype close = limit < 64 ? -1 : findRubyClose(data, base + at, size);
                if (close < 0) {
                    openFailed = true;
                } else {
                    leftOut |= bitsFrom(at);
                    crossTo = close + 1;
                }
                break;
            }
        }
        quint64 keep = inLine & ~leftOut;
        while (keep != 0) {
            const int start = __builtin_ctzll(keep);
            const quint64 gaps = ~keep & bitsFrom(start);
            const int end = gaps != 0 ? __builtin_ctzll(gaps) : 64;
            copyRun(out + o, data + base + start, end - start, dataEnd);
            o += end - start;
            keep &= bitsFrom(end);
        }
        if (crossTo >= 0) {
            base = crossTo;
            continue;
        }
        if (limit == 64) {
            base += 64;
            continue;
        }
        const qsizetype at = base + limit;
        if (at >= size)
            break; // the end of the text
        const char16_t c = data[at];
        if (c == 0) {
            textEnd = at;
            break;
        }
        lineEnd(lineStartOut, o);
        lineStartOut = o;
        base = (c == u'\r' && at + 1 < size && data[at + 1] == u'\n') ? at + 2 : at + 1;
        lineStart = base;
        openFailed = false;
    }
    if (textEnd > lineStart)
        lineEnd(lineStartOut, o); // a last line without a break
    joined.resize(o);
}

} // namespace

void splitTextLinesInto(QStringView text, bool leaveOutRuby, QString& joined, QStringList& lines,
                        CountWhileSplitting* count) {
    if (count)
        count->manuscriptLines = 0;
    qsizetype n = 0;
    joinTextLines(text, leaveOutRuby, joined, [&](qsizetype start, qsizetype end) {
        // Each line is made, and counted, while its units are still in the cache.
        const QChar* const data = joined.constData();
        const qsizetype length = end - start;
        if (n < lines.size() && length > 0) {
            // A line of the earlier list takes the new text in its own storage when it is
            // large enough (and is copied first when something else shares it).
            QString& line = lines[n];
            line.resize(length);
            std::memcpy(line.data(), data + start, size_t(length) * sizeof(QChar));
        } else if (n < lines.size()) {
            lines[n] = QString(data + start, 0);
        } else {
            lines.append(QString(data + start, length));
        }
        ++n;
        if (count)
            count->manuscriptLines += manuscriptLinesOf(QStringView(data + start, length),
                                                        count->LineCount, count->kmoji);
    });
    if (n < lines.size())
        lines.resize(n);
}

QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined,
                           CountWhileSplitting* count) {
    QStringList lines;
    splitTextLinesInto(text, leaveOutRuby, joined, lines, count);
    return lines;
}

QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined) {
    return splitTextLines(text, leaveOutRuby, joined, nullptr);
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
    joinTextLines(line, true, joined, [](qsizetype, qsizetype) {});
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
