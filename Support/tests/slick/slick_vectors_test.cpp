// The varint, bit vector and length vector of the block coder, byte for byte.
#include "slick_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace SlickTest;

namespace {

// These tests hold the block coder's number, bit and length encodings to exact bytes, then read
// those bytes back. Each save call returns the end of what it wrote, and each load call returns
// the end of what it read or null on damaged input, so one pointer comparison checks both success
// and length. The holder owns the C vectors and frees them in its destructor, even when a fatal
// assertion leaves a test early.
struct VectorFree
{
    ULENVEC vector = {0, 0, nullptr};
    BITVEC bits = {0, nullptr};
    ~VectorFree()
    {
        ulenvec_free(&vector);
        bitvec_free(&bits);
    }
};

// Makes room for the whole input before the first put. The result points into the holder, so the
// holder has to outlive it.
ULENVEC* Filled(VectorFree& io_holder, const std::vector<uint32_t>& in_elements)
{
    ulenvec_fit(&io_holder.vector, in_elements.size());
    for (uint32_t element : in_elements)
    {
        ulenvec_put(&io_holder.vector, element);
    }
    return &io_holder.vector;
}

std::vector<uint32_t> Elements(const ULENVEC& in_vector)
{
    // Copies up to count, not limit, because the room beyond count holds no elements.
    return std::vector<uint32_t>(in_vector.elem, in_vector.elem + in_vector.count);
}

} // namespace

TEST(SlickVarint, WritesAndReadsEachLength)
{
    const struct
    {
        uint32_t value;
        // Seven bits go into a byte, highest group first, shifted left by one; a set low bit marks
        // the last byte. 300 is 2 * 128 + 44, which gives 04 and then 44 * 2 + 1 = 59 hex. The
        // values 0 and 1 are stored as the bare bytes 00 and 01.
        const char* bytes;
    } cases[] = {{0, "00"},          {1, "01"},          {2, "05"},
                 {127, "FF"},        {128, "02 01"},     {300, "04 59"},
                 {16383, "FE FF"},   {16384, "02 00 01"}, {0xFFFFFFFFu, "1E FE FE FE FF"}};
    for (const auto& c : cases)
    {
        unsigned char out[SLICK_VARINT_MAX] = {0};
        const unsigned char* end = slick_varint_save(out, c.value);
        EXPECT_EQ(c.bytes, ToHex(out, static_cast<size_t>(end - out))) << c.value;
        const Bytes bytes = Hex(c.bytes);
        // 7 is not among the expected values, so a load that leaves the variable untouched is
        // noticed.
        uint32_t read = 7;
        EXPECT_EQ(bytes.data() + bytes.size(), slick_varint_load(bytes.data(), bytes.size(), &read)) << c.value;
        EXPECT_EQ(c.value, read);
        // Cut by a byte, a number is no number.
        EXPECT_EQ(nullptr, slick_varint_load(bytes.data(), bytes.size() - 1, &read)) << c.value;
    }
    // Past 32 bits, or past five bytes, the input is damaged.
    uint32_t read = 0;
    // The first input is short enough but too large: 20 hex carries 16, and 16 shifted by 28 bits
    // is 2^32. The second has a small first group but needs a sixth byte.
    for (const char* damaged : {"20 00 00 00 01", "02 00 00 00 00 01"})
    {
        const Bytes bytes = Hex(damaged);
        EXPECT_EQ(nullptr, slick_varint_load(bytes.data(), bytes.size(), &read)) << damaged;
    }
}

TEST(SlickBitvec, SavesWithoutTrailingZeroBytes)
{
    const struct
    {
        std::vector<unsigned int> set;
        // A varint byte count comes first, then the bytes with the lowest bit as the lowest row.
        // Row 19 is bit 3 of byte 2, hence two zero bytes and 08, with the count 3 written as 07.
        // Rows 3 and 9 end in byte 1, so the third byte is dropped.
        const char* saved;
    } cases[] = {{{0}, "01 01"}, {{19}, "07 00 00 08"}, {{}, "00"}, {{3, 9}, "05 08 02"}};
    for (const auto& c : cases)
    {
        VectorFree holder;
        bitvec_fit(&holder.bits, 3);
        for (unsigned int bit : c.set)
        {
            bitvec_set(&holder.bits, bit);
        }
        EXPECT_EQ(c.set.size(), bitvec_count(&holder.bits, 20));
        unsigned char out[16];
        const unsigned char* end = bitvec_save(&holder.bits, out, 20);
        EXPECT_EQ(c.saved, ToHex(out, static_cast<size_t>(end - out)));
    }
}

TEST(SlickBitvec, LoadsWithinTheRowsAndZeroesTheRest)
{
    VectorFree holder;
    bitvec_fit(&holder.bits, 8);
    // Filled with ones so that the zeros found below must come from the load. The input brings one
    // byte, while 20 rows take three, so bits 8 to 23 have to be cleared.
    memset(holder.bits.data, 0xFF, holder.bits.size);
    const Bytes one = Hex("01 01");
    EXPECT_EQ(one.data() + 2, bitvec_load(&holder.bits, one.data(), one.size(), 20));
    EXPECT_TRUE(bitvec_get(&holder.bits, 0));
    for (unsigned int bit = 1; bit < 24; ++bit)
    {
        EXPECT_FALSE(bitvec_get(&holder.bits, bit)) << bit;
    }
    // Three bytes are more than 16 rows have; a count past the input is short.
    for (const char* bad : {"07 00 00 00", "05 01", ""})
    {
        const Bytes bytes = Hex(bad);
        EXPECT_EQ(nullptr, bitvec_load(&holder.bits, bytes.data(), bytes.size(), 16)) << bad;
    }
}

TEST(SlickUlenvec, SavesAsMinimumAndDifferences)
{
    const struct
    {
        std::vector<uint32_t> elements;
        // The layout is count, minimum, one plain byte of bit width, then the differences packed
        // from the low bit up. For 3, 4, 10 the differences are 0, 1, 7 at three bits: 0 + (1 <<
        // 3) + (7 << 6) = 1C8 hex, stored as C8 01. Equal elements need width 0 and no packed
        // bytes.
        const char* saved;
    } cases[] = {{{3, 4, 10}, "07 07 03 C8 01"},
                 {{5, 5, 5}, "07 0B 00"},
                 {{0}, "01 00 00"},
                 {{1000}, "01 0E D1 00"},
                 {{0, 0xFFFFFFFFu}, "05 00 20 00 00 00 00 FF FF FF FF"},
                 {{}, "00"}};
    for (const auto& c : cases)
    {
        VectorFree holder;
        const ULENVEC* vector = Filled(holder, c.elements);
        unsigned char out[64];
        const unsigned char* end = ulenvec_save(vector, out);
        EXPECT_EQ(c.saved, ToHex(out, static_cast<size_t>(end - out)));
        // An empty vector is saved as a zero count, but the load refuses that count, so there is
        // nothing to read back.
        if (c.elements.empty())
        {
            continue;
        }
        VectorFree loaded;
        EXPECT_EQ(end, ulenvec_load(&loaded.vector, out, static_cast<unsigned long>(end - out), true));
        EXPECT_EQ(c.elements, Elements(loaded.vector));
        // One byte short is refused.
        EXPECT_EQ(nullptr, ulenvec_load(&loaded.vector, out, static_cast<unsigned long>(end - out) - 1, true));
    }
}

TEST(SlickUlenvec, RefusesBadCountsWidthsAndRoom)
{
    VectorFree holder;
    ulenvec_fit(&holder.vector, 2);
    // Set by hand because the fit may grant more than was asked, as the dump test shows with 8 for
    // 3. With false as last argument the load must stay within the limit; with true it may grow
    // the vector.
    holder.vector.limit = 2; // room for two
    const Bytes three = Hex("07 07 03 C8 01");
    EXPECT_EQ(nullptr, ulenvec_load(&holder.vector, three.data(), three.size(), false));
    EXPECT_EQ(three.data() + three.size(), ulenvec_load(&holder.vector, three.data(), three.size(), true));
    // In turn: a zero count, no input, a missing minimum, a missing width, and a width of 33 bits.
    // The last has bytes enough behind it, so the width itself is the reason.
    for (const char* bad : {"00", "", "07", "07 07", "03 00 21 00 00 00 00 00 00 00 00 00"})
    {
        const Bytes bytes = Hex(bad);
        EXPECT_EQ(nullptr, ulenvec_load(&holder.vector, bytes.data(), bytes.size(), true)) << bad;
    }
}

TEST(SlickUlenvec, RoundTripsRandomVectors)
{
    srand(7);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint32_t> elements(1 + rand() % 300);
        const unsigned int bits = static_cast<unsigned int>(rand() % 33);
        const uint32_t base = static_cast<uint32_t>(rand());
        for (uint32_t& element : elements)
        {
            const uint64_t spread = (bits == 32) ? 0xFFFFFFFFull : ((uint64_t(1) << bits) - 1);
            // The sum may wrap past 32 bits, which is fine since the coder sees just the resulting
            // elements. Zero bits make all elements equal.
            element = base + static_cast<uint32_t>((static_cast<uint64_t>(rand()) * 65537u) & spread);
        }
        VectorFree holder;
        // Up to 300 elements take a two-byte count, at most five bytes of minimum and one of
        // width, which fit in 16; the differences take at most four bytes an element.
        std::vector<unsigned char> out(16 + 4 * elements.size());
        const unsigned char* end = ulenvec_save(Filled(holder, elements), out.data());
        VectorFree loaded;
        ASSERT_EQ(end, ulenvec_load(&loaded.vector, out.data(), static_cast<unsigned long>(end - out.data()), true));
        ASSERT_EQ(elements, Elements(loaded.vector));
    }
}

TEST(SlickUlenvec, DumpsSixteenElementsALine)
{
    const struct
    {
        uint32_t count;
        const char* dump;
    } cases[] = {{3, "\t[3 of 8] { 0 1 2 }\n"},
                 {17, "\t[17 of 32] {\n\t 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n\t 16 }\n"},
                 {18, "\t[18 of 32] {\n\t 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n\t 16 17 }\n"},
                 {33, "\t[33 of 64] {\n\t 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n\t 16 17 18 19 20 21 22 23 24 25 26 "
                      "27 28 29 30 31\n\t 32\n\t}\n"}};
    for (const auto& c : cases)
    {
        std::vector<uint32_t> elements;
        for (uint32_t i = 0; i < c.count; ++i)
        {
            elements.push_back(i);
        }
        VectorFree holder;
        char* text = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&text, &size);
        ulenvec_dump(Filled(holder, elements), stream);
        // The stream must be closed before text and size are read, as that is when they are final.
        // The buffer then belongs to the caller, hence the free.
        fclose(stream);
        EXPECT_EQ(c.dump, std::string(text, size));
        free(text);
    }
}
