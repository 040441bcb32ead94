// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Text decoding: see textcodec.h. The code page 932 tables are built on first use from ICU's
// converter, so the fast decoder and ICU agree byte for byte.

#include "text/textcodec.h"

#include "text/hugepages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace fumikazo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// ICU substitutes U+001A for some undefined single bytes; every undefined sequence becomes
// U+FFFD here.
void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    const UChar replacement = kReplacement;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openCp932ToUnicode() {
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &error));
    if (U_FAILURE(error) || !converter)
        qFatal("ICU has no windows-31j converter: %s", u_errorName(error));
    ucnv_setToUCallBack(converter.get(), toUnicodeReplacement, nullptr, nullptr, nullptr, &error);
    return converter;
}

QString icuToUnicode(UConverter* converter, QByteArrayView bytes) {
    ucnv_resetToUnicode(converter);
    // Every byte gives at most one UTF-16 code unit in this code page; leave room anyway.
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const qsizetype length =
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                      bytes.data(), int32_t(bytes.size()), &error);
    if (U_FAILURE(error))
        qFatal("windows-31j conversion failed: %s", u_errorName(error));
    out.truncate(length);
    return out;
}

// The lookup table of code page 932, indexed by two bytes (the first in the high half): the
// UTF-16 code unit that the sequence starting with those bytes decodes to, with kTwoBytes set
// when the sequence takes both bytes. A byte at the very end is looked up with a zero after it,
// which no pair accepts, so a lead byte cut short there decodes to U+FFFD.
constexpr quint32 kTwoBytes = 0x10000;

struct Cp932Tables {
    std::vector<quint32> units = std::vector<quint32>(256 * 256);

    Cp932Tables() {
        Converter converter = openCp932ToUnicode();
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {char(b)};
            const QString alone = icuToUnicode(converter.get(), QByteArrayView(one, 1));
            const char16_t single = alone.size() == 1 ? alone.at(0).unicode() : kReplacement;
            // A byte that starts pairs takes a following 0x40, a trail byte of every pair.
            const char probe[2] = {char(b), char(0x40)};
            if (icuToUnicode(converter.get(), QByteArrayView(probe, 2)).size() != 1) {
                std::fill_n(units.begin() + b * 256, 256, quint32(single));
                continue;
            }
            for (int t = 0; t < 256; ++t) {
                // ICU takes both bytes (one code unit out) or the first alone (two code units
                // out: the first byte's, and the second byte decoded afresh).
                const char two[2] = {char(b), char(t)};
                const QString text = icuToUnicode(converter.get(), QByteArrayView(two, 2));
                units[b * 256 + t] = text.size() == 1   ? (text.at(0).unicode() | kTwoBytes)
                                     : text.size() == 2 ? text.at(0).unicode()
                                                        : single;
            }
        }
    }
};

const Cp932Tables& cp932Tables() {
    static const Cp932Tables tables;
    return tables;
}

} // namespace

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8Bom:
        return QStringLiteral("utf-8-bom");
    case Encoding::Utf16LE:
        return QStringLiteral("utf-16le");
    case Encoding::Utf16BE:
        return QStringLiteral("utf-16be");
    case Encoding::Utf8:
        return QStringLiteral("utf-8");
    case Encoding::Cp932:
        return QStringLiteral("cp932");
    }
    return {};
}

namespace {

// The length of the strict UTF-8 sequence that starts with the non-ASCII byte at `p`, or 0 when
// the bytes up to `end` are not one.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    int extra;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            low = 0xA0; // no overlong forms
        else if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (end - p <= extra || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return extra + 1;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

namespace {

void decodeUtf16Into(QByteArrayView bytes, bool littleEndian, QString& out) {
    const qsizetype units = bytes.size() / 2;
    out.resize(units);
    adviseHugePages(out.constData(), units * 2);
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (littleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(dst, src, size_t(units) * 2);
    } else {
        const int hi = littleEndian ? 1 : 0;
        for (qsizetype i = 0; i < units; ++i)
            dst[i] = char16_t(src[2 * i + hi] << 8 | src[2 * i + 1 - hi]);
    }
}

void decodeCp932Into(QByteArrayView bytes, QString& out) {
    const quint32* const units = cp932Tables().units.data();
    out.resize(bytes.size());
    adviseHugePages(out.constData(), bytes.size() * 2);
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    auto* const first = dst;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (end - p >= 2) {
        const quint32 unit = units[p[0] << 8 | p[1]];
        *dst++ = char16_t(unit);
        // A branch, not arithmetic: the next position is predicted instead of waiting for the
        // lookup, which keeps the loop from running one lookup at a time.
        if (Q_LIKELY(unit & kTwoBytes)) {
            p += 2;
        } else {
            p += 1;
#if defined(__GNUC__)
            asm volatile(""); // keeps the compiler from turning the branch into arithmetic
#endif
        }
    }
    if (p < end)
        *dst++ = char16_t(units[p[0] << 8]);
    out.resize(dst - first);
}

// Strict UTF-8 in one pass: false at the first byte that breaks it.
bool decodeUtf8Into(QByteArrayView bytes, QString& out) {
    out.resize(bytes.size());
    adviseHugePages(out.constData(), bytes.size() * 2);
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    auto* const first = dst;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char c = *p;
        // Three-byte forms first: all of kana and kanji, so nearly every character of Japanese
        // text. A run of them is decoded without leaving this loop.
        if (c >= 0xE0 && c < 0xF0) {
            if (end - p < 3 || (((p[1] ^ 0x80) | (p[2] ^ 0x80)) & 0xC0) != 0)
                return false; // cut short, or not two continuation bytes
            const char16_t unit = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                return false; // overlong, or a surrogate
            *dst++ = unit;
            p += 3;
            continue;
        }
        if (c < 0x80) {
#ifdef __SSE2__
            // ASCII sixteen bytes at a time, tried only where ASCII starts.
            while (end - p >= 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (_mm_movemask_epi8(block) != 0)
                    break;
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8),
                                 _mm_unpackhi_epi8(block, zero));
                p += 16;
                dst += 16;
            }
            while (p < end && *p < 0x80)
                *dst++ = *p++;
#else
            *dst++ = c;
            ++p;
#endif
        } else if (c < 0xC2) {
            return false; // a continuation byte, or an overlong two-byte form
        } else if (c < 0xE0) {
            if (end - p < 2 || !continuation(p[1]))
                return false;
            *dst++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF5) { // (0xE0 to 0xEF are taken above)
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return false;
            const char32_t point =
                (c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (point < 0x10000 || point > 0x10FFFF)
                return false;
            *dst++ = QChar::highSurrogate(point);
            *dst++ = QChar::lowSurrogate(point);
            p += 4;
        } else {
            return false;
        }
    }
    out.resize(dst - first);
    return true;
}

} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QString out;
    if (!decodeUtf8Into(bytes, out))
        return std::nullopt;
    return out;
}

QString decodeCp932(QByteArrayView bytes) {
    QString out;
    decodeCp932Into(bytes, out);
    return out;
}

QString decodeCp932WithIcu(QByteArrayView bytes) {
    Converter converter = openCp932ToUnicode();
    return icuToUnicode(converter.get(), bytes);
}

bool decodeTextInto(QByteArrayView bytes, QString& text, Encoding* encoding) {
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char m : mark) {
            if (static_cast<unsigned char>(bytes[i++]) != m)
                return false;
        }
        return true;
    };
    Encoding chosen;
    bool ok = true;
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        chosen = Encoding::Utf8Bom;
        ok = decodeUtf8Into(bytes.sliced(3), text);
    } else if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF})) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        chosen = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        // One single byte after the mark is no code unit at all: a failure. A final odd byte
        // after whole code units is ignored.
        ok = bytes.size() != 3;
        if (ok)
            decodeUtf16Into(bytes.sliced(2), little, text);
    } else if (decodeUtf8Into(bytes, text)) {
        chosen = Encoding::Utf8;
    } else {
        chosen = Encoding::Cp932;
        decodeCp932Into(bytes, text);
    }
    if (encoding)
        *encoding = chosen;
    return ok;
}

bool decodesCleanly(QByteArrayView bytes) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return isValidUtf8(bytes.sliced(3));
    if (bytes.size() == 3 &&
        ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        return false;
    return true;
}

std::optional<QString> decodeText(QByteArrayView bytes, Encoding* encoding) {
    QString text;
    if (!decodeTextInto(bytes, text, encoding))
        return std::nullopt;
    return text;
}

QByteArray encodeUtf8(QStringView text) {
    const auto lone = [&text](qsizetype i) {
        const QChar c = text[i];
        if (c.isHighSurrogate())
            return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
        if (c.isLowSurrogate())
            return i == 0 || !text[i - 1].isHighSurrogate();
        return false;
    };
    qsizetype first = 0;
    while (first < text.size() && !lone(first))
        ++first;
    if (first == text.size())
        return text.toUtf8();
    QString mended = text.toString();
    for (qsizetype i = first; i < text.size(); ++i) {
        if (lone(i))
            mended[i] = QChar(kReplacement);
    }
    return mended.toUtf8();
}

namespace {

// One bit per UTF-16 unit that composition may change or move: a character of a non-zero
// combining class or whose NFC quick check is not "yes", and each high surrogate of a block of
// 1,024 supplementary characters holding such a character. Built once from ICU's properties.
class MayComposeBits {
public:
    MayComposeBits() {
        UErrorCode error = U_ZERO_ERROR;
        const std::u16string_view pattern = u"[[:^ccc=0:][:^NFC_QC=Y:]]";
        USet* set = uset_openPattern(pattern.data(), int32_t(pattern.size()), &error);
        if (U_FAILURE(error)) {
            bits_.fill(~quint64(0)); // every unit is looked at by ICU itself
            return;
        }
        for (int32_t item = 0, items = uset_getItemCount(set); item < items; ++item) {
            UChar32 first = 0, last = 0;
            if (uset_getItem(set, item, &first, &last, nullptr, 0, &error) != 0)
                continue; // a string, not a range
            for (UChar32 c = first; c <= last; ++c) {
                if (c <= 0xFFFF) {
                    set_(char16_t(c));
                } else {
                    set_(char16_t(0xD7C0 + (c >> 10))); // the high surrogate of c
                    c |= 0x3FF;                         // the rest of its block
                }
            }
        }
        uset_close(set);
    }
    [[nodiscard]] bool contains(char16_t unit) const {
        return (bits_[unit >> 6] >> (unit & 63) & 1) != 0;
    }

private:
    void set_(char16_t unit) { bits_[unit >> 6] |= quint64(1) << (unit & 63); }
    std::array<quint64, 1024> bits_{};
};

const MayComposeBits& mayComposeBits() {
    static const MayComposeBits bits;
    return bits;
}

#ifdef __SSE2__
// Eight units that composition surely leaves alone: 0000-02FF, 2002-20CF (the punctuation of
// prose), 3000-9FFF but for 3028-302F, 3099 and 309A (the kana's combining marks), FF00-FFFF.
// False for a group that holds any other unit (the table then decides).
inline bool surelyComposed(__m128i u) {
    const __m128i zero = _mm_setzero_si128();
    // u - first <= last - first, unsigned: the saturated difference is zero.
    const auto within = [&](char16_t first, char16_t last) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(u, _mm_set1_epi16(short(first))),
                                              _mm_set1_epi16(short(last - first))),
                               zero);
    };
    const __m128i cjk = _mm_andnot_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xFFF8))),
                                                  _mm_set1_epi16(0x3028)),
                                  _mm_cmpeq_epi16(u, _mm_set1_epi16(0x3099))),
                     _mm_cmpeq_epi16(u, _mm_set1_epi16(0x309A))),
        within(0x3000, 0x9FFF));
    const __m128i fine = _mm_or_si128(_mm_or_si128(cjk, within(0x0000, 0x02FF)),
                                      _mm_or_si128(within(0x2002, 0x20CF), within(0xFF00, 0xFFFF)));
    return _mm_movemask_epi8(fine) == 0xFFFF;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define FUMIKAZO_HAVE_AVX2_COMPOSE_CHECK 1
// The same test on sixteen units.
__attribute__((target("avx2"))) inline bool surelyComposedAvx2(__m256i u) {
    const __m256i zero = _mm256_setzero_si256();
    const auto within = [&](char16_t first, char16_t last) __attribute__((target("avx2"))) {
        return _mm256_cmpeq_epi16(
            _mm256_subs_epu16(_mm256_sub_epi16(u, _mm256_set1_epi16(short(first))),
                              _mm256_set1_epi16(short(last - first))),
            zero);
    };
    const __m256i cjk = _mm256_andnot_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(
                                            _mm256_and_si256(u, _mm256_set1_epi16(short(0xFFF8))),
                                            _mm256_set1_epi16(0x3028)),
                                        _mm256_cmpeq_epi16(u, _mm256_set1_epi16(0x3099))),
                        _mm256_cmpeq_epi16(u, _mm256_set1_epi16(0x309A))),
        within(0x3000, 0x9FFF));
    const __m256i fine =
        _mm256_or_si256(_mm256_or_si256(cjk, within(0x0000, 0x02FF)),
                        _mm256_or_si256(within(0x2002, 0x20CF), within(0xFF00, 0xFFFF)));
    return _mm256_movemask_epi8(fine) == -1;
}

// The first unit that may compose among the whole groups of sixteen units, or nothing; `tail`
// receives the start of the units after those groups.
__attribute__((target("avx2"))) std::optional<qsizetype>
firstUnitThatMayComposeAvx2(const char16_t* units, qsizetype size, const MayComposeBits& bits,
                            qsizetype& tail) {
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        if (surelyComposedAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i))))
            continue;
        for (qsizetype k = i; k < i + 16; ++k) {
            if (bits.contains(units[k]))
                return k;
        }
    }
    tail = i;
    return std::nullopt;
}
#endif

} // namespace

qsizetype firstUnitThatMayCompose(QStringView text) {
    const MayComposeBits& bits = mayComposeBits();
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef FUMIKAZO_HAVE_AVX2_COMPOSE_CHECK
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        if (const std::optional<qsizetype> found =
                firstUnitThatMayComposeAvx2(units, size, bits, i))
            return *found;
    }
#endif
#ifdef __SSE2__
    for (; i + 8 <= size; i += 8) {
        if (surelyComposed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i))))
            continue;
        for (qsizetype k = i; k < i + 8; ++k) {
            if (bits.contains(units[k]))
                return k;
        }
    }
#endif
    for (; i < size; ++i) {
        if (bits.contains(units[i]))
            return i;
    }
    return size;
}

namespace {

// NFC for the sequences that have a composed form only: a character NFC would replace by another
// one (a CJK compatibility ideograph such as U+FA19, the angstrom sign) or take apart (the
// composition exclusions) is left as the writer wrote it, and so is its glyph.
const UNormalizer2* sequenceComposer() {
    static const UNormalizer2* const composer = [] {
        UErrorCode error = U_ZERO_ERROR;
        const UNormalizer2* const nfc = unorm2_getNFCInstance(&error);
        const std::u16string_view pattern = u"[^[:Full_Composition_Exclusion:]]";
        USet* const set = uset_openPattern(pattern.data(), int32_t(pattern.size()), &error);
        if (U_FAILURE(error))
            return static_cast<UNormalizer2*>(nullptr);
        uset_freeze(set);
        // Kept for the life of the program, as ICU's own instances are.
        return unorm2_openFiltered(nfc, set, &error);
    }();
    return composer;
}

} // namespace

bool composeText(QString& text) {
    // Nearly every text needs nothing: one quick pass over its units says so.
    const qsizetype first = firstUnitThatMayCompose(text);
    if (first == text.size())
        return false;
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* const nfc = sequenceComposer();
    if (nfc == nullptr || text.size() > std::numeric_limits<int32_t>::max() / 4)
        return false;
    // Everything before the line of that unit is composed, and a line break composes with
    // nothing: the check starts at the line.
    qsizetype lineStart = first;
    while (lineStart > 0 && text[lineStart - 1] != u'\n' && text[lineStart - 1] != u'\r')
        --lineStart;
    const auto* const units = reinterpret_cast<const UChar*>(text.utf16());
    const auto size = int32_t(text.size());
    const auto start = int32_t(lineStart);
    // The longest prefix that is composed already; it ends where normalisation may start anew.
    const int32_t composed =
        start + unorm2_spanQuickCheckYes(nfc, units + start, size - start, &error);
    if (U_FAILURE(error) || composed == size)
        return false;
    // Composition never makes a text longer than three times its units.
    const int32_t room = 3 * (size - composed) + 16;
    QString out(qsizetype(composed) + room, Qt::Uninitialized);
    std::copy(units, units + composed, reinterpret_cast<UChar*>(out.data()));
    const int32_t rest =
        unorm2_normalize(nfc, units + composed, size - composed,
                         reinterpret_cast<UChar*>(out.data()) + composed, room, &error);
    if (U_FAILURE(error))
        return false;
    out.truncate(qsizetype(composed) + rest);
    if (out == text)
        return false;
    text = std::move(out);
    return true;
}

} // namespace fumikazo
