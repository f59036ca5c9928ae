// What the Slick block coder's encoder and decoder share: the column types
// and their tables, the chunk's flags, the Slick varint, and the three
// growable records (bit vector, byte buffer, length vector) with their saved
// forms. Plain records and free functions: a chunk never leaves one process.
#pragma once

#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "Slick value slots are little-endian in memory");

namespace Tolva {
namespace Support {

// ---------------------------------------------------------------------------
// Column types
// ---------------------------------------------------------------------------

enum COLTYPE : unsigned int
{
    ETC = 0, // byte strings of any length
    I08 = 1,
    I16 = 2,
    I32 = 3,
    I64 = 4,
    DBL = 5,
    U08 = 6,
    U16 = 7,
    U32 = 8,
    U64 = 9,
    FLT = 10,
    MIN_COLTYPE = ETC,
    MAX_COLTYPE = FLT
};

constexpr unsigned int SLICK_TYPE_COUNT = MAX_COLTYPE + 1;

extern const char* const slick_type_names[SLICK_TYPE_COUNT];
// One letter per type, in type order: "echibdCHIBf".
extern const char slick_type_codes[SLICK_TYPE_COUNT + 1];
// Bytes of a value as delivered (0 for ETC: any length).
extern const unsigned int slick_type_width[SLICK_TYPE_COUNT];
// Bytes a decoded value occupies in the decoder's slot.
extern const unsigned int slick_type_store[SLICK_TYPE_COUNT];
// Where a delivered value starts inside its slot: 0 for every type.
extern const unsigned int slick_type_offset[SLICK_TYPE_COUNT];
// The printf conversion of one value.
extern const char* const slick_type_format[SLICK_TYPE_COUNT];

// The only chunk format version.
constexpr int slick_version = 0;
// The prefix length before a column's first byte string, and the bound every
// byte string stays below.
constexpr unsigned int PREFIX_INIT = 999999999;

// The flags byte of a saved column.
enum : unsigned char
{
    FLAG_NULLS = 1,
    FLAG_VALUES = 2,
    FLAG_MIXED = 3,
    FLAG_REFS = 4,
    FLAG_PREFIX = 8,
    FLAG_HUFF = 16
};

// Vectors stop below 2^30 elements: their byte sizes must fit 32 bits.
constexpr uint32_t SLICK_MAX_ELEMENTS = (1u << 30) - 1;
// Most bytes one column's values may take, on either side.
constexpr uint32_t SLICK_MAX_BYTES = 0x7FFFFFFFu;

// Name of a type, "??" outside the enumeration.
inline const char* slick_type_name(unsigned int in_type)
{
    return (in_type <= MAX_COLTYPE) ? slick_type_names[in_type] : "??";
}

// ---------------------------------------------------------------------------
// Doubles: a value x is kept as the top bytes of 5x when a repeated hex digit
// completes them to exactly x again (0.1 becomes 3F E0)
// ---------------------------------------------------------------------------

// Entry k is the hex digit k sixteen times; 9 and 12 end rounded (...9A, ...CD).
extern const uint64_t slick_rehexit[16];

inline uint64_t slick_double_bits(double in_value)
{
    uint64_t bits;
    memcpy(&bits, &in_value, sizeof(bits));
    return bits;
}

inline double slick_bits_double(uint64_t in_bits)
{
    double value;
    memcpy(&value, &in_bits, sizeof(value));
    return value;
}

// The double of a short image: the top in_bytes bytes (1 to 7) of in_image,
// the rest from rehexit of the low digit of the last byte kept, divided by 5.
inline double slick_short_double(uint64_t in_image, unsigned int in_bytes)
{
    const unsigned int lowBits = 8 * (8 - in_bytes);
    const uint64_t lowMask = (uint64_t(1) << lowBits) - 1;
    const uint64_t top = in_image & ~lowMask;
    const uint64_t fill = slick_rehexit[(top >> lowBits) & 0xF] & lowMask;
    return slick_bits_double(top | fill) / 5.0;
}

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

// realloc that throws (traced) std::bad_alloc instead of returning null.
void* slick_realloc(void* io_block, size_t in_bytes);

// Next power of two of at least in_need and in_least (both below 2^31).
inline uint32_t slick_pow2(uint32_t in_need, uint32_t in_least)
{
    uint32_t size = in_least;
    while (size < in_need)
    {
        size <<= 1;
    }
    return size;
}

// Bit length of a value: 0 for 0.
inline unsigned int slick_bitlen32(uint32_t in_value)
{
    return (0 == in_value) ? 0 : 32u - static_cast<unsigned int>(__builtin_clz(in_value));
}

inline unsigned int slick_bitlen64(uint64_t in_value)
{
    return (0 == in_value) ? 0 : 64u - static_cast<unsigned int>(__builtin_clzll(in_value));
}

// ---------------------------------------------------------------------------
// Slick varint: an unsigned 32-bit number in one to five bytes
// ---------------------------------------------------------------------------

constexpr unsigned int SLICK_VARINT_MAX = 5;

// Writes in_value; returns the address after it.
unsigned char* slick_varint_save(unsigned char* out, uint32_t in_value);

// Reads one number from at most in_avail bytes; null when the input ends
// first or the number does not fit 32 bits.
const unsigned char* slick_varint_load(const unsigned char* inp, size_t in_avail, uint32_t* out_value);

// ---------------------------------------------------------------------------
// BITVEC: one bit per row, row r in byte r / 8 at bit r mod 8
// ---------------------------------------------------------------------------

struct BITVEC
{
    uint32_t size; // bytes allocated
    unsigned char* data;
};

// Grows to the next power of two of at least in_size and 8 bytes; new bytes are zero.
void bitvec_fit_(BITVEC* bp, unsigned int in_size);

inline void bitvec_fit(BITVEC* bp, unsigned int in_size)
{
    if (bp->size < in_size)
    {
        bitvec_fit_(bp, in_size);
    }
}

inline void bitvec_set(BITVEC* bp, unsigned int in_bit)
{
    const unsigned int bytepos = in_bit / 8;
    TOLVA_ASSERT(bp->size > bytepos);
    bp->data[bytepos] = static_cast<unsigned char>(bp->data[bytepos] | (1u << (in_bit % 8)));
}

inline bool bitvec_get(const BITVEC* bp, unsigned int in_bit)
{
    const unsigned int bytepos = in_bit / 8;
    return (bytepos < bp->size) && (0 != (bp->data[bytepos] & (1u << (in_bit % 8))));
}

void bitvec_free(BITVEC* bp);

// Set bits in the first min(size, ceil(nbits / 8)) bytes.
unsigned int bitvec_count(const BITVEC* bp, unsigned int nbits);

// The saved form: a varint byte count (trailing zero bytes left out), then the bytes.
unsigned char* bitvec_save(const BITVEC* bp, unsigned char* out, unsigned int nbits);

// Reads the saved form for nbits bits; the bytes past those read, up to
// ceil(nbits / 8), become zero. Null (nothing read) for a short or oversized form.
const unsigned char* bitvec_load(BITVEC* bp, const unsigned char* inp, unsigned long in_avail, unsigned int nbits);

// ---------------------------------------------------------------------------
// MEM: a byte buffer
// ---------------------------------------------------------------------------

struct MEM
{
    uint32_t size; // bytes allocated
    uint32_t leng; // bytes used
    unsigned char* data;
};

void mem_fit_(MEM* my, uint64_t in_more);

// Room for in_more bytes after leng: the next power of two, at least 16.
inline void mem_fit(MEM* my, uint64_t in_more)
{
    if (static_cast<uint64_t>(my->leng) + in_more > my->size)
    {
        mem_fit_(my, in_more);
    }
}

inline void mem_put(MEM* my, const void* in_data, uint32_t in_leng)
{
    TOLVA_ASSERT(my->size >= my->leng + static_cast<uint64_t>(in_leng));
    if (0 != in_leng)
    {
        memcpy(my->data + my->leng, in_data, in_leng);
    }
    my->leng += in_leng;
}

void mem_free(MEM* my);

// ---------------------------------------------------------------------------
// ULENVEC: unsigned 32-bit elements, saved as a minimum and fixed-width differences
// ---------------------------------------------------------------------------

struct ULENVEC
{
    uint32_t limit; // elements allocated
    uint32_t count; // elements used
    uint32_t* elem;
};

void ulenvec_fit_(ULENVEC* my, uint64_t in_count);

// Room for in_count elements in all: the next power of two of at least 8, or
// exactly in_count past 2^30 - 1; 2^30 or more throws std::bad_alloc.
inline void ulenvec_fit(ULENVEC* my, uint64_t in_count)
{
    if (my->limit < in_count)
    {
        ulenvec_fit_(my, in_count);
    }
}

inline void ulenvec_put(ULENVEC* my, uint32_t in_value)
{
    TOLVA_ASSERT(my->limit > my->count);
    my->elem[my->count++] = in_value;
}

void ulenvec_free(ULENVEC* my);

unsigned char* ulenvec_save(const ULENVEC* my, unsigned char* out);

// Reads a saved length vector; null (with a trace line) when it is short or
// inconsistent, or needs more room than limit without allowRealloc.
const unsigned char* ulenvec_load(ULENVEC* my, const unsigned char* inp, unsigned long in_avail, bool allowRealloc);

unsigned int ulenvec_sum(const ULENVEC* my);

// "\t[count of limit] { e0 e1 ... }\n" to fp, or the standard error stream.
void ulenvec_dump(const ULENVEC* my, FILE* fp);

} // namespace Support
} // namespace Tolva
