// Constant tables of the converters: cp1252 mappings, substitutions and the
// output size ratios. Internal to the tlconv sources.
#pragma once

#include "tools/tlconv.h"

#include <cstdint>

namespace Tolva {

// cp1252 bytes 0x80..0x9F as code points; the five undefined bytes stand for
// the C1 controls of the same value.
inline constexpr uint32_t ms2u[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A range of code points back to cp1252 bytes, 0x1A where cp1252 has none.
template <uint32_t FIRST, unsigned COUNT>
struct MsReverse
{
    uint32_t m_byte[COUNT];
    constexpr MsReverse() : m_byte()
    {
        for (unsigned i = 0; i < COUNT; ++i)
        {
            m_byte[i] = 0x1A;
        }
        for (unsigned b = 0; b < 32; ++b)
        {
            if ((ms2u[b] >= FIRST) && (ms2u[b] < FIRST + COUNT))
            {
                m_byte[ms2u[b] - FIRST] = 0x80 + b;
            }
        }
    }
    constexpr uint32_t operator[](unsigned i) const { return m_byte[i]; }
};

inline constexpr MsReverse<0x0080, 32> u0080_ms;
inline constexpr MsReverse<0x0150, 47> u0150_ms;
inline constexpr MsReverse<0x2010, 43> u2010_ms;

// Code points of cp1252 outside the three ranges above.
inline constexpr uint32_t ms_direct_cp[5] = {0x0192, 0x02C6, 0x02DC, 0x20AC, 0x2122};
inline constexpr uint32_t ms_direct_byte[5] = {0x83, 0x88, 0x98, 0x80, 0x99};

// Substitution bytes per type: count, then the bytes.
struct TlconvSub
{
    unsigned char m_count;
    unsigned char m_bytes[4];
};
inline constexpr TlconvSub subs[TLCONV_TYPE_COUNT] = {
    {3, {0xEF, 0xBF, 0xBD, 0}}, {2, {0xFD, 0xFF, 0, 0}},       {2, {0xFF, 0xFD, 0, 0}}, {4, {0xFD, 0xFF, 0, 0}},
    {4, {0, 0, 0xFF, 0xFD}},    {1, {0x1A, 0, 0, 0}},          {1, {0x1A, 0, 0, 0}}};

// Worst-case quarter bytes of output per source byte, [source][target].
inline constexpr unsigned char size_map[TLCONV_TYPE_COUNT][TLCONV_TYPE_COUNT] = {
    {4, 8, 8, 16, 16, 4, 4},  {6, 4, 4, 8, 8, 2, 2},     {6, 4, 4, 8, 8, 2, 2},    {4, 4, 4, 4, 4, 1, 1},
    {4, 4, 4, 4, 4, 1, 1},    {12, 8, 8, 16, 16, 4, 4},  {12, 8, 8, 16, 16, 4, 4}};

// The rows of converters of each source family, indexed by target.
extern const TLCONV_PROC tlconv_utf8_procs[TLCONV_TYPE_COUNT];
extern const TLCONV_PROC tlconv_utf16le_procs[TLCONV_TYPE_COUNT];
extern const TLCONV_PROC tlconv_utf16be_procs[TLCONV_TYPE_COUNT];
extern const TLCONV_PROC tlconv_latin1_procs[TLCONV_TYPE_COUNT];
extern const TLCONV_PROC tlconv_cp1252_procs[TLCONV_TYPE_COUNT];

} // namespace Tolva
