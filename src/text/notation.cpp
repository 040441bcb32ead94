// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The notations and their rules: see notation.h. Each notation's rule is one function below that
// reads one text line at a time, one unit at a time, and writes what counts into a LineBuilder.

#include "text/notation.h"

#include "text/linecounter.h"
#include "text/windowmasks.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace fumikazo {

namespace {

struct NotationRow {
    Notation notation;
    const char16_t* name;
    const char16_t* caption;
};

constexpr NotationRow kNotationRows[] = {
    {Notation::Aozora, u"aozora", u"青空文庫"},
    {Notation::AozoraAnnotated, u"aozora-annotated", u"青空文庫（注記を数えない）"},
    {Notation::Kakuyomu, u"kakuyomu", u"カクヨム"},
    {Notation::Narou, u"narou", u"小説家になろう"},
    {Notation::Pixiv, u"pixiv", u"pixiv"},
};

const NotationRow& rowOf(Notation notation) {
    return kNotationRows[std::size_t(notation)];
}

} // namespace

QString notationName(Notation notation) {
    return QString::fromUtf16(rowOf(notation).name);
}

std::optional<Notation> notationFromName(QStringView name) {
    for (const NotationRow& row : kNotationRows) {
        if (name == QStringView(row.name))
            return row.notation;
    }
    return std::nullopt;
}

QString notationNames() {
    QStringList names;
    for (const NotationRow& row : kNotationRows)
        names.append(QString::fromUtf16(row.name));
    return names.join(u'|');
}

QString notationCaption(Notation notation) {
    return QString::fromUtf16(rowOf(notation).caption);
}

QStringList NotationText::lines() const {
    QStringList out = QString(text).split(u'\n');
    out.removeLast(); // every line ends with its break: nothing follows the last one
    return out;
}

namespace {

// Writes the text that is counted, line by line.
class LineBuilder {
public:
    explicit LineBuilder(NotationText& out) : out_(out) {}

    void append(QStringView units) { out_.text.append(units); }
    void append(char16_t unit) { out_.text.append(QChar(unit)); }
    // Markup that counts nothing was met on the line being built: a line left with nothing else
    // is no line at all.
    void markup() { markup_ = true; }
    // Blank cells before the first manuscript line of the line being built.
    void firstIndent(qint32 cells) { first_ = cells; }
    // Blank cells before every manuscript line from the line being built on, until the end.
    void beginBlockIndent(qint32 cells) { block_ = lineBlock_ = cells; }
    void endBlockIndent() { block_ = 0; }

    // The end of a text line of the input. The line being built is a text line when it holds
    // something or when nothing was written on it at all (an empty line stays a line).
    void endLine() {
        if (out_.text.size() > start_ || !markup_) {
            if (first_ != 0 || lineBlock_ != 0)
                out_.indents.append(
                    {out_.lineCount, first_ != 0 ? first_ : lineBlock_, lineBlock_});
            out_.text.append(u'\n');
            ++out_.lineCount;
        }
        start_ = out_.text.size();
        markup_ = false;
        first_ = 0;
        lineBlock_ = block_;
    }
    // The line being built ends within a text line of the input (before a new sheet, around a
    // chapter title): an empty part on either side is no line.
    void breakLine() {
        markup_ = true;
        endLine();
        markup_ = true;
    }
    void newSheet() {
        breakLine();
        if (out_.newSheets.isEmpty() || out_.newSheets.last() != out_.lineCount)
            out_.newSheets.append(out_.lineCount);
    }

private:
    NotationText& out_;
    qsizetype start_ = 0;
    bool markup_ = false;
    qint32 first_ = 0;
    qint32 block_ = 0;
    qint32 lineBlock_ = 0; // the block indent of the line being built
};

// The units a rule looks at: a rule acts only at these units and lets every other one count as
// written, so it may skip straight to the next of them.
struct Triggers {
    std::array<char16_t, 5> units{};
    int size = 0;
    Triggers(std::initializer_list<char16_t> list) {
        for (const char16_t unit : list)
            units[std::size_t(size++)] = unit;
        // The free places repeat the first unit, so that a search compares with all five.
        for (int k = size; k < int(units.size()); ++k)
            units[std::size_t(k)] = units[0];
    }
    [[nodiscard]] bool contains(char16_t unit) const {
        for (int k = 0; k < size; ++k) {
            if (units[std::size_t(k)] == unit)
                return true;
        }
        return false;
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define FUMIKAZO_HAVE_AVX2_TRIGGERS 1
// The first of the whole groups of sixteen units from `from` that holds one of `triggers`: the
// unit's position, or nothing; `tail` receives the start of the units after the groups.
__attribute__((target("avx2"))) std::optional<qsizetype>
findTriggerAvx2(const char16_t* units, qsizetype from, qsizetype size, const Triggers& triggers,
                qsizetype& tail) {
    __m256i wanted[5];
    for (int k = 0; k < 5; ++k)
        wanted[k] = _mm256_set1_epi16(short(triggers.units[std::size_t(k)]));
    qsizetype i = from;
    for (; i + 16 <= size; i += 16) {
        const __m256i group = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i));
        const __m256i hit =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(group, wanted[0]),
                                            _mm256_cmpeq_epi16(group, wanted[1])),
                            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(group, wanted[2]),
                                                            _mm256_cmpeq_epi16(group, wanted[3])),
                                            _mm256_cmpeq_epi16(group, wanted[4])));
        if (const unsigned mask = unsigned(_mm256_movemask_epi8(hit)); mask != 0)
            return i + __builtin_ctz(mask) / 2;
    }
    tail = i;
    return std::nullopt;
}
#endif

// The first unit of `units` from `from` on that is one of `triggers`, or `size`.
qsizetype findTrigger(const char16_t* units, qsizetype from, qsizetype size,
                      const Triggers& triggers) {
    qsizetype i = from;
#ifdef FUMIKAZO_HAVE_AVX2_TRIGGERS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && size - from >= 16) {
        if (const std::optional<qsizetype> found = findTriggerAvx2(units, from, size, triggers, i))
            return *found;
    }
#endif
#ifdef __SSE2__
    __m128i wanted[5];
    for (int k = 0; k < 5; ++k)
        wanted[k] = _mm_set1_epi16(short(triggers.units[std::size_t(k)]));
    for (; i + 8 <= size; i += 8) {
        const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(group, wanted[0]), _mm_cmpeq_epi16(group, wanted[1])),
            _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(group, wanted[2]), _mm_cmpeq_epi16(group, wanted[3])),
                _mm_cmpeq_epi16(group, wanted[4])));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (triggers.contains(units[i]))
            return i;
    }
    return size;
}

// Each text line of `text` (split at CR LF, CR and LF; U+0000 ends the text), as splitTextLines()
// splits it; `nextBreak(from)` gives the first of these units from `from` on, or the text's size.
template <typename NextBreak, typename Line>
void forEachInputLine(QStringView text, NextBreak&& nextBreak, Line&& line) {
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = nextBreak(0); i < size; i = nextBreak(i + 1)) {
        const char16_t c = text[i].unicode();
        if (c == 0) {
            if (i > start)
                line(text.mid(start, i - start));
            return;
        }
        line(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (size > start)
        line(text.mid(start));
}

// How a rule walks a line: Skipping goes straight to the next unit the rule looks at; Stepping
// looks at every unit in turn, the plain reading the skipping walk must agree with.
struct Skipping {
    explicit Skipping(QStringView text) : text_(text) {}
    template <typename Line> void forEachLine(Line&& line) const {
        forEachInputLine(
            text_,
            [&](qsizetype from) {
                return next(text_, from, {u'\r', u'\n', u'\0'});
            },
            line);
    }
    [[nodiscard]] static qsizetype next(QStringView line, qsizetype from, const Triggers& t) {
        return findTrigger(line.utf16(), from, line.size(), t);
    }

private:
    QStringView text_;
};
struct Stepping {
    explicit Stepping(QStringView text) : text_(text) {}
    template <typename Line> void forEachLine(Line&& line) const {
        forEachInputLine(
            text_,
            [&](qsizetype from) {
                return next(text_, from, {u'\r', u'\n', u'\0'});
            },
            line);
    }
    [[nodiscard]] static qsizetype next(QStringView line, qsizetype from, const Triggers& t) {
        for (; from < line.size(); ++from) {
            if (t.contains(line[from].unicode()))
                return from;
        }
        return line.size();
    }

private:
    QStringView text_;
};

// Bits `from` to 63.
quint64 bitsFrom(int from) {
    return from < 64 ? ~quint64(0) << from : 0;
}

// Where the units of a set of triggers and the units of kFullWidthRanges lie among 64 units, one
// bit per unit.
struct Marks {
    quint64 breaks = 0; // CR, LF and U+0000
    quint64 triggers = 0;
    quint64 full = 0;
    quint64 open = 0;  // "《"
    quint64 close = 0; // "》"
};

// The line ends among the units up to U+000D marked in `low`.
quint64 breaksAmong(const char16_t* units, quint64 low) {
    quint64 breaks = 0;
    for (; low != 0; low &= low - 1) {
        const int k = __builtin_ctzll(low);
        breaks |= quint64(detail::endsLine(units[k])) << k;
    }
    return breaks;
}

Marks marksOf(const char16_t* units, const Triggers& t) {
    Marks m;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), thirteen = _mm_set1_epi16(13);
    quint64 low = 0; // units up to U+000D
    for (int k = 0; k < 64; k += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
        const __m128i small = _mm_cmpeq_epi16(_mm_subs_epu16(a, thirteen), zero);
        low |= quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(small, zero)))) << k;
        const auto unitBits = [&](char16_t unit) {
            const __m128i same = _mm_cmpeq_epi16(a, _mm_set1_epi16(short(unit)));
            return quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(same, zero))));
        };
        m.open |= unitBits(detail::kRubyOpen) << k;
        m.close |= unitBits(detail::kRubyClose) << k;
        __m128i hit = zero, full = zero;
        for (const char16_t unit : t.units)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(a, _mm_set1_epi16(short(unit))));
        for (const detail::UnitRange& r : detail::kFullWidthRanges) {
            // first <= unit <= last: unit - first, unsigned, saturates to zero less the span.
            const __m128i d = _mm_sub_epi16(a, _mm_set1_epi16(short(r.first)));
            full = _mm_or_si128(
                full,
                _mm_cmpeq_epi16(_mm_subs_epu16(d, _mm_set1_epi16(short(r.last - r.first))), zero));
        }
        // One byte per unit after packing, one bit per unit after the move.
        m.triggers |= quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(hit, zero)))) << k;
        m.full |= quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(full, zero)))) << k;
    }
    m.breaks = breaksAmong(units, low);
#else
    for (int k = 0; k < 64; ++k) {
        m.breaks |= quint64(detail::endsLine(units[k])) << k;
        m.triggers |= quint64(t.contains(units[k])) << k;
        m.full |= quint64(detail::inFullWidthRange(units[k])) << k;
        m.open |= quint64(units[k] == detail::kRubyOpen) << k;
        m.close |= quint64(units[k] == detail::kRubyClose) << k;
    }
#endif
    return m;
}

// The bit work of the count as read, in the forms a processor runs: the marks of 64 units and
// the place of the k-th (from 1) set bit of a mask.
struct PortableBits {
    static Marks marks(const char16_t* units, const Triggers& t) { return marksOf(units, t); }
    static int nthSetBit(quint64 bits, int k) { return detail::nthSetBit(bits, k); }
};

#ifdef FUMIKAZO_HAVE_AVX2_MASKS
// The same on processors with AVX2 and the bit instructions that came before it, 16 units a step.
struct Avx2Bits {
    __attribute__((target("avx2"))) static Marks marks(const char16_t* units, const Triggers& t) {
        Marks m;
        const __m256i zero = _mm256_setzero_si256(), thirteen = _mm256_set1_epi16(13);
        quint64 low = 0; // units up to U+000D
        for (int k = 0; k < 64; k += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + k));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + k + 16));
            low |= detail::bitsAvx2(_mm256_cmpeq_epi16(_mm256_subs_epu16(a, thirteen), zero),
                                    _mm256_cmpeq_epi16(_mm256_subs_epu16(b, thirteen), zero))
                   << k;
            const __m256i open = _mm256_set1_epi16(short(detail::kRubyOpen));
            const __m256i close = _mm256_set1_epi16(short(detail::kRubyClose));
            m.open |= detail::bitsAvx2(_mm256_cmpeq_epi16(a, open), _mm256_cmpeq_epi16(b, open))
                      << k;
            m.close |= detail::bitsAvx2(_mm256_cmpeq_epi16(a, close), _mm256_cmpeq_epi16(b, close))
                       << k;
            __m256i hitA = zero, hitB = zero, fullA = zero, fullB = zero;
            for (const char16_t unit : t.units) {
                const __m256i wanted = _mm256_set1_epi16(short(unit));
                hitA = _mm256_or_si256(hitA, _mm256_cmpeq_epi16(a, wanted));
                hitB = _mm256_or_si256(hitB, _mm256_cmpeq_epi16(b, wanted));
            }
            for (const detail::UnitRange& r : detail::kFullWidthRanges) {
                const __m256i first = _mm256_set1_epi16(short(r.first));
                const __m256i span = _mm256_set1_epi16(short(r.last - r.first));
                const __m256i da = _mm256_sub_epi16(a, first), db = _mm256_sub_epi16(b, first);
                fullA = _mm256_or_si256(fullA, _mm256_cmpeq_epi16(_mm256_min_epu16(da, span), da));
                fullB = _mm256_or_si256(fullB, _mm256_cmpeq_epi16(_mm256_min_epu16(db, span), db));
            }
            m.triggers |= detail::bitsAvx2(hitA, hitB) << k;
            m.full |= detail::bitsAvx2(fullA, fullB) << k;
        }
        m.breaks = breaksAmong(units, low);
        return m;
    }
    __attribute__((target("bmi,bmi2"))) static int nthSetBit(quint64 bits, int k) {
        return int(_tzcnt_u64(_pdep_u64(quint64(1) << (k - 1), bits)));
    }
};

// The same with AVX-512BW, 32 units a step, each comparison giving its mask bits directly.
struct Avx512Bits {
    __attribute__((target("avx512f,avx512bw"))) static Marks marks(const char16_t* units,
                                                                   const Triggers& t) {
        Marks m;
        const __m512i thirteen = _mm512_set1_epi16(13);
        const __m512i open = _mm512_set1_epi16(short(detail::kRubyOpen));
        const __m512i close = _mm512_set1_epi16(short(detail::kRubyClose));
        quint64 low = 0; // units up to U+000D
        for (int k = 0; k < 64; k += 32) {
            const __m512i a = _mm512_loadu_si512(units + k);
            low |= quint64(_mm512_cmple_epu16_mask(a, thirteen)) << k;
            m.open |= quint64(_mm512_cmpeq_epi16_mask(a, open)) << k;
            m.close |= quint64(_mm512_cmpeq_epi16_mask(a, close)) << k;
            __mmask32 hit = 0, full = 0;
            for (const char16_t unit : t.units)
                hit |= _mm512_cmpeq_epi16_mask(a, _mm512_set1_epi16(short(unit)));
            for (const detail::UnitRange& r : detail::kFullWidthRanges) {
                const __m512i d = _mm512_sub_epi16(a, _mm512_set1_epi16(short(r.first)));
                full |= _mm512_cmple_epu16_mask(d, _mm512_set1_epi16(short(r.last - r.first)));
            }
            m.triggers |= quint64(hit) << k;
            m.full |= quint64(full) << k;
        }
        m.breaks = breaksAmong(units, low);
        return m;
    }
    __attribute__((target("bmi,bmi2"))) static int nthSetBit(quint64 bits, int k) {
        return int(_tzcnt_u64(_pdep_u64(quint64(1) << (k - 1), bits)));
    }
};
#endif

// A kanji, as the web-novel sites take the base of a ruby without a bar: CJK ideographs (a unit
// of the Basic Multilingual Plane, or the low half of a pair from the ideographic planes) and
// 々, 〆, 〇, ヵ, ヶ.
bool isKanjiAt(QStringView line, qsizetype i) {
    const char16_t c = line[i].unicode();
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0xF900 && c <= 0xFAFF))
        return true;
    if (c == u'々' || c == u'〆' || c == u'〇' || c == u'ヵ' || c == u'ヶ')
        return true;
    if (QChar::isLowSurrogate(c) && i > 0) {
        const char16_t high = line[i - 1].unicode();
        return high >= 0xD840 && high <= 0xD8BF; // U+20000 to U+3FFFF
    }
    return false;
}

// What Marked::plainLine() works with, reused from line to line.
struct PlainLine {
    std::vector<quint64> kept;       // the units of the line that count, one mask per window
    std::vector<qsizetype> barOpens; // the "《" of the line's bars, in order
    std::size_t nextBarOpen = 0;     // the first of them not yet met
};

// Skipping, with the input line being read marked once (enter()): from one unit a rule looks at
// to the next within that line is a few bit operations, and the line counter takes the widths of
// the line's full-width units from the same marks. `all` holds every unit the notation's rules
// look at; any other text (the whole text, a part of a line a rule put together) is searched as
// Skipping searches it.
template <typename Bits> class Marked {
    static constexpr std::size_t kKeptWindows = 1 << 16; // 4 Mi units: 2.5 MiB of marks

public:
    Marked(QStringView text, const Triggers& all)
        : text_(text), marks_(reusedMarks().inUse ? own_ : reusedMarks().marks) {
        const qsizetype whole = text.size() / 64;
        if (&marks_ != &own_)
            reusedMarks().inUse = true;
        marks_.resize(std::size_t(whole + 1));
        const char16_t* const units = text.utf16();
        for (qsizetype w = 0; w < whole; ++w)
            marks_[std::size_t(w)] = Bits::marks(units + 64 * w, all);
        // The last units, padded with a unit that is none of them.
        char16_t tail[64];
        std::fill(std::begin(tail), std::end(tail), u'a');
        std::copy(units + 64 * whole, units + text.size(), tail);
        marks_[std::size_t(whole)] = Bits::marks(tail, all);
    }

    ~Marked() {
        if (&marks_ == &own_)
            return;
        reusedMarks().inUse = false;
        // The marks of a very long text are not kept.
        if (marks_.capacity() > kKeptWindows) {
            marks_.clear();
            marks_.shrink_to_fit();
        }
    }
    Marked(const Marked&) = delete;
    Marked& operator=(const Marked&) = delete;

    // Each text line of the text, as forEachInputLine() splits it.
    template <typename Line> void forEachLine(Line&& line) const {
        forEachInputLine(
            text_, [&](qsizetype from) { return nextMarked(&Marks::breaks, from, text_.size()); },
            line);
    }

    // Where `piece` starts in the text, or -1 when it is not a part of it.
    [[nodiscard]] qsizetype offsetOf(QStringView piece) const {
        const auto at = reinterpret_cast<std::uintptr_t>(piece.utf16());
        const auto start = reinterpret_cast<std::uintptr_t>(text_.utf16());
        if (at < start ||
            (at - start) / sizeof(char16_t) + std::size_t(piece.size()) > std::size_t(text_.size()))
            return -1;
        return qsizetype((at - start) / sizeof(char16_t));
    }

    [[nodiscard]] qsizetype next(QStringView line, qsizetype from, const Triggers& t) const {
        const qsizetype offset = offsetOf(line);
        if (offset < 0)
            return Skipping::next(line, from, t);
        const qsizetype end = offset + line.size();
        for (qsizetype at = nextMarked(&Marks::triggers, offset + from, end); at < end;
             at = nextMarked(&Marks::triggers, at + 1, end)) {
            if (t.contains(text_[at].unicode()))
                return at - offset;
        }
        return line.size();
    }

    // Whether the rules of `notation` read `line`, a text line of the text, as the 青空文庫 rule
    // reads it, so that the units it counts follow from the marks alone. Such a line holds no
    // markup of the notation but readings in "《》" that open and close in turn (each "》" two or
    // more units after its "《") and bars that each start a ruby (the next bracket after a bar is
    // a "《" with a base between); in カクヨム and 小説家になろう each other "《" follows a
    // kanji; in pixiv the line holds no markup at all. `plain.kept` then receives the units that
    // count, one mask per window from the line's first: with ruby left out all but the readings,
    // their brackets and the bars; else every unit. Other lines are left to the rules.
    bool plainLine(QStringView line, Notation notation, bool leaveOutRuby, PlainLine& plain) const {
        const qsizetype at = offsetOf(line);
        if (at < 0)
            return false;
        const qsizetype end = at + line.size();
        plain.kept.clear();
        plain.barOpens.clear();
        plain.nextBarOpen = 0;
        bool inside = false;     // a reading goes on past the window
        bool openAtEdge = false; // the window's last unit is a "《"
        for (qsizetype w = at / 64; w * 64 < end; ++w) {
            const Marks& m = marks_[std::size_t(w)];
            const quint64 inLine = bitsFrom(int(std::max<qsizetype>(at - w * 64, 0))) &
                                   ~bitsFrom(int(std::min<qsizetype>(end - w * 64, 64)));
            if (notation == Notation::Pixiv) {
                if ((m.triggers & inLine) != 0)
                    return false;
                plain.kept.push_back(inLine);
                continue;
            }
            const quint64 opens = m.open & inLine, closes = m.close & inLine;
            const quint64 bars = m.triggers & inLine & ~opens;
            // Inside a reading (or at its "《") after each unit.
            const quint64 reading = detail::prefixXor(opens | closes) ^ (inside ? ~quint64(0) : 0);
            if ((opens & ~reading) != 0 || (closes & reading) != 0 || (bars & reading) != 0 ||
                (closes & (opens << 1 | quint64(openAtEdge))) != 0)
                return false;
            if (bars != 0 && !barsStartRuby(w, bars, end, notation, plain))
                return false;
            if (notation == Notation::Kakuyomu || notation == Notation::Narou) {
                if (leaveOutRuby && !kanjiBefore(line, at, w, opens, plain))
                    return false;
            }
            inside = (reading >> 63) != 0;
            openAtEdge = (opens >> 63) != 0;
            plain.kept.push_back(leaveOutRuby ? inLine & ~(reading | closes | bars) : inLine);
        }
        return !inside;
    }

    [[nodiscard]] const char16_t* units() const { return text_.utf16(); }
    [[nodiscard]] const Marks* marks() const { return marks_.data(); }

private:
    // Whether each unit of `bars` in window `w` is a bar of `notation` that starts a ruby: the
    // next bracket after it, before `end`, is a "《" with a unit between them. These "《" go to
    // `plain.barOpens`.
    bool barsStartRuby(qsizetype w, quint64 bars, qsizetype end, Notation notation,
                       PlainLine& plain) const {
        for (; bars != 0; bars &= bars - 1) {
            const qsizetype bar = w * 64 + __builtin_ctzll(bars);
            const char16_t unit = text_[bar].unicode();
            const bool web = notation == Notation::Kakuyomu || notation == Notation::Narou;
            if (!(unit == detail::kRubyBar || (web && unit == u'|')))
                return false;
            const qsizetype next = nextBracket(bar + 1, end);
            if (next >= end || next == bar + 1 || text_[next] != detail::kRubyOpen)
                return false;
            plain.barOpens.push_back(next);
        }
        return true;
    }

    // The first bar or bracket of a ruby (a unit the rules look at, or "》") from `from` on,
    // before `end`; else `end`.
    [[nodiscard]] qsizetype nextBracket(qsizetype from, qsizetype end) const {
        if (from >= end)
            return end;
        qsizetype w = from / 64;
        const auto edges = [&](qsizetype k) {
            return marks_[std::size_t(k)].triggers | marks_[std::size_t(k)].close;
        };
        quint64 bits = edges(w) & bitsFrom(int(from % 64));
        while (bits == 0) {
            if (++w * 64 >= end)
                return end;
            bits = edges(w);
        }
        return std::min(end, w * 64 + __builtin_ctzll(bits));
    }

    // Whether each "《" of `opens` in window `w` follows a kanji of `line`, which starts at
    // `at` in the text, or opens the reading of a bar (`plain.barOpens`).
    static bool kanjiBefore(QStringView line, qsizetype at, qsizetype w, quint64 opens,
                            PlainLine& plain) {
        for (; opens != 0; opens &= opens - 1) {
            const qsizetype open = w * 64 + __builtin_ctzll(opens);
            if (plain.nextBarOpen < plain.barOpens.size() &&
                plain.barOpens[plain.nextBarOpen] == open) {
                ++plain.nextBarOpen;
                continue;
            }
            const qsizetype i = open - at;
            if (i == 0 || !isKanjiAt(line, i - 1))
                return false;
        }
        return true;
    }

    // The first unit from `from` on, before `end`, marked in `field`; else `end`.
    [[nodiscard]] qsizetype nextMarked(quint64 Marks::*field, qsizetype from, qsizetype end) const {
        if (from >= end)
            return end;
        qsizetype w = from / 64;
        quint64 bits = marks_[std::size_t(w)].*field & bitsFrom(int(from % 64));
        while (bits == 0) {
            if (++w * 64 >= end)
                return end;
            bits = marks_[std::size_t(w)].*field;
        }
        return std::min(end, w * 64 + __builtin_ctzll(bits));
    }

    QStringView text_;
    // The marks of the texts counted one after another on a thread, kept for the next one: a
    // novel's marks (a few hundred kilobytes) are then not mapped and cleared anew each time.
    struct Reused {
        std::vector<Marks> marks;
        bool inUse = false;
    };
    static Reused& reusedMarks() {
        thread_local Reused reused;
        return reused;
    }

    std::vector<Marks> own_;    // the marks while the reused ones are in use
    std::vector<Marks>& marks_; // of each 64 units of the text, and of its last ones
};

// Hiragana, katakana and the prolonged sound mark (full- or half-width).
bool isKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x309D && c <= 0x309F) ||
           (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

bool isBar(char16_t c) {
    return c == u'｜' || c == u'|';
}

// The position of `close` after `from` on the line, or -1.
qsizetype findOn(QStringView line, qsizetype from, char16_t close) {
    return line.indexOf(QChar(close), from);
}

// The present ruby rule of manuscript.h, one unit at a time (as countTextLineByLine applies it):
// each "《" with a "》" two or more units on is left out with everything up to the nearest such
// "》", and every other "｜" is left out.
template <typename Walk, typename Out>
void appendWithoutAozoraRuby(Walk& walk, Out& out, QStringView line) {
    using detail::kRubyBar;
    using detail::kRubyClose;
    using detail::kRubyOpen;
    const Triggers triggers{kRubyOpen, kRubyBar};
    qsizetype run = 0;
    const qsizetype end = line.size();
    for (qsizetype i = walk.next(line, 0, triggers); i < end;
         i = walk.next(line, i + 1, triggers)) {
        const char16_t c = line[i].unicode();
        if (c == kRubyOpen) {
            const qsizetype close = i + 2 < end ? findOn(line, i + 2, kRubyClose) : -1;
            if (close >= 0) {
                out.append(line.mid(run, i - run));
                i = close;
                run = close + 1;
                continue;
            }
        } else {
            out.append(line.mid(run, i - run));
            run = i + 1;
        }
    }
    out.append(line.mid(run));
}

// ---- 青空文庫（注記を数えない） ----

// The number of a "３字下げ" in full-width or ASCII digits (at most 1000), or -1.
qint32 numberBefore(QStringView text, QStringView suffix) {
    if (!text.endsWith(suffix) || text.size() == suffix.size())
        return -1;
    qint64 value = 0;
    for (const QChar c : text.chopped(suffix.size())) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'０' && u <= u'９')
            digit = u - u'０';
        if (digit < 0)
            return -1;
        value = std::min<qint64>(value * 10 + digit, 1000);
    }
    return qint32(value);
}

// The "］" that closes the "［" at `open` (brackets nested), or -1.
template <typename Walk> qsizetype bracketClose(Walk& walk, QStringView line, qsizetype open) {
    const Triggers brackets{u'［', u'］'};
    qsizetype depth = 0;
    for (qsizetype i = open; i < line.size(); i = walk.next(line, i + 1, brackets)) {
        depth += line[i] == u'［' ? 1 : -1;
        if (depth == 0)
            return i;
    }
    return -1;
}

// For each "［" of a line, the "］" that closes it, or -1: one pass.
void bracketCloses(QStringView line, std::vector<qsizetype>& closes, std::vector<qsizetype>& open) {
    closes.assign(std::size_t(line.size()), -1);
    open.clear();
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'［') {
            open.push_back(i);
        } else if (line[i] == u'］' && !open.empty()) {
            closes[std::size_t(open.back())] = i;
            open.pop_back();
        }
    }
}

// What the rules reuse from line to line rather than make anew.
struct Scratch {
    QString kept;
    std::vector<std::pair<qsizetype, qsizetype>> pieces; // of a line, between its annotations
    std::vector<qsizetype> closes, open;
    PlainLine plain;
};

// Whether the ruby rule finds, within `piece`, the "》" of each "《" it takes up: then no reading
// runs on into what follows the piece, and the piece is read alone as it would be read with
// that. So it is when no "《" comes after the unit before the last "》".
bool readingsCloseWithin(QStringView piece) {
    const qsizetype lastClose = piece.lastIndexOf(detail::kRubyClose);
    const qsizetype from = lastClose < 1 ? 0 : lastClose - 1;
    return !piece.sliced(from).contains(detail::kRubyOpen);
}

// Whether an annotation's text starts a new sheet.
bool startsNewSheet(QStringView note) {
    return note == u"改ページ" || note == u"改丁" || note == u"改見開き";
}

// What an annotation's text does to the indents: "ここから N字下げ" starts a block,
// "ここで字下げ終わり" ends it, "N字下げ" indents its own line; any other does nothing.
template <typename Out> void indentBy(QStringView note, Out& out) {
    if (note == u"ここで字下げ終わり") {
        out.endBlockIndent();
        return;
    }
    if (note.startsWith(u"ここから")) {
        if (const qint32 block = numberBefore(note.mid(4), u"字下げ"); block >= 0) {
            out.beginBlockIndent(block);
            return;
        }
    }
    if (const qint32 cells = numberBefore(note, u"字下げ"); cells >= 0)
        out.firstIndent(cells);
}

// Every "［＃…］" counts nothing (so "※［＃…］" is the one "※"); 改ページ, 改丁 and 改見開き start
// a new sheet; "N字下げ" indents its line, "ここからN字下げ" to "ここで字下げ終わり" every line
// between; the rest, ruby included, as 青空文庫.
template <typename Walk, typename Out>
void aozoraAnnotatedLine(Walk& walk, QStringView line, bool leaveOutRuby, Out& out,
                         Scratch& scratch) {
    const Triggers triggers{u'［'};
    const auto annotationAt = [&](qsizetype from) {
        for (qsizetype i = walk.next(line, from, triggers); i + 1 < line.size();
             i = walk.next(line, i + 1, triggers)) {
            if (line[i + 1] == u'＃')
                return i;
        }
        return line.size();
    };
    const auto appendText = [&](QStringView text) {
        if (!leaveOutRuby) {
            out.append(text);
            return;
        }
        // A counting output takes a part of the line that needs none of the rule's work window
        // by window.
        if constexpr (requires { out.appendWindows(qsizetype(0), scratch.plain.kept); }) {
            if (walk.plainLine(text, Notation::AozoraAnnotated, true, scratch.plain)) {
                out.appendWindows(walk.offsetOf(text) / 64, scratch.plain.kept);
                return;
            }
        }
        appendWithoutAozoraRuby(walk, out, text);
    };
    qsizetype i = annotationAt(0);
    if (i == line.size()) { // no annotation: the line as 青空文庫 counts it
        appendText(line);
        out.endLine();
        return;
    }
    // The parts of the line since its start or the last new sheet, read together as one text:
    // each in its place when no reading runs from one into the next, else put together.
    auto& pieces = scratch.pieces;
    pieces.clear();
    const auto flush = [&] {
        const bool apart =
            !leaveOutRuby || std::all_of(pieces.begin(), pieces.end() - 1, [&](const auto& p) {
                return readingsCloseWithin(line.sliced(p.first, p.second));
            });
        if (apart) {
            for (const auto& [from, length] : pieces)
                appendText(line.sliced(from, length));
        } else {
            QString& kept = scratch.kept;
            kept.clear();
            for (const auto& [from, length] : pieces)
                kept.append(line.sliced(from, length));
            appendText(kept);
        }
        pieces.clear();
    };
    qsizetype run = 0;
    bool tabled = false;
    for (; i < line.size(); i = annotationAt(i + 1)) {
        // The search for each close ends at it, and the next starts after it; once one finds
        // none (it ran to the end of the line), the closes of the rest come from one pass.
        const qsizetype close =
            tabled ? scratch.closes[std::size_t(i)] : bracketClose(walk, line, i);
        if (close < 0 && !tabled) {
            bracketCloses(line, scratch.closes, scratch.open);
            tabled = true;
        }
        if (close < 0)
            continue; // no "］" closes it on this line: it is text
        pieces.emplace_back(run, i - run);
        run = close + 1;
        out.markup();
        const QStringView note = line.mid(i + 2, close - i - 2);
        if (startsNewSheet(note)) {
            flush();
            out.newSheet();
        } else {
            indentBy(note, out);
        }
        i = close;
    }
    pieces.emplace_back(run, line.size() - run);
    flush();
    out.endLine();
}

// ---- カクヨム and 小説家になろう ----

// A ruby whose base starts at `from`: the base up to the first opening bracket of `opens`, a
// reading of at least one unit up to its closing bracket. Nothing when there is none.
struct Ruby {
    qsizetype open = 0;  // the opening bracket: the base is [from, open)
    qsizetype close = 0; // the closing bracket: the reading is (open, close)
};

char16_t closingOf(char16_t open) {
    switch (open) {
    case u'《':
        return u'》';
    case u'（':
        return u'）';
    default:
        return u')';
    }
}

std::optional<Ruby> barRuby(QStringView line, qsizetype from, QStringView opens) {
    for (qsizetype k = from; k < line.size(); ++k) {
        const char16_t c = line[k].unicode();
        if (isBar(c) || c == u'》')
            return std::nullopt;
        if (opens.contains(QChar(c))) {
            if (k == from)
                return std::nullopt; // no base
            const qsizetype close = findOn(line, k + 1, closingOf(c));
            if (close <= k + 1)
                return std::nullopt; // no reading
            return Ruby{k, close};
        }
    }
    return std::nullopt;
}

enum class WebSite { Kakuyomu, Narou };

// A text line put together from the input line: the units from `run` on count as written until
// markup is met.
template <typename Out> struct MarkupLine {
    QStringView line;
    Out& out;
    qsizetype run = 0;

    // The units from `run` up to `i` count as written; the next start after `next`.
    void take(qsizetype i, qsizetype next) {
        out.append(line.mid(run, i - run));
        run = next;
    }
    void finish() {
        take(line.size(), line.size());
        out.endLine();
    }
};

// A bar at `i`: an escape (the bracket after it counts as written), a ruby's start, or text.
// Where the search goes on.
template <typename Out>
qsizetype webNovelBar(MarkupLine<Out>& m, qsizetype i, WebSite site, bool leaveOutRuby) {
    const bool narou = site == WebSite::Narou;
    const char16_t c = m.line[i].unicode();
    const char16_t next = i + 1 < m.line.size() ? m.line[i + 1].unicode() : u'\0';
    const bool escape =
        narou ? (c == u'｜' && (next == u'《' || next == u'（')) || (c == u'|' && next == u'(')
              : c == u'｜' && next == u'《';
    if (escape) {
        m.take(i, i + 1); // the bar is left out, the bracket counts as written
        return i + 2;
    }
    const QStringView opens = narou ? QStringView(u"《（(") : QStringView(u"《");
    const std::optional<Ruby> ruby = barRuby(m.line, i + 1, opens);
    if (!ruby)
        return i + 1;
    if (leaveOutRuby) {
        // The bar and the reading are left out, the base counts.
        m.take(i, ruby->close + 1);
        m.out.append(m.line.mid(i + 1, ruby->open - i - 1));
    }
    return ruby->close + 1;
}

// カクヨム's 《《emphasis》》 at `i`, its text counting: where the search goes on, or -1 when
// there is none.
template <typename Out> qsizetype kakuyomuEmphasis(MarkupLine<Out>& m, qsizetype i) {
    const qsizetype close = m.line.indexOf(u"》》", i + 2);
    if (close <= i + 2)
        return -1;
    m.take(i, i + 2);
    m.out.append(m.line.mid(i + 2, close - i - 2));
    m.run = close + 2;
    return close + 2;
}

// A reading after a run of kanji, its opening bracket at `i`: in 《》, or (小説家になろう) in
// parentheses when it is one to ten kana. Where the search goes on, or -1 when there is none.
template <typename Out>
qsizetype readingAfterKanji(MarkupLine<Out>& m, qsizetype i, WebSite site, bool leaveOutRuby) {
    const char16_t c = m.line[i].unicode();
    const bool opens = c == u'《' || (site == WebSite::Narou && (c == u'（' || c == u'('));
    if (!opens || i == 0 || !isKanjiAt(m.line, i - 1))
        return -1;
    const qsizetype close = findOn(m.line, i + 1, closingOf(c));
    if (close <= i + 1)
        return -1;
    if (c != u'《') {
        if (close - i - 1 > 10)
            return -1;
        for (qsizetype k = i + 1; k < close; ++k) {
            if (!isKana(m.line[k].unicode()))
                return -1;
        }
    }
    if (leaveOutRuby)
        m.take(i, close + 1);
    return close + 1;
}

// カクヨム: "｜" or "|" + base + 《reading》, a run of kanji + 《reading》, 《《emphasis》》
// counting its text, and "｜《" writing "《". 小説家になろう: "｜" or "|" + base + 《reading》,
// （reading） or (reading); a run of kanji + 《reading》, or （reading） / (reading) of one to ten
// kana; "｜《", "｜（" and "|(" writing the bracket.
template <typename Walk, typename Out>
void webNovelLine(Walk& walk, QStringView line, bool leaveOutRuby, WebSite site, Out& out) {
    const bool narou = site == WebSite::Narou;
    const Triggers triggers =
        narou ? Triggers{u'｜', u'|', u'《', u'（', u'('} : Triggers{u'｜', u'|', u'《'};
    MarkupLine<Out> m{line, out};
    for (qsizetype i = walk.next(line, 0, triggers); i < line.size();
         i = walk.next(line, i, triggers)) {
        const char16_t c = line[i].unicode();
        if (isBar(c)) {
            i = webNovelBar(m, i, site, leaveOutRuby);
            continue;
        }
        qsizetype next = -1;
        if (!narou && c == u'《' && i + 1 < line.size() && line[i + 1] == u'《')
            next = kakuyomuEmphasis(m, i);
        if (next < 0)
            next = readingAfterKanji(m, i, site, leaveOutRuby);
        i = next >= 0 ? next : i + 1;
    }
    m.finish();
}

// ---- pixiv ----

QStringView trimmed(QStringView text) {
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'　'))
        text = text.mid(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'　'))
        text.chop(1);
    return text;
}

// "[[rb:base > reading]]" (the base, and the reading when ruby counts) or "[[jumpuri:text > URL]]"
// (the text) at `i`: where the search goes on, or -1 when there is none.
template <typename Out>
qsizetype pixivRubyOrLink(MarkupLine<Out>& m, qsizetype i, bool leaveOutRuby) {
    const QStringView rest = m.line.mid(i);
    const bool rb = rest.startsWith(u"[[rb:");
    if (!rb && !rest.startsWith(u"[[jumpuri:"))
        return -1;
    const qsizetype from = rb ? 5 : 10;
    const qsizetype close = rest.indexOf(u"]]", from);
    const qsizetype arrow = close < 0 ? -1 : rest.mid(0, close).indexOf(u'>', from);
    if (arrow < 0)
        return -1;
    m.take(i, i + close + 2);
    m.out.append(trimmed(rest.mid(from, arrow - from)));
    if (rb && !leaveOutRuby)
        m.out.append(trimmed(rest.mid(arrow + 1, close - arrow - 1)));
    return i + close + 2;
}

// The length of "[jump:N]" at the start of `rest`, or -1.
qsizetype jumpLength(QStringView rest) {
    if (!rest.startsWith(u"[jump:"))
        return -1;
    qsizetype k = 6;
    while (k < rest.size() && rest[k] >= u'0' && rest[k] <= u'9')
        ++k;
    return k > 6 && k < rest.size() && rest[k] == u']' ? k + 1 : -1;
}

// "[newpage]" (a new sheet), "[chapter:title]" (its title a line of its own), "[jump:N]" or
// "[pixivimage:…]" (nothing) at `i`: where the search goes on, or -1 when there is none.
template <typename Out> qsizetype pixivTag(MarkupLine<Out>& m, qsizetype i) {
    const QStringView rest = m.line.mid(i);
    if (rest.startsWith(u"[newpage]")) {
        m.take(i, i + 9);
        m.out.newSheet();
        return i + 9;
    }
    if (rest.startsWith(u"[chapter:")) {
        const qsizetype close = rest.indexOf(u']', 9);
        if (close < 0)
            return -1;
        m.take(i, i + close + 1);
        m.out.breakLine();
        m.out.append(rest.mid(9, close - 9));
        m.out.breakLine();
        return i + close + 1;
    }
    qsizetype length = jumpLength(rest);
    if (length < 0 && rest.startsWith(u"[pixivimage:")) {
        const qsizetype close = rest.indexOf(u']', 12);
        length = close < 0 ? -1 : close + 1;
    }
    if (length < 0)
        return -1;
    m.take(i, i + length);
    m.out.markup();
    return i + length;
}

// "[[rb:base > reading]]" counts the base (and the reading when ruby counts); "[newpage]" starts
// a new sheet; "[chapter:title]" counts its title as a line of its own; "[[jumpuri:text > URL]]"
// counts the text; "[jump:N]" and "[pixivimage:…]" count nothing.
template <typename Walk, typename Out>
void pixivLine(Walk& walk, QStringView line, bool leaveOutRuby, Out& out) {
    const Triggers triggers{u'['};
    MarkupLine<Out> m{line, out};
    for (qsizetype i = walk.next(line, 0, triggers); i < line.size();
         i = walk.next(line, i, triggers)) {
        qsizetype next = pixivRubyOrLink(m, i, leaveOutRuby);
        if (next < 0)
            next = pixivTag(m, i);
        i = next >= 0 ? next : i + 1;
    }
    m.finish();
}

} // namespace

namespace {

// Reads `text` in `notation` one input line at a time and hands what counts to `out`: the
// units, the line ends, the new sheets and the indents (a LineBuilder writes them down, the
// outputs of the counts below count them as they come).
template <typename Walk, typename Out>
void readInNotation(Walk& walk, Notation notation, bool leaveOutRuby, Out& out) {
    Scratch scratch;
    walk.forEachLine([&](QStringView line) {
        // A counting output takes the lines that need none of the rules' work window by window.
        if constexpr (requires { out.appendWindows(qsizetype(0), scratch.plain.kept); }) {
            if (walk.plainLine(line, notation, leaveOutRuby, scratch.plain)) {
                out.appendWindows(walk.offsetOf(line) / 64, scratch.plain.kept);
                out.endLine();
                return;
            }
        }
        switch (notation) {
        case Notation::Aozora:
            if (leaveOutRuby)
                appendWithoutAozoraRuby(walk, out, line);
            else
                out.append(line);
            out.endLine();
            break;
        case Notation::AozoraAnnotated:
            aozoraAnnotatedLine(walk, line, leaveOutRuby, out, scratch);
            break;
        case Notation::Kakuyomu:
            webNovelLine(walk, line, leaveOutRuby, WebSite::Kakuyomu, out);
            break;
        case Notation::Narou:
            webNovelLine(walk, line, leaveOutRuby, WebSite::Narou, out);
            break;
        case Notation::Pixiv:
            pixivLine(walk, line, leaveOutRuby, out);
            break;
        }
    });
}

template <typename Walk>
NotationText notationTextBy(QStringView text, Notation notation, bool leaveOutRuby) {
    NotationText counted;
    counted.text.reserve(text.size() + 1);
    LineBuilder out(counted);
    Walk walk(text);
    readInNotation(walk, notation, leaveOutRuby, out);
    return counted;
}

} // namespace

NotationText notationText(QStringView text, Notation notation, bool leaveOutRuby) {
    return notationTextBy<Skipping>(text, notation, leaveOutRuby);
}

NotationText notationTextUnitByUnit(QStringView text, Notation notation, bool leaveOutRuby) {
    return notationTextBy<Stepping>(text, notation, leaveOutRuby);
}

qint32 indentCells(qint32 cells, qint32 LineCount) {
    if (LineCount < 2)
        return 0;
    return std::clamp(cells, 0, LineCount - 1);
}

qint32 indentedManuscriptLines(QStringView line, qint32 first, qint32 rest, qint32 LineCount,
                               QStringView kinsokuSet) {
    const qint64 limit = 2 * qint64(LineCount);
    qint64 width = 2 * qint64(first);
    qint32 ended = 0;
    for (qsizetype p = 0; p + 1 < line.size(); ++p) {
        width += isHalfWidth(line[p].unicode()) ? 1 : 2;
        if (limit <= width && !kinsokuSet.contains(line[p + 1])) {
            ++ended;
            width = 2 * qint64(rest);
        }
    }
    return ended + 1;
}

qint64 linesToNewSheet(qint64 manuscriptLines, qint32 linesPerPage) {
    const qint64 perPage = std::max(linesPerPage, 1);
    return (manuscriptLines + perPage - 1) / perPage * perPage;
}

namespace {

// 32-bit two's-complement sum, as the window's counts wrap around.
qint32 wrappingSum(qint32 a, qint32 b) {
    return qint32(quint32(a) + quint32(b));
}

} // namespace

qint32 linesAfter(qint32 sum, const TextCount& count, qint32 linesPerPage, bool ownSheet) {
    if (ownSheet && sum > 0)
        sum = qint32(std::min<qint64>(linesToNewSheet(sum, linesPerPage),
                                      std::numeric_limits<qint32>::max()));
    if (count.beforeNewSheet < 0)
        return wrappingSum(sum, count.manuscriptLines);
    // Its first new sheet starts where its lines before it end after the texts before it; from
    // there on its lines are as it counts them alone.
    const qint64 alone = linesToNewSheet(count.beforeNewSheet, linesPerPage);
    const qint64 here = linesToNewSheet(qint64(sum) + count.beforeNewSheet, linesPerPage);
    return wrappingSum(sum, qint32(std::clamp<qint64>(here - sum + count.manuscriptLines - alone, 0,
                                                      std::numeric_limits<qint32>::max())));
}

namespace {

qint32 saturated(qint64 lines) {
    return qint32(std::min<qint64>(lines, std::numeric_limits<qint32>::max()));
}

// Walks the text lines of `counted` with their new sheets: `sheet()` before each line that starts
// on a new sheet (and after the last when one follows it), `plain(first, end)` for each run of
// lines without an indent as a view of the text, `indented(line, indent)` for each other line.
template <typename Sheet, typename Plain, typename Indented>
void walkNotationText(const NotationText& counted, Sheet&& sheet, Plain&& plain,
                      Indented&& indented) {
    const QStringView text(counted.text);
    qsizetype offset = 0;
    qint32 line = 0;
    qsizetype nextSheet = 0, nextIndent = 0;
    for (;;) {
        while (nextSheet < counted.newSheets.size() && counted.newSheets.at(nextSheet) == line) {
            sheet();
            ++nextSheet;
        }
        if (line >= counted.lineCount)
            return;
        if (nextIndent < counted.indents.size() && counted.indents.at(nextIndent).line == line) {
            const qsizetype end = text.indexOf(u'\n', offset);
            indented(text.mid(offset, end - offset), counted.indents.at(nextIndent));
            ++nextIndent;
            offset = end + 1;
            ++line;
            continue;
        }
        // The lines up to the next new sheet or indent, at once.
        qint32 stop = counted.lineCount;
        if (nextSheet < counted.newSheets.size())
            stop = std::min(stop, counted.newSheets.at(nextSheet));
        if (nextIndent < counted.indents.size())
            stop = std::min(stop, counted.indents.at(nextIndent).line);
        qsizetype end = text.size();
        if (stop < counted.lineCount) {
            end = offset;
            for (qint32 k = line; k < stop; ++k)
                end = text.indexOf(u'\n', end) + 1;
        }
        plain(text.mid(offset, end - offset));
        offset = end;
        line = stop;
    }
}

} // namespace

// Text lines of fewer units than this between two indented lines or new sheets are counted one
// at a time.
constexpr qsizetype kShortRun = 512;

TextCount countNotationText(const NotationText& counted, qint32 LineCount, qint32 linesPerPage,
                            QStringView kinsokuSet) {
    TextCount count;
    qint64 lines = 0;
    walkNotationText(
        counted,
        [&] {
            if (count.beforeNewSheet < 0)
                count.beforeNewSheet = saturated(lines);
            lines = linesToNewSheet(lines, linesPerPage);
        },
        [&](QStringView run) {
            // A short run (between indented lines, say) costs less line by line than the set-up
            // of the fast pass.
            if (run.size() < kShortRun) {
                for (qsizetype start = 0; start < run.size();) {
                    const qsizetype end = run.indexOf(u'\n', start);
                    const QStringView line = run.mid(start, end - start);
                    count.characters += line.size();
                    lines += indentedManuscriptLines(line, 0, 0, LineCount, kinsokuSet);
                    start = end + 1;
                }
                return;
            }
            const TextCount part = countText(run, false, LineCount, kinsokuSet);
            count.characters += part.characters;
            lines += part.manuscriptLines;
        },
        [&](QStringView line, const LineIndent& indent) {
            count.characters += line.size();
            lines +=
                indentedManuscriptLines(line, indentCells(indent.first, LineCount),
                                        indentCells(indent.rest, LineCount), LineCount, kinsokuSet);
        });
    count.manuscriptLines = saturated(lines);
    return count;
}

TextCount countNotationTextLineByLine(const NotationText& counted, qint32 LineCount,
                                      qint32 linesPerPage, QStringView kinsokuSet) {
    TextCount count;
    qint64 lines = 0;
    const QStringList textLines = counted.lines();
    for (qint32 line = 0; line <= textLines.size(); ++line) {
        if (counted.newSheets.contains(line)) {
            if (count.beforeNewSheet < 0)
                count.beforeNewSheet = saturated(lines);
            lines = linesToNewSheet(lines, linesPerPage);
        }
        if (line == textLines.size())
            break;
        LineIndent indent;
        for (const LineIndent& i : counted.indents) {
            if (i.line == line)
                indent = i;
        }
        const QString& text = textLines.at(line);
        count.characters += text.size();
        lines +=
            indentedManuscriptLines(text, indentCells(indent.first, LineCount),
                                    indentCells(indent.rest, LineCount), LineCount, kinsokuSet);
    }
    count.manuscriptLines = saturated(lines);
    return count;
}

namespace {

// Every unit the rules of `notation` look at within a line.
Triggers triggersOf(Notation notation) {
    switch (notation) {
    case Notation::Aozora:
        return {detail::kRubyOpen, detail::kRubyBar};
    case Notation::AozoraAnnotated:
        return {u'［', u'］', detail::kRubyOpen, detail::kRubyBar};
    case Notation::Kakuyomu:
        return {u'｜', u'|', u'《'};
    case Notation::Narou:
        return {u'｜', u'|', u'《', u'（', u'('};
    case Notation::Pixiv:
        return {u'['};
    }
    return {u'['};
}

// The manuscript lines of the text that is counted at one format, counted as its units come, a
// piece of a line at a time (the rule of indentedManuscriptLines()): each unit's width is added,
// and once the manuscript line is full the next unit ends it unless it is in the kinsoku set. No
// unit takes more than two half-cells, so the units that cannot fill the line are added up
// without a test.
template <typename Bits> class FormatWalk {
public:
    FormatWalk(const detail::KinsokuBits& kinsoku, Format format)
        : cells_(detail::halfCellTable()), kinsoku_(&kinsoku), format_(format),
          limit_(2 * qint64(format.charsPerLine)) {}

    // A text line begins: `first` blank cells before its first manuscript line, `rest` before
    // each other.
    void beginLine(qint32 first, qint32 rest) {
        width_ = 2 * qint64(indentCells(first, format_.charsPerLine));
        restWidth_ = 2 * qint64(indentCells(rest, format_.charsPerLine));
        full_ = false;
        ended_ = 0;
    }

    // The next units of the line.
    void take(const char16_t* unit, const char16_t* const end) {
        while (unit < end) {
            if (full_) {
                full_ = false;
                if (!kinsoku_->contains(*unit)) {
                    ++ended_;
                    width_ = restWidth_;
                }
            }
            const qint64 room = limit_ - width_;
            const qint64 safe = room > 2 ? std::min<qint64>((room - 1) / 2, end - unit) : 0;
            if (safe < 8) {
                width_ += cells_[*unit++];
                full_ = limit_ <= width_;
                continue;
            }
            const char16_t* const stop = unit + safe;
            unsigned a = 0, b = 0, c = 0, d = 0;
            for (; stop - unit >= 4; unit += 4) {
                a += cells_[unit[0]];
                b += cells_[unit[1]];
                c += cells_[unit[2]];
                d += cells_[unit[3]];
            }
            for (; unit < stop; ++unit)
                a += cells_[*unit];
            width_ += a + b + c + d;
        }
    }

    // The units `kept` (one bit each) of the 64 from `window`, of which `full` are of
    // kFullWidthRanges: the width grows by two half-cells a unit through a run of these, so the
    // walk jumps to the unit that fills the line and looks up only the others.
    void take(const char16_t* window, quint64 full, quint64 kept) {
        // The state in locals: the width table's bytes might otherwise alias the members, which
        // would then go to memory at every unit.
        qint64 width = width_;
        bool filled = full_;
        qint64 ended = ended_;
        const qint64 limit = limit_;
        for (quint64 rest = kept; rest != 0;) {
            if (filled) {
                // Without a branch: whether a unit hangs is not predictable.
                filled = false;
                const bool ends = !kinsoku_->contains(window[__builtin_ctzll(rest)]);
                ended += qint64(ends);
                width = ends ? restWidth_ : width;
            }
            // The kept full-width units up to the next kept unit of another width.
            const quint64 other = rest & ~full;
            const quint64 before = rest & ((other & -other) - 1);
            if (before == 0) {
                width += cells_[window[__builtin_ctzll(rest)]];
                filled = limit <= width;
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
            filled = true;
            rest &= bitsFrom(Bits::nthSetBit(before, int(filling)) + 1);
        }
        width_ = width;
        full_ = filled;
        ended_ = ended;
    }

    void endLine() { lines_ += ended_ + 1; }

    void newSheet() {
        if (beforeNewSheet_ < 0)
            beforeNewSheet_ = saturated(lines_);
        lines_ = linesToNewSheet(lines_, format_.linesPerPage);
    }

    [[nodiscard]] TextCount count(qint64 characters) const {
        return {characters, saturated(lines_), beforeNewSheet_};
    }

private:
    const std::uint8_t* cells_;
    const detail::KinsokuBits* kinsoku_;
    Format format_;
    qint64 limit_;         // of a manuscript line, in half-cells
    qint64 width_ = 0;     // of the current manuscript line, in half-cells
    qint64 restWidth_ = 0; // of the blank cells a further manuscript line begins with
    bool full_ = false;    // the last unit filled the manuscript line: the next one decides
    qint64 ended_ = 0;     // manuscript lines ended within the current text line
    qint64 lines_ = 0;     // manuscript lines of the text lines ended so far, new sheets included
    qint32 beforeNewSheet_ = -1;
};

// What a LineBuilder writes, counted at once at each of `N` formats: the same text lines, new
// sheets and indents, and no text. A LineBuilder takes a line's indent at its end, this output at
// its first unit: the rules set a line's indent before they write any of its units.
template <std::size_t N, typename Bits> class CountingOutput {
public:
    CountingOutput(std::array<FormatWalk<Bits>, N>& walks, Marked<Bits>& marked)
        : walks_(walks), marked_(marked) {}

    void append(QStringView units) {
        if (units.isEmpty())
            return;
        if (!open_)
            beginLine();
        characters_ += units.size();
        const qsizetype at = marked_.offsetOf(units);
        if (at < 0) {
            flush();
            for (FormatWalk<Bits>& walk : walks_)
                walk.take(units.utf16(), units.utf16() + units.size());
            return;
        }
        // A part of the line being read: its units are gathered window by window of the line's
        // marks, and each window's are counted at once when the part leaves it.
        const qsizetype end = at + units.size();
        if (at < pendingEnd_)
            flush(); // an earlier part of the line: what was gathered is counted first
        for (qsizetype w = at / 64; w * 64 < end; ++w) {
            if (w != pendingWindow_) {
                flush();
                pendingWindow_ = w;
            }
            pending_ |= bitsFrom(int(std::max<qsizetype>(at - w * 64, 0))) &
                        ~bitsFrom(int(std::min<qsizetype>(end - w * 64, 64)));
        }
        pendingEnd_ = end;
    }
    // The units `kept` of a line of the text, one mask per window from window `first` on.
    void appendWindows(qsizetype first, const std::vector<quint64>& kept) {
        flush();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (kept[k] == 0)
                continue;
            if (!open_)
                beginLine();
            characters_ += std::popcount(kept[k]);
            const qsizetype w = first + qsizetype(k);
            for (FormatWalk<Bits>& walk : walks_)
                walk.take(marked_.units() + w * 64, marked_.marks()[w].full, kept[k]);
        }
    }
    void markup() { markup_ = true; }
    void firstIndent(qint32 cells) {
        Q_ASSERT(!open_);
        first_ = cells;
    }
    void beginBlockIndent(qint32 cells) {
        Q_ASSERT(!open_);
        block_ = lineBlock_ = cells;
    }
    void endBlockIndent() { block_ = 0; }

    // As LineBuilder's: a line that holds something, or on which nothing was written, is a line.
    void endLine() {
        flush();
        if (open_ || !markup_) {
            if (!open_)
                beginLine();
            for (FormatWalk<Bits>& walk : walks_)
                walk.endLine();
            ++lineCount_;
        }
        open_ = false;
        markup_ = false;
        first_ = 0;
        lineBlock_ = block_;
    }
    void breakLine() {
        markup_ = true;
        endLine();
        markup_ = true;
    }
    void newSheet() {
        breakLine();
        if (lastSheet_ == lineCount_)
            return;
        lastSheet_ = lineCount_;
        for (FormatWalk<Bits>& walk : walks_)
            walk.newSheet();
    }

    [[nodiscard]] qint64 characters() const { return characters_; }

private:
    // Counts the units gathered in the window `pendingWindow_`.
    void flush() {
        if (pending_ == 0)
            return;
        for (FormatWalk<Bits>& walk : walks_)
            walk.take(marked_.units() + pendingWindow_ * 64, marked_.marks()[pendingWindow_].full,
                      pending_);
        pending_ = 0;
    }

    void beginLine() {
        open_ = true;
        for (FormatWalk<Bits>& walk : walks_)
            walk.beginLine(first_ != 0 ? first_ : lineBlock_, lineBlock_);
    }

    std::array<FormatWalk<Bits>, N>& walks_;
    Marked<Bits>& marked_;
    qsizetype pendingWindow_ = -1; // the window whose units `pending_` holds, one bit each
    quint64 pending_ = 0;
    qsizetype pendingEnd_ = 0; // where the last part gathered ends in the text
    qint64 characters_ = 0;
    qint32 lineCount_ = 0;
    qint32 lastSheet_ = -1; // the text line a new sheet last started before
    bool open_ = false;     // a unit of the current line was counted
    bool markup_ = false;
    qint32 first_ = 0;
    qint32 block_ = 0;
    qint32 lineBlock_ = 0;
};

template <std::size_t N> using Counts = std::array<TextCount, N>;

// The counts of notationText() at each of `formats`, taken in one reading of `text`.
template <std::size_t N, typename Bits>
[[gnu::always_inline]] inline Counts<N>
countAsRead(QStringView text, Notation notation, bool leaveOutRuby,
            const std::array<Format, N>& formats, QStringView kinsokuSet) {
    const detail::KinsokuBits kinsoku(kinsokuSet);
    std::array<FormatWalk<Bits>, N> walks = [&]<std::size_t... k>(std::index_sequence<k...>) {
        return std::array<FormatWalk<Bits>, N>{FormatWalk<Bits>(kinsoku, formats[k])...};
    }
    (std::make_index_sequence<N>());
    Marked<Bits> walk(text, triggersOf(notation));
    CountingOutput<N, Bits> out(walks, walk);
    readInNotation(walk, notation, leaveOutRuby, out);
    Counts<N> counts;
    for (std::size_t k = 0; k < N; ++k)
        counts[k] = walks[k].count(out.characters());
    return counts;
}

#ifdef FUMIKAZO_HAVE_AVX2_MASKS
// The whole reading built for processors with AVX2, every step inlined.
__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) Counts<1>
countAsReadAvx2(QStringView text, Notation notation, bool leaveOutRuby,
                const std::array<Format, 1>& formats, QStringView kinsokuSet) {
    return countAsRead<1, Avx2Bits>(text, notation, leaveOutRuby, formats, kinsokuSet);
}

__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) Counts<2>
countAsReadAvx2(QStringView text, Notation notation, bool leaveOutRuby,
                const std::array<Format, 2>& formats, QStringView kinsokuSet) {
    return countAsRead<2, Avx2Bits>(text, notation, leaveOutRuby, formats, kinsokuSet);
}

// And for processors with AVX-512BW.
__attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt"), flatten)) Counts<1>
countAsReadAvx512(QStringView text, Notation notation, bool leaveOutRuby,
                  const std::array<Format, 1>& formats, QStringView kinsokuSet) {
    return countAsRead<1, Avx512Bits>(text, notation, leaveOutRuby, formats, kinsokuSet);
}

__attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt"), flatten)) Counts<2>
countAsReadAvx512(QStringView text, Notation notation, bool leaveOutRuby,
                  const std::array<Format, 2>& formats, QStringView kinsokuSet) {
    return countAsRead<2, Avx512Bits>(text, notation, leaveOutRuby, formats, kinsokuSet);
}
#endif

// countAsRead() in the fastest form this processor runs; the counts of the text that is counted,
// built, where the widths of kFullWidthRanges cannot be trusted.
template <std::size_t N>
Counts<N> countAsReadHere(QStringView text, Notation notation, bool leaveOutRuby,
                          const std::array<Format, N>& formats, QStringView kinsokuSet) {
    if (!detail::fullWidthRangesHold()) {
        const NotationText counted = notationText(text, notation, leaveOutRuby);
        Counts<N> counts;
        for (std::size_t k = 0; k < N; ++k)
            counts[k] = countNotationText(counted, formats[k].charsPerLine, formats[k].linesPerPage,
                                          kinsokuSet);
        return counts;
    }
#ifdef FUMIKAZO_HAVE_AVX2_MASKS
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (avx2 && detail::haveAvx512Masks())
        return countAsReadAvx512(text, notation, leaveOutRuby, formats, kinsokuSet);
    if (avx2)
        return countAsReadAvx2(text, notation, leaveOutRuby, formats, kinsokuSet);
#endif
    return countAsRead<N, PortableBits>(text, notation, leaveOutRuby, formats, kinsokuSet);
}

// The spaces among the units a LineBuilder would write; nothing else is kept.
class SpaceCounter {
public:
    void append(QStringView units) {
        spaces_ += std::count_if(units.begin(), units.end(),
                                 [](QChar c) { return isSpaceUnit(c.unicode()); });
    }
    void markup() {}
    void firstIndent(qint32) {}
    void beginBlockIndent(qint32) {}
    void endBlockIndent() {}
    void endLine() {}
    void breakLine() {}
    void newSheet() {}

    [[nodiscard]] qint64 spaces() const { return spaces_; }

private:
    qint64 spaces_ = 0;
};

} // namespace

TextCount countNotationAsRead(QStringView text, Notation notation, bool leaveOutRuby,
                              qint32 LineCount, qint32 linesPerPage, QStringView kinsokuSet) {
    return countAsReadHere<1>(text, notation, leaveOutRuby, {Format{LineCount, linesPerPage}},
                              kinsokuSet)[0];
}

namespace {

// Whether `text` holds no unit that the rule of `notation` acts at: it then counts as written
// in the Aozora notation, its ruby left out as `leaveOutRuby` says (only the Aozora rules read
// ruby of their own kind).
bool countsAsWritten(QStringView text, Notation notation, bool& leaveOutRuby) {
    const char16_t* const units = text.utf16();
    switch (notation) {
    case Notation::Aozora:
        return true;
    case Notation::AozoraAnnotated:
        return !text.contains(u"［＃");
    case Notation::Kakuyomu:
        leaveOutRuby = false;
        return findTrigger(units, 0, text.size(), {u'｜', u'|', u'《'}) == text.size();
    case Notation::Narou:
        leaveOutRuby = false;
        return findTrigger(units, 0, text.size(), {u'｜', u'|', u'《', u'（', u'('}) == text.size();
    case Notation::Pixiv:
        leaveOutRuby = false;
        return findTrigger(units, 0, text.size(), {u'['}) == text.size();
    }
    return false;
}

} // namespace

TextCount countInNotation(QStringView text, Notation notation, bool leaveOutRuby, qint32 LineCount,
                          qint32 linesPerPage, QStringView kinsokuSet) {
    // A text without any unit its notation's rule acts at counts as written: one search says so.
    if (bool ruby = leaveOutRuby; countsAsWritten(text, notation, ruby))
        return countText(text, ruby, LineCount, kinsokuSet);
    return countNotationAsRead(text, notation, leaveOutRuby, LineCount, linesPerPage, kinsokuSet);
}

std::pair<TextCount, TextCount> countInNotationTwice(QStringView text, Notation notation,
                                                     bool leaveOutRuby, Format first, Format second,
                                                     QStringView kinsokuSet) {
    if (bool ruby = leaveOutRuby; countsAsWritten(text, notation, ruby))
        return countTextTwice(text, ruby, first.charsPerLine, second.charsPerLine, kinsokuSet);
    const auto [atFirst, atSecond] =
        countAsReadHere<2>(text, notation, leaveOutRuby, {first, second}, kinsokuSet);
    return {atFirst, atSecond};
}

qint64 countSpaces(QStringView text, Notation notation, bool leaveOutRuby) {
    const auto spacesIn = [](QStringView counted) {
        return qint64(std::count_if(counted.begin(), counted.end(),
                                    [](QChar c) { return isSpaceUnit(c.unicode()); }));
    };
    if (notation != Notation::Aozora) {
        SpaceCounter out;
        Marked<PortableBits> walk(text, triggersOf(notation));
        readInNotation(walk, notation, leaveOutRuby, out);
        return out.spaces();
    }
    if (!leaveOutRuby) {
        // The text lines as written: every unit before a U+0000 but the line breaks.
        const qsizetype end = text.indexOf(QChar(0));
        return spacesIn(end < 0 ? text : text.first(end));
    }
    QString joined;
    (void)splitTextLines(text, true, joined);
    return spacesIn(joined);
}

} // namespace fumikazo
