// The Slick encoder: rows are put cell by cell into per-column encoders.
#include "Support/Slick/enslick.h"

#include "Support/Slick/huff.h"
#include "tools/cityhash.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Packs rows of typed cells into compact chunks, one column at a time. A put makes room with
// EncolFit and then goes through EncolPut, which marks a NULL in a bit vector, or encodes the
// value into the column's bytes and records its width. Byte strings also shrink a shared prefix
// and, when deduplication is on, pass through a hash table that turns repeats into references.
// enslick_save writes the row count, then the columns in order, clearing each once it is written.
// Counters that survive the clear decide whether the next chunk tries deduplication and Huffman
// coding again.
constexpr uint32_t s_emptyRef = 0xFFFFFFFFu;
constexpr uint32_t s_fnvBasis = 2166136261u;
constexpr uint32_t s_fnvPrime = 16777619u;
// Starting value passed to enhuff; a column whose huffiness is set to 0 skips Huffman coding
// altogether.
constexpr int s_defaultHuffiness = 80;
// Must stay a power of two: slots are picked with hash & (hsize - 1), and growth doubles the size.
constexpr uint32_t s_initialHashSize = 8;

// Folds bytes into a running state, so hashing a string in two pieces gives the same result as
// hashing it whole. EncolPutBytes depends on this when it continues from the hash of the prefix.
uint32_t EncolFnv(uint32_t in_state, const unsigned char* in_data, size_t in_length)
{
    for (size_t i = 0; i < in_length; ++i)
    {
        in_state = (in_state ^ in_data[i]) * s_fnvPrime;
    }
    return in_state;
}

// The answer must stay the same from a chunk's first put to its save, since it decides whether
// refs holds an entry per non-NULL value or none. The counters therefore move only in EncolClear
// and at the end of the column's life in a chunk, in EncolSaveBytes.
bool EncolDeduplicating(const ENCOL* my)
{
    return my->uniq_skip < my->uniq_next;
}

// A slot is free when its ref is s_emptyRef; the hash alone can't tell, because 0 is also a
// possible hash.
void EncolEmptyHash(ENCOL* my)
{
    for (uint32_t i = 0; i < my->hsize; ++i)
    {
        my->hrefs[i].hash = 0;
        my->hrefs[i].ref = s_emptyRef;
    }
}

// Only byte-string columns get a hash table; the zeroed fields leave the other buffers empty until
// the first EncolFit. Both pairs of counters start equal, which means off, until a clear advances
// the next counters.
void EncolInit(ENCOL* my, COLTYPE in_type)
{
    memset(my, 0, sizeof(*my));
    my->type = in_type;
    my->version = slick_version;
    my->prefix = PREFIX_INIT;
    my->prehash = s_fnvBasis;
    my->huffiness = s_defaultHuffiness;
    my->huff_next = 1;
    my->huff_skip = 1;
    my->uniq_next = 1;
    my->uniq_skip = 1;
    if (ETC == in_type)
    {
        my->hrefs = static_cast<HASHREF*>(slick_realloc(nullptr, s_initialHashSize * sizeof(HASHREF)));
        my->hsize = s_initialHashSize;
        EncolEmptyHash(my);
    }
}

void EncolFree(ENCOL* my)
{
    bitvec_free(&my->nulls);
    mem_free(&my->values);
    ulenvec_free(&my->width);
    ulenvec_free(&my->offset);
    ulenvec_free(&my->refs);
    free(my->hrefs);
    my->hrefs = nullptr;
    my->hsize = 0;
}

// Empties the column for the next chunk but keeps its buffers and its huffiness.
void EncolClear(ENCOL* my)
{
    my->nrows = 0;
    if (0 != my->nulls.size)
    {
        // The bits must be zeroed, because EncolPut only sets bits for NULLs and leaves the others
        // as they are.
        memset(my->nulls.data, 0, my->nulls.size);
    }
    my->values.leng = 0;
    my->width.count = 0;
    if (ETC != my->type)
    {
        return;
    }
    my->prefix = PREFIX_INIT;
    my->prehash = s_fnvBasis;
    my->redups = 0;
    my->offset.count = 0;
    my->refs.count = 0;
    // Each clear counts one chunk toward the next attempt. After a failed attempt sets next to 1
    // and doubles skip from 1 to 2, this clear makes next 2, so one chunk goes without; the
    // following clear makes it 3 and the attempt is repeated. Another failure makes skip 4 and
    // leaves three chunks out.
    ++my->huff_next;
    ++my->uniq_next;
    // References from an earlier chunk would point at values that are gone. While deduplication is
    // off the table is not looked at, so emptying it can wait for the clear that turns it on.
    if (my->uniq_next > my->uniq_skip)
    {
        EncolEmptyHash(my);
    }
}

// Room for in_count more values of in_bytes bytes in all.
void EncolFit(ENCOL* my, uint64_t in_count, uint64_t in_bytes)
{
    // Added in 64 bits so that the sum can't wrap before it is compared with the limit.
    const uint64_t rows = static_cast<uint64_t>(my->nrows) + in_count;
    if (rows > SLICK_MAX_ELEMENTS)
    {
        TTHROW(std::bad_alloc());
    }
    bitvec_fit(&my->nulls, static_cast<unsigned int>((rows + 7) / 8));
    mem_fit(&my->values, in_bytes);
    ulenvec_fit(&my->width, my->width.count + in_count);
    if (ETC == my->type)
    {
        ulenvec_fit(&my->offset, my->offset.count + in_count);
        ulenvec_fit(&my->refs, my->refs.count + in_count);
    }
}

// Maps numbers near zero to small codes, so they need few bits: 0, 1, -1, 2, -2 become 0, 1, 2, 3,
// 4. A positive v gives 2v - 1 and a negative one -2v. The smallest int32_t, whose negation is
// itself, takes the one code left, 0xFFFFFFFF. Unsigned arithmetic keeps the wrapping defined.
uint32_t EncolZigzag32(int32_t in_value)
{
    const uint32_t value = static_cast<uint32_t>(in_value);
    const uint32_t negated = 0u - value;
    const uint32_t mask = (0 != (negated & 0x80000000u)) ? 0xFFFFFFFFu : 0u;
    return (0u - 2u * value) ^ mask;
}

// The same mapping in 64 bits; the smallest int64_t gets the code with all bits set.
uint64_t EncolZigzag64(int64_t in_value)
{
    const uint64_t value = static_cast<uint64_t>(in_value);
    const uint64_t negated = uint64_t(0) - value;
    const uint64_t mask = (0 != (negated >> 63)) ? ~uint64_t(0) : 0;
    return (uint64_t(0) - 2 * value) ^ mask;
}

// Copying avoids any alignment demand on the caller's pointer or on the column's byte buffer.
template <typename T> T EncolRead(const void* in_data)
{
    T value;
    memcpy(&value, in_data, sizeof(value));
    return value;
}

// The word is held at full size until the save, so value i sits at byte 4 * i; the recorded width
// is its bit length, which EncolSaveBits uses to drop the leading zeros.
void EncolPutWord32(ENCOL* my, uint32_t in_encoded)
{
    mem_put(&my->values, &in_encoded, sizeof(in_encoded));
    ulenvec_put(&my->width, slick_bitlen32(in_encoded));
}

void EncolPutWord64(ENCOL* my, uint64_t in_encoded)
{
    mem_put(&my->values, &in_encoded, sizeof(in_encoded));
    ulenvec_put(&my->width, slick_bitlen64(in_encoded));
}

// The shortest image of a double that reads back bit for bit: positive zero
// in no bytes, else the top bytes of 5x completed by a repeated hex digit,
// else the 8 bytes of x. It takes the bits: a 32-bit build returns doubles
// in x87 registers, which would quiet a signalling NaN.
void EncolPutDouble(ENCOL* my, uint64_t in_bits)
{
    const uint64_t bits = in_bits;
    const double value = slick_bits_double(bits);
    if (0 == bits)
    {
        ulenvec_put(&my->width, 0);
        return;
    }
    unsigned int stored = 8;
    uint64_t image = bits;
    const double scaled = value * 5.0;
    // A NaN fails the comparison, and so does a value whose product overflows; an infinity passes
    // it and is stopped by isfinite. They all keep their 8 original bytes.
    if ((scaled / 5.0 == value) && std::isfinite(scaled))
    {
        const uint64_t scaledBits = slick_double_bits(scaled);
        // Compares 5x with its second-lowest hex digit repeated throughout. The lowest bit is left
        // out because rounding may disturb it; the bit comparison further down decides whether the
        // short form is really exact.
        const uint64_t differs = (scaledBits ^ slick_rehexit[(scaledBits >> 4) & 0xF]) & ~uint64_t(1);
        unsigned int bytes = 8;
        if (0 == differs)
        {
            bytes = 1;
        }
        else
        {
            const unsigned int lowest = static_cast<unsigned int>(__builtin_ctzll(differs));
            // Dropping a byte takes 12 matching low bits: the 8 dropped and the 4 of the last
            // digit kept, which supplies the repeated one. For x = 0.2, 5x is 1.0, or
            // 3FF0000000000000 in hex; the lowest differing bit is 52, so bytes is 8 - (48 >> 3) =
            // 2 and 3F F0 is stored.
            if (lowest > 11)
            {
                bytes = 8 - ((lowest - 4) >> 3);
            }
        }
        // A width of 8 is reserved for the bits of x itself, so an image of 5x is used only when
        // it is shorter than that and restores x exactly.
        if ((bytes < 8) && (slick_double_bits(slick_short_double(scaledBits, bytes)) == bits))
        {
            stored = bytes;
            image = scaledBits;
        }
    }
    unsigned char out[8];
    for (unsigned int i = 0; i < stored; ++i)
    {
        // Highest byte first, so that cutting the image short loses the low-order bytes.
        out[i] = static_cast<unsigned char>(image >> (56 - 8 * i));
    }
    mem_put(&my->values, out, stored);
    ulenvec_put(&my->width, stored);
}

// Doubles the table and reinserts entries by their saved hashes, without reading any string. No
// equality test is needed, as the entries stand for distinct values.
void EncolGrowHash(ENCOL* my)
{
    const uint32_t size = my->hsize * 2;
    HASHREF* grown = static_cast<HASHREF*>(slick_realloc(nullptr, size * sizeof(HASHREF)));
    for (uint32_t i = 0; i < size; ++i)
    {
        grown[i].hash = 0;
        grown[i].ref = s_emptyRef;
    }
    for (uint32_t i = 0; i < my->hsize; ++i)
    {
        if (s_emptyRef == my->hrefs[i].ref)
        {
            continue;
        }
        uint32_t at = my->hrefs[i].hash & (size - 1);
        while (s_emptyRef != grown[at].ref)
        {
            at = (at + 1) & (size - 1);
        }
        grown[at] = my->hrefs[i];
    }
    free(my->hrefs);
    my->hrefs = grown;
    my->hsize = size;
}

// The offset has to be taken before the bytes are appended, while values.leng is still the start
// of the new value.
void EncolStore(ENCOL* my, const unsigned char* in_data, uint32_t in_length)
{
    ulenvec_put(&my->width, in_length);
    ulenvec_put(&my->offset, my->values.leng);
    mem_put(&my->values, in_data, in_length);
}

// An empty range must not reach memcmp, since its pointers may be null.
bool EncolSameBytes(const unsigned char* in_one, const unsigned char* in_two, size_t in_length)
{
    return (0 == in_length) || (0 == memcmp(in_one, in_two, in_length));
}

// Shrinks the common prefix to fit the new value, then stores the value or, when deduplicating, a
// reference to an equal one. Entry i of width and offset describes distinct value i, and refs gets
// one entry per non-NULL row. Without deduplication refs stays empty and each value is stored as
// it comes.
void EncolPutBytes(ENCOL* my, const unsigned char* in_data, uint32_t in_length)
{
    const bool deduplicating = EncolDeduplicating(my);
    const uint32_t stored = my->width.count;
    if (0 == stored)
    {
        // The first value is its own prefix, and later ones can only shorten it: "abcd" followed
        // by "abxy" takes it from 4 to 2. An empty value brings it to 0, where it stays until the
        // clear.
        my->prefix = in_length;
        my->prehash = deduplicating ? EncolFnv(s_fnvBasis, in_data, in_length) : s_fnvBasis;
    }
    else if (0 != my->prefix)
    {
        const uint32_t limit = (in_length < my->prefix) ? in_length : my->prefix;
        uint32_t common = 0;
        // The first stored value lies at the start of the buffer, so its leading bytes serve as
        // the prefix text.
        while ((common < limit) && (in_data[common] == my->values.data[common]))
        {
            ++common;
        }
        if (common < my->prefix)
        {
            my->prefix = common;
            my->prehash = deduplicating ? EncolFnv(s_fnvBasis, my->values.data, common) : s_fnvBasis;
        }
    }
    if (!deduplicating)
    {
        TR4CE(3, "uniq this=%u next=%u", my->uniq_next, my->uniq_skip);
        EncolStore(my, in_data, in_length);
        return;
    }
    // Counts every value put, repeats included, to show at save time what the column would have
    // cost without references.
    my->redups += in_length;
    // For short strings prehash already covers the prefix, so the result is the hash of the whole
    // string. It doesn't change when the prefix shrinks, and hashes already in the table remain
    // valid. The subtraction can't wrap, because the prefix is by now no longer than this value.
    const uint32_t hash = (in_length > 31) ? CityHash32(in_data, in_length)
                                           : EncolFnv(my->prehash, in_data + my->prefix, in_length - my->prefix);
    const uint32_t mask = my->hsize - 1;
    uint32_t at = hash & mask;
    // Linear probing ends because at least one slot is free whenever a lookup begins; the growth
    // rule below sees to that.
    for (;; at = (at + 1) & mask)
    {
        const HASHREF slot = my->hrefs[at];
        if (s_emptyRef == slot.ref)
        {
            break;
        }
        // The prefix is common to both strings, so equal lengths and equal remainders are enough.
        if ((slot.hash == hash) && (my->width.elem[slot.ref] == in_length) &&
            EncolSameBytes(my->values.data + my->offset.elem[slot.ref] + my->prefix, in_data + my->prefix,
                           in_length - my->prefix))
        {
            ulenvec_put(&my->refs, slot.ref);
            return;
        }
    }
    my->hrefs[at].hash = hash;
    my->hrefs[at].ref = stored;
    EncolStore(my, in_data, in_length);
    // With 8 slots, the seventh distinct value gives 7 * 5 / 4 = 8 and the table stays; the eighth
    // gives 10, so it doubles to 16 as soon as the last slot is taken.
    if (my->hsize < (static_cast<uint64_t>(stored) + 1) * 5 / 4)
    {
        EncolGrowHash(my);
    }
    ulenvec_put(&my->refs, stored);
}

// Room must have been made.
void EncolPut(ENCOL* my, const void* in_data, int64_t in_length)
{
    // A NULL adds a bit and a row but no width, value or reference, so value indexes run over the
    // non-NULL rows only.
    if (in_length < 0)
    {
        bitvec_fit(&my->nulls, (my->nrows + 8) / 8);
        bitvec_set(&my->nulls, my->nrows);
        ++my->nrows;
        return;
    }
    TOLVA_ASSERT((nullptr != in_data) || ((ETC == my->type) && (0 == in_length)));
    const unsigned char* data = static_cast<const unsigned char*>(in_data);
    switch (my->type)
    {
    case ETC:
        // PREFIX_INIT marks a column with no value yet, so no real length, and hence no prefix,
        // may reach it.
        TOLVA_ASSERT_AS(in_length < PREFIX_INIT, "vallen < PREFIX_INIT");
        EncolPutBytes(my, data, static_cast<uint32_t>(in_length));
        break;
    case I08: EncolPutWord32(my, EncolZigzag32(EncolRead<int8_t>(data))); break;
    case I16: EncolPutWord32(my, EncolZigzag32(EncolRead<int16_t>(data))); break;
    case I32: EncolPutWord32(my, EncolZigzag32(EncolRead<int32_t>(data))); break;
    case I64: EncolPutWord64(my, EncolZigzag64(EncolRead<int64_t>(data))); break;
    case U08: EncolPutWord32(my, EncolRead<uint8_t>(data)); break;
    case U16: EncolPutWord32(my, EncolRead<uint16_t>(data)); break;
    case U32: EncolPutWord32(my, EncolRead<uint32_t>(data)); break;
    case U64: EncolPutWord64(my, EncolRead<uint64_t>(data)); break;
    case FLT: EncolPutWord32(my, EncolRead<uint32_t>(data)); break;
    case DBL: EncolPutDouble(my, EncolRead<uint64_t>(data)); break;
    }
    ++my->nrows;
}

// The room to reserve for one cell. Fixed types count their stored size, not the length given; a
// double may end up using less.
uint64_t EncolBytesOf(const ENCOL* my, int64_t in_length)
{
    if (in_length < 0)
    {
        return 0;
    }
    return (ETC == my->type) ? static_cast<uint64_t>(in_length) : slick_type_store[my->type];
}

// Bits packed into 64-bit words, least significant first.
class EncolBitWriter
{
public:
    explicit EncolBitWriter(unsigned char* out) : m_out(out), m_acc(0), m_accbits(0) {}

    // in_value holds in_count bits, in_count at most 63.
    void Put(uint64_t in_value, unsigned int in_count)
    {
        TOLVA_ASSERT(m_accbits < 64);
        if (m_accbits + in_count < 64)
        {
            m_acc |= in_value << m_accbits;
            m_accbits += in_count;
            return;
        }
        m_acc |= in_value << m_accbits;
        memcpy(m_out, &m_acc, sizeof(m_acc));
        m_out += sizeof(m_acc);
        // Reached only when m_accbits is at least 1, as in_count is at most 63, so this shift is
        // below 64. With 60 bits held and 10 coming, 4 complete the word and the upper 6 start the
        // next one.
        const unsigned int used = 64 - m_accbits;
        m_acc = in_value >> used;
        m_accbits = in_count - used;
        TOLVA_ASSERT(in_count - used < 64);
    }

    // Writes the bytes that hold the bits left; returns the end.
    unsigned char* Finish()
    {
        // Rounds up to whole bytes: 10 leftover bits take two.
        for (; m_accbits > 0; m_accbits = (m_accbits > 8) ? m_accbits - 8 : 0)
        {
            *m_out++ = static_cast<unsigned char>(m_acc);
            m_acc >>= 8;
        }
        return m_out;
    }

private:
    unsigned char* m_out;
    uint64_t m_acc;
    unsigned int m_accbits;
};

// The top set bit of a value is implied by its width, so only the bits below it are written: 5 is
// 101 in binary, has width 3 and is written as 01. The widths must be saved as well, since nothing
// in the bit stream separates the values.
unsigned char* EncolSaveBits(const ENCOL* my, unsigned char* out)
{
    EncolBitWriter writer(out);
    const bool wide = (8 == slick_type_store[my->type]);
    for (uint32_t i = 0; i < my->width.count; ++i)
    {
        const unsigned int width = my->width.elem[i];
        // Width 0 means the value 0 and width 1 the value 1, so neither needs any bits.
        if (width < 2)
        {
            continue;
        }
        const uint64_t value = wide ? EncolRead<uint64_t>(my->values.data + 8 * size_t(i))
                                    : EncolRead<uint32_t>(my->values.data + 4 * size_t(i));
        writer.Put(value & ((uint64_t(1) << (width - 1)) - 1), width - 1);
    }
    return writer.Finish();
}

// The stored byte strings with their common prefix once: the values' bytes
// are moved down in place (the column is cleared after the save).
uint32_t EncolPackPrefix(ENCOL* my)
{
    if (0 == my->prefix)
    {
        return my->values.leng;
    }
    // The first value stays whole and so carries the prefix; the others keep only what follows it.
    // With prefix 2, "abcdabxy" becomes "abcdxy" and 6 is returned. At least one value must be
    // stored.
    uint32_t end = my->offset.elem[0] + my->width.elem[0];
    for (uint32_t i = 1; i < my->width.count; ++i)
    {
        const uint32_t rest = my->width.elem[i] - my->prefix;
        memmove(my->values.data + end, my->values.data + my->offset.elem[i] + my->prefix, rest);
        end += rest;
    }
    return end;
}

// Writes references, prefix length, widths and string bytes, in that order, leaving out the parts
// whose flags are not set. It also sets the counters that decide what later chunks attempt.
unsigned char* EncolSaveBytes(ENCOL* my, unsigned char* out, unsigned char* io_flags)
{
    // Taken once, since the counters behind it may change before this function ends.
    const bool deduplicated = EncolDeduplicating(my);
    const uint32_t stored = my->width.count;
    const uint32_t refs = my->refs.count;
    TR4CE(2, "prefix %u uniq %u/%u huff %u/%u nvals=%u nrefs=%u", my->prefix, my->uniq_next, my->uniq_skip,
          my->huff_next, my->huff_skip, stored, refs);
    if (deduplicated)
    {
        if (stored == refs)
        {
            // No value repeated, so the references would say nothing: they are omitted and
            // deduplication pauses for a growing number of chunks.
            my->uniq_next = 1;
            my->uniq_skip *= 2;
        }
        else
        {
            *io_flags |= FLAG_REFS;
            out = ulenvec_save(&my->refs, out);
            if (stored >= 2)
            {
                // Estimates the strings stored once plus packed references against all strings
                // written out, both with the prefix counted once. With "abcd" and "abxy" put 50
                // times each, this is 8 + 13 - 2 + 5 = 24 against 400 - 2 * 99 = 202, so
                // deduplication stays on. The outcome affects later chunks only; this one keeps
                // its references either way.
                const uint64_t unqSize = my->values.leng +
                                         (static_cast<uint64_t>(refs) * slick_bitlen32(stored - 1) + 7) / 8 -
                                         static_cast<uint64_t>(stored - 1) * my->prefix + 5;
                const uint64_t dupSize = my->redups - static_cast<uint64_t>(my->prefix) * (refs - 1);
                TR4CE(2, "unq_size:%llu dup_size:%llu ratio:%.2f%%", static_cast<unsigned long long>(unqSize),
                      static_cast<unsigned long long>(dupSize),
                      (0 == dupSize) ? 0.0 : static_cast<double>(unqSize) * 100.0 / static_cast<double>(dupSize));
                if (unqSize < dupSize)
                {
                    my->uniq_skip = 1;
                }
                else
                {
                    my->uniq_next = 1;
                    my->uniq_skip *= 2;
                }
            }
        }
    }
    if (0 != my->prefix)
    {
        *io_flags |= FLAG_PREFIX;
        out = slick_varint_save(out, my->prefix);
        for (uint32_t i = 0; i < stored; ++i)
        {
            // Widths are saved without the prefix. Every stored value is at least that long, so
            // this can't wrap.
            my->width.elem[i] -= my->prefix;
        }
    }
    out = ulenvec_save(&my->width, out);
    for (uint32_t i = 0; i < stored; ++i)
    {
        // The full lengths are put back because EncolPackPrefix subtracts the prefix itself.
        my->width.elem[i] += my->prefix;
    }
    const uint32_t payload = EncolPackPrefix(my);
    const bool huffDue = (my->huff_skip < my->huff_next) && (payload >= 16) && (0 != my->huffiness);
    if (huffDue)
    {
        unsigned char* coded = enhuff(out, my->values.data, payload, my->huffiness);
        // Coding is kept only if it saves at least one byte; otherwise the plain bytes overwrite
        // it below and the wait before the next attempt doubles.
        if (coded < out + payload)
        {
            *io_flags |= FLAG_HUFF;
            my->huff_skip = 1;
            return coded;
        }
        my->huff_next = 1;
        my->huff_skip *= 2;
    }
    if (0 != payload)
    {
        memcpy(out, my->values.data, payload);
    }
    return out + payload;
}

// Writes a type byte, a flags byte, the NULL bits if there are both NULLs and values, and then the
// values.
unsigned char* EncolSave(ENCOL* my, unsigned char* out)
{
    *out++ = static_cast<unsigned char>(my->type ^ 0xE0);
    // The place is reserved now and filled last, because saving byte strings adds flags along the
    // way.
    unsigned char* const flagsAt = out++;
    // Counts the non-NULL rows. When deduplicating, width covers only distinct values, so refs has
    // to be used.
    const uint32_t present = ((ETC == my->type) && EncolDeduplicating(my)) ? my->refs.count : my->width.count;
    // An all-NULL column is just two bytes: the NULL flag without the value flag says it all, and
    // no bits follow.
    if (0 == present)
    {
        *flagsAt = FLAG_NULLS;
        return out;
    }
    unsigned char flags = FLAG_VALUES;
    if (present < my->nrows)
    {
        flags |= FLAG_NULLS;
        out = bitvec_save(&my->nulls, out, my->nrows);
    }
    if (ETC == my->type)
    {
        out = EncolSaveBytes(my, out, &flags);
    }
    else
    {
        out = ulenvec_save(&my->width, out);
        if (DBL == my->type)
        {
            memcpy(out, my->values.data, my->values.leng);
            out += my->values.leng;
        }
        else
        {
            // Doubles were cut to whole bytes when put and are copied as they are; the other fixed
            // types are packed to the bit here.
            out = EncolSaveBits(my, out);
        }
    }
    *flagsAt = flags;
    return out;
}

ENCOL* EncolAt(enslick_s* my, unsigned int in_col)
{
    TOLVA_ASSERT(nullptr != my);
    TOLVA_ASSERT(in_col < my->ncols);
    return &my->encolv[in_col];
}

void EncolDumpBytes(FILE* fp, const unsigned char* in_data, size_t in_length)
{
    hexdumpf(fp, in_data, in_length, "");
}

} // namespace

enslick_s* enslick_create(unsigned int ncols, const COLTYPE* typev, int version)
{
    if (version < 0)
    {
        version = 0;
    }
    if (version > slick_version)
    {
        TR4CE(1, "Unexpected slick version: %d", version);
        errno = EINVAL;
        return nullptr;
    }
    if ((0 == ncols) || (nullptr == typev))
    {
        TR4CE(1, "No columns!");
        errno = EINVAL;
        return nullptr;
    }
    for (unsigned int i = 0; i < ncols; ++i)
    {
        if (typev[i] > MAX_COLTYPE)
        {
            TR4CE(1, "Error during enslick_create. COLTYPE out of bounds: %d", static_cast<int>(typev[i]));
            errno = EINVAL;
            return nullptr;
        }
    }
    enslick_s* my = static_cast<enslick_s*>(slick_realloc(nullptr, sizeof(enslick_s)));
    my->ncols = 0;
    my->encolv = nullptr;
    try
    {
        my->encolv = static_cast<ENCOL*>(slick_realloc(nullptr, sizeof(ENCOL) * size_t(ncols)));
        // ncols counts the columns already set up, so if a later one throws, enslick_destroy frees
        // exactly those.
        for (; my->ncols < ncols; ++my->ncols)
        {
            EncolInit(&my->encolv[my->ncols], typev[my->ncols]);
        }
    }
    catch (...)
    {
        enslick_destroy(my);
        throw;
    }
    // Advances the counters past their starting values, so the first chunk tries both
    // deduplication and Huffman coding.
    enslick_clear(my);
    return my;
}

void enslick_destroy(enslick_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        EncolFree(&my->encolv[i]);
    }
    free(my->encolv);
    free(my);
}

void enslick_clear(enslick_s* my)
{
    TOLVA_ASSERT(nullptr != my);
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        EncolClear(&my->encolv[i]);
    }
}

// Applies only to the huffiness of a byte-string column; other requests are silently ignored. A
// value of 0 turns Huffman coding off for that column.
void enslick_set(enslick_s* my, unsigned int col, ENSLICK_OPT opt, int value)
{
    if ((nullptr == my) || (col >= my->ncols) || (HUFFINESS != opt) || (ETC != my->encolv[col].type))
    {
        return;
    }
    my->encolv[col].huffiness = value;
}

void enslick_put(enslick_s* my, const val_s* valv)
{
    TOLVA_ASSERT(nullptr != my);
    TOLVA_ASSERT(nullptr != valv);
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        ENCOL* col = &my->encolv[i];
        EncolFit(col, 1, EncolBytesOf(col, valv[i].leng));
        EncolPut(col, valv[i].data, valv[i].leng);
    }
}

void enslick_putval(enslick_s* my, unsigned int col, const void* data, int leng)
{
    ENCOL* column = EncolAt(my, col);
    EncolFit(column, 1, EncolBytesOf(column, leng));
    EncolPut(column, data, leng);
}

// Appends count cells to one column, reserving room once for the whole batch. The offset is added
// to each non-NULL cell's pointer, so a field inside an array of records can be passed without
// building new pointers.
void enslick_putcol(enslick_s* my, unsigned int col, unsigned int count, unsigned int offset,
                    const void* const* valv, const int* lenv)
{
    ENCOL* column = EncolAt(my, col);
    uint64_t bytes = 0;
    for (unsigned int j = 0; j < count; ++j)
    {
        bytes += EncolBytesOf(column, lenv[j]);
    }
    EncolFit(column, count, bytes);
    for (unsigned int j = 0; j < count; ++j)
    {
        const void* data = (lenv[j] < 0) ? nullptr : static_cast<const unsigned char*>(valv[j]) + offset;
        EncolPut(column, data, lenv[j]);
    }
}

// Columns can be filled separately and so differ in length. The result is then minus the index of
// the first column that disagrees with column 0: counts of 5, 5 and 4 give -2.
int enslick_rows(const enslick_s* my)
{
    TOLVA_ASSERT(nullptr != my);
    const uint32_t rows = my->encolv[0].nrows;
    for (unsigned int i = 1; i < my->ncols; ++i)
    {
        if (my->encolv[i].nrows != rows)
        {
            return -static_cast<int>(i);
        }
    }
    return static_cast<int>(rows);
}

// Works from the current contents, so it must be called before enslick_save, which clears them.
unsigned int enslick_size(const enslick_s* my)
{
    TOLVA_ASSERT(nullptr != my);
    uint64_t size = 3;
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const ENCOL* col = &my->encolv[i];
        size += (static_cast<uint64_t>(col->nrows) + 7) / 8 + col->values.leng + 11;
        if (ETC != col->type)
        {
            size += col->width.count;
            continue;
        }
        size += 6 * static_cast<uint64_t>(col->refs.count) + 6 + 4 * static_cast<uint64_t>(col->width.count);
        if ((PREFIX_INIT != col->prefix) && (col->width.count > 0))
        {
            // Mirrors EncolPackPrefix, where all stored values but the first lose the prefix. No
            // stored value is shorter than it, so the subtraction can't go below zero.
            size -= static_cast<uint64_t>(col->prefix) * (col->width.count - 1);
        }
    }
    if (size > UINT32_MAX)
    {
        TTHROW(std::bad_alloc());
    }
    return static_cast<unsigned int>(size);
}

// Returns the bytes written, or -1 with nothing written if the columns differ in length. It is
// given no buffer size, so the caller must provide enough room beforehand. With no rows the chunk
// is the single byte of the row count.
int enslick_save(enslick_s* my, unsigned char* out)
{
    TOLVA_ASSERT(nullptr != my);
    TOLVA_ASSERT(nullptr != out);
    const int rows = enslick_rows(my);
    if (rows < 0)
    {
        return -1;
    }
    if (tolva_trace_enabled(4) && (nullptr != tolva_trace_file))
    {
        enslick_dump(my, tolva_trace_file);
    }
    TR4CE(2, "nrows=%u", static_cast<unsigned int>(rows));
    unsigned char* const start = out;
    out = slick_varint_save(out, static_cast<uint32_t>(rows));
    if (0 == rows)
    {
        return 1;
    }
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        unsigned char* const columnStart = out;
        out = EncolSave(&my->encolv[i], out);
        TR4CE(2, "save col %u %s: %u", i, slick_type_name(my->encolv[i].type),
              static_cast<unsigned int>(out - columnStart));
        // Needed right after the save: packing has overwritten the strings in place, and the clear
        // also moves the column's counters on to the next chunk.
        EncolClear(&my->encolv[i]);
    }
    return static_cast<int>(out - start);
}

// Adds up buffer capacities rather than contents, so clearing the encoder doesn't lower the
// figure. Too large a sum is capped, not wrapped.
unsigned int enslick_mem(const enslick_s* my)
{
    TOLVA_ASSERT(nullptr != my);
    uint64_t mem = 24;
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const ENCOL* col = &my->encolv[i];
        mem += static_cast<uint64_t>(col->nulls.size) + col->values.size +
               4 * (static_cast<uint64_t>(col->width.limit) + col->offset.limit + col->refs.limit) + 200;
    }
    return (mem > UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(mem);
}

// Counts non-NULL cells at their type's width rather than as held here; an I08, for instance,
// occupies a 4-byte word until it is saved.
unsigned int enslick_uncompressed_size(const enslick_s* my)
{
    TOLVA_ASSERT(nullptr != my);
    uint64_t size = 0;
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const ENCOL* col = &my->encolv[i];
        switch (col->type)
        {
        case ETC:
            // Deduplicated values are stored once but were put as often as they came.
            size += EncolDeduplicating(col) ? col->redups : ulenvec_sum(&col->width);
            break;
        case I08:
        case I16:
        case I32:
        case I64:
        case DBL:
        case U08:
        case U16:
        case U32:
        case U64:
        case FLT: size += static_cast<uint64_t>(col->width.count) * slick_type_width[col->type]; break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(col->type));
        }
    }
    return (size > UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(size);
}

void enslick_dump(const enslick_s* my, FILE* fp)
{
    TOLVA_ASSERT(nullptr != my);
    if (nullptr == fp)
    {
        fp = stderr;
    }
    int written = fprintf(fp, "enslick {\n");
    for (unsigned int i = 0; i < my->ncols; ++i)
    {
        const ENCOL* col = &my->encolv[i];
        fprintf(fp, "    col[%u] { ", i);
        fprintf(fp, "type=%s(%02X) version=%d nrows=%u prefix=%u redups=%llu\n", slick_type_name(col->type),
                col->type, col->version, col->nrows, col->prefix, static_cast<unsigned long long>(col->redups));
        const uint32_t nullBytes = (col->nrows + 7) / 8;
        if ((0 != col->nulls.size) && (0 != nullBytes))
        {
            fprintf(fp, "\tnulls size=%u%s", col->nulls.size, ((col->nrows + 7) < 128) ? " :" : "\n");
            EncolDumpBytes(fp, col->nulls.data, std::min(nullBytes, col->nulls.size));
        }
        if (0 != col->width.count)
        {
            fprintf(fp, "\twidth");
            ulenvec_dump(&col->width, fp);
        }
        if (0 != col->offset.count)
        {
            fprintf(fp, "\toffset");
            ulenvec_dump(&col->offset, fp);
        }
        if (0 != col->refs.count)
        {
            fprintf(fp, "\trefs");
            ulenvec_dump(&col->refs, fp);
        }
        if (0 != col->values.leng)
        {
            fprintf(fp, "\tvalues leng=%u size=%u :\n", col->values.leng, col->values.size);
            EncolDumpBytes(fp, col->values.data, col->values.leng);
        }
        fprintf(fp, "    }\n");
    }
    written = fprintf(fp, "}\n");
    // The stream's error flag persists, so one check here also catches failures of the earlier
    // writes.
    if ((written < 0) || ferror(fp))
    {
        TOLVA_ABORT("enslick_dump: writing failed");
    }
}

} // namespace Support
} // namespace Tolva
