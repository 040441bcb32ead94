// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Where the characters that the line-splitting pass acts on lie in a window of 64 UTF-16 code
// units, one bit per unit: line ends (CR, LF, U+0000), "《", "｜" and "》", and the units of the
// ranges that are full-width throughout (kana, kanji, CJK punctuation, full-width forms). Three
// forms give the same masks: a portable loop, SSE2 (16 units per step) and AVX2 (32 units per
// step, chosen at run time on processors that have it).

#include <QtGlobal>

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace fumikazo::detail {

constexpr char16_t kRubyOpen = u'《';
constexpr char16_t kRubyClose = u'》';
constexpr char16_t kRubyBar = u'｜';

inline bool endsLine(char16_t c) {
    return c == u'\r' || c == u'\n' || c == 0;
}

// Ranges of UTF-16 code units that are all full-width (two half-cells each): CJK punctuation up
// to U+3029, hiragana, katakana, the CJK unified ideographs of U+4E00 to U+9FFF and the full-width
// forms. Nearly every unit of Japanese prose lies in one of them, so the line counter adds their
// widths without a lookup. linecounter.cpp checks them against the width table before trusting
// them.
struct UnitRange {
    char16_t first;
    char16_t last;
};
inline constexpr UnitRange kFullWidthRanges[] = {
    {0x3000, 0x3029}, {0x3041, 0x3096}, {0x309B, 0x30FF}, {0x4E00, 0x9FFF}, {0xFF01, 0xFF60}};

inline bool inFullWidthRange(char16_t c) {
    for (const UnitRange& r : kFullWidthRanges) {
        if (c >= r.first && c <= r.last)
            return true;
    }
    return false;
}

// Where the characters that the splitting pass acts on lie in a window of 64 code units, one
// bit per unit: line ends (CR, LF, U+0000), "《", "｜" and "》", and the units of
// kFullWidthRanges.
struct WindowMasks {
    quint64 breaks = 0;
    quint64 open = 0;
    quint64 bar = 0;
    quint64 close = 0;
    quint64 full = 0;
    bool operator==(const WindowMasks&) const = default;
};

// The masks one unit at a time: the reference the vector forms must match.
inline WindowMasks windowMasksPortable(const char16_t* units) {
    WindowMasks m;
    for (int k = 0; k < 64; ++k) {
        const char16_t c = units[k];
        m.breaks |= quint64(endsLine(c)) << k;
        m.open |= quint64(c == kRubyOpen) << k;
        m.bar |= quint64(c == kRubyBar) << k;
        m.close |= quint64(c == kRubyClose) << k;
        m.full |= quint64(inFullWidthRange(c)) << k;
    }
    return m;
}

inline WindowMasks windowMasks(const char16_t* units) {
    WindowMasks m;
#ifdef __SSE2__
    const __m128i thirteen = _mm_set1_epi16(13), zero = _mm_setzero_si128();
    const __m128i open = _mm_set1_epi16(short(kRubyOpen)), bar = _mm_set1_epi16(short(kRubyBar));
    const __m128i close = _mm_set1_epi16(short(kRubyClose));
    quint64 low = 0; // units up to U+000D: the line ends among them are picked out below
    for (int k = 0; k < 64; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k + 8));
        // Each comparison gives 0 or -1 per unit: packing keeps one byte, one mask bit, per unit.
        const auto bits = [](__m128i lo, __m128i hi) {
            return quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))));
        };
        low |= bits(_mm_cmpeq_epi16(_mm_subs_epu16(a, thirteen), zero),
                    _mm_cmpeq_epi16(_mm_subs_epu16(b, thirteen), zero))
               << k;
        m.open |= bits(_mm_cmpeq_epi16(a, open), _mm_cmpeq_epi16(b, open)) << k;
        m.bar |= bits(_mm_cmpeq_epi16(a, bar), _mm_cmpeq_epi16(b, bar)) << k;
        m.close |= bits(_mm_cmpeq_epi16(a, close), _mm_cmpeq_epi16(b, close)) << k;
        // first <= unit <= last: unit - first, unsigned, is at most last - first.
        __m128i fullA = zero, fullB = zero;
        for (const UnitRange& r : kFullWidthRanges) {
            const __m128i first = _mm_set1_epi16(short(r.first));
            const __m128i span = _mm_set1_epi16(short(r.last - r.first));
            const __m128i da = _mm_sub_epi16(a, first), db = _mm_sub_epi16(b, first);
            // SSE2 has no unsigned 16-bit minimum: d <= span when d - span saturates to zero.
            fullA = _mm_or_si128(fullA, _mm_cmpeq_epi16(_mm_subs_epu16(da, span), zero));
            fullB = _mm_or_si128(fullB, _mm_cmpeq_epi16(_mm_subs_epu16(db, span), zero));
        }
        m.full |= bits(fullA, fullB) << k;
    }
    for (quint64 rest = low; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctzll(rest);
        m.breaks |= quint64(endsLine(units[k])) << k;
    }
#else
    m = windowMasksPortable(units);
#endif
    return m;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FUMIKAZO_HAVE_AVX2_MASKS 1
// One mask bit per unit of two comparison results. Packing works within each 128-bit half: the
// four quarters are put back in unit order.
__attribute__((target("avx2"), always_inline)) inline quint64 bitsAvx2(__m256i lo, __m256i hi) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(lo, hi), 0xD8);
    return quint64(unsigned(_mm256_movemask_epi8(packed)));
}

// The same masks, 32 units per step, on processors that have AVX2 (chosen at run time).
__attribute__((target("avx2"))) inline WindowMasks windowMasksAvx2(const char16_t* units) {
    WindowMasks m;
    const __m256i thirteen = _mm256_set1_epi16(13), zero = _mm256_setzero_si256();
    const __m256i open = _mm256_set1_epi16(short(kRubyOpen));
    const __m256i bar = _mm256_set1_epi16(short(kRubyBar));
    const __m256i close = _mm256_set1_epi16(short(kRubyClose));
    quint64 low = 0;
    for (int k = 0; k < 64; k += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + k + 16));
        low |= bitsAvx2(_mm256_cmpeq_epi16(_mm256_subs_epu16(a, thirteen), zero),
                        _mm256_cmpeq_epi16(_mm256_subs_epu16(b, thirteen), zero))
               << k;
        m.open |= bitsAvx2(_mm256_cmpeq_epi16(a, open), _mm256_cmpeq_epi16(b, open)) << k;
        m.bar |= bitsAvx2(_mm256_cmpeq_epi16(a, bar), _mm256_cmpeq_epi16(b, bar)) << k;
        m.close |= bitsAvx2(_mm256_cmpeq_epi16(a, close), _mm256_cmpeq_epi16(b, close)) << k;
        __m256i fullA = zero, fullB = zero;
        for (const UnitRange& r : kFullWidthRanges) {
            const __m256i first = _mm256_set1_epi16(short(r.first));
            const __m256i span = _mm256_set1_epi16(short(r.last - r.first));
            const __m256i da = _mm256_sub_epi16(a, first), db = _mm256_sub_epi16(b, first);
            fullA = _mm256_or_si256(fullA, _mm256_cmpeq_epi16(_mm256_min_epu16(da, span), da));
            fullB = _mm256_or_si256(fullB, _mm256_cmpeq_epi16(_mm256_min_epu16(db, span), db));
        }
        m.full |= bitsAvx2(fullA, fullB) << k;
    }
    for (quint64 rest = low; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctzll(rest);
        m.breaks |= quint64(endsLine(units[k])) << k;
    }
    return m;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define FUMIKAZO_HAVE_AVX512_MASKS 1
// The same masks with AVX-512BW, 32 units per step: each comparison gives its mask bits directly.
__attribute__((target("avx512f,avx512bw"))) inline WindowMasks
windowMasksAvx512(const char16_t* units) {
    WindowMasks m;
    const __m512i thirteen = _mm512_set1_epi16(13);
    const __m512i open = _mm512_set1_epi16(short(kRubyOpen));
    const __m512i bar = _mm512_set1_epi16(short(kRubyBar));
    const __m512i close = _mm512_set1_epi16(short(kRubyClose));
    quint64 low = 0;
    for (int k = 0; k < 64; k += 32) {
        const __m512i a = _mm512_loadu_si512(units + k);
        low |= quint64(_mm512_cmple_epu16_mask(a, thirteen)) << k;
        m.open |= quint64(_mm512_cmpeq_epi16_mask(a, open)) << k;
        m.bar |= quint64(_mm512_cmpeq_epi16_mask(a, bar)) << k;
        m.close |= quint64(_mm512_cmpeq_epi16_mask(a, close)) << k;
        __mmask32 full = 0;
        for (const UnitRange& r : kFullWidthRanges) {
            const __m512i d = _mm512_sub_epi16(a, _mm512_set1_epi16(short(r.first)));
            full |= _mm512_cmple_epu16_mask(d, _mm512_set1_epi16(short(r.last - r.first)));
        }
        m.full |= quint64(full) << k;
    }
    for (quint64 rest = low; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctzll(rest);
        m.breaks |= quint64(endsLine(units[k])) << k;
    }
    return m;
}

inline bool haveAvx512Masks() {
    static const bool have =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}
#endif

// Bit k of the result is the parity of bits 0 to k of `x`.
inline quint64 prefixXor(quint64 x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The position of the k-th (from 1) set bit of `bits`, which has at least k.
inline int nthSetBit(quint64 bits, int k) {
    int skipped = 0;
    for (;;) {
        const int inByte = std::popcount(bits & 0xFF);
        if (k <= inByte)
            break;
        k -= inByte;
        bits >>= 8;
        skipped += 8;
    }
    for (; k > 1; --k)
        bits &= bits - 1;
    return skipped + __builtin_ctzll(bits);
}

// The fastest form this processor runs.
inline WindowMasks windowMasksHere(const char16_t* units) {
#ifdef FUMIKAZO_HAVE_AVX2_MASKS
    if (haveAvx512Masks())
        return windowMasksAvx512(units);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? windowMasksAvx2(units) : windowMasks(units);
#else
    return windowMasks(units);
#endif
}

} // namespace fumikazo::detail
