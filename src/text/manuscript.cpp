// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Decoding, ruby removal, totals, pages and display texts: see manuscript.h.

#include "text/manuscript.h"

#include "text/linecounter.h"
#include "text/windowmasks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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

// Where the line after the break at `at` starts: past "\r\n" or past one break.
inline qsizetype afterBreak(const char16_t* data, qsizetype at, qsizetype size) {
    return (data[at] == u'\r' && at + 1 < size && data[at + 1] == u'\n') ? at + 2 : at + 1;
}

// What ruby leaves out of one window's units of the current line, and where the next window
// starts when a reading decides it (else -1).
struct RubyCut {
    quint64 leftOut = 0;
    qsizetype crossTo = -1;
};

// The common case at once: "《" and "》" alternate from a "《", each "》" two or more units after
// its "《". Each reading then runs from a "《" up to the next mark, which is its "》"; what they
// leave out is added to `leftOut`, and only a last "《" without its "》" in this window is left in
// `opens` for the search.
inline void takeAlternatingReadings(quint64& opens, quint64 closes, quint64& leftOut) {
    const quint64 inside = detail::prefixXor(opens | closes);
    if (opens == 0 || (opens & ~inside) != 0 || (closes & inside) != 0 ||
        (closes & opens << 1) != 0)
        return;
    const quint64 lastOpen = (inside >> 63) != 0 ? quint64(1) << (63 - __builtin_clzll(opens)) : 0;
    leftOut |= (inside | closes) & (lastOpen - 1);
    opens = lastOpen;
}

// The ruby in the units `inLine` of the window at `base` (masks `m`), whose line runs to `limit`
// in it (64: past the window). `openFailed`: a "《" of this line has no "》", so none after it
// has one either; set here when found.
inline RubyCut cutRuby(const WindowMasks& m, quint64 inLine, int limit, const char16_t* data,
                       qsizetype base, qsizetype size, bool& openFailed) {
    RubyCut cut;
    cut.leftOut = m.bar & inLine;
    quint64 opens = openFailed ? 0 : m.open & inLine;
    const quint64 closes = m.close & inLine;
    takeAlternatingReadings(opens, closes, cut.leftOut);
    while (opens != 0) {
        const int at = __builtin_ctzll(opens);
        const quint64 after = closes & bitsFrom(at + 2);
        if (after != 0) {
            const int close = __builtin_ctzll(after);
            cut.leftOut |= bitsFrom(at) & ~bitsFrom(close + 1);
            opens &= bitsFrom(close + 1);
            continue;
        }
        if (limit == 64 && at > 0) {
            // The reading may go on past this window: the next window starts at its "《", and
            // the units from there on are counted there.
            cut.leftOut |= bitsFrom(at);
            cut.crossTo = base + at;
            return cut;
        }
        const qsizetype close = limit < 64 ? -1 : findRubyClose(data, base + at, size);
        if (close < 0) {
            openFailed = true;
        } else {
            cut.leftOut |= bitsFrom(at) & inLine;
            cut.crossTo = close + 1;
        }
        return cut;
    }
    return cut;
}

// The masks of the 64 units from `base`, the units past the text's end read as plain letters.
template <WindowMasks (*masksOf)(const char16_t*)>
inline WindowMasks masksAt(const char16_t* data, qsizetype base, qsizetype size) {
    if (size - base >= 64)
        return masksOf(data + base);
    char16_t tail[64];
    std::fill(std::begin(tail), std::end(tail), u'a');
    std::copy(data + base, data + size, tail);
    return masksOf(tail);
}

// Ends the text line whose break is at `at` (which starts at `lineStart`), and each empty line
// right after it within the window at `base` (`breaks` its break mask, `windowEnd` its units).
// Where the next line starts, or -1 when the text ends at U+0000 there.
template <typename EndLine>
inline qsizetype endLinesAt(const char16_t* data, qsizetype size, qsizetype at, qsizetype lineStart,
                            qsizetype base, int windowEnd, quint64 breaks, EndLine& endLine) {
    if (data[at] == 0) {
        if (at > lineStart)
            endLine(); // a last line without a break
        return -1;
    }
    endLine();
    qsizetype next = afterBreak(data, at, size);
    // Empty lines (a break right after a break) need none of the masks' work.
    while (next - base < windowEnd && (breaks >> (next - base) & 1) != 0) {
        if (data[next] == 0)
            return -1;
        endLine();
        next = afterBreak(data, next, size);
    }
    return next;
}

// The one pass behind splitting, ruby removal and the counts: walks the text lines of `text` in
// order and stops at U+0000. For each window of 64 units it hands the units of the current line
// that are kept (everything but ruby, when ruby is left out) to `run(const char16_t* window,
// const WindowMasks& masks, quint64 kept)`, one bit per unit of the window; `endLine()` closes
// each text line, an empty one included. Nothing is copied: a caller that needs a line whole puts
// it together (forEachTextLine), the counter counts the runs as they come.
//
// Bit masks say where the line ends, the readings (each "《" and the nearest "》" two or more
// units on, found with bit operations) and the bars are, and every line that ends inside a window
// is taken from the same masks, so a short line costs a few bit operations.
using MasksOf = WindowMasks (*)(const char16_t*);

template <MasksOf masksOf = detail::windowMasksHere, typename Run, typename EndLine>
void forEachLineRun(QStringView text, bool leaveOutRuby, Run&& run, EndLine&& endLine) {
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype lineStart = 0; // input position where the current text line starts
    bool openFailed = false; // a "《" of this line has no "》": none after it has one either
    qsizetype base = 0;
    while (base < size) {
        const WindowMasks m = masksAt<masksOf>(data, base, size);
        const int windowEnd = int(qMin<qsizetype>(size - base, 64));
        qsizetype next = base + windowEnd; // where the next window starts
        int pos = 0;
        while (pos < windowEnd) {
            // The units of the current line in this window: from `pos` to its end or the window's.
            const quint64 breaksAhead = m.breaks & bitsFrom(pos);
            const int limit = qMin(breaksAhead != 0 ? __builtin_ctzll(breaksAhead) : 64, windowEnd);
            const quint64 inLine = bitsFrom(pos) & ~bitsFrom(limit);
            const RubyCut cut =
                leaveOutRuby ? cutRuby(m, inLine, limit, data, base, size, openFailed) : RubyCut{};
            if (const quint64 kept = inLine & ~cut.leftOut; kept != 0)
                run(data + base, m, kept);
            if (cut.crossTo >= 0) {
                next = cut.crossTo;
                break;
            }
            if (limit == windowEnd)
                break; // the line goes on in the next window, or the text ends
            lineStart =
                endLinesAt(data, size, base + limit, lineStart, base, windowEnd, m.breaks, endLine);
            if (lineStart < 0)
                return;
            openFailed = false;
            if (lineStart - base >= 64) {
                next = lineStart;
                break;
            }
            pos = int(lineStart - base);
        }
        base = next;
    }
    if (size > lineStart)
        endLine(); // a last line without a break
}

// Hands each text line of `text`, without its break and without ruby when asked, to
// `line(const char16_t* units, qsizetype length)`, in order, and stops at U+0000. A line of which
// nothing is left out is handed over as a view of `text` itself; a line with ruby left out is put
// together in one reused buffer. No line is ever stored: the caller keeps what it needs.
template <typename Line> void forEachTextLine(QStringView text, bool leaveOutRuby, Line&& line) {
    std::vector<char16_t> scratch; // the current line, once its units are no longer one view
    bool copying = false;
    const char16_t* first = nullptr; // the current line as a view of `text`, while it is one
    qsizetype length = 0;
    forEachLineRun(
        text, leaveOutRuby,
        [&](const char16_t* window, const WindowMasks&, quint64 kept) {
            while (kept != 0) {
                const int start = __builtin_ctzll(kept);
                const quint64 gaps = ~kept & bitsFrom(start);
                const int end = gaps != 0 ? __builtin_ctzll(gaps) : 64;
                kept &= bitsFrom(end);
                const char16_t* const from = window + start;
                if (copying) {
                    scratch.insert(scratch.end(), from, window + end);
                } else if (length == 0) {
                    first = from;
                    length = end - start;
                } else if (first + length == from) {
                    length += end - start;
                } else {
                    scratch.assign(first, first + length);
                    scratch.insert(scratch.end(), from, window + end);
                    copying = true;
                }
            }
        },
        [&] {
            if (copying)
                line(scratch.data(), qsizetype(scratch.size()));
            else
                line(first, length);
            scratch.clear();
            copying = false;
            first = nullptr;
            length = 0;
        });
}

} // namespace

namespace {

// The units from `start` to `end` of one text line without its ruby, into `kept`, one at a time:
// a "《" with a "》" two or more units on leaves out the reading and its brackets; a bar is left
// out.
void leaveOutRubyUnitByUnit(const char16_t* data, qsizetype start, qsizetype end,
                            std::vector<char16_t>& kept) {
    kept.clear();
    for (qsizetype i = start; i < end; ++i) {
        if (data[i] == kRubyOpen) {
            qsizetype close = i + 2;
            while (close < end && data[close] != kRubyClose)
                ++close;
            if (close < end) {
                i = close; // the reading and its brackets are left out
                continue;
            }
        }
        if (data[i] != kRubyBar)
            kept.push_back(data[i]);
    }
}

// The text lines one unit at a time, with no masks and no windows: the rule as it reads. Each line
// is handed to `line` as forEachTextLine() hands it.
template <typename Line>
void forEachTextLineUnitByUnit(QStringView text, bool leaveOutRuby, Line&& line) {
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    std::vector<char16_t> kept;
    qsizetype start = 0;
    const auto lineEnds = [&](qsizetype end) {
        if (!leaveOutRuby) {
            line(data + start, end - start);
            return;
        }
        leaveOutRubyUnitByUnit(data, start, end, kept);
        line(kept.data(), qsizetype(kept.size()));
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (i > start)
                lineEnds(i);
            return;
        }
        if (data[i] == u'\r' || data[i] == u'\n') {
            lineEnds(i);
            i = afterBreak(data, i, size) - 1;
            start = i + 1;
        }
    }
    if (size > start)
        lineEnds(size);
}

} // namespace

TextCount countTextLineByLine(QStringView text, bool leaveOutRuby, qint32 LineCount,
                              QStringView kinsokuSet) {
    TextCount count;
    forEachTextLineUnitByUnit(text, leaveOutRuby, [&](const char16_t* units, qsizetype length) {
        count.characters += length;
        // A line of no or one character is one manuscript line, whatever the format.
        count.manuscriptLines +=
            length <= 1 ? 1 : manuscriptLinesOf(QStringView(units, length), LineCount, kinsokuSet);
    });
    return count;
}

// The manuscript lines are counted as the kept units come, without a line being put together:
// each unit's width is added, and once the manuscript line is full (width >= the limit) the next
// unit decides: it ends the line unless it is in the kinsoku set (it then hangs, and the unit
// after it decides again). The last unit of a text line decides nothing. Within a run of units
// of kFullWidthRanges the width grows by two half-cells a unit, so the counter jumps straight to
// the unit that fills the line; only the other units are looked up in the width table, and the
// kinsoku set is looked at only where a full line may end.
namespace {

using detail::nthSetBit;

#ifdef FUMIKAZO_HAVE_AVX2_MASKS
__attribute__((target("bmi,bmi2"))) inline int nthSetBitBmi2(quint64 bits, int k) {
    return int(_tzcnt_u64(_pdep_u64(quint64(1) << (k - 1), bits)));
}
#endif

using NthSetBit = int (*)(quint64, int);

// The manuscript lines of one line width, counted as the kept units come.
template <NthSetBit nthBit> struct LineWalk {
    const std::uint8_t* cells;
    const detail::KinsokuBits& kinsoku;
    qint64 limit;        // of a manuscript line, in half-cells
    qint64 width = 0;    // of the current manuscript line, in half-cells
    bool full = false;   // the last unit filled the manuscript line: the next one decides
    qint32 lineEnds = 0; // manuscript lines ended within the current text line
    qint32 lines = 0;    // manuscript lines of the text lines ended so far

    // The kept units of one window, in order, whatever was left out between them.
    [[gnu::always_inline]] void take(const char16_t* window, const WindowMasks& m, quint64 kept) {
        for (quint64 rest = kept; rest != 0;) {
            if (full) {
                // Without a branch: whether a unit hangs is not predictable.
                full = false;
                const bool ends = !kinsoku.contains(window[__builtin_ctzll(rest)]);
                lineEnds += ends;
                width &= -qint64(!ends);
            }
            // The kept full-width units up to the next kept unit of another width.
            const quint64 other = rest & ~m.full;
            const quint64 before = rest & ((other & -other) - 1);
            if (before == 0) {
                const int i = __builtin_ctzll(rest);
                width += cells[window[i]];
                full = limit <= width;
                rest &= rest - 1;
                continue;
            }
            const int run = std::popcount(before);
            const qint64 room = limit - width;
            const qint64 filling = room <= 2 ? 1 : (room + 1) / 2; // units that fill the line
            if (filling > run) {
                width += 2 * qint64(run);
                rest &= ~before;
                continue;
            }
            width += 2 * filling;
            full = true;
            rest &= bitsFrom(nthBit(before, int(filling)) + 1);
        }
    }

    [[gnu::always_inline]] void endLine() {
        lines += lineEnds + 1;
        width = 0;
        full = false;
        lineEnds = 0;
    }
};

template <MasksOf masksOf, NthSetBit nthBit>
[[gnu::always_inline]] inline TextCount countRuns(QStringView text, bool leaveOutRuby,
                                                  qint32 LineCount, QStringView kinsokuSet) {
    const detail::KinsokuBits kinsoku(kinsokuSet);
    LineWalk<nthBit> walk{detail::halfCellTable(), kinsoku, 2 * qint64(LineCount)};
    TextCount count;
    forEachLineRun<masksOf>(
        text, leaveOutRuby,
        [&](const char16_t* window, const WindowMasks& m, quint64 kept) {
            count.characters += std::popcount(kept);
            walk.take(window, m, kept);
        },
        [&] { walk.endLine(); });
    count.manuscriptLines = walk.lines;
    return count;
}

// The same at two line widths in one pass over the text.
template <MasksOf masksOf, NthSetBit nthBit>
[[gnu::always_inline]] inline std::pair<TextCount, TextCount>
countRunsTwice(QStringView text, bool leaveOutRuby, qint32 first, qint32 second,
               QStringView kinsokuSet) {
    const detail::KinsokuBits kinsoku(kinsokuSet);
    LineWalk<nthBit> one{detail::halfCellTable(), kinsoku, 2 * qint64(first)};
    LineWalk<nthBit> two{detail::halfCellTable(), kinsoku, 2 * qint64(second)};
    qint64 characters = 0;
    forEachLineRun<masksOf>(
        text, leaveOutRuby,
        [&](const char16_t* window, const WindowMasks& m, quint64 kept) {
            characters += std::popcount(kept);
            one.take(window, m, kept);
            two.take(window, m, kept);
        },
        [&] {
            one.endLine();
            two.endLine();
        });
    return {TextCount{characters, one.lines}, TextCount{characters, two.lines}};
}

TextCount countRunsPortable(QStringView text, bool leaveOutRuby, qint32 LineCount,
                            QStringView kinsokuSet) {
    return countRuns<detail::windowMasks, nthSetBit>(text, leaveOutRuby, LineCount, kinsokuSet);
}

std::pair<TextCount, TextCount> countRunsTwicePortable(QStringView text, bool leaveOutRuby,
                                                       qint32 first, qint32 second,
                                                       QStringView kinsokuSet) {
    return countRunsTwice<detail::windowMasks, nthSetBit>(text, leaveOutRuby, first, second,
                                                          kinsokuSet);
}

#ifdef FUMIKAZO_HAVE_AVX2_MASKS
// The whole pass built for processors with AVX2 (and so the bit instructions that came before
// it), the masks inlined.
__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) TextCount
countRunsAvx2(QStringView text, bool leaveOutRuby, qint32 LineCount, QStringView kinsokuSet) {
    return countRuns<detail::windowMasksAvx2, nthSetBitBmi2>(text, leaveOutRuby, LineCount,
                                                             kinsokuSet);
}

// And for processors with AVX-512BW.
__attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt"), flatten)) TextCount
countRunsAvx512(QStringView text, bool leaveOutRuby, qint32 LineCount, QStringView kinsokuSet) {
    return countRuns<detail::windowMasksAvx512, nthSetBitBmi2>(text, leaveOutRuby, LineCount,
                                                               kinsokuSet);
}

__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) std::pair<TextCount, TextCount>
countRunsTwiceAvx2(QStringView text, bool leaveOutRuby, qint32 first, qint32 second,
                   QStringView kinsokuSet) {
    return countRunsTwice<detail::windowMasksAvx2, nthSetBitBmi2>(text, leaveOutRuby, first, second,
                                                                  kinsokuSet);
}

__attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt"), flatten))
std::pair<TextCount, TextCount>
countRunsTwiceAvx512(QStringView text, bool leaveOutRuby, qint32 first, qint32 second,
                     QStringView kinsokuSet) {
    return countRunsTwice<detail::windowMasksAvx512, nthSetBitBmi2>(text, leaveOutRuby, first,
                                                                    second, kinsokuSet);
}
#endif

} // namespace

TextCount countText(QStringView text, bool leaveOutRuby, qint32 LineCount, QStringView kinsokuSet) {
    if (!detail::fullWidthRangesHold())
        return countTextLineByLine(text, leaveOutRuby, LineCount, kinsokuSet);
#ifdef FUMIKAZO_HAVE_AVX2_MASKS
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (avx2 && detail::haveAvx512Masks())
        return countRunsAvx512(text, leaveOutRuby, LineCount, kinsokuSet);
    if (avx2)
        return countRunsAvx2(text, leaveOutRuby, LineCount, kinsokuSet);
#endif
    return countRunsPortable(text, leaveOutRuby, LineCount, kinsokuSet);
}

std::pair<TextCount, TextCount> countTextTwice(QStringView text, bool leaveOutRuby, qint32 first,
                                               qint32 second, QStringView kinsokuSet) {
    if (!detail::fullWidthRangesHold())
        return {countTextLineByLine(text, leaveOutRuby, first, kinsokuSet),
                countTextLineByLine(text, leaveOutRuby, second, kinsokuSet)};
#ifdef FUMIKAZO_HAVE_AVX2_MASKS
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (avx2 && detail::haveAvx512Masks())
        return countRunsTwiceAvx512(text, leaveOutRuby, first, second, kinsokuSet);
    if (avx2)
        return countRunsTwiceAvx2(text, leaveOutRuby, first, second, kinsokuSet);
#endif
    return countRunsTwicePortable(text, leaveOutRuby, first, second, kinsokuSet);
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

void LineReplacer::put(QStringView line) {
    if (index_ < lines_.size() && lines_.at(index_) == line) {
        ++index_;
        return;
    }
    if (same_ < 0)
        same_ = index_;
    if (index_ < lines_.size())
        lines_[index_] = line.toString();
    else
        lines_.append(line.toString());
    ++index_;
}

qsizetype LineReplacer::finish() {
    if (index_ < lines_.size()) {
        if (same_ < 0)
            same_ = index_;
        lines_.resize(index_);
    }
    return same_ < 0 ? index_ : same_;
}

qsizetype replaceTextLines(QStringList& lines, QStringView text, bool leaveOutRuby) {
    LineReplacer replacer(lines);
    forEachTextLine(text, leaveOutRuby, [&](const char16_t* units, qsizetype length) {
        replacer.put(QStringView(units, length));
    });
    return replacer.finish();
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

QString sheets400Text(PageCount count) {
    return QStringLiteral("400字詰め ") + pagesText(count);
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

QString totalLinesText(const QString& lineDigits) {
    return QStringLiteral("総") + lineDigits + QStringLiteral("行");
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
