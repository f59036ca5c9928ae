// The Slick block coder: column-wise compression of row blocks into self-delimiting chunks.
#include "Support/Slick/slick.h"

#include "tools/varint.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tolva {
namespace Support {

// This table and the five after it are parallel: one position stands for the same type in each, so
// a new or moved type has to change at the same index everywhere.
const char* const slick_type_names[SLICK_TYPE_COUNT] = {"ETC", "I08", "I16", "I32", "I64", "DBL",
                                                        "U08", "U16", "U32", "U64", "FLT"};
const char slick_type_codes[SLICK_TYPE_COUNT + 1] = "echibdCHIBf";
const unsigned int slick_type_width[SLICK_TYPE_COUNT] = {0, 1, 2, 4, 8, 8, 1, 2, 4, 8, 4};
// Not the same as the width: types of 1 or 2 bytes have 4 here, while the 4- and 8-byte types keep
// their size. ETC has 0 in both tables because its length varies by value.
const unsigned int slick_type_store[SLICK_TYPE_COUNT] = {0, 4, 4, 4, 8, 8, 4, 4, 4, 8, 4};
const unsigned int slick_type_offset[SLICK_TYPE_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const char* const slick_type_format[SLICK_TYPE_COUNT] = {"%s",   "%hhd", "%hd", "%d", "%ld", "%lg",
                                                         "%hhu", "%hu",  "%u",  "%lu", "%g"};

// Entries 9 and C end one higher than the repeated digit, so the table cannot be replaced by
// multiplying the index by 0x1111111111111111.
const uint64_t slick_rehexit[16] = {
    0x0000000000000000ull, 0x1111111111111111ull, 0x2222222222222222ull, 0x3333333333333333ull,
    0x4444444444444444ull, 0x5555555555555555ull, 0x6666666666666666ull, 0x7777777777777777ull,
    0x8888888888888888ull, 0x999999999999999Aull, 0xAAAAAAAAAAAAAAAAull, 0xBBBBBBBBBBBBBBBBull,
    0xCCCCCCCCCCCCCCCDull, 0xDDDDDDDDDDDDDDDDull, 0xEEEEEEEEEEEEEEEEull, 0xFFFFFFFFFFFFFFFFull};

void* slick_realloc(void* io_block, size_t in_bytes)
{
    // A size of 0 is raised to 1 because realloc may free the block and return null for 0, which
    // would look like a failure here. When the throw happens the old block is still valid and
    // still belongs to the caller.
    void* grown = realloc(io_block, (0 == in_bytes) ? 1 : in_bytes);
    if (nullptr == grown)
    {
        TTHROW(std::bad_alloc());
    }
    return grown;
}

// ---------------------------------------------------------------------------
// Varint
// ---------------------------------------------------------------------------

// The Slick varint is the utility library's varbig cut to 32 bits.
unsigned char* slick_varint_save(unsigned char* out, uint32_t in_value)
{
    return varbig_save(out, in_value);
}

// On failure out_value stays untouched; on success the result is the position after the varint,
// from which callers work out what input is left.
const unsigned char* slick_varint_load(const unsigned char* inp, size_t in_avail, uint32_t* out_value)
{
    // Nothing the encoder writes runs past five bytes or 32 bits: longer is damage.
    ubig value = 0;
    const unsigned char* end = varbig_load(inp, &value, std::min<size_t>(in_avail, SLICK_VARINT_MAX));
    if ((nullptr == end) || (value > UINT32_MAX))
    {
        return nullptr;
    }
    *out_value = static_cast<uint32_t>(value);
    return end;
}

// ---------------------------------------------------------------------------
// BITVEC
// ---------------------------------------------------------------------------

void bitvec_fit_(BITVEC* bp, unsigned int in_size)
{
    const uint32_t have = bp->size;
    TOLVA_ASSERT(in_size >= have);
    // Tested before anything changes, so a request that is too large leaves the vector as it was.
    if (in_size > (SLICK_MAX_BYTES >> 1) + 1)
    {
        TTHROW(std::bad_alloc());
    }
    const uint32_t size = slick_pow2(in_size, 8);
    bp->data = static_cast<unsigned char*>(slick_realloc(bp->data, size));
    // realloc leaves the added bytes undefined; clearing them makes bits that were never set read
    // as 0. This needs the old size, so bp->size is updated last.
    memset(bp->data + have, 0, size - have);
    bp->size = size;
}

void bitvec_free(BITVEC* bp)
{
    free(bp->data);
    bp->data = nullptr;
    bp->size = 0;
}

// Counts whole bytes: for nbits 10 it reads (10 + 7) / 8 = 2 bytes, so bits set in the rest of the
// second byte count too. Bytes beyond the vector's size count as zero.
unsigned int bitvec_count(const BITVEC* bp, unsigned int nbits)
{
    const uint32_t bytes = static_cast<uint32_t>(
        std::min<uint64_t>(bp->size, (static_cast<uint64_t>(nbits) + 7) / 8));
    unsigned int count = 0;
    uint32_t i = 0;
    for (; i + 8 <= bytes; i += 8)
    {
        uint64_t word;
        // memcpy avoids an unaligned or wrongly typed read; byte order does not matter to a count
        // of set bits.
        memcpy(&word, bp->data + i, sizeof(word));
        count += static_cast<unsigned int>(__builtin_popcountll(word));
    }
    for (; i < bytes; ++i)
    {
        count += static_cast<unsigned int>(__builtin_popcount(bp->data[i]));
    }
    return count;
}

// Writes a byte count and then the bytes, leaving out zero bytes at the end. The bytes 08 00 00
// for nbits 20 become count 1 and 08; an all-zero vector becomes just the count 0.
unsigned char* bitvec_save(const BITVEC* bp, unsigned char* out, unsigned int nbits)
{
    uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(bp->size, (static_cast<uint64_t>(nbits) + 7) / 8));
    while ((bytes > 0) && (0 == bp->data[bytes - 1]))
    {
        --bytes;
    }
    out = slick_varint_save(out, bytes);
    // A vector that was never grown may have no data block, so nothing is copied for 0 bytes.
    if (0 != bytes)
    {
        memcpy(out, bp->data, bytes);
    }
    return out + bytes;
}

const unsigned char* bitvec_load(BITVEC* bp, const unsigned char* inp, unsigned long in_avail, unsigned int nbits)
{
    const uint32_t need = static_cast<uint32_t>((static_cast<uint64_t>(nbits) + 7) / 8);
    uint32_t bytes = 0;
    const unsigned char* start = slick_varint_load(inp, in_avail, &bytes);
    // The null test must come first, since the last test subtracts inp from start. That last test
    // keeps the copy below within the input.
    if ((nullptr == start) || (bytes > need) || (bytes > in_avail - static_cast<unsigned long>(start - inp)))
    {
        return nullptr;
    }
    bitvec_fit(bp, need);
    if (0 != bytes)
    {
        memcpy(bp->data, start, bytes);
    }
    // Restores the zero bytes that bitvec_save dropped and clears bits left from an earlier use.
    // With need 3 and one stored byte, bytes 1 and 2 are cleared; anything past need is not
    // touched.
    memset(bp->data + bytes, 0, need - bytes);
    return start + bytes;
}

// ---------------------------------------------------------------------------
// MEM
// ---------------------------------------------------------------------------

void mem_fit_(MEM* my, uint64_t in_more)
{
    // Added in 64 bits so that the sum is compared with the limit before it is narrowed to 32.
    // Only the capacity grows; leng is left to the caller.
    const uint64_t need = static_cast<uint64_t>(my->leng) + in_more;
    if (need > SLICK_MAX_BYTES)
    {
        TTHROW(std::bad_alloc());
    }
    const uint32_t size = slick_pow2(static_cast<uint32_t>(need), 16);
    my->data = static_cast<unsigned char*>(slick_realloc(my->data, size));
    my->size = size;
}

void mem_free(MEM* my)
{
    free(my->data);
    my->data = nullptr;
    my->size = 0;
    my->leng = 0;
}

// ---------------------------------------------------------------------------
// ULENVEC
// ---------------------------------------------------------------------------

void ulenvec_fit_(ULENVEC* my, uint64_t in_count)
{
    if (in_count > SLICK_MAX_ELEMENTS)
    {
        TTHROW(std::bad_alloc());
    }
    // Doubling from 8 keeps repeated growth cheap: a count of 20 gives room for 32. Existing
    // elements survive, and count is not changed.
    uint64_t limit = 8;
    while (limit < in_count)
    {
        limit <<= 1;
    }
    // When doubling overshoots the maximum, exactly the requested count is allocated, which was
    // checked above.
    if (limit > SLICK_MAX_ELEMENTS)
    {
        limit = in_count;
    }
    my->elem = static_cast<uint32_t*>(slick_realloc(my->elem, limit * sizeof(uint32_t)));
    my->limit = static_cast<uint32_t>(limit);
}

void ulenvec_free(ULENVEC* my)
{
    free(my->elem);
    my->elem = nullptr;
    my->limit = 0;
    my->count = 0;
}

// Stores the count, the minimum, a bit width and then each element's distance from the minimum in
// that many bits, lowest bits first. For {5, 9, 7} the minimum is 5 and the largest distance 4
// needs 3 bits; the distances 0, 4, 2 pack into 9 bits, written as A0 00.
unsigned char* ulenvec_save(const ULENVEC* my, unsigned char* out)
{
    if (0 == my->count)
    {
        *out++ = 0;
        return out;
    }
    uint32_t low = my->elem[0];
    uint32_t high = my->elem[0];
    for (uint32_t i = 1; i < my->count; ++i)
    {
        low = std::min(low, my->elem[i]);
        high = std::max(high, my->elem[i]);
    }
    const unsigned int width = slick_bitlen32(high - low);
    out = slick_varint_save(out, my->count);
    out = slick_varint_save(out, low);
    *out++ = static_cast<unsigned char>(width);
    // All elements are equal, so the minimum alone restores them and no packed bytes follow.
    if (0 == width)
    {
        return out;
    }
    uint64_t acc = 0;
    unsigned int accbits = 0;
    for (uint32_t i = 0; i < my->count; ++i)
    {
        // At most 31 bits are waiting here and at most 32 are added, so 64 bits are enough.
        acc |= static_cast<uint64_t>(my->elem[i] - low) << accbits;
        accbits += width;
        if (accbits >= 32)
        {
            const uint32_t word = static_cast<uint32_t>(acc);
            // On a little-endian host these are four bytes, lowest first, the order in which
            // ulenvec_load takes them one at a time.
            memcpy(out, &word, sizeof(word));
            out += sizeof(word);
            acc >>= 32;
            accbits -= 32;
        }
    }
    // Writes the last 1 to 31 bits in as few bytes as hold them. The step goes to 0 rather than
    // subtracting 8 from a smaller number, which would wrap.
    for (; accbits > 0; accbits = (accbits > 8) ? accbits - 8 : 0)
    {
        *out++ = static_cast<unsigned char>(acc);
        acc >>= 8;
    }
    return out;
}

// Reads what ulenvec_save wrote, checking each field before relying on it, and returns the
// position after the packed bits. On failure count and the elements keep their values, though the
// array may already have grown.
const unsigned char* ulenvec_load(ULENVEC* my, const unsigned char* inp, unsigned long in_avail, bool allowRealloc)
{
    const unsigned char* const endOfInput = inp + in_avail;
    uint32_t count = 0;
    inp = slick_varint_load(inp, in_avail, &count);
    if (nullptr == inp)
    {
        TR4CE(1, "Failed to load count");
        return nullptr;
    }
    if (0 == count)
    {
        TR4CE(1, "Invalid count of 0");
        return nullptr;
    }
    // The count comes from the input, so it is bounded before it decides the size of an
    // allocation.
    if (count > SLICK_MAX_ELEMENTS)
    {
        TR4CE(1, "Invalid count of %u", count);
        return nullptr;
    }
    if (allowRealloc)
    {
        ulenvec_fit(my, count);
    }
    else if (my->limit < count)
    {
        TR4CE(1, "More elements (%u) to load than space available (%u) and reallocation not allowed", count,
              my->limit);
        return nullptr;
    }
    uint32_t low = 0;
    inp = slick_varint_load(inp, static_cast<size_t>(endOfInput - inp), &low);
    if (nullptr == inp)
    {
        TR4CE(1, "Failed to load minimum value");
        return nullptr;
    }
    if (inp >= endOfInput)
    {
        TR4CE(1, "Ran out of data before reading width");
        return nullptr;
    }
    const unsigned int width = *inp++;
    if (width > 32)
    {
        TR4CE(1, "Invalid width %u", width);
        return nullptr;
    }
    // Checked once for the whole array, so the loop below can read without a test per byte. For 3
    // elements of 3 bits it is (9 + 7) / 8 = 2 bytes. The product needs 64 bits, as the count and
    // width together can pass 32.
    const uint64_t bytes = (static_cast<uint64_t>(count) * width + 7) / 8;
    if (bytes > static_cast<uint64_t>(endOfInput - inp))
    {
        TR4CE(1, "Needed %" PRIu64 " bytes of packed elements, had %zu", bytes, static_cast<size_t>(endOfInput - inp));
        return nullptr;
    }
    my->count = count;
    if (0 == width)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            my->elem[i] = low;
        }
        return inp;
    }
    // The shift is done in 64 bits because the width may be 32.
    const uint64_t mask = (uint64_t(1) << width) - 1;
    uint64_t acc = 0;
    unsigned int accbits = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Bytes are fetched only when the waiting bits do not cover one element, so no byte beyond
        // the checked amount is read. From A0 00 with width 3, the first byte yields 0 and 4 and
        // leaves two bits; the second completes the 2. With minimum 5 that gives 5, 9, 7.
        while (accbits < width)
        {
            acc |= static_cast<uint64_t>(*inp++) << accbits;
            accbits += 8;
        }
        my->elem[i] = low + static_cast<uint32_t>(acc & mask);
        acc >>= width;
        accbits -= width;
    }
    TOLVA_ASSERT(inp <= endOfInput);
    return inp;
}

// The sum is 0 for an empty vector and wraps modulo 2^32.
unsigned int ulenvec_sum(const ULENVEC* my)
{
    unsigned int sum = 0;
    for (uint32_t i = 0; i < my->count; ++i)
    {
        sum += my->elem[i];
    }
    return sum;
}

void ulenvec_dump(const ULENVEC* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    fprintf(fp, "\t[%u of %u] {", my->count, my->limit);
    for (uint32_t i = 0; i < my->count; ++i)
    {
        // Beyond 16 elements, each row of 16 starts on a new line, the first included.
        fprintf(fp, "%s %u", ((my->count > 16) && (0 == i % 16)) ? "\n\t" : "", my->elem[i]);
    }
    // True when the last element stands alone on its row, as element 32 of 33 does; the closing
    // brace then gets its own line.
    const bool breakAtEnd = (my->count > 17) && (0 == (my->count - 1) % 16);
    fprintf(fp, "%s}\n", breakAtEnd ? "\n\t" : " ");
}

// ---------------------------------------------------------------------------
// Values as text
// ---------------------------------------------------------------------------

namespace {

// Uses malloc because the caller of avalstr releases the text with free(). The size includes the
// terminator, and null is returned when memory runs out.
char* SlickDuplicate(const std::string& in_text)
{
    char* copy = static_cast<char*>(malloc(in_text.size() + 1));
    if (nullptr != copy)
    {
        memcpy(copy, in_text.c_str(), in_text.size() + 1);
    }
    return copy;
}

template <typename T> T SlickReadValue(const val_s* in_val)
{
    T value;
    // Copied because the value's bytes need not be aligned for T. The length is not consulted, so
    // sizeof(T) bytes must be present.
    memcpy(&value, in_val->data, sizeof(value));
    return value;
}

std::string SlickFormat(const char* in_format, ...) TOLVA_PRINTF(1, 2);

std::string SlickFormat(const char* in_format, ...)
{
    char text[64];
    va_list args;
    va_start(args, in_format);
    // Longer text would be cut at 63 characters; a 64-bit integer takes at most 20.
    vsnprintf(text, sizeof(text), in_format, args);
    va_end(args);
    return text;
}

// One byte of 0x80 or above switches the whole value to hex. Otherwise the bytes go between the
// quotes as they are, without escaping, and an empty value gives just the two quotes.
std::string SlickBytesText(const val_s* in_val)
{
    const size_t length = static_cast<size_t>(in_val->leng);
    bool plain = true;
    for (size_t i = 0; (i < length) && plain; ++i)
    {
        plain = (0 == (in_val->data[i] & 0x80));
    }
    if (plain)
    {
        return "\"" + std::string(reinterpret_cast<const char*>(in_val->data), length) + "\"";
    }
    static const char s_hex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < length; ++i)
    {
        if (0 != i)
        {
            text += ' ';
        }
        text += s_hex[in_val->data[i] >> 4];
        text += s_hex[in_val->data[i] & 0xF];
    }
    return text + "}";
}

// Spells out the special values because the spelling printf gives them differs between C
// libraries. Other values keep six significant digits: 1234567 becomes 1.23457e+06.
std::string SlickDoubleText(double in_value)
{
    if (std::isnan(in_value))
    {
        return "NAN";
    }
    if (std::isinf(in_value))
    {
        return (in_value > 0) ? "INF" : "-INF";
    }
    return SlickFormat("%g", in_value);
}

} // namespace

char* avalstr(COLTYPE in_type, const val_s* in_val)
{
    // Building the strings can throw; the handler turns that into null, the same result as a
    // failed malloc in SlickDuplicate.
    try
    {
        // A negative length marks NULL. Ruling it out here also lets SlickBytesText convert the
        // length to size_t.
        if ((nullptr == in_val) || (in_val->leng < 0) || (nullptr == in_val->data))
        {
            return SlickDuplicate("nullptr");
        }
        switch (in_type)
        {
        case ETC: return SlickDuplicate(SlickBytesText(in_val));
        case I08: return SlickDuplicate(SlickFormat("%d", SlickReadValue<int8_t>(in_val)));
        case I16: return SlickDuplicate(SlickFormat("%d", SlickReadValue<int16_t>(in_val)));
        case I32: return SlickDuplicate(SlickFormat("%d", SlickReadValue<int32_t>(in_val)));
        case U08: return SlickDuplicate(SlickFormat("%u", SlickReadValue<uint8_t>(in_val)));
        case U16: return SlickDuplicate(SlickFormat("%u", SlickReadValue<uint16_t>(in_val)));
        case U32: return SlickDuplicate(SlickFormat("%u", SlickReadValue<uint32_t>(in_val)));
        case I64: return SlickDuplicate(SlickFormat("%" PRId64, SlickReadValue<int64_t>(in_val)));
        case U64: return SlickDuplicate(SlickFormat("%" PRIu64, SlickReadValue<uint64_t>(in_val)));
        case DBL: return SlickDuplicate(SlickDoubleText(SlickReadValue<double>(in_val)));
        case FLT: return SlickDuplicate(SlickFormat("%g", static_cast<double>(SlickReadValue<float>(in_val))));
        }
        // Reached only when in_type is none of the listed types.
        return SlickDuplicate("<INVALID>");
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Support
} // namespace Tolva
