// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The notations and their rules: see notation.h. Each notation's rule is one function below that
// reads one text line at a time, one unit at a time, and writes what counts into a LineBuilder.

#include "text/notation.h"

#include "text/linecounter.h"
#include "text/windowmasks.h"

#include <QChar>

#include <algorithm>
#include <initializer_list>
#include <limits>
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

// How a rule walks a line: Skipping goes straight to the next unit the rule looks at; Stepping
// looks at every unit in turn, the plain reading the skipping walk must agree with.
struct Skipping {
    [[nodiscard]] static qsizetype next(QStringView line, qsizetype from, const Triggers& t) {
        return findTrigger(line.utf16(), from, line.size(), t);
    }
};
struct Stepping {
    [[nodiscard]] static qsizetype next(QStringView line, qsizetype from, const Triggers& t) {
        for (; from < line.size(); ++from) {
            if (t.contains(line[from].unicode()))
                return from;
        }
        return line.size();
    }
};

// Each text line of `text` (split at CR LF, CR and LF; U+0000 ends the text), as splitTextLines()
// splits it.
template <typename Walk, typename Line> void forEachInputLine(QStringView text, Line&& line) {
    const Triggers breaks{u'\r', u'\n', u'\0'};
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = Walk::next(text, 0, breaks); i < size; i = Walk::next(text, i + 1, breaks)) {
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
template <typename Walk> void appendWithoutAozoraRuby(LineBuilder& out, QStringView line) {
    using detail::kRubyBar;
    using detail::kRubyClose;
    using detail::kRubyOpen;
    const Triggers triggers{kRubyOpen, kRubyBar};
    qsizetype run = 0;
    const qsizetype end = line.size();
    for (qsizetype i = Walk::next(line, 0, triggers); i < end;
         i = Walk::next(line, i + 1, triggers)) {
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
template <typename Walk> qsizetype bracketClose(QStringView line, qsizetype open) {
    const Triggers brackets{u'［', u'］'};
    qsizetype depth = 0;
    for (qsizetype i = open; i < line.size(); i = Walk::next(line, i + 1, brackets)) {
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
    std::vector<qsizetype> closes, open;
};

// Whether an annotation's text starts a new sheet.
bool startsNewSheet(QStringView note) {
    return note == u"改ページ" || note == u"改丁" || note == u"改見開き";
}

// What an annotation's text does to the indents: "ここから N字下げ" starts a block,
// "ここで字下げ終わり" ends it, "N字下げ" indents its own line; any other does nothing.
void indentBy(QStringView note, LineBuilder& out) {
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
template <typename Walk>
void aozoraAnnotatedLine(QStringView line, bool leaveOutRuby, LineBuilder& out, Scratch& scratch) {
    const Triggers triggers{u'［'};
    const auto annotationAt = [&](qsizetype from) {
        for (qsizetype i = Walk::next(line, from, triggers); i + 1 < line.size();
             i = Walk::next(line, i + 1, triggers)) {
            if (line[i + 1] == u'＃')
                return i;
        }
        return line.size();
    };
    const auto appendText = [&](QStringView text) {
        if (leaveOutRuby)
            appendWithoutAozoraRuby<Walk>(out, text);
        else
            out.append(text);
    };
    qsizetype i = annotationAt(0);
    if (i == line.size()) { // no annotation: the line as 青空文庫 counts it
        appendText(line);
        out.endLine();
        return;
    }
    QString& kept = scratch.kept; // the part of the line since its start or the last new sheet
    kept.clear();
    const auto flush = [&] {
        appendText(kept);
        kept.clear();
    };
    qsizetype run = 0;
    bool tabled = false;
    for (; i < line.size(); i = annotationAt(i + 1)) {
        // The search for each close ends at it, and the next starts after it; once one finds
        // none (it ran to the end of the line), the closes of the rest come from one pass.
        const qsizetype close =
            tabled ? scratch.closes[std::size_t(i)] : bracketClose<Walk>(line, i);
        if (close < 0 && !tabled) {
            bracketCloses(line, scratch.closes, scratch.open);
            tabled = true;
        }
        if (close < 0)
            continue; // no "］" closes it on this line: it is text
        kept.append(line.mid(run, i - run));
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
    kept.append(line.mid(run));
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
struct MarkupLine {
    QStringView line;
    LineBuilder& out;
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
qsizetype webNovelBar(MarkupLine& m, qsizetype i, WebSite site, bool leaveOutRuby) {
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
qsizetype kakuyomuEmphasis(MarkupLine& m, qsizetype i) {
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
qsizetype readingAfterKanji(MarkupLine& m, qsizetype i, WebSite site, bool leaveOutRuby) {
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
template <typename Walk>
void webNovelLine(QStringView line, bool leaveOutRuby, WebSite site, LineBuilder& out) {
    const bool narou = site == WebSite::Narou;
    const Triggers triggers =
        narou ? Triggers{u'｜', u'|', u'《', u'（', u'('} : Triggers{u'｜', u'|', u'《'};
    MarkupLine m{line, out};
    for (qsizetype i = Walk::next(line, 0, triggers); i < line.size();
         i = Walk::next(line, i, triggers)) {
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
qsizetype pixivRubyOrLink(MarkupLine& m, qsizetype i, bool leaveOutRuby) {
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
qsizetype pixivTag(MarkupLine& m, qsizetype i) {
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
template <typename Walk> void pixivLine(QStringView line, bool leaveOutRuby, LineBuilder& out) {
    const Triggers triggers{u'['};
    MarkupLine m{line, out};
    for (qsizetype i = Walk::next(line, 0, triggers); i < line.size();
         i = Walk::next(line, i, triggers)) {
        qsizetype next = pixivRubyOrLink(m, i, leaveOutRuby);
        if (next < 0)
            next = pixivTag(m, i);
        i = next >= 0 ? next : i + 1;
    }
    m.finish();
}

} // namespace

namespace {

template <typename Walk>
NotationText notationTextBy(QStringView text, Notation notation, bool leaveOutRuby) {
    NotationText counted;
    counted.text.reserve(text.size() + 1);
    LineBuilder out(counted);
    Scratch scratch;
    forEachInputLine<Walk>(text, [&](QStringView line) {
        switch (notation) {
        case Notation::Aozora:
            if (leaveOutRuby)
                appendWithoutAozoraRuby<Walk>(out, line);
            else
                out.append(line);
            out.endLine();
            break;
        case Notation::AozoraAnnotated:
            aozoraAnnotatedLine<Walk>(line, leaveOutRuby, out, scratch);
            break;
        case Notation::Kakuyomu:
            webNovelLine<Walk>(line, leaveOutRuby, WebSite::Kakuyomu, out);
            break;
        case Notation::Narou:
            webNovelLine<Walk>(line, leaveOutRuby, WebSite::Narou, out);
            break;
        case Notation::Pixiv:
            pixivLine<Walk>(line, leaveOutRuby, out);
            break;
        }
    });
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
    return countNotationText(notationText(text, notation, leaveOutRuby), LineCount, linesPerPage,
                             kinsokuSet);
}

std::pair<TextCount, TextCount> countInNotationTwice(QStringView text, Notation notation,
                                                     bool leaveOutRuby, Format first, Format second,
                                                     QStringView kinsokuSet) {
    if (bool ruby = leaveOutRuby; countsAsWritten(text, notation, ruby))
        return countTextTwice(text, ruby, first.charsPerLine, second.charsPerLine, kinsokuSet);
    const NotationText counted = notationText(text, notation, leaveOutRuby);
    return {countNotationText(counted, first.charsPerLine, first.linesPerPage, kinsokuSet),
            countNotationText(counted, second.charsPerLine, second.linesPerPage, kinsokuSet)};
}

qint64 countSpaces(QStringView text, Notation notation, bool leaveOutRuby) {
    const auto spacesIn = [](QStringView counted) {
        return qint64(std::count_if(counted.begin(), counted.end(),
                                    [](QChar c) { return isSpaceUnit(c.unicode()); }));
    };
    if (notation != Notation::Aozora)
        return spacesIn(notationText(text, notation, leaveOutRuby).text);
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
