// The Slick decoder: loads one chunk at a time.
#include "Support/Slick/deslick.h"

#include "Support/Slick/huff.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Turns one packed chunk into per-column arrays that callers read a row at a time by copying, or
// all at once as pointers. A load reads the row count, then passes the input pointer from column
// to column; each step returns the address after what it used, or null to abandon the load. A
// column settles which rows are NULL, then reads widths into a scratch vector shared by all
// columns, then the payload those widths describe. Buffers are kept from one load to the next.
constexpr uint32_t s_nullRef = 0xFFFFFFFFu;
constexpr uint32_t s_mostRows = 0xFFFFFFFEu;

// Widest encoded value of each type, in bits (a signed type's most negative
// value takes one bit more than its width).
constexpr unsigned int s_maxCodeWidth[SLICK_TYPE_COUNT] = {0, 9, 17, 32, 64, 8, 8, 16, 32, 64, 32};

// One load: the decoder and the bytes of decoded data taken so far.
struct DecolLoad
{
    deslick_s* decoder;
    uint64_t charged;

    // Adds to a total that runs across all columns of one load, so the limit bounds the whole
    // chunk and not a single column. Callers charge before they allocate. With a limit of 100, a
    // column charging 60 passes, and a second charging 60 brings the total to 120 and fails.
    bool Charge(uint64_t in_bytes)
    {
        charged += in_bytes;
        if (charged > decoder->limit)
        {
            TR4CE(1, "Chunk needs more than %llu bytes of decoded data", static_cast<unsigned long long>(decoder->limit));
            return false;
        }
        return true;
    }
};

// Empties a column but keeps its memory for the next chunk. The value length must return to zero
// because mem_fit makes room after leng, while the loaders write from the start of the buffer.
void DecolReset(DECOL* my)
{
    if (0 != my->nulls.size)
    {
        memset(my->nulls.data, 0, my->nulls.size);
    }
    my->flags = 0;
    my->values.leng = 0;
    my->NonNullData = 0;
    if (ETC == my->type)
    {
        my->maxwid = 0;
        my->prefix = 0;
        my->refs.count = 0;
        my->offset.count = 0;
    }
}

void DecolFree(DECOL* my)
{
    bitvec_free(&my->nulls);
    mem_free(&my->values);
    ulenvec_free(&my->refs);
    ulenvec_free(&my->offset);
}

// FLAG_NULLS alone means that the whole column is NULL and has no bits to consult. Readers must
// ask this before touching a value, since a NULL row has no valid slot or offset.
bool DecolIsNull(const DECOL* my, unsigned int in_row)
{
    return (FLAG_NULLS == my->flags) || ((0 != (my->flags & FLAG_NULLS)) && bitvec_get(&my->nulls, in_row));
}

uint32_t DecolStoredIndex(const DECOL* my, unsigned int in_row)
{
    return (0 != (my->flags & FLAG_REFS)) ? my->refs.elem[in_row] : in_row;
}

// Reads a length vector into the decoder's scratch vector, after checking its
// count against the one expected (before any room is made for it).
const unsigned char* DecolLoadVector(DecolLoad& io_load, const unsigned char* inp, const unsigned char* in_end,
                                     uint32_t in_expected, const char* in_what)
{
    // The count is only peeked at: inp does not move, because ulenvec_load reads the same count
    // again as part of the saved vector. Each call overwrites scratch, so a caller must finish
    // with one vector before loading the next.
    uint32_t count = 0;
    if (nullptr == slick_varint_load(inp, static_cast<size_t>(in_end - inp), &count))
    {
        TR4CE(1, "Failed to load %s count", in_what);
        return nullptr;
    }
    if (count != in_expected)
    {
        TR4CE(1, "Expected %u %s, got %u", in_expected, in_what, count);
        return nullptr;
    }
    if (!io_load.Charge(4 * static_cast<uint64_t>(count)))
    {
        return nullptr;
    }
    return ulenvec_load(&io_load.decoder->scratch, inp, static_cast<unsigned long>(in_end - inp), true);
}

// Bits of the fixed types' payload, least significant first.
class DecolBitReader
{
public:
    DecolBitReader(const unsigned char* in_inp, const unsigned char* in_end)
        : m_inp(in_inp), m_end(in_end), m_acc(0), m_accbits(0)
    {
    }

    // in_count up to 64 bits; the caller has checked that they are there.
    uint64_t Get(unsigned int in_count)
    {
        if (in_count > 32)
        {
            const uint64_t low = Take(32);
            return low | (Take(in_count - 32) << 32);
        }
        return Take(in_count);
    }

private:
    uint64_t Take(unsigned int in_count)
    {
        // Bytes are added only while bits are short, and in_count is at most 32, so the
        // accumulator holds no more than 31 + 8 = 39 bits.
        while (m_accbits < in_count)
        {
            TOLVA_ASSERT(m_inp < m_end);
            m_acc |= static_cast<uint64_t>(*m_inp++) << m_accbits;
            m_accbits += 8;
        }
        const uint64_t value = m_acc & ((uint64_t(1) << in_count) - 1);
        m_acc >>= in_count;
        m_accbits -= in_count;
        return value;
    }

    const unsigned char* m_inp;
    const unsigned char* m_end;
    uint64_t m_acc;
    unsigned int m_accbits;
};

// Undoes an encoding that keeps the sign in the low bit: an even code 2k stands for -k and an odd
// code 2k+1 for k+1, so codes 0, 1, 2, 3, 4 give 0, 1, -1, 2, -2. The arithmetic is unsigned so
// that it can wrap: 0xFFFFFFFF gives the most negative 32-bit value.
int32_t DecolSigned32(uint32_t in_encoded)
{
    return static_cast<int32_t>(0u - ((in_encoded >> 1) ^ (0u - (in_encoded & 1))));
}

int64_t DecolSigned(uint64_t in_encoded)
{
    return static_cast<int64_t>(uint64_t(0) - ((in_encoded >> 1) ^ (uint64_t(0) - (in_encoded & 1))));
}

// Decodes one encoded value into its slot; false when it lies outside the type.
bool DecolStoreFixed(DECOL* my, unsigned int in_row, uint64_t in_encoded)
{
    unsigned char* slot = my->values.data + size_t(in_row) * slick_type_store[my->type];
    int64_t value = 0;
    switch (my->type)
    {
    case I08:
    case I16:
    case I32:
    {
        value = DecolSigned32(static_cast<uint32_t>(in_encoded));
        // Nine bits can hold codes beyond the range of I08, so the width check alone is not
        // enough. With a limit of 128, code 256 decodes to -128 and passes, while 255 decodes to
        // 128 and is refused.
        const int64_t limit = int64_t(1) << (8 * slick_type_width[my->type] - 1);
        if ((value < -limit) || (value >= limit))
        {
            return false;
        }
        const int32_t narrow = static_cast<int32_t>(value);
        memcpy(slot, &narrow, sizeof(narrow));
        return true;
    }
    case I64:
        value = DecolSigned(in_encoded);
        memcpy(slot, &value, sizeof(value));
        TR4CE(4, "num:%016llX  val[%u]:%016llX", static_cast<unsigned long long>(in_encoded), in_row,
              static_cast<unsigned long long>(value));
        return true;
    case U64:
        memcpy(slot, &in_encoded, sizeof(in_encoded));
        TR4CE(4, "num:%016llX  val[%u]:%016llX", static_cast<unsigned long long>(in_encoded), in_row,
              static_cast<unsigned long long>(in_encoded));
        return true;
    default:
    {
        // Unsigned types up to 32 bits and FLT need no range test here, because DecolLoadFixed has
        // already held the code to the type's own width.
        const uint32_t narrow = static_cast<uint32_t>(in_encoded);
        memcpy(slot, &narrow, sizeof(narrow));
        return true;
    }
    }
}

// Unpacks integer and FLT values. A width is the bit length of the encoded value, and its top bit,
// known to be 1, is left out of the payload: width 3 with payload bits 01 is 4 + 1 = 5, which a
// signed type decodes to 3. Widths 0 and 1 need no payload and mean the codes 0 and 1. scratch
// must already hold one width for each non-NULL row.
const unsigned char* DecolLoadFixed(DecolLoad& io_load, DECOL* my, uint32_t in_rows, const unsigned char* inp,
                                    const unsigned char* in_end)
{
    const ULENVEC& widths = io_load.decoder->scratch;
    const unsigned int maxWidth = s_maxCodeWidth[my->type];
    uint64_t bits = 0;
    for (uint32_t i = 0; i < widths.count; ++i)
    {
        const uint32_t width = widths.elem[i];
        if (width > maxWidth)
        {
            TR4CE(1, "Invalid width %u", width);
            return nullptr;
        }
        bits += (width < 2) ? 0 : width - 1;
    }
    const uint64_t bytes = (bits + 7) / 8;
    // Checked once for the whole payload, so that the bit reader needs no failure path of its own.
    if (bytes > static_cast<uint64_t>(in_end - inp))
    {
        TR4CE(1, "ran out of input to read, needed %u bytes, had %zu", static_cast<unsigned int>(bytes),
              static_cast<size_t>(in_end - inp));
        return nullptr;
    }
    // Padding bits after the last value are written as zeros.
    if ((0 != bits % 8) && (0 != (inp[bytes - 1] >> (bits % 8))))
    {
        TR4CE(1, "Padding bits of the payload are not zero");
        return nullptr;
    }
    // There is a slot for each row, NULL ones included, so that a row number gives the slot
    // directly. NULL slots are skipped below and keep whatever the buffer held.
    const uint64_t slots = static_cast<uint64_t>(in_rows) * slick_type_store[my->type];
    if (!io_load.Charge(slots))
    {
        return nullptr;
    }
    mem_fit(&my->values, slots);
    my->values.leng = static_cast<uint32_t>(slots);
    DecolBitReader reader(inp, inp + bytes);
    uint32_t next = 0;
    for (uint32_t row = 0; row < in_rows; ++row)
    {
        if (DecolIsNull(my, row))
        {
            continue;
        }
        const uint32_t width = widths.elem[next++];
        const uint64_t encoded = (width < 2) ? width : (reader.Get(width - 1) | (uint64_t(1) << (width - 1)));
        if (!DecolStoreFixed(my, row, encoded))
        {
            TR4CE(1, "Value %llu out of range for %s", static_cast<unsigned long long>(encoded), slick_type_name(my->type));
            return nullptr;
        }
    }
    my->NonNullData += static_cast<uint64_t>(next) * slick_type_width[my->type];
    return inp + bytes;
}

// Widths here are whole bytes from 0 to 8, most significant byte first. Eight bytes are the double
// itself, one to seven are a short image finished by slick_short_double, and none means 0.0. The
// bytes 3F E0 are the image of 0.5, and dividing by 5 gives 0.1.
const unsigned char* DecolLoadDouble(DecolLoad& io_load, DECOL* my, uint32_t in_rows, const unsigned char* inp,
                                     const unsigned char* in_end)
{
    const ULENVEC& widths = io_load.decoder->scratch;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < widths.count; ++i)
    {
        if (widths.elem[i] > 8)
        {
            TR4CE(1, "Invalid width %u", widths.elem[i]);
            return nullptr;
        }
        bytes += widths.elem[i];
    }
    if (bytes > static_cast<uint64_t>(in_end - inp))
    {
        TR4CE(1, "ran out of input to read, needed %u bytes, had %zu", static_cast<unsigned int>(bytes),
              static_cast<size_t>(in_end - inp));
        return nullptr;
    }
    const uint64_t slots = static_cast<uint64_t>(in_rows) * sizeof(double);
    if (!io_load.Charge(slots))
    {
        return nullptr;
    }
    mem_fit(&my->values, slots);
    my->values.leng = static_cast<uint32_t>(slots);
    uint32_t next = 0;
    for (uint32_t row = 0; row < in_rows; ++row)
    {
        if (DecolIsNull(my, row))
        {
            continue;
        }
        const unsigned int width = widths.elem[next++];
        uint64_t image = 0;
        for (unsigned int i = 0; i < width; ++i)
        {
            image |= static_cast<uint64_t>(*inp++) << (56 - 8 * i);
        }
        // Bits, not a double, for a whole image: a 32-bit build returns
        // doubles in x87 registers, which would quiet a signalling NaN.
        uint64_t bits = 0;
        if (8 == width)
        {
            bits = image;
            TR4CE(4, "double: %016llX", static_cast<unsigned long long>(image));
        }
        else if (0 != width)
        {
            const double value = slick_short_double(image, width);
            bits = slick_double_bits(value);
            TR4CE(4, "After rehexit: %016llX = %g /5 = %016llX = %g", static_cast<unsigned long long>(image),
                  slick_bits_double(image), static_cast<unsigned long long>(bits), value);
        }
        memcpy(my->values.data + size_t(row) * sizeof(double), &bits, sizeof(bits));
    }
    my->NonNullData += static_cast<uint64_t>(next) * sizeof(double);
    return inp;
}

// Per-row references of a byte-string column: read from the chunk, or
// numbered in order when the column has NULLs but no references.
const unsigned char* DecolLoadRefs(DecolLoad& io_load, DECOL* my, uint32_t in_rows, uint32_t in_present,
                                   const unsigned char* inp, const unsigned char* in_end, uint32_t* out_stored)
{
    const bool fromChunk = (0 != (my->flags & FLAG_REFS));
    *out_stored = in_present;
    if (!fromChunk && (in_present == in_rows))
    {
        return inp;
    }
    if (fromChunk)
    {
        inp = DecolLoadVector(io_load, inp, in_end, in_present, "refs");
        if (nullptr == inp)
        {
            return nullptr;
        }
        const ULENVEC& scratch = io_load.decoder->scratch;
        uint32_t highest = 0;
        for (uint32_t i = 0; i < scratch.count; ++i)
        {
            highest = std::max(highest, scratch.elem[i]);
        }
        // Values are numbered by their first row: no reference can reach past the rows.
        if (highest >= in_present)
        {
            TR4CE(1, "Reference %u beyond the %u values present", highest, in_present);
            return nullptr;
        }
        *out_stored = highest + 1;
    }
    // From here the column is read through refs even if the chunk held none. Four rows with row 1
    // NULL become 0, the NULL mark, 1, 2: the numbering skips the gap because a NULL row has no
    // stored width.
    my->flags |= FLAG_REFS;
    if (!io_load.Charge(4 * static_cast<uint64_t>(in_rows)))
    {
        return nullptr;
    }
    ulenvec_fit(&my->refs, in_rows);
    my->refs.count = in_rows;
    uint32_t next = 0;
    for (uint32_t row = 0; row < in_rows; ++row)
    {
        if (DecolIsNull(my, row))
        {
            my->refs.elem[row] = s_nullRef;
            continue;
        }
        my->refs.elem[row] = fromChunk ? io_load.decoder->scratch.elem[next] : next;
        ++next;
    }
    return inp;
}

// Loads a byte-string column in the chunk's order: references, prefix length, widths, then the
// payload. The payload holds the shared prefix once, followed by the rest of each stored value.
// With prefix 2 and widths 3 and 1, total is 6 and the offsets are 2 and 5, with a closing offset
// of 6 kept one past the vector's count so that the last value has an end too.
const unsigned char* DecolLoadBytes(DecolLoad& io_load, DECOL* my, uint32_t in_rows, uint32_t in_present,
                                    const unsigned char* inp, const unsigned char* in_end)
{
    uint32_t stored = 0;
    inp = DecolLoadRefs(io_load, my, in_rows, in_present, inp, in_end, &stored);
    if (nullptr == inp)
    {
        return nullptr;
    }
    if (0 != (my->flags & FLAG_PREFIX))
    {
        uint32_t prefix = 0;
        inp = slick_varint_load(inp, static_cast<size_t>(in_end - inp), &prefix);
        if ((nullptr == inp) || (0 == prefix) || (prefix >= PREFIX_INIT))
        {
            TR4CE(1, "Empty prefix");
            return nullptr;
        }
        my->prefix = prefix;
    }
    inp = DecolLoadVector(io_load, inp, in_end, stored, "widths");
    if (nullptr == inp)
    {
        return nullptr;
    }
    const ULENVEC& widths = io_load.decoder->scratch;
    TR4CE(2, "nrows=%u wids.count=%u", in_rows, widths.count);
    uint64_t total = my->prefix;
    uint32_t longest = 0;
    for (uint32_t i = 0; i < stored; ++i)
    {
        total += widths.elem[i];
        longest = std::max(longest, widths.elem[i]);
    }
    // Mapping gives every stored value its own copy of the prefix.
    const uint64_t mapped = total + static_cast<uint64_t>(my->prefix) * (stored - 1);
    // Charges in advance for what deslick_map will need: with prefix 2 and widths 3 and 1, mapped
    // is 6 + 2 = 8, and three offsets add 12 bytes. The test must come before the 32-bit sums
    // below, which it keeps from overflowing.
    if ((mapped > SLICK_MAX_BYTES) || !io_load.Charge(mapped + 4 * (static_cast<uint64_t>(stored) + 1)))
    {
        TR4CE(1, "Byte strings of %llu bytes are too long", static_cast<unsigned long long>(mapped));
        return nullptr;
    }
    my->maxwid = my->prefix + longest;
    ulenvec_fit(&my->offset, static_cast<uint64_t>(stored) + 1);
    my->offset.count = stored;
    uint32_t at = my->prefix;
    for (uint32_t i = 0; i < stored; ++i)
    {
        my->offset.elem[i] = at;
        at += widths.elem[i];
    }
    my->offset.elem[stored] = at;
    for (uint32_t row = 0; row < in_rows; ++row)
    {
        if (!DecolIsNull(my, row))
        {
            // Counts a value once for each row that uses it, so three rows sharing a 5-byte value
            // add 15.
            my->NonNullData += my->prefix + widths.elem[DecolStoredIndex(my, row)];
        }
    }
    // An empty value still gets a pointer of its own.
    mem_fit(&my->values, std::max<uint64_t>(total, 1));
    TR4CE(3, "values size:%u fit bytes=%u", my->values.size, static_cast<unsigned int>(total));
    if (0 != (my->flags & FLAG_HUFF))
    {
        inp = dehuff(my->values.data, inp, static_cast<unsigned long>(in_end - inp), static_cast<unsigned int>(total));
        if (nullptr == inp)
        {
            return nullptr;
        }
    }
    else
    {
        if (total > static_cast<uint64_t>(in_end - inp))
        {
            TR4CE(1, "ran out of input to read, needed %u bytes, had %zu", static_cast<unsigned int>(total),
                  static_cast<size_t>(in_end - inp));
            return nullptr;
        }
        if (0 != total)
        {
            memcpy(my->values.data, inp, total);
        }
        inp += total;
    }
    my->values.leng = static_cast<uint32_t>(total);
    return inp;
}

// Flags the encoder can write for a column of this type.
bool DecolFlagsValid(const DECOL* my, unsigned int in_flags)
{
    // Only byte strings may carry references, a prefix or Huffman coding. FLAG_VALUES is required,
    // as DecolLoadColumn deals with the all-NULL column before asking.
    const unsigned int allowed = (ETC == my->type) ? (FLAG_MIXED | FLAG_REFS | FLAG_PREFIX | FLAG_HUFF) : FLAG_MIXED;
    return (0 != (in_flags & FLAG_VALUES)) && (0 == (in_flags & ~allowed));
}

// Reads a type mark, a flags byte, the NULL bits if the column mixes NULLs and values, then the
// data for its type. On null the column may be half filled, and deslick_load has to clear it.
const unsigned char* DecolLoadColumn(DecolLoad& io_load, DECOL* my, uint32_t in_rows, const unsigned char* inp,
                                     const unsigned char* in_end)
{
    if ((in_rows > s_mostRows) || (in_rows > SLICK_MAX_ELEMENTS))
    {
        TR4CE(1, "At most %u rows are supported", s_mostRows);
        return nullptr;
    }
    if (in_end - inp < 2)
    {
        TR4CE(1, "Not enough input for signature & flags");
        return nullptr;
    }
    // The mark catches a chunk loaded with other column types: DBL, type 5, must start with 0xE5.
    const unsigned int expected = my->type ^ 0xE0;
    if (expected != inp[0])
    {
        TR4CE(1, "Invalid flag, expected %u, got %u", expected, static_cast<unsigned int>(inp[0]));
        return nullptr;
    }
    const unsigned int flags = inp[1];
    inp += 2;
    if (0 == flags)
    {
        TR4CE(1, "Invalid flags (0)");
        return nullptr;
    }
    // An all-NULL column is just these two bytes. No buffers are filled, so the flag alone must
    // keep readers from looking for values.
    if (FLAG_NULLS == flags)
    {
        my->flags = FLAG_NULLS;
        return inp;
    }
    if (!DecolFlagsValid(my, flags))
    {
        TR4CE(1, "Invalid flags (%02X) for %s", flags, slick_type_name(my->type));
        return nullptr;
    }
    my->flags = static_cast<unsigned char>(flags);
    uint32_t present = in_rows;
    if (FLAG_MIXED == (flags & FLAG_MIXED))
    {
        if (!io_load.Charge((static_cast<uint64_t>(in_rows) + 7) / 8))
        {
            return nullptr;
        }
        inp = bitvec_load(&my->nulls, inp, static_cast<unsigned long>(in_end - inp), in_rows);
        if (nullptr == inp)
        {
            TR4CE(1, "Failed to load null bitvec");
            return nullptr;
        }
        // A bit past the last row would hide a value from the count.
        if ((0 != in_rows % 8) && (0 != (my->nulls.data[in_rows / 8] >> (in_rows % 8))))
        {
            TR4CE(1, "NULL bits set past row %u", in_rows);
            return nullptr;
        }
        const unsigned int nulls = bitvec_count(&my->nulls, in_rows);
        // An all-NULL column must use FLAG_NULLS alone. Refusing it here keeps present at 1 or
        // more, which DecolLoadBytes relies on when it subtracts 1 from the stored count.
        if (nulls >= in_rows)
        {
            TR4CE(1, "Expected at most %u NULL values (flag == %u != FLAG_NULLS == %u)", in_rows, flags, FLAG_NULLS);
            return nullptr;
        }
        present = in_rows - nulls;
    }
    if (ETC == my->type)
    {
        return DecolLoadBytes(io_load, my, in_rows, present, inp, in_end);
    }
    inp = DecolLoadVector(io_load, inp, in_end, present, "widths");
    if (nullptr == inp)
    {
        return nullptr;
    }
    return (DBL == my->type) ? DecolLoadDouble(io_load, my, in_rows, inp, in_end)
                             : DecolLoadFixed(io_load, my, in_rows, inp, in_end);
}

// Gives every stored value of a prefixed byte-string column its own copy of
// the prefix, in place from the last value down, so that cells can point into it.
void DecolExpandPrefix(DECOL* my)
{
    const uint32_t prefix = my->prefix;
    const uint32_t stored = my->offset.count;
    if ((0 == prefix) || (0 == stored))
    {
        return;
    }
    const uint32_t total = my->offset.elem[stored];
    const uint32_t expanded = total + prefix * (stored - 1);
    TR4CE(2, "prefix:%u values .size:%u .leng:%u   offset.elem[%u]=%u", prefix, my->values.size, my->values.leng,
          stored, total);
    mem_fit(&my->values, expanded - my->values.leng);
    TR4CE(2, "values.size:%u", my->values.size);
    // Working down from the end keeps unmoved values intact, as no write falls below the old start
    // of the value being moved. With prefix 2 and offsets 2, 5, 6, expanded is 8: the one byte at
    // 5 moves to 7, the prefix is copied to 5, and the offsets end as 0, 5, 8.
    uint32_t dst = expanded;
    uint32_t nextStart = total;
    for (uint32_t i = stored - 1; i >= 1; --i)
    {
        const uint32_t src = my->offset.elem[i];
        const uint32_t length = nextStart - src;
        dst -= length;
        TR4CE(2, "move [%u] src %u dst %u len=%u", i, src, dst, length);
        memmove(my->values.data + dst, my->values.data + src, length);
        dst -= prefix;
        memcpy(my->values.data + dst, my->values.data, prefix);
        my->offset.elem[i] = dst;
        nextStart = src;
    }
    TR4CE(2, "at end: src:%u dst:%u", nextStart, dst);
    // The first value needs no move: its copy of the prefix is the one the payload already starts
    // with.
    my->offset.elem[0] = 0;
    my->offset.elem[stored] = expanded;
    my->values.leng = expanded;
    // With the prefix now inside each value, zero here stops deslick_get from adding it again and
    // makes a second deslick_map leave the buffer alone.
    my->prefix = 0;
}

} // namespace

// Builds an empty decoder for a fixed list of column types, to be freed with deslick_destroy.
// Failure gives null, with errno EINVAL for a newer version or a bad type list and ENOMEM when
// memory runs out.
deslick_s* deslick_create(unsigned int ncols, const COLTYPE* typev, int version)
{
    if (version > slick_version)
    {
        TR4CE(1, "version: %d > %d", version, slick_version);
        errno = EINVAL;
        return nullptr;
    }
    if ((0 != ncols) && (nullptr == typev))
    {
        errno = EINVAL;
        return nullptr;
    }
    for (unsigned int i = 0; i < ncols; ++i)
    {
        if (typev[i] > MAX_COLTYPE)
        {
            TR4CE(1, "COLTYPE[%u]: %d", i, static_cast<int>(typev[i]));
            errno = EINVAL;
            return nullptr;
        }
    }
    deslick_s* my = static_cast<deslick_s*>(calloc(1, sizeof(deslick_s)));
    // Asks for at least one column, as calloc of zero elements may return null and look like a
    // failure.
    DECOL* columns = static_cast<DECOL*>(calloc((0 == ncols) ? 1 : ncols, sizeof(DECOL)));
    if ((nullptr == my) || (nullptr == columns))
    {
        free(my);
        free(columns);
        errno = ENOMEM;
        return nullptr;
    }
    my->ncols = ncols;
    my->decolv = columns;
    my->limit = UINT64_MAX;
    for (unsigned int i = 0; i < ncols; ++i)
    {
        columns[i].type = typev[i];
        columns[i].version = slick_version;
        columns[i].maxwid = slick_type_width[typev[i]];
    }
    return my;
}

void deslick_destroy(deslick_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        DecolFree(&my->decolv[i]);
    }
    ulenvec_free(&my->scratch);
    free(my->decolv);
    free(my);
}

void deslick_clear(deslick_s* my)
{
    TOLVA_ASSERT_AS(my, "my");
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        DecolReset(&my->decolv[i]);
    }
    my->nrows = 0;
}

// The limit applies to each later load as a whole, since deslick_load starts a fresh count every
// time. Data already loaded is not affected.
void deslick_set_limit(deslick_s* my, uint64_t in_bytes)
{
    TOLVA_ASSERT_AS(my, "my");
    my->limit = in_bytes;
}

// Reads the row count without needing a decoder. Zero can mean an empty chunk, a null pointer or
// an unreadable count, so the result does not tell failure apart.
unsigned int deslick_preload_row_count_from_chunk(const unsigned char* inp, unsigned int inplen)
{
    uint32_t rows = 0;
    if ((nullptr == inp) || (nullptr == slick_varint_load(inp, inplen, &rows)))
    {
        return 0;
    }
    return rows;
}

// Replaces the decoder's contents with one chunk; returns 0, or 1 when the chunk is refused, which
// leaves no rows. Either way the former contents are gone, and cells filled by an earlier
// deslick_map must not be used any more.
int deslick_load(deslick_s* my, const unsigned char* inp, unsigned int size)
{
    TOLVA_ASSERT_AS(my, "my");
    TOLVA_ASSERT_AS(inp, "inp");
    my->stats.packed += size;
    deslick_clear(my);
    const unsigned char* const orig = inp;
    const unsigned char* const inpend = inp + size;
    uint32_t rows = 0;
    inp = slick_varint_load(inp, size, &rows);
    if (nullptr == inp)
    {
        TR4CE(1, "Failed to read the row count of %u bytes", size);
        return 1;
    }
    DecolLoad load = {my, 0};
    // A chunk of zero rows carries nothing for its columns, so it must end right after the count
    // to pass the length test below.
    for (unsigned int i = 0; (i < my->ncols) && (0 != rows); ++i)
    {
        const unsigned char* const start = inp;
        inp = DecolLoadColumn(load, &my->decolv[i], rows, inp, inpend);
        if (nullptr == inp)
        {
            TR4CE(1, "Failed to load column %u", i);
            deslick_clear(my);
            return 1;
        }
        TOLVA_ASSERT(inp > start);
        TOLVA_ASSERT(inp <= inpend);
        TR4CE(2, "load col %u %s: %zu", i, slick_type_name(my->decolv[i].type), static_cast<size_t>(inp - start));
        TR4CE(2, "inpend-inp: %zu", static_cast<size_t>(inpend - inp));
    }
    if (inp != inpend)
    {
        TR4CE(1, "Only %u bytes of data (out of the %u provided) were used; the input must be corrupted",
              static_cast<unsigned int>(inp - orig), size);
        deslick_clear(my);
        return 1;
    }
    // Set last, so that a failed column or an exception from an allocation leaves the count at the
    // 0 set by deslick_clear.
    my->nrows = rows;
    return 0;
}

unsigned int deslick_rows(const deslick_s* my)
{
    TOLVA_ASSERT_AS(my, "my");
    return my->nrows;
}

// The most bytes deslick_get can write for this column in the loaded chunk: 0 if the column is
// wholly NULL, prefix plus longest remainder for byte strings, the fixed width otherwise.
unsigned int deslick_width(const deslick_s* my, unsigned int col)
{
    TOLVA_ASSERT_AS(my, "my");
    TOLVA_ASSERT(col < my->ncols);
    const DECOL* column = &my->decolv[col];
    if (FLAG_NULLS == column->flags)
    {
        return 0;
    }
    return (ETC == column->type) ? column->maxwid : slick_type_width[column->type];
}

// Copies one row into buffers the caller owns; valv needs an entry per column, each with room for
// deslick_width bytes. A NULL sets leng to -1 and leaves data untouched, and byte strings get no
// terminator.
void deslick_get(deslick_s* my, unsigned int row, val_s* valv)
{
    TOLVA_ASSERT_AS(my, "my");
    TOLVA_ASSERT(row < my->nrows);
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const DECOL* column = &my->decolv[i];
        if (DecolIsNull(column, row))
        {
            valv[i].leng = -1;
            continue;
        }
        if (ETC != column->type)
        {
            const unsigned int width = slick_type_width[column->type];
            memcpy(valv[i].data, column->values.data + size_t(row) * slick_type_store[column->type], width);
            valv[i].leng = width;
        }
        else
        {
            const uint32_t stored = DecolStoredIndex(column, row);
            const uint32_t start = column->offset.elem[stored];
            // Before deslick_map this is the part after the prefix; afterwards the value is whole
            // and prefix is 0, so the same lines serve both states.
            const uint32_t rest = column->offset.elem[stored + 1] - start;
            if (0 != column->prefix)
            {
                memcpy(valv[i].data, column->values.data, column->prefix);
            }
            if (0 != rest)
            {
                memcpy(valv[i].data + column->prefix, column->values.data + start, rest);
            }
            valv[i].leng = static_cast<ssize_t>(column->prefix) + rest;
        }
        my->stats.unpacked += static_cast<uint64_t>(valv[i].leng) + 1;
    }
}

// Fills vals with pointers rather than copies, one column after another, so it needs ncols times
// nrows entries: with 3 rows, column 1 row 2 is at index 1 * 3 + 2 = 5. The pointers lead into the
// decoder's own buffers and last until the next load or deslick_destroy. Rows that share a stored
// value get the same pointer, so writing through one changes the others.
void deslick_map(deslick_s* my, val_s* vals)
{
    TOLVA_ASSERT_AS(my, "my");
    const uint32_t rows = my->nrows;
    for (unsigned int c = 0; c < my->ncols; ++c)
    {
        DECOL* column = &my->decolv[c];
        val_s* cells = vals + size_t(c) * rows;
        TR4CE(2, "map col %u", c);
        if (ETC == column->type)
        {
            // Must run before the pointers are taken, as it shifts the values and may move the
            // buffer.
            DecolExpandPrefix(column);
        }
        for (uint32_t row = 0; row < rows; ++row)
        {
            if (DecolIsNull(column, row))
            {
                cells[row].data = nullptr;
                cells[row].leng = -1;
                continue;
            }
            if (ETC == column->type)
            {
                const uint32_t stored = DecolStoredIndex(column, row);
                const uint32_t start = column->offset.elem[stored];
                cells[row].data = column->values.data + start;
                cells[row].leng = column->offset.elem[stored + 1] - start;
            }
            else
            {
                cells[row].data = column->values.data + size_t(row) * slick_type_store[column->type];
                cells[row].leng = slick_type_width[column->type];
            }
            my->stats.unpacked += static_cast<uint64_t>(cells[row].leng) + 1;
        }
    }
}

void deslick_stats(deslick_s* my, DESLICK_STATS* out)
{
    TOLVA_ASSERT_AS(my, "my");
    *out = my->stats;
}

// Counts what is allocated, not what is in use, so deslick_clear does not lower it; a total beyond
// 32 bits is reported as UINT32_MAX.
unsigned int deslick_mem(const deslick_s* my)
{
    TOLVA_ASSERT_AS(my, "my");
    uint64_t mem = 40;
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const DECOL* column = &my->decolv[i];
        mem += static_cast<uint64_t>(column->nulls.size) + column->values.size + 4 * uint64_t(column->refs.limit) +
               4 * uint64_t(column->offset.limit) + 136;
    }
    return (mem > UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(mem);
}

// The size of the non-NULL values as deslick_get would deliver them over all rows, so a shared
// byte string counts repeatedly; capped at UINT32_MAX.
unsigned int deslick_uncompressed_size(const deslick_s* my)
{
    TOLVA_ASSERT_AS(my, "my");
    uint64_t size = 0;
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        size += my->decolv[i].NonNullData;
    }
    return (size > UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(size);
}

// Prints to the standard error stream when fp is null. For fixed types the hex includes the slots
// of NULL rows, whose contents mean nothing.
void deslick_dump(const deslick_s* my, FILE* fp)
{
    TOLVA_ASSERT_AS(my, "my");
    if (nullptr == fp)
    {
        fp = stderr;
    }
    fprintf(fp, "deslick ncols=%u nrows=%u packed=%llu unpacked=%llu {\n", my->ncols, my->nrows,
            static_cast<unsigned long long>(my->stats.packed), static_cast<unsigned long long>(my->stats.unpacked));
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const DECOL* column = &my->decolv[i];
        const unsigned int flags = column->flags;
        fprintf(fp, "    col[%u] {\n", i);
        fprintf(fp, "\ttype=%s(%02X) version=%d maxwid=%u prefix=%u", slick_type_name(column->type), column->type,
                column->version, column->maxwid, column->prefix);
        const bool any = (0 != flags);
        fprintf(fp, " flags=%02X %s%s%s%s%s%s%s\n", flags, any ? "[" : "", (flags & FLAG_NULLS) ? " NULLS" : "",
                (flags & FLAG_VALUES) ? " NON-NULLS" : "", (flags & FLAG_REFS) ? " DICT" : "",
                (flags & FLAG_PREFIX) ? " PREFIX" : "", (flags & FLAG_HUFF) ? " HUFF" : "", any ? " ]" : "");
        if ((FLAG_MIXED == (flags & FLAG_MIXED)) && (0 != my->nrows))
        {
            fprintf(fp, "\tnulls size=%u : ", column->nulls.size);
            hexdumpf(fp, column->nulls.data, std::min<size_t>(column->nulls.size, (my->nrows + 7) / 8), "");
        }
        if (ETC == column->type)
        {
            fprintf(fp, "\trefs");
            ulenvec_dump(&column->refs, fp);
            fprintf(fp, "\toffset");
            ulenvec_dump(&column->offset, fp);
            if (0 != column->offset.limit)
            {
                fprintf(fp, "\toffset[%u]: %u\n", column->offset.count, column->offset.elem[column->offset.count]);
            }
        }
        const size_t used = (ETC == column->type) ? column->values.leng
                            : ((0 != (flags & FLAG_VALUES)) ? size_t(my->nrows) * slick_type_store[column->type] : 0);
        fprintf(fp, "\tvalues size=%u leng=%u\n", column->values.size, column->values.leng);
        if (0 != used)
        {
            hexdumpf(fp, column->values.data, used, "");
        }
        fprintf(fp, "    }\n");
    }
    fprintf(fp, "}\n");
}

} // namespace Support
} // namespace Tolva
