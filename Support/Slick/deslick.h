// The Slick decoder: loads one chunk at a time, checking every field against
// the column types it was created with and against the input's end, and
// presents every cell as a pointer and a length. A chunk that is truncated,
// extended or inconsistent is rejected (result 1, decoder left empty); the
// decoder never reads or writes outside the input and its own buffers.
//
// Use over the same column types the encoder had:
//     DeslickPtr dec(deslick_create(3, types, slick_version));
//     if (0 != deslick_load(dec.get(), chunk.data(), chunk.size())) { /* damaged chunk */ }
//     std::vector<val_s> cells(3 * size_t(deslick_rows(dec.get())));
//     deslick_map(dec.get(), cells.data());   // cells[col * rows + row]; (nullptr, -1) is NULL
// Mapped cells stay valid until the next load, clear or destroy. A fixed-width
// cell is the type's width in bytes, in host order; an empty ETC cell has a
// non-null pointer and length 0.
#pragma once

#include "Support/Slick/_slick.h"

#include <memory>

namespace Tolva {
namespace Support {

// One column of the decoder.
struct DECOL
{
    COLTYPE type;
    int version;
    unsigned char flags; // the chunk's flags; FLAG_REFS added to a byte-string column with NULLs
    BITVEC nulls;
    // Fixed types: one slot of the type's store size per row. ETC: the prefix,
    // then each stored value's remaining bytes.
    MEM values;
    uint32_t maxwid;
    uint32_t prefix;
    // ETC with FLAG_REFS: per row the index of its stored value, all ones for NULL.
    ULENVEC refs;
    // ETC: count stored values; elem[i] is where value i's remainder starts, elem[count] the end.
    ULENVEC offset;
    uint64_t NonNullData; // uncompressed bytes of the column's non-NULL values
};

struct DESLICK_STATS
{
    uint64_t packed;   // bytes given to deslick_load
    uint64_t unpacked; // (leng + 1) over every non-NULL value delivered
};

struct deslick_s
{
    uint32_t ncols;
    uint32_t nrows;
    DECOL* decolv;
    DESLICK_STATS stats;
    // Most bytes of decoded data one load may build; larger chunks are rejected.
    uint64_t limit;
    // Widths and references while a column loads.
    ULENVEC scratch;
};

// Null with errno EINVAL for a version above 0 or a type out of range, ENOMEM
// when memory runs out. Zero columns are allowed.
deslick_s* deslick_create(unsigned int ncols, const COLTYPE* typev, int version);
void deslick_destroy(deslick_s* my);
void deslick_clear(deslick_s* my);
// Rejects later chunks whose decoded cells, slots and indexes would take more
// than in_bytes (a damaged row count or length must not claim gigabytes).
void deslick_set_limit(deslick_s* my, uint64_t in_bytes);
// The chunk's row count without loading it; 0 for empty or truncated input.
unsigned int deslick_preload_row_count_from_chunk(const unsigned char* inp, unsigned int inplen);
// 0: loaded; 1: rejected, and the decoder is empty.
int deslick_load(deslick_s* my, const unsigned char* inp, unsigned int size);
unsigned int deslick_rows(const deslick_s* my);
// Largest value width of a column: the type width, or for ETC the longest
// value; 0 for a column that is all NULL.
unsigned int deslick_width(const deslick_s* my, unsigned int col);
// Copies one row into the caller's buffers (valv[i].data holds
// deslick_width(i) bytes) and sets each leng, -1 for NULL.
void deslick_get(deslick_s* my, unsigned int row, val_s* valv);
// Fills ncols * nrows cells, column by column, pointing into the decoder.
void deslick_map(deslick_s* my, val_s* vals);
void deslick_stats(deslick_s* my, DESLICK_STATS* out);
unsigned int deslick_mem(const deslick_s* my);
unsigned int deslick_uncompressed_size(const deslick_s* my);
void deslick_dump(const deslick_s* my, FILE* fp);

struct DeslickDeleter
{
    void operator()(deslick_s* in_decoder) const { deslick_destroy(in_decoder); }
};
typedef std::unique_ptr<deslick_s, DeslickDeleter> DeslickPtr;

} // namespace Support
} // namespace Tolva
