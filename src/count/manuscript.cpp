// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "count/manuscript.h"

#include "count/linecounter.h"
#include "count/windowmasks.h"

#include <algorithm>
#include <iterator>
#include <vector>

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

// Bits `from` to 63.
quint64 bitsFrom(int from) {
    return from < 64 ? ~quint64(0) << from : 0;
}

// The one pass behind splitting, ruby removal and the counts: hands each text line of `text`,
// without its break and without ruby when asked, to `line(const char16_t* units, qsizetype
// length)`, in order, and stops at U+0000. A line of which nothing is left out is handed over as
// a view of `text` itself; a line with ruby left out is put together in one reused buffer. No
// line is ever stored: the caller keeps what it needs.
//
// The text is examined in windows of 64 units: bit masks say where the line ends, the readings
// (each "《" and the nearest "》" two or more units on, found with bit operations) and the bars
// are, and every line that ends inside a window is taken from the same masks, so a short line costs
// a few bit operations.
template <typename Line> void forEachTextLine(QStringView text, bool leaveOutRuby, Line&& line) {
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    std::vector<char16_t> scratch; // the current line, once something of it was left out
    bool copying = false;
    qsizetype lineStart = 0; // input position where the current text line starts
    bool openFailed = false; // a "《" of this line has no "》": none after it has one either
    const auto emitLine = [&](qsizetype end) {
        if (copying)
            line(scratch.data(), qsizetype(scratch.size()));
        else
            line(data + lineStart, end - lineStart);
        scratch.clear();
        copying = false;
        openFailed = false;
    };
    const auto append = [&](qsizetype from, qsizetype to) {
        scratch.insert(scratch.end(), data + from, data + to);
    };
    qsizetype base = 0;
    while (base < size) {
        WindowMasks m;
        const qsizetype avail = size - base;
        if (avail >= 64) {
            m = detail::windowMasksHere(data + base);
        } else {
            char16_t tail[64];
            std::fill(std::begin(tail), std::end(tail), u'a');
            std::copy(data + base, data + size, tail);
            m = detail::windowMasksHere(tail);
        }
        const int windowEnd = int(qMin<qsizetype>(avail, 64));
        qsizetype next = base + windowEnd; // where the next window starts
        int pos = 0;
        while (pos < windowEnd) {
            // The units of the current line in this window: from `pos` to its end or the window's.
            const quint64 breaksAhead = m.breaks & bitsFrom(pos);
            const int limit = qMin(breaksAhead != 0 ? __builtin_ctzll(breaksAhead) : 64, windowEnd);
            const quint64 inLine = bitsFrom(pos) & ~bitsFrom(limit);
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
                        leftOut |= bitsFrom(at) & inLine;
                        crossTo = close + 1;
                    }
                    break;
                }
            }
            if (leftOut != 0 && !copying) {
                append(lineStart, base + pos);
                copying = true;
            }
            if (copying) {
                for (quint64 keep = inLine & ~leftOut; keep != 0;) {
                    const int start = __builtin_ctzll(keep);
                    const quint64 gaps = ~keep & bitsFrom(start);
                    const int end = gaps != 0 ? __builtin_ctzll(gaps) : 64;
                    append(base + start, base + end);
                    keep &= bitsFrom(end);
                }
            }
            if (crossTo >= 0) {
                next = crossTo;
                break;
            }
            if (limit == windowEnd)
                break; // the line goes on in the next window, or the text ends
            const qsizetype at = base + limit;
            if (data[at] == 0) {
                if (at > lineStart)
                    emitLine(at); // a last line without a break
                return;
            }
            emitLine(at);
            lineStart =
                (data[at] == u'\r' && at + 1 < size && data[at + 1] == u'\n') ? at + 2 : at + 1;
            // Empty lines (a break right after a break) need none of the masks' work.
            while (lineStart - base < windowEnd && (m.breaks >> (lineStart - base) & 1) != 0) {
                const qsizetype empty = lineStart;
                if (data[empty] == 0)
                    return;
                line(data + empty, 0);
                lineStart = (data[empty] == u'\r' && empty + 1 < size && data[empty + 1] == u'\n')
                                ? empty + 2
                                : empty + 1;
            }
            if (lineStart - base >= 64) {
                next = lineStart;
                break;
            }
            pos = int(lineStart - base);
        }
        base = next;
    }
    if (size > lineStart)
        emitLine(size); // a last line without a break
}

} // namespace

TextCount countText(QStringView text, bool leaveOutRuby, qint32 LineCount, QStringView kmoji) {
    TextCount count;
    forEachTextLine(text, leaveOutRuby, [&](const char16_t* units, qsizetype length) {
        count.characters += length;
        // A line of no or one character is one manuscript line, whatever the format.
        count.manuscriptLines +=
            length <= 1 ? 1 : manuscriptLinesOf(QStringView(units, length), LineCount, kmoji);
    });
    return count;
}

QStringList splitTextLines(QStringView text, bool leaveOutRuby, QString& joined) {
    QStringList lines;
    joined.clear();
    forEachTextLine(text, leaveOutRuby, [&](const char16_t* units, qsizetype length) {
        lines.append(QString(reinterpret_cast<const QChar*>(units), length));
        joined.append(reinterpret_cast<const QChar*>(units), length);
    });
    return lines;
}

QStringList splitTextLines(QStringView text, bool leaveOutRuby) {
    QStringList lines;
    forEachTextLine(text, leaveOutRuby, [&](const char16_t* units, qsizetype length) {
        lines.append(QString(reinterpret_cast<const QChar*>(units), length));
    });
    return lines;
}

qsizetype countTextLines(QStringView text) {
    qsizetype lines = 0;
    forEachTextLine(text, false, [&](const char16_t*, qsizetype) { ++lines; });
    return lines;
}

QStringList TextLines::lines() const {
    return splitTextLines(text, rubyLeftOut);
}

qsizetype TextLines::size() const {
    return countTextLines(text);
}

QString TextLines::joined() const {
    QString joined;
    forEachTextLine(text, rubyLeftOut, [&](const char16_t* units, qsizetype length) {
        joined.append(reinterpret_cast<const QChar*>(units), length);
    });
    return joined;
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
    QString out;
    forEachTextLine(line, true, [&](const char16_t* units, qsizetype length) {
        out.append(reinterpret_cast<const QChar*>(units), length);
    });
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

namespace {

// 32-bit two's-complement arithmetic that wraps around instead of overflowing.
qint32 wrappingAdd(qint32 a, qint32 b) {
    return qint32(quint32(a) + quint32(b));
}

qint32 wrappingSub(qint32 a, qint32 b) {
    return qint32(quint32(a) - quint32(b));
}

} // namespace

PageCount progressSince(PageCount now, PageCount previous, qint32 linesPerPage) {
    PageCount progress{wrappingSub(now.pages, previous.pages),
                       wrappingSub(now.lines, previous.lines)};
    if (progress.lines < 0) {
        progress.pages = wrappingSub(progress.pages, 1);
        progress.lines = wrappingAdd(progress.lines, std::max(linesPerPage, 1));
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
