// A plain, one-character-at-a-time model of the converters, written apart
// from them, that the tests hold the converters' block paths against.
#pragma once

#include "tools/tlconv.h"

#include <cstdint>
#include <string>

namespace TlconvRef {

using Tolva::TLCONV_TYPE;
// Predicts what a converter call should return, read and write by decoding one character, encoding
// it and repeating. Convert is the outer loop: it asks Decode for the Char at the current offset,
// passes its code point to Encode and moves on by the Char's length. Malformed input travels the
// same path as the code point FFFD with the number of bytes it replaces, so the loop stops early
// only on a length of 0 or on lack of room. No state is kept between calls.
typedef std::string Bytes;

constexpr uint32_t FFFD = 0xFFFD;

// cp1252 bytes 80..9F, written out once more on purpose.
const uint32_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                  0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

// Plain char may be signed; without the cast a byte such as E2 could turn into a huge unsigned
// value and miss the range checks below.
inline unsigned At(const Bytes& in, size_t i)
{
    return static_cast<unsigned char>(in[i]);
}

// One decoded character: its byte count (0: incomplete, more input needed).
struct Char
{
    size_t m_length;
    // FFFD when the m_length bytes are malformed; without meaning when m_length is 0.
    uint32_t m_cp;
};

// UTF-8 by the ICU 69 rules: a lead's allowed second bytes, then 80..BF.
inline Char Utf8Icu69(const Bytes& in, size_t at, bool in_final)
{
    struct Lead
    {
        unsigned m_first, m_last, m_count, m_lo, m_hi;
    };
    // The narrowed second-byte ranges shut out overlong forms (E0, F0), surrogates (ED) and values
    // above 10FFFF (F4). C0, C1, F5..FF and stray 80..BF have no row, so they drop out of the loop
    // as one bad byte.
    static const Lead kLeads[] = {{0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
                                  {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
                                  {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
                                  {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
    const unsigned b = At(in, at);
    if (b < 0x80)
    {
        return {1, b};
    }
    for (const Lead& lead : kLeads)
    {
        if ((b < lead.m_first) || (b > lead.m_last))
        {
            continue;
        }
        // Keeps the payload bits of the lead: for a 3-byte lead the mask is FF >> 4 = 0F, so E2
        // gives 2.
        uint32_t cp = b & (0xFF >> (lead.m_count + 1));
        for (size_t k = 1; k < lead.m_count; ++k)
        {
            if (at + k >= in.size())
            {
                // The bytes seen so far are a valid beginning, so at the end of the input they
                // become a single FFFD together.
                return in_final ? Char{in.size() - at, FFFD} : Char{0, 0};
            }
            const unsigned c = At(in, at + k);
            const unsigned lo = (1 == k) ? lead.m_lo : 0x80;
            const unsigned hi = (1 == k) ? lead.m_hi : 0xBF;
            if ((c < lo) || (c > hi))
            {
                // Only the k bytes before the offending one are replaced; that one is decoded
                // afresh. E0 80 80 fails at k = 1 and so yields three FFFD in the end.
                return {k, FFFD};
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        return {lead.m_count, cp};
    }
    return {1, FFFD};
}

// UTF-8 by the older rules: the lead's count of one-bits gives the length.
inline Char Utf8Plain(const Bytes& in, size_t at, bool in_final)
{
    const unsigned b = At(in, at);
    if (b < 0x80)
    {
        return {1, b};
    }
    size_t count = 0;
    while ((count < 8) && (b & (0x80u >> count)))
    {
        ++count;
    }
    // One leading one-bit is a stray continuation byte, eight is FF. Leads F8..FE pass with counts
    // 5 to 7 and are read to their full length.
    if ((1 == count) || (8 == count))
    {
        return {1, FFFD};
    }
    // A 7-byte sequence carries 36 payload bits, more than 32 bits can hold.
    uint64_t value = b & ((1u << (7 - count)) - 1);
    for (size_t k = 1; k < count; ++k)
    {
        if (at + k >= in.size())
        {
            return in_final ? Char{in.size() - at, FFFD} : Char{0, 0};
        }
        const unsigned c = At(in, at + k);
        if ((c < 0x80) || (c > 0xBF))
        {
            return {k, FFFD};
        }
        value = value * 64 + (c - 0x80);
    }
    // Range checks come after the whole sequence is read, so E0 80 80 becomes one FFFD covering 3
    // bytes. Counts 5 to 7 match no line here and end as FFFD.
    const bool ok = ((2 == count) && (value >= 0x80)) ||
                    ((3 == count) && (value >= 0x800) && ((value < 0xD800) || (value > 0xDFFF))) ||
                    ((4 == count) && (value >= 0x10000) && (value <= 0x10FFFF));
    return {count, ok ? static_cast<uint32_t>(value) : FFFD};
}

inline Char Utf16(const Bytes& in, size_t at, bool in_final, bool in_be)
{
    // Half a unit stays incomplete even on the final call, so a trailing odd byte is left unread.
    if (in.size() - at < 2)
    {
        return {0, 0};
    }
    auto unit = [&](size_t i) { return in_be ? (At(in, i) << 8 | At(in, i + 1)) : (At(in, i + 1) << 8 | At(in, i)); };
    const uint32_t u = unit(at);
    if ((u & 0xF800) != 0xD800)
    {
        return {2, u};
    }
    if (u >= 0xDC00)
    {
        return {2, FFFD};
    }
    if (in.size() - at < 4)
    {
        // With 3 bytes left on the final call, the surrogate is replaced here and the odd byte
        // then counts as incomplete.
        return in_final ? Char{2, FFFD} : Char{0, 0};
    }
    const uint32_t low = unit(at + 2);
    if ((low & 0xFC00) != 0xDC00)
    {
        // Takes only the high surrogate; the unit after it is decoded as a character of its own.
        return {2, FFFD};
    }
    // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600.
    return {4, 0x10000 + ((u & 0x3FF) << 10) + (low & 0x3FF)};
}

// Needs at < in.size(), which Convert's loop condition ensures.
inline Char Decode(TLCONV_TYPE in_type, const Bytes& in, size_t at, int in_flags)
{
    const bool final = 0 != (in_flags & Tolva::TLCONV_FINAL);
    switch (in_type)
    {
    case Tolva::UTF8: return (in_flags & Tolva::TLCONV_ICU69) ? Utf8Icu69(in, at, final) : Utf8Plain(in, at, final);
    case Tolva::UTF16LE: return Utf16(in, at, final, false);
    case Tolva::UTF16BE: return Utf16(in, at, final, true);
    case Tolva::LATIN1: return {1, At(in, at)};
    case Tolva::CP1252:
    {
        const unsigned b = At(in, at);
        return {1, ((b >= 0x80) && (b <= 0x9F)) ? kCp1252High[b - 0x80] : b};
    }
    // UTF-32 sources end here, and Convert then reports them as incomplete.
    default: return {0, 0};
    }
}

// Code points 80..9F must go through the table: U+0081 is found at index 1 and gives 81, while
// U+0080 is absent and gives 1A.
inline unsigned Cp1252Byte(uint32_t cp)
{
    if ((cp < 0x80) || ((cp >= 0xA0) && (cp <= 0xFF)))
    {
        return cp;
    }
    for (unsigned i = 0; i < 32; ++i)
    {
        if (kCp1252High[i] == cp)
        {
            return 0x80 + i;
        }
    }
    return 0x1A;
}

inline void Put(Bytes& out, unsigned b)
{
    out.push_back(static_cast<char>(b));
}

inline Bytes Encode(TLCONV_TYPE in_type, uint32_t cp)
{
    Bytes out;
    switch (in_type)
    {
    case Tolva::UTF8:
        if (cp < 0x80)
        {
            Put(out, cp);
        }
        else if (cp < 0x800)
        {
            Put(out, 0xC0 | (cp >> 6));
            Put(out, 0x80 | (cp & 63));
        }
        else if (cp < 0x10000)
        {
            Put(out, 0xE0 | (cp >> 12));
            Put(out, 0x80 | ((cp >> 6) & 63));
            Put(out, 0x80 | (cp & 63));
        }
        else
        {
            Put(out, 0xF0 | (cp >> 18));
            Put(out, 0x80 | ((cp >> 12) & 63));
            Put(out, 0x80 | ((cp >> 6) & 63));
            Put(out, 0x80 | (cp & 63));
        }
        break;
    case Tolva::UTF16LE:
    case Tolva::UTF16BE:
    {
        const bool be = Tolva::UTF16BE == in_type;
        auto unit = [&](uint32_t u) {
            Put(out, be ? (u >> 8) : (u & 0xFF));
            Put(out, be ? (u & 0xFF) : (u >> 8));
        };
        if (cp < 0x10000)
        {
            unit(cp);
        }
        else
        {
            // 1F600 - 10000 = F600; its upper ten bits 3D give D83D, its lower ten bits 200 give
            // DE00.
            unit(0xD800 | ((cp - 0x10000) >> 10));
            unit(0xDC00 | ((cp - 0x10000) & 0x3FF));
        }
        break;
    }
    case Tolva::UTF32LE:
        for (int i = 0; i < 32; i += 8)
        {
            Put(out, (cp >> i) & 0xFF);
        }
        break;
    case Tolva::UTF32BE:
        for (int i = 24; i >= 0; i -= 8)
        {
            Put(out, (cp >> i) & 0xFF);
        }
        break;
    case Tolva::LATIN1: Put(out, (cp <= 0xFF) ? cp : 0x1A); break;
    case Tolva::CP1252: Put(out, Cp1252Byte(cp)); break;
    default: break;
    }
    return out;
}

// What one converter call does to the unread bytes with room for output.
struct Step
{
    // 0 when all input was read, -2 when the next character is incomplete, -3 when it does not
    // fit.
    int m_result;
    size_t m_consumed;
    Bytes m_output;
};

inline Step Convert(TLCONV_TYPE in_src, TLCONV_TYPE in_dst, const Bytes& in_unread, size_t in_room, int in_flags)
{
    Step step{0, 0, Bytes()};
    while (step.m_consumed < in_unread.size())
    {
        const Char c = Decode(in_src, in_unread, step.m_consumed, in_flags);
        if (0 == c.m_length)
        {
            step.m_result = -2;
            break;
        }
        const Bytes encoded = Encode(in_dst, c.m_cp);
        // Checked before anything is added, so a character is written and consumed whole or not at
        // all. Decoding comes first, so an incomplete character gives -2 even when there is no
        // room.
        if (step.m_output.size() + encoded.size() > in_room)
        {
            step.m_result = -3;
            break;
        }
        step.m_output += encoded;
        step.m_consumed += c.m_length;
    }
    return step;
}

} // namespace TlconvRef
