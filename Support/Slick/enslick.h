// The Slick encoder: rows are put cell by cell into per-column encoders, and
// enslick_save writes every row put since the last save as one chunk, then
// empties the columns for the next block.
//
// Use over a row layout of n columns:
//     const COLTYPE types[] = {I32, ETC, DBL};
//     EnslickPtr enc(enslick_create(3, types, slick_version));   // null + EINVAL on bad arguments
//     enslick_putval(enc.get(), col, data, leng);                 // per cell; (nullptr, -1) is NULL
//     std::vector<unsigned char> chunk(enslick_size(enc.get()));  // bound for the rows put
//     chunk.resize(enslick_save(enc.get(), chunk.data()));        // -1 when the columns' row counts differ
// A fixed-width cell is read as the type's width in bytes from data (host
// order), whatever its non-negative length; an ETC cell is leng bytes.
#pragma once

#include "Support/Slick/_slick.h"

#include <memory>

namespace Tolva {
namespace Support {

struct HASHREF
{
    uint32_t hash;
    uint32_t ref; // all ones: an empty slot
};

// One column of the encoder.
struct ENCOL
{
    COLTYPE type;
    int version;
    uint32_t nrows; // values put since the last save, NULLs included
    BITVEC nulls;
    MEM values;
    ULENVEC width;
    // Byte strings only.
    uint32_t prefix;
    uint32_t prehash;
    uint64_t redups; // bytes put while deduplicating
    ULENVEC offset;
    ULENVEC refs;
    uint32_t hsize;
    HASHREF* hrefs;
    // The adaptive choices, counting saves.
    int huffiness;
    uint32_t huff_next;
    uint32_t huff_skip;
    uint32_t uniq_next;
    uint32_t uniq_skip;
};

struct enslick_s
{
    uint32_t ncols;
    ENCOL* encolv;
};

enum ENSLICK_OPT
{
    HUFFINESS = 0,
    ENSLICK_OPT_COUNT = 1
};

// Null with errno EINVAL for a version above 0, no columns or a type out of
// range; throws std::bad_alloc when memory runs out.
enslick_s* enslick_create(unsigned int ncols, const COLTYPE* typev, int version);
void enslick_destroy(enslick_s* my);
// Empties every column as a save does.
void enslick_clear(enslick_s* my);
// HUFFINESS of an ETC column: the percent of the plain size a Huffman-coded
// payload must stay below; 0 turns Huffman coding off.
void enslick_set(enslick_s* my, unsigned int col, ENSLICK_OPT opt, int value);
// One row: valv[i] into column i.
void enslick_put(enslick_s* my, const val_s* valv);
void enslick_putval(enslick_s* my, unsigned int col, const void* data, int leng);
// count values of one column: value j at valv[j] + offset, length lenv[j]
// (negative: NULL; for fixed types only the sign matters).
void enslick_putcol(enslick_s* my, unsigned int col, unsigned int count, unsigned int offset,
                    const void* const* valv, const int* lenv);
// Rows common to all columns; minus the index of the first column whose count differs.
int enslick_rows(const enslick_s* my);
// Bytes enslick_save needs for the rows put so far; never 0.
unsigned int enslick_size(const enslick_s* my);
// Writes the chunk and returns its length, or -1 (nothing written) when the
// columns' row counts differ. Empties the columns, except for 0 rows.
int enslick_save(enslick_s* my, unsigned char* out);
// Memory the encoder holds (estimate for sizing blocks).
unsigned int enslick_mem(const enslick_s* my);
// Plain size of the values put: ETC their lengths, fixed types their widths.
unsigned int enslick_uncompressed_size(const enslick_s* my);
void enslick_dump(const enslick_s* my, FILE* fp);

struct EnslickDeleter
{
    void operator()(enslick_s* in_encoder) const { enslick_destroy(in_encoder); }
};
typedef std::unique_ptr<enslick_s, EnslickDeleter> EnslickPtr;

} // namespace Support
} // namespace Tolva
