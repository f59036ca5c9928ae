// Chunks of the block encoder, byte for byte, and its adaptive choices.
#include "slick_helpers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace SlickTest;

namespace {

// Doubles are compared by their bits because == takes -0.0 for 0.0 and finds a NaN unequal to
// itself.
uint64_t BitsOf(double in_value)
{
    uint64_t bits;
    memcpy(&bits, &in_value, sizeof(bits));
    return bits;
}

// The one double of a one-row chunk, decoded again.
uint64_t RoundTrip(const Bytes& in_chunk)
{
    // Needs a chunk of one DBL column with a non-NULL row. The eight bytes of the cell are copied
    // out as they are, so no floating-point step can change them.
    DeslickPtr decoder = Decoder({DBL});
    EXPECT_EQ(0, deslick_load(decoder.get(), in_chunk.data(), static_cast<unsigned int>(in_chunk.size())));
    const Columns cells = Mapped(decoder.get());
    uint64_t bits = 0;
    memcpy(&bits, cells[0][0].bytes.data(), sizeof(bits));
    return bits;
}

} // namespace

TEST(SlickEncoder, WritesTheRowCountAndAllNullColumns)
{
    // The row count takes seven bits per byte, high group first, and the low bit marks the last
    // byte: 300 is 2 * 128 + 44, so 2 << 1 gives 04 and 44 << 1 | 1 gives 59. Counts 0 and 1 stand
    // as 00 and 01. Then come a byte that tells the column type and a flag byte, here 01 for NULLs
    // alone.
    const struct
    {
        unsigned int rows;
        const char* chunk;
    } cases[] = {{1, "01 E3 01"}, {2, "05 E3 01"}, {127, "FF E3 01"}, {128, "02 01 E3 01"}, {300, "04 59 E3 01"}};
    for (const auto& c : cases)
    {
        EnslickPtr encoder = Encoder({I32});
        for (unsigned int i = 0; i < c.rows; ++i)
        {
            enslick_putval(encoder.get(), 0, nullptr, -1);
        }
        EXPECT_EQ(c.chunk, ToHex(Save(encoder.get()))) << c.rows;
    }
    // No rows: the one byte 00, and the encoder keeps its state.
    EnslickPtr encoder = Encoder({ETC, DBL});
    // The first byte starts as AA, so the 00 checked below must have been written by the save.
    unsigned char out[8] = {0xAA};
    ASSERT_LE(1u, enslick_size(encoder.get()));
    EXPECT_EQ(1, enslick_save(encoder.get(), out));
    EXPECT_EQ(0x00, out[0]);
}

TEST(SlickEncoder, IntegersTakeTheirSignificantBits)
{
    // Flag 02 is followed by the widths as a count, the smallest width and the bits per
    // difference: 01 05 00 is one width of 2 with no differences. The value bits come last, low
    // byte first, without their leading 1, so a value of width 0 or 1 adds no byte.
    const struct
    {
        COLTYPE type;
        // Signed values are folded to unsigned first: v > 0 becomes 2v - 1 and v < 0 becomes -2v.
        // So -1 is 2, two bits wide, and 300 is 599, ten bits wide, of which 57 00 remains.
        // Unsigned integers and the bits of a float go in unfolded.
        Cell value;
        // INT32_MIN would fold to 2^32, which does not fit 32 bits. It takes FFFFFFFF instead, a
        // code no other value has, since INT32_MAX folds to FFFFFFFD and -INT32_MAX to FFFFFFFE.
        // An I08 of -128 folds to 256 and is simply nine bits wide.
        const char* chunk;
    } cases[] = {
        {I32, Value<int32_t>(-1), "01 E3 02 01 05 00 00"},
        {I32, Value<int32_t>(1), "01 E3 02 01 01 00"},
        {I32, Value<int32_t>(0), "01 E3 02 01 00 00"},
        {I32, Value<int32_t>(INT32_MIN), "01 E3 02 01 41 00 FF FF FF 7F"},
        {I32, Value<int32_t>(INT32_MAX), "01 E3 02 01 41 00 FD FF FF 7F"},
        {I08, Value<int8_t>(-128), "01 E1 02 01 13 00 00"},
        {I16, Value<int16_t>(300), "01 E2 02 01 15 00 57 00"},
        {U08, Value<uint8_t>(255), "01 E6 02 01 11 00 7F"},
        {U64, Value<uint64_t>(UINT64_MAX), "01 E9 02 01 81 00 FF FF FF FF FF FF FF 7F"},
        {I64, Value<int64_t>(INT64_MIN), "01 E4 02 01 81 00 FF FF FF FF FF FF FF 7F"},
        {FLT, Value<float>(1.0f), "01 EA 02 01 3D 00 00 00 80 1F"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.chunk, ToHex(Encode({c.type}, {{c.value}}))) << slick_type_names[c.type] << " " << c.value;
    }
    // A NULL, then 5 (encoded 9, four bits wide): the NULL vector, the width, three bits.
    EXPECT_EQ("05 E3 03 01 01 01 09 00 01", ToHex(Encode({I32}, {{Null(), Value<int32_t>(5)}})));
}

TEST(SlickEncoder, DoublesTakeTheirShortestExactImage)
{
    // For doubles the width counts bytes, stored high byte first: 05 is two, 07 three and 11
    // eight. The short images in the table are the leading bytes of five times the value: 0.1
    // gives 0.5 (3F E0), 2.5 gives 12.5 (40 29) and 1.0 gives 5.0 (40 14). 3.14 and infinity keep
    // their own eight bytes.
    const struct
    {
        double value;
        const char* chunk;
    } cases[] = {
        {0.1, "01 E5 02 01 05 00 3F E0"},
        {2.5, "01 E5 02 01 07 00 40 29 00"},
        {1.0, "01 E5 02 01 07 00 40 14 00"},
        // Three bytes would read back as 3.1399999999999997.
        {3.14, "01 E5 02 01 11 00 40 09 1E B8 51 EB 85 1F"},
        {0.0, "01 E5 02 01 00 00"},
        {std::numeric_limits<double>::infinity(), "01 E5 02 01 11 00 7F F0 00 00 00 00 00 00"},
    };
    for (const auto& c : cases)
    {
        const Bytes chunk = Encode({DBL}, {{Value(c.value)}});
        EXPECT_EQ(c.chunk, ToHex(chunk)) << c.value;
        EXPECT_EQ(BitsOf(c.value), RoundTrip(chunk)) << c.value;
    }
}

// Negative zero used to be stored like positive zero, in no bytes, and came
// back as +0.0; it now keeps its sign in one byte. NaN payloads and every
// other double come back bit for bit.
TEST(SlickEncoder, NegativeZeroAndNaNPayloadsKeepTheirBits)
{
    const Bytes negativeZero = Encode({DBL}, {{Value(-0.0)}});
    EXPECT_EQ("01 E5 02 01 01 00 80", ToHex(negativeZero));
    EXPECT_EQ(BitsOf(-0.0), RoundTrip(negativeZero));
    const uint64_t specials[] = {0x7FF8000000000001ull, 0xFFF0000000DEAD01ull, 0x7FF4000000000000ull,
                                 0x8000000000000001ull, 0x0000000000000001ull, 0x7FEFFFFFFFFFFFFFull,
                                 0xFFF0000000000000ull, BitsOf(-0.1),           BitsOf(-1e300)};
    for (uint64_t bits : specials)
    {
        // The cell is put from the bits: a double returned at 32 bits passes
        // an x87 register, which quiets a signalling NaN before the encoder.
        EXPECT_EQ(bits, RoundTrip(Encode({DBL}, {{Value(bits)}}))) << std::hex << bits;
    }
}

TEST(SlickEncoder, ByteStringsShareTheirPrefixAndDuplicates)
{
    // The flag byte adds up 01 for NULLs, 02 for widths, 04 for references and 08 for a shared
    // prefix. The parts follow in the order NULLs, references, prefix length, widths of the rests,
    // bytes. In the third case 07 00 01 04 is three references counted from 0 with one bit each,
    // 04 being 0, 0, 1 from the low bit up.
    const struct
    {
        std::vector<Cell> cells;
        const char* chunk;
        const char* why;
    } cases[] = {
        {{Text("abc")}, "01 E0 0A 07 01 00 00 61 62 63", "a single string is all prefix"},
        {{Text("ab"), Text("ac")}, "05 E0 0A 01 05 01 00 61 62 63", "the prefix once, then the rest"},
        {{Text("x"), Text("x"), Text("y")}, "07 E0 06 07 00 01 04 05 01 00 78 79", "duplicates by reference"},
        {{Text(""), Text("")}, "05 E0 06 05 00 00 01 00 00", "empty strings: no prefix, width 0"},
        {{Null(), Text("abc"), Text("abd")}, "07 E0 0B 01 01 05 05 01 00 61 62 63 64",
         "a leading NULL leaves the prefix to the first string"},
        {{Null(), Null()}, "05 E0 01", "all NULL"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.chunk, ToHex(Encode({ETC}, {c.cells}))) << c.why;
    }
}

TEST(SlickEncoder, DeduplicationWaitsAfterAChunkOfDistinctStrings)
{
    EnslickPtr encoder = Encoder({ETC});
    const std::vector<Cell> distinct = {Text("a"), Text("b")};
    const std::vector<Cell> repeated = {Text("z"), Text("z")};
    // Distinct strings: no references, and the next chunk stores every value.
    EXPECT_EQ("05 E0 02 05 01 00 61 62", ToHex(Encode(encoder.get(), {distinct})));
    // Flag 04 is missing although both values are equal: z is written once as the shared prefix,
    // followed by two rests of width 0.
    EXPECT_EQ("05 E0 0A 01 05 00 00 7A", ToHex(Encode(encoder.get(), {repeated})));
    // After one chunk without, deduplication is tried again and pays.
    EXPECT_EQ("05 E0 0E 05 00 00 01 01 00 00 7A", ToHex(Encode(encoder.get(), {repeated})));
    EXPECT_EQ("05 E0 0E 05 00 00 01 01 00 00 7A", ToHex(Encode(encoder.get(), {repeated})));
}

TEST(SlickEncoder, HuffmanCodingOnlyWhenItIsShorter)
{
    EnslickPtr encoder = Encoder({ETC});
    std::string pairs;
    for (int i = 0; i < 16; ++i)
    {
        pairs += "ab";
    }
    // One string: all prefix, coded.
    Bytes chunk = Encode(encoder.get(), {{Text(pairs)}});
    // Flag 10 marks the coded bytes and 41 is the prefix length 32. After the widths 01 00 00
    // comes the stream of eleven bytes: seven for the code table, then one bit for each of the 32
    // letters.
    EXPECT_EQ("01 E0 1A 41 01 00 00 00 10 00 00 06 01 01 AA AA AA AA", ToHex(chunk));
    // Twenty distinct bytes do not code shorter: saved plainly, FLAG_HUFF cleared.
    std::vector<Cell> distinct;
    for (int i = 0; i < 20; ++i)
    {
        distinct.push_back(Text(std::string(1, static_cast<char>('A' + i))));
    }
    chunk = Encode(encoder.get(), {distinct});
    EXPECT_EQ(0x02, chunk[2]) << ToHex(chunk);
    // Coding now waits one chunk, then is tried again.
    EXPECT_EQ(0x0A, Encode(encoder.get(), {{Text(pairs)}})[2]);
    EXPECT_EQ(0x1A, Encode(encoder.get(), {{Text(pairs)}})[2]);
    // Turned off, never.
    enslick_set(encoder.get(), 0, HUFFINESS, 0);
    EXPECT_EQ(0x0A, Encode(encoder.get(), {{Text(pairs)}})[2]);
}

TEST(SlickEncoder, CreationRefusesBadArguments)
{
    const COLTYPE good[] = {ETC, FLT};
    const COLTYPE bad[] = {ETC, static_cast<COLTYPE>(11)};
    const struct
    {
        unsigned int ncols;
        const COLTYPE* types;
        int version;
    } cases[] = {{2, good, 1}, {0, good, 0}, {2, nullptr, 0}, {2, bad, 0}};
    for (const auto& c : cases)
    {
        // Cleared before each call, because an EINVAL left by the previous one would make the
        // check pass by itself.
        errno = 0;
        EXPECT_EQ(nullptr, enslick_create(c.ncols, c.types, c.version));
        EXPECT_EQ(EINVAL, errno);
        errno = 0;
        // The decoder accepts zero columns, so that case is put to the encoder alone.
        if (0 != c.ncols)
        {
            EXPECT_EQ(nullptr, deslick_create(c.ncols, c.types, c.version));
            EXPECT_EQ(EINVAL, errno);
        }
    }
    // A negative version counts as 0; a decoder of no columns is allowed.
    EnslickPtr encoder(enslick_create(2, good, -3));
    EXPECT_NE(nullptr, encoder.get());
    DeslickPtr decoder(deslick_create(0, nullptr, 0));
    EXPECT_NE(nullptr, decoder.get());
    enslick_destroy(nullptr);
    deslick_destroy(nullptr);
}

TEST(SlickEncoder, ColumnsOfDifferentLengthsAreNotSaved)
{
    EnslickPtr encoder = Encoder({I32, ETC, DBL});
    const int32_t one = 1;
    enslick_putval(encoder.get(), 0, &one, 4);
    enslick_putval(encoder.get(), 1, "x", 1);
    // -2 stands for columns of unequal length: two have one value and the third has none.
    EXPECT_EQ(-2, enslick_rows(encoder.get()));
    unsigned char out[64];
    // The refused save keeps the values already put, so filling the third column is enough to make
    // the next save work.
    EXPECT_EQ(-1, enslick_save(encoder.get(), out));
    const double half = 0.5;
    enslick_putval(encoder.get(), 2, &half, 8);
    EXPECT_EQ(1, enslick_rows(encoder.get()));
    EXPECT_LT(0, enslick_save(encoder.get(), out));
    EXPECT_EQ(0, enslick_rows(encoder.get()));
}

TEST(SlickEncoder, PutsARowARunOrACellAlike)
{
    const int32_t numbers[] = {7, -7, 70000};
    const char* texts[] = {"red", "green", "red"};
    // The chunk made from single cells is the reference for the two other ways. All three put the
    // same four rows, the last one NULL in both columns.
    Bytes byCell;
    {
        EnslickPtr encoder = Encoder({I32, ETC});
        for (int i = 0; i < 3; ++i)
        {
            enslick_putval(encoder.get(), 0, &numbers[i], 4);
            enslick_putval(encoder.get(), 1, texts[i], static_cast<int>(strlen(texts[i])));
        }
        enslick_putval(encoder.get(), 0, nullptr, -1);
        enslick_putval(encoder.get(), 1, nullptr, -1);
        byCell = Save(encoder.get());
    }
    {
        EnslickPtr encoder = Encoder({I32, ETC});
        for (int i = 0; i < 3; ++i)
        {
            const val_s row[] = {{reinterpret_cast<unsigned char*>(const_cast<int32_t*>(&numbers[i])), 4},
                                 {reinterpret_cast<unsigned char*>(const_cast<char*>(texts[i])),
                                  static_cast<ssize_t>(strlen(texts[i]))}};
            enslick_put(encoder.get(), row);
        }
        const val_s nulls[] = {{nullptr, -1}, {nullptr, -1}};
        enslick_put(encoder.get(), nulls);
        EXPECT_EQ(ToHex(byCell), ToHex(Save(encoder.get())));
    }
    {
        // Runs read each value at an offset into its record.
        struct Record
        {
            // The tag puts the text at offset 3, so a run that ignored the offset would read the
            // tags and fail.
            char tag[3];
            char text[8];
        };
        Record records[4] = {{"a", "red"}, {"b", "green"}, {"c", "red"}, {"d", ""}};
        const void* recordv[4] = {&records[0], &records[1], &records[2], &records[3]};
        const int lengths[4] = {3, 5, 3, -1};
        const void* numberv[4] = {&numbers[0], &numbers[1], &numbers[2], nullptr};
        // The lengths of an I32 column tell just a NULL from a value: 0 here and 4 above give the
        // same chunk.
        const int numberLengths[4] = {0, 0, 0, -1};
        EnslickPtr encoder = Encoder({I32, ETC});
        enslick_putcol(encoder.get(), 0, 4, 0, numberv, numberLengths);
        enslick_putcol(encoder.get(), 1, 4, offsetof(Record, text), recordv, lengths);
        EXPECT_EQ(ToHex(byCell), ToHex(Save(encoder.get())));
    }
}

TEST(SlickEncoder, SizesAndMemoryFollowTheValuesPut)
{
    EnslickPtr encoder = Encoder({I16, ETC});
    const int16_t small = 3;
    for (int i = 0; i < 10; ++i)
    {
        enslick_putval(encoder.get(), 0, (0 == i % 5) ? nullptr : &small, (0 == i % 5) ? -1 : 2);
        enslick_putval(encoder.get(), 1, "same", 4);
    }
    // Eight 2-byte values and ten 4-byte strings, one of them stored.
    EXPECT_EQ(8u * 2 + 10 * 4, enslick_uncompressed_size(encoder.get()));
    const ENCOL& text = encoder->encolv[1];
    const ENCOL& number = encoder->encolv[0];
    // The expected figure follows the fields of ENCOL: 24 once, and for each column its two byte
    // buffers, four bytes for each unit of limit in its three vectors, and 200. A change to what
    // enslick_mem counts has to be made here too.
    EXPECT_EQ(24 + (number.nulls.size + number.values.size + 4 * (number.width.limit + number.offset.limit +
                                                                   number.refs.limit) + 200) +
                  (text.nulls.size + text.values.size + 4 * (text.width.limit + text.offset.limit + text.refs.limit) +
                   200),
              enslick_mem(encoder.get()));
    Save(encoder.get());
    EXPECT_EQ(0u, enslick_uncompressed_size(encoder.get()));
}
