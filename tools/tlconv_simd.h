// Block paths of the converters: runs of simple characters converted 16 or 8
// source bytes at a time with SSE2. Each block stores whole 16-byte vectors
// into the target's free room (which is scratch past the final put) and is
// entered only when the whole store fits; it takes the characters up to the
// first one outside its run and leaves the rest to the per-character path.
// Internal to the tlconv sources.
#pragma once

#include "tools/tlconv.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The per-character loop calls these once a character: they must inline.
#define TLCONV_INLINE inline __attribute__((always_inline))

namespace Tolva {
namespace {

#if defined(__SSE2__)

typedef unsigned char simd_u8;

inline __m128i load16(const simd_u8* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }
inline __m128i load8(const simd_u8* s) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)); }
inline void store16(simd_u8* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }
inline void store8(simd_u8* d, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v); }
inline __m128i set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
inline unsigned lowest_bit(unsigned m) { return static_cast<unsigned>(__builtin_ctz(m)); }

// Every run works the same way: it converts a whole vector, stores it (the
// room past the final put is scratch), then tests which lanes were outside
// the run; movemask turns that test into a bit per byte, and the lowest set
// bit says how many lanes were good, which is how far the pointers move
// before the per-character path takes over.

// Which source bytes a byte run takes.
enum ByteClass
{
    ASCII_BYTES,  // 00..7F
    ANY_BYTE,     // 00..FF
    NOT_C1        // all but 80..9F
};

// A bit per byte of v that is outside the run.
template <ByteClass C>
inline unsigned outside_bytes(__m128i v)
{
    if constexpr (ASCII_BYTES == C)
    {
        return static_cast<unsigned>(_mm_movemask_epi8(v));
    }
    else if constexpr (ANY_BYTE == C)
    {
        return 0;
    }
    else
    {
        // 80..9F are the signed bytes below -96 (0xA0).
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0)))));
    }
}

// Stores the low (HALF) or all 16 bytes of v, each widened to W bytes.
template <int W, bool BE, bool HALF>
inline void store_widened(simd_u8* d, __m128i v)
{
    const __m128i z = _mm_setzero_si128();
    if constexpr (1 == W)
    {
        HALF ? store8(d, v) : store16(d, v);
    }
    else if constexpr (2 == W)
    {
        store16(d, BE ? _mm_unpacklo_epi8(z, v) : _mm_unpacklo_epi8(v, z));
        if constexpr (!HALF)
        {
            store16(d + 16, BE ? _mm_unpackhi_epi8(z, v) : _mm_unpackhi_epi8(v, z));
        }
    }
    else
    {
        const __m128i lo = BE ? _mm_unpacklo_epi8(z, v) : _mm_unpacklo_epi8(v, z);
        store16(d, BE ? _mm_unpacklo_epi16(z, lo) : _mm_unpacklo_epi16(lo, z));
        store16(d + 16, BE ? _mm_unpackhi_epi16(z, lo) : _mm_unpackhi_epi16(lo, z));
        if constexpr (!HALF)
        {
            const __m128i hi = BE ? _mm_unpackhi_epi8(z, v) : _mm_unpackhi_epi8(v, z);
            store16(d + 32, BE ? _mm_unpacklo_epi16(z, hi) : _mm_unpacklo_epi16(hi, z));
            store16(d + 48, BE ? _mm_unpackhi_epi16(z, hi) : _mm_unpackhi_epi16(hi, z));
        }
    }
}

// Bytes of class C copied (W 1) or widened to UTF-16 (W 2) or UTF-32 (W 4).
template <ByteClass C, int W, bool BE>
inline void byte_run(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    while ((se - s >= 16) && (de - d >= 16 * W))
    {
        const __m128i v = load16(s);
        const unsigned out = outside_bytes<C>(v);
        store_widened<W, BE, false>(d, v);
        if (0 != out)
        {
            const unsigned k = lowest_bit(out);
            s += k;
            d += k * W;
            return;
        }
        s += 16;
        d += 16 * W;
    }
    while ((se - s >= 8) && (de - d >= 8 * W))
    {
        const __m128i v = load8(s);
        const unsigned out = outside_bytes<C>(v) & 0xFF;
        store_widened<W, BE, true>(d, v);
        if (0 != out)
        {
            const unsigned k = lowest_bit(out);
            s += k;
            d += k * W;
            return;
        }
        s += 8;
        d += 8 * W;
    }
}

// latin1 bytes 80..FF to two-byte UTF-8 sequences, 8 at a time: each byte
// widened to a 16-bit lane becomes lead 110000xx (its top two bits) in the
// low byte and continuation 10xxxxxx (its low six bits) in the high byte, so
// the lanes stored little-endian are the sequences in order. A byte below 80
// (sign bit clear) ends the run.
inline void latin1_high_run(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    const __m128i z = _mm_setzero_si128();
    while ((se - s >= 8) && (de - d >= 16))
    {
        const __m128i v = load8(s);
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(v)) & 0xFF;
        const __m128i x = _mm_unpacklo_epi8(v, z);
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(x, 6), set16(0xC0));
        const __m128i cont = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(x, set16(0x3F)), set16(0x80)), 8);
        store16(d, _mm_or_si128(lead, cont));
        if (0 != out)
        {
            const unsigned k = lowest_bit(out);
            s += k;
            d += 2 * k;
            return;
        }
        s += 8;
        d += 16;
    }
}

// Stores 8 UTF-16 units of u as UTF-16 (W 2) or UTF-32 (W 4).
template <int W, bool BE>
inline void store_units(simd_u8* d, __m128i u)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i swapped = _mm_or_si128(_mm_slli_epi16(u, 8), _mm_srli_epi16(u, 8));
    if constexpr (2 == W)
    {
        store16(d, BE ? swapped : u);
    }
    else
    {
        store16(d, BE ? _mm_unpacklo_epi16(z, swapped) : _mm_unpacklo_epi16(u, z));
        store16(d + 16, BE ? _mm_unpackhi_epi16(z, swapped) : _mm_unpackhi_epi16(u, z));
    }
}

// Two-byte UTF-8 sequences (lead C2..DF) to UTF-16 or UTF-32, 8 at a time:
// the 16 bytes are read as 8 lanes of lead (low byte) and continuation (high
// byte); a lane whose lead is not C2..DF or whose continuation is not 80..BF
// ends the run, and each good lane gives (lead & 1F) << 6 | (cont & 3F).
template <int W, bool BE>
inline void utf8_pairs_to_units(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    while ((se - s >= 16) && (de - d >= 8 * W))
    {
        const __m128i v = load16(s);
        const __m128i lead = _mm_and_si128(v, set16(0xFF));
        const __m128i cont = _mm_srli_epi16(v, 8);
        const __m128i ok = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi16(lead, set16(0xC1)), _mm_cmplt_epi16(lead, set16(0xE0))),
            _mm_and_si128(_mm_cmpgt_epi16(cont, set16(0x7F)), _mm_cmplt_epi16(cont, set16(0xC0))));
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF;
        const __m128i cp =
            _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead, set16(0x1F)), 6), _mm_and_si128(cont, set16(0x3F)));
        store_units<W, BE>(d, cp);
        if (0 != out)
        {
            const unsigned k = lowest_bit(out) / 2;
            s += 2 * k;
            d += k * W;
            return;
        }
        s += 16;
        d += 8 * W;
    }
}

// Two-byte UTF-8 sequences with leads C2 and C3 to latin1, or to cp1252
// without C2 80..C2 9F (those code points have other cp1252 bytes).
template <bool CP>
inline void utf8_pairs_to_bytes(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    while ((se - s >= 16) && (de - d >= 8))
    {
        const __m128i v = load16(s);
        const __m128i lead = _mm_and_si128(v, set16(0xFF));
        const __m128i cont = _mm_srli_epi16(v, 8);
        __m128i ok = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(lead, set16(0xFE)), set16(0xC2)),
                                   _mm_and_si128(_mm_cmpgt_epi16(cont, set16(0x7F)), _mm_cmplt_epi16(cont, set16(0xC0))));
        if constexpr (CP)
        {
            ok = _mm_andnot_si128(_mm_and_si128(_mm_cmpeq_epi16(lead, set16(0xC2)), _mm_cmplt_epi16(cont, set16(0xA0))),
                                  ok);
        }
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF;
        const __m128i b = _mm_or_si128(_mm_or_si128(set16(0x80), _mm_slli_epi16(_mm_and_si128(lead, set16(1)), 6)),
                                       _mm_and_si128(cont, set16(0x3F)));
        store8(d, _mm_packus_epi16(b, b));
        if (0 != out)
        {
            const unsigned k = lowest_bit(out) / 2;
            s += 2 * k;
            d += k;
            return;
        }
        s += 16;
        d += 8;
    }
}

// UTF-16LE units that stay one byte in the target: no bit of MASK set (0xFF80
// for UTF-8, 0xFF00 for latin1 and cp1252), and for cp1252 none of 0080..009F.
template <int MASK, bool NO_C1>
inline __m128i narrow_units_ok(__m128i u)
{
    const __m128i ok = _mm_cmpeq_epi16(_mm_and_si128(u, set16(MASK)), _mm_setzero_si128());
    if constexpr (NO_C1)
    {
        return _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(u, set16(0xFFE0)), set16(0x80)), ok);
    }
    return ok;
}

template <int MASK, bool NO_C1>
inline void utf16_narrow_run(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    while ((se - s >= 32) && (de - d >= 16))
    {
        const __m128i a = load16(s);
        const __m128i b = load16(s + 16);
        const __m128i ok = _mm_packs_epi16(narrow_units_ok<MASK, NO_C1>(a), narrow_units_ok<MASK, NO_C1>(b));
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF;
        store16(d, _mm_packus_epi16(a, b));
        if (0 != out)
        {
            const unsigned k = lowest_bit(out);
            s += 2 * k;
            d += k;
            return;
        }
        s += 32;
        d += 16;
    }
    while ((se - s >= 16) && (de - d >= 8))
    {
        const __m128i a = load16(s);
        const __m128i okA = narrow_units_ok<MASK, NO_C1>(a);
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(okA, okA))) & 0xFF;
        store8(d, _mm_packus_epi16(a, a));
        if (0 != out)
        {
            const unsigned k = lowest_bit(out);
            s += 2 * k;
            d += k;
            return;
        }
        s += 16;
        d += 8;
    }
}

// UTF-16LE units 0080..07FF to two-byte UTF-8 sequences, 8 at a time: a
// unit fits when some bit of FF80 and no bit of F800 is set; it becomes lead
// 110xxxxx (bits 6-10) in the low byte and 10xxxxxx (bits 0-5) in the high
// byte of its lane, which stores as the sequence.
inline void utf16_pairs_run(const simd_u8*& s, const simd_u8* se, simd_u8*& d, simd_u8* de)
{
    const __m128i z = _mm_setzero_si128();
    while ((se - s >= 16) && (de - d >= 16))
    {
        const __m128i u = load16(s);
        const __m128i ok = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(u, set16(0xFF80)), z),
                                            _mm_cmpeq_epi16(_mm_and_si128(u, set16(0xF800)), z));
        const unsigned out = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF;
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(u, 6), set16(0xC0));
        const __m128i cont = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(u, set16(0x3F)), set16(0x80)), 8);
        store16(d, _mm_or_si128(lead, cont));
        if (0 != out)
        {
            const unsigned k = lowest_bit(out) / 2;
            s += 2 * k;
            d += 2 * k;
            return;
        }
        s += 16;
        d += 16;
    }
}

inline bool is_c1(unsigned b)
{
    return (b >= 0x80) && (b < 0xA0);
}

#endif // __SSE2__

// Runs the block path of the pair that the character at s starts, if any.
template <TLCONV_TYPE S, TLCONV_TYPE D>
TLCONV_INLINE void fast_run(const unsigned char*& s, const unsigned char* se, unsigned char*& d, unsigned char* de)
{
#if defined(__SSE2__)
    constexpr bool toUtf16 = (UTF16LE == D) || (UTF16BE == D);
    constexpr bool toUtf32 = (UTF32LE == D) || (UTF32BE == D);
    constexpr bool be = (UTF16BE == D) || (UTF32BE == D);
    constexpr int width = toUtf16 ? 2 : (toUtf32 ? 4 : 1);
    const unsigned first = *s;
    if constexpr (UTF8 == S)
    {
        if (first < 0x80)
        {
            byte_run<ASCII_BYTES, width, be>(s, se, d, de);
        }
        else if ((first >= 0xC2) && (first <= 0xDF))
        {
            if constexpr (toUtf16 || toUtf32)
            {
                utf8_pairs_to_units<width, be>(s, se, d, de);
            }
            else if (first <= 0xC3)
            {
                utf8_pairs_to_bytes<CP1252 == D>(s, se, d, de);
            }
        }
    }
    else if constexpr (UTF16LE == S)
    {
        if (se - s < 2)
        {
            return;
        }
        const unsigned unit = first | (unsigned(s[1]) << 8);
        if constexpr (UTF8 == D)
        {
            if (unit < 0x80)
            {
                utf16_narrow_run<0xFF80, false>(s, se, d, de);
            }
            else if (unit < 0x800)
            {
                utf16_pairs_run(s, se, d, de);
            }
        }
        else if ((unit < 0x100) && ((LATIN1 == D) || !is_c1(unit)))
        {
            utf16_narrow_run<0xFF00, CP1252 == D>(s, se, d, de);
        }
    }
    else if constexpr (LATIN1 == S)
    {
        if constexpr (UTF8 == D)
        {
            if (first < 0x80)
            {
                byte_run<ASCII_BYTES, 1, false>(s, se, d, de);
            }
            else
            {
                latin1_high_run(s, se, d, de);
            }
        }
        else if constexpr (CP1252 == D)
        {
            if (!is_c1(first))
            {
                byte_run<NOT_C1, 1, false>(s, se, d, de);
            }
        }
        else
        {
            byte_run<ANY_BYTE, width, be>(s, se, d, de);
        }
    }
    else if constexpr (CP1252 == S)
    {
        if constexpr (UTF8 == D)
        {
            if (first < 0x80)
            {
                byte_run<ASCII_BYTES, 1, false>(s, se, d, de);
            }
        }
        else if (!is_c1(first))
        {
            byte_run<NOT_C1, width, be>(s, se, d, de);
        }
    }
#else
    (void)s;
    (void)se;
    (void)d;
    (void)de;
#endif
}

} // namespace
} // namespace Tolva
