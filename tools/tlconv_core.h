// The per-character path of the converters: decoders, encoders and the loop
// that runs the block paths first. Internal to the tlconv sources; every
// source includes it into an anonymous namespace of its own.
#pragma once

#include "tools/tlconv_simd.h"
#include "tools/tlconv_tables.h"

#include <cstdint>
#include <cstring>

namespace Tolva {
namespace {

typedef unsigned char u8;

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Decoders: the length of the character at s with its code point in cp, or
// 0 when the unread bytes end inside it and more may follow.

// A sequence cut off by the end of the unread bytes: wait for more, or at
// the end one U+FFFD over what is there.
TLCONV_INLINE int utf8_truncated(ptrdiff_t in_avail, bool in_final, uint32_t& cp)
{
    if (!in_final)
    {
        return 0;
    }
    cp = REPLACEMENT;
    return static_cast<int>(in_avail);
}

// One U+FFFD per maximal ill-formed subpart, as ICU 69 does.
TLCONV_INLINE int utf8_parse_icu69(const u8* s, const u8* e, bool in_final, uint32_t& cp)
{
    const u8 lead = s[0];
    if (lead < 0x80)
    {
        cp = lead;
        return 1;
    }
    if ((lead < 0xC2) || (lead > 0xF4))
    {
        cp = REPLACEMENT;
        return 1;
    }
    int n;
    u8 lo = 0x80;
    u8 hi = 0xBF;
    if (lead < 0xE0)
    {
        n = 2;
        cp = lead & 0x1F;
    }
    else if (lead < 0xF0)
    {
        n = 3;
        cp = lead & 0x0F;
        lo = (0xE0 == lead) ? 0xA0 : 0x80;
        hi = (0xED == lead) ? 0x9F : 0xBF;
    }
    else
    {
        n = 4;
        cp = lead & 0x07;
        lo = (0xF0 == lead) ? 0x90 : 0x80;
        hi = (0xF4 == lead) ? 0x8F : 0xBF;
    }
    const ptrdiff_t avail = e - s;
    for (int i = 1; i < n; ++i)
    {
        if (i >= avail)
        {
            return utf8_truncated(avail, in_final, cp);
        }
        const u8 c = s[i];
        if ((c < lo) || (c > hi))
        {
            cp = REPLACEMENT;
            return i;
        }
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

// The older rules: a sequence runs as long as its lead announces, and a
// complete but overlong, surrogate or too-large one is one U+FFFD. Kept out of
// line: well-formed text never gets here.
__attribute__((noinline)) int utf8_parse_older(const u8* s, const u8* e, bool in_final, uint32_t& cp)
{
    const u8 lead = s[0];
    if ((lead < 0xC0) || (0xFF == lead))
    {
        cp = REPLACEMENT;
        return 1;
    }
    int n = 2;
    while ((n < 7) && (0 != (lead & (0x80 >> n))))
    {
        ++n;
    }
    uint64_t value = lead & (0x7F >> n);
    const ptrdiff_t avail = e - s;
    for (int i = 1; i < n; ++i)
    {
        if (i >= avail)
        {
            return utf8_truncated(avail, in_final, cp);
        }
        const u8 c = s[i];
        if (0x80 != (c & 0xC0))
        {
            cp = REPLACEMENT;
            return i;
        }
        value = (value << 6) | (c & 0x3F);
    }
    static const uint64_t s_lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool bad = (n > 4) || (value < s_lowest[n]) || ((value >= 0xD800) && (value <= 0xDFFF)) ||
                     (value > 0x10FFFF);
    cp = bad ? REPLACEMENT : static_cast<uint32_t>(value);
    return n;
}

// A well-formed sequence decodes the same by both rule sets, and the ICU 69
// decoder finds one faster; anything else goes by the older rules.
TLCONV_INLINE int utf8_parse(const u8* s, const u8* e, bool in_final, uint32_t& cp)
{
    const u8 lead = s[0];
    if (lead < 0x80)
    {
        cp = lead;
        return 1;
    }
    if ((lead >= 0xC2) && (lead <= 0xF4))
    {
        const int whole = (lead < 0xE0) ? 2 : ((lead < 0xF0) ? 3 : 4);
        if (whole == utf8_parse_icu69(s, e, true, cp))
        {
            return whole;
        }
    }
    return utf8_parse_older(s, e, in_final, cp);
}

TLCONV_INLINE int utf8_parse_maybeIcu69(const u8* s, const u8* e, bool in_final, bool in_icu69, uint32_t& cp)
{
    return in_icu69 ? utf8_parse_icu69(s, e, in_final, cp) : utf8_parse(s, e, in_final, cp);
}

// Fewer than 2 bytes is incomplete whatever the flags: a lone byte is never
// a character of its own.
TLCONV_INLINE int utf16le_parse(const u8* s, const u8* e, bool in_final, uint32_t& cp)
{
    const ptrdiff_t avail = e - s;
    if (avail < 2)
    {
        return 0;
    }
    const uint32_t unit = s[0] | (uint32_t(s[1]) << 8);
    if ((unit < 0xD800) || (unit > 0xDFFF))
    {
        cp = unit;
        return 2;
    }
    if (unit >= 0xDC00)
    {
        cp = REPLACEMENT;
        return 2;
    }
    if (avail < 4)
    {
        if (!in_final)
        {
            return 0;
        }
        cp = REPLACEMENT;
        return 2;
    }
    const uint32_t low = s[2] | (uint32_t(s[3]) << 8);
    if ((low < 0xDC00) || (low > 0xDFFF))
    {
        cp = REPLACEMENT;
        return 2;
    }
    cp = ((unit - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
    return 4;
}

inline uint32_t cp1252_to_u(u8 b)
{
    return ((b >= 0x80) && (b < 0xA0)) ? ms2u[b - 0x80] : b;
}

inline u8 u_to_cp1252(uint32_t cp)
{
    if ((cp < 0x80) || ((cp >= 0xA0) && (cp <= 0xFF)))
    {
        return static_cast<u8>(cp);
    }
    if (cp < 0xA0)
    {
        return static_cast<u8>(u0080_ms[cp - 0x80]);
    }
    if ((cp >= 0x150) && (cp <= 0x17E))
    {
        return static_cast<u8>(u0150_ms[cp - 0x150]);
    }
    if ((cp >= 0x2010) && (cp <= 0x203A))
    {
        return static_cast<u8>(u2010_ms[cp - 0x2010]);
    }
    for (unsigned i = 0; i < 5; ++i)
    {
        if (ms_direct_cp[i] == cp)
        {
            return static_cast<u8>(ms_direct_byte[i]);
        }
    }
    return 0x1A;
}

template <TLCONV_TYPE S>
TLCONV_INLINE int decode(const u8* s, const u8* e, bool in_final, bool in_icu69, uint32_t& cp)
{
    if constexpr (UTF8 == S)
    {
        return utf8_parse_maybeIcu69(s, e, in_final, in_icu69, cp);
    }
    else if constexpr (UTF16LE == S)
    {
        return utf16le_parse(s, e, in_final, cp);
    }
    else if constexpr (LATIN1 == S)
    {
        cp = s[0];
        return 1;
    }
    else
    {
        static_assert(CP1252 == S, "no decoder");
        cp = cp1252_to_u(s[0]);
        return 1;
    }
}

inline void put16(u8* d, uint32_t unit, bool in_be)
{
    d[in_be ? 1 : 0] = static_cast<u8>(unit);
    d[in_be ? 0 : 1] = static_cast<u8>(unit >> 8);
}

// Writes cp for the target into d (room for 4 bytes); returns the count.
template <TLCONV_TYPE D>
TLCONV_INLINE int encode(uint32_t cp, u8* d)
{
    if constexpr (UTF8 == D)
    {
        if (cp < 0x80)
        {
            d[0] = static_cast<u8>(cp);
            return 1;
        }
        if (cp < 0x800)
        {
            d[0] = static_cast<u8>(0xC0 | (cp >> 6));
            d[1] = static_cast<u8>(0x80 | (cp & 0x3F));
            return 2;
        }
        if (cp < 0x10000)
        {
            d[0] = static_cast<u8>(0xE0 | (cp >> 12));
            d[1] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
            d[2] = static_cast<u8>(0x80 | (cp & 0x3F));
            return 3;
        }
        d[0] = static_cast<u8>(0xF0 | (cp >> 18));
        d[1] = static_cast<u8>(0x80 | ((cp >> 12) & 0x3F));
        d[2] = static_cast<u8>(0x80 | ((cp >> 6) & 0x3F));
        d[3] = static_cast<u8>(0x80 | (cp & 0x3F));
        return 4;
    }
    else if constexpr ((UTF16LE == D) || (UTF16BE == D))
    {
        if (cp < 0x10000)
        {
            put16(d, cp, UTF16BE == D);
            return 2;
        }
        put16(d, 0xD800 + ((cp - 0x10000) >> 10), UTF16BE == D);
        put16(d + 2, 0xDC00 + ((cp - 0x10000) & 0x3FF), UTF16BE == D);
        return 4;
    }
    else if constexpr ((UTF32LE == D) || (UTF32BE == D))
    {
        for (int i = 0; i < 4; ++i)
        {
            d[(UTF32BE == D) ? 3 - i : i] = static_cast<u8>(cp >> (8 * i));
        }
        return 4;
    }
    else if constexpr (LATIN1 == D)
    {
        d[0] = (cp <= 0xFF) ? static_cast<u8>(cp) : 0x1A;
        return 1;
    }
    else
    {
        static_assert(CP1252 == D, "no encoder");
        d[0] = u_to_cp1252(cp);
        return 1;
    }
}

// The loop of every converter: block paths where they apply, else one
// character at a time; a character that does not fit is left unread.
template <TLCONV_TYPE S, TLCONV_TYPE D, bool FINAL, bool ICU69>
inline int convert(BUF* src, BUF* dst)
{
    const u8* s = src->data + src->get;
    const u8* const se = src->data + src->put;
    u8* d = dst->data + dst->put;
    u8* const de = dst->data + dst->size;
    int result = TLCONV_OK;
    while (s < se)
    {
        fast_run<S, D>(s, se, d, de);
        if (s == se)
        {
            break;
        }
        uint32_t cp;
        const int length = decode<S>(s, se, FINAL, ICU69, cp);
        if (0 == length)
        {
            result = TLCONV_INCOMPLETE;
            break;
        }
        if (de - d >= 4)
        {
            d += encode<D>(cp, d);
        }
        else
        {
            u8 encoded[4];
            const int count = encode<D>(cp, encoded);
            if (de - d < count)
            {
                result = TLCONV_OUTPUT_FULL;
                break;
            }
            memcpy(d, encoded, count);
            d += count;
        }
        s += length;
    }
    src->get = static_cast<size_t>(s - src->data);
    dst->put = static_cast<size_t>(d - dst->data);
    return result;
}

// The direct converter of a pair: flags chosen once, so each loop inlines
// its own decoder.
template <TLCONV_TYPE S, TLCONV_TYPE D>
int Convert(BUF* src, BUF* dst, int flags)
{
    const bool final = 0 != (flags & TLCONV_FINAL);
    if ((UTF8 == S) && (0 != (flags & TLCONV_ICU69)))
    {
        return final ? convert<S, D, true, true>(src, dst) : convert<S, D, false, true>(src, dst);
    }
    return final ? convert<S, D, true, false>(src, dst) : convert<S, D, false, false>(src, dst);
}

} // namespace
} // namespace Tolva
