// The block decoder: what it presents, and the damaged chunks it rejects.
#include "slick_helpers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace SlickTest;

namespace {

// Returns 0 for a chunk that is accepted and 1 for one that is rejected. An empty vector may have
// a null data pointer, so a static byte stands in for it and the decoder gets a valid address with
// length 0.
int Load(deslick_s* io_decoder, const Bytes& in_chunk)
{
    static const unsigned char s_none = 0;
    return deslick_load(io_decoder, in_chunk.empty() ? &s_none : in_chunk.data(),
                        static_cast<unsigned int>(in_chunk.size()));
}

// Every cut, every extension by one byte and every other signature of a
// good chunk is rejected, and leaves the decoder empty.
void ExpectDamageRejected(const std::vector<COLTYPE>& in_types, const Bytes& in_chunk)
{
    DeslickPtr decoder = Decoder(in_types);
    // The undamaged chunk must load first; otherwise the rejections below would prove nothing
    // about the damage.
    ASSERT_EQ(0, Load(decoder.get(), in_chunk)) << ToHex(in_chunk);
    for (size_t cut = 0; cut < in_chunk.size(); ++cut)
    {
        // Loaded again before each cut, so that the decoder holds rows when the damaged chunk
        // arrives. A count of 0 afterwards then shows that the rejection cleared them.
        ASSERT_EQ(0, Load(decoder.get(), in_chunk));
        // The cuts run from 0 bytes, an empty input, to one byte less than the whole chunk.
        EXPECT_EQ(1, Load(decoder.get(), Bytes(in_chunk.begin(), in_chunk.begin() + static_cast<long>(cut))))
            << "cut to " << cut << " of " << ToHex(in_chunk);
        EXPECT_EQ(0u, deslick_rows(decoder.get()));
    }
    // A zero byte is among them because trailing zeros must not pass as padding either.
    for (unsigned char extra : {0x00, 0x01, 0xFF})
    {
        Bytes longer = in_chunk;
        longer.push_back(extra);
        EXPECT_EQ(1, Load(decoder.get(), longer)) << "extended by " << int(extra) << ": " << ToHex(in_chunk);
        EXPECT_EQ(0u, deslick_rows(decoder.get()));
    }
}

} // namespace

TEST(SlickDecoder, ZeroRowsAndEmptyInput)
{
    DeslickPtr decoder = Decoder({ETC, I32});
    // Zero rows take a single byte, and no column follows even though the decoder has two.
    const Bytes none = Hex("00");
    EXPECT_EQ(0, Load(decoder.get(), none));
    EXPECT_EQ(0u, deslick_rows(decoder.get()));
    EXPECT_EQ(0u, deslick_preload_row_count_from_chunk(none.data(), 1));
    // With length 0 there is nothing to read, and the answer is 0 rows rather than an error.
    EXPECT_EQ(0u, deslick_preload_row_count_from_chunk(none.data(), 0));
    const Bytes many = Hex("04 59 E0 01 E3 01");
    EXPECT_EQ(300u, deslick_preload_row_count_from_chunk(many.data(), static_cast<unsigned int>(many.size())));
    // The count of 300 does not fit in one byte. Given only the first, the function reports 0
    // rather than part of the number.
    EXPECT_EQ(0u, deslick_preload_row_count_from_chunk(many.data(), 1));
    EXPECT_EQ(1, Load(decoder.get(), Bytes()));
    // One byte after the zero-row chunk already makes it invalid.
    EXPECT_EQ(1, Load(decoder.get(), Hex("00 00")));
}

TEST(SlickDecoder, AllNullColumnsMapToNull)
{
    DeslickPtr decoder = Decoder({ETC, DBL});
    ASSERT_EQ(0, Load(decoder.get(), Hex("07 E0 01 E5 01")));
    EXPECT_EQ(3u, deslick_rows(decoder.get()));
    EXPECT_EQ(0u, deslick_width(decoder.get(), 0));
    EXPECT_EQ(0u, deslick_width(decoder.get(), 1));
    // Two columns of three rows make six cells. They start with a non-null pointer and length 5,
    // so a cell that deslick_map fails to write is noticed.
    std::vector<val_s> cells(6, val_s{reinterpret_cast<unsigned char*>(1), 5});
    deslick_map(decoder.get(), cells.data());
    for (const val_s& cell : cells)
    {
        EXPECT_EQ(nullptr, cell.data);
        EXPECT_EQ(-1, cell.leng);
    }
    // The outer list holds columns and each inner list that column's rows.
    EXPECT_EQ((Columns{{Null(), Null(), Null()}, {Null(), Null(), Null()}}), Copied(decoder.get()));
}

TEST(SlickDecoder, PrefixedStringsMapAndCopyAlike)
{
    const Columns columns = {{Text("http://a.example/x"), Null(), Text("http://a.example/"), Text("http://a.example/yz"),
                              Text("http://a.example/x")}};
    const Bytes chunk = Encode({ETC}, columns);
    DeslickPtr decoder = Decoder({ETC});
    ASSERT_EQ(0, Load(decoder.get(), chunk));
    EXPECT_EQ(19u, deslick_width(decoder.get(), 0));
    // Copying reads the prefix and the rest; mapping expands the prefix in place, once.
    EXPECT_EQ(columns, Copied(decoder.get()));
    // The repeated calls guard the expansion: a second mapping must not add the prefix again, and
    // copying must still work once the strings have been expanded.
    EXPECT_EQ(columns, Mapped(decoder.get()));
    EXPECT_EQ(columns, Mapped(decoder.get()));
    EXPECT_EQ(columns, Copied(decoder.get()));
    // Four rows are not NULL. Each counts the 17 bytes of the prefix in full, and their endings
    // add 1, 0, 2 and 1, which makes 72. The NULL row adds nothing.
    EXPECT_EQ(4u * 17 + 1 + 2 + 1, deslick_uncompressed_size(decoder.get()));
}

TEST(SlickDecoder, StringsWithNullsWithoutReferencesKeepTheirOrder)
{
    // Written without references: each non-NULL row on its own stored value.
    DeslickPtr decoder = Decoder({ETC});
    // Three rows but only two stored values, since the first row is NULL. "abc" must therefore
    // land on the second row and "abd" on the third.
    ASSERT_EQ(0, Load(decoder.get(), Hex("07 E0 0B 01 01 05 05 01 00 61 62 63 64")));
    EXPECT_EQ((Columns{{Null(), Text("abc"), Text("abd")}}), Mapped(decoder.get()));
    // The flag is set although the chunk came without references, so the decoder has supplied them
    // itself.
    EXPECT_NE(0, decoder->decolv[0].flags & FLAG_REFS);
}

TEST(SlickDecoder, EmptyStringsAreNotNull)
{
    DeslickPtr decoder = Decoder({ETC});
    ASSERT_EQ(0, Load(decoder.get(), Encode({ETC}, {{Text(""), Null(), Text("")}})));
    std::vector<val_s> cells(3);
    deslick_map(decoder.get(), cells.data());
    // An empty string has a pointer and length 0, while NULL has length -1. Callers must not take
    // length 0 for NULL.
    EXPECT_NE(nullptr, cells[0].data);
    EXPECT_EQ(0, cells[0].leng);
    EXPECT_EQ(-1, cells[1].leng);
    EXPECT_EQ(0, cells[2].leng);
}

TEST(SlickDecoder, RejectsEveryCutAndExtension)
{
    // Each entry pairs the column types with their values. Together they cover extreme integers,
    // negative zero, NULLs, a column of nothing but NULLs, repeated strings and empty ones.
    const struct
    {
        std::vector<COLTYPE> types;
        Columns columns;
    } chunks[] = {
        {{I32}, {{Value<int32_t>(-1), Null(), Value<int32_t>(123456)}}},
        {{I32}, {{Value<int32_t>(1)}}},
        {{U64, I08}, {{Value<uint64_t>(UINT64_MAX), Value<uint64_t>(0)}, {Null(), Value<int8_t>(-128)}}},
        {{DBL, FLT}, {{Value(0.1), Value(-0.0), Value(3.14)}, {Value(1.5f), Null(), Value(-2.0f)}}},
        {{ETC, I16}, {{Text("ab"), Text("ab"), Null(), Text("ac")}, {Null(), Null(), Null(), Null()}}},
        {{ETC}, {{Text(std::string(40, 'q') + "ababababababababababababab")}}},
        {{ETC}, {{Text(""), Text("")}}},
    };
    for (const auto& c : chunks)
    {
        ExpectDamageRejected(c.types, Encode(c.types, c.columns));
    }
    // The zero-row chunk has one byte, so its only cut is the empty input.
    ExpectDamageRejected({I32}, Hex("00"));
}

TEST(SlickDecoder, RejectsInconsistentFields)
{
    // Each chunk breaks the rule named beside it. The first, for instance, carries the signature
    // E4 where the other chunks for I32 have E3. The text in why is printed on failure, to show
    // which check let the chunk through.
    const struct
    {
        std::vector<COLTYPE> types;
        const char* chunk;
        const char* why;
    } cases[] = {
        {{I32}, "01 E4 02 01 00 00", "the signature of another type"},
        {{I32}, "01 E3 00", "flags 0"},
        {{I32}, "01 E3 06 01 00 00", "references on a fixed type"},
        {{ETC}, "01 E0 22 01 00 00", "an unknown flag"},
        {{ETC}, "01 E0 04 01 00 00", "references without values"},
        {{I32}, "05 E3 03 01 05 01 00 00", "a NULL bit past the rows"},
        {{I32}, "05 E3 03 01 03 01 00 00", "every row NULL but values flagged"},
        {{I32}, "05 E3 02 01 00 00", "fewer widths than values"},
        {{I32}, "01 E3 02 01 43 00 FF FF FF FF FF", "a width beyond the type"},
        {{I08}, "01 E1 02 01 13 00 01", "a value beyond the type"},
        {{I32}, "01 E3 02 01 07 00 04", "padding bits that are not zero"},
        {{DBL}, "01 E5 02 01 13 00 01 02 03 04 05 06 07 08 09", "a double of width 9"},
        {{ETC}, "05 E0 06 05 00 02 08 01 00 00 61", "a reference past the values present"},
        {{ETC}, "01 E0 0A 00 01 00 00", "an empty prefix"},
        {{ETC}, "01 E0 12 01 00 00", "a Huffman payload that is not there"},
        {{ETC}, "01 E0 02 01 07 00 61 62", "fewer bytes than the widths"},
        {{U16}, "01 E7 02 01 23 00 FF FF", "17 bits for a 16-bit type"},
    };
    for (const auto& c : cases)
    {
        DeslickPtr decoder = Decoder(c.types);
        EXPECT_EQ(1, Load(decoder.get(), Hex(c.chunk))) << c.why;
        // The row count stands at the front of the chunk, ahead of the damaged column, and must
        // not remain visible after the rejection.
        EXPECT_EQ(0u, deslick_rows(decoder.get())) << c.why;
    }
}

TEST(SlickDecoder, ALimitBoundsWhatADamagedCountMayClaim)
{
    // A chunk of ten bytes that claims 2^21 - 1 rows of 64-bit zeros.
    const Bytes claim = Hex("FE FE FF E4 02 FE FE FF 00 00");
    DeslickPtr decoder = Decoder({I64});
    // The limit is 1048576. The chunk claims 2097151 rows, which at 8 bytes each would expand to
    // 16777208 bytes, so a tiny input could otherwise demand a large amount of memory.
    deslick_set_limit(decoder.get(), 1 << 20);
    EXPECT_EQ(1, Load(decoder.get(), claim));
    // Within the limit, the same shape loads.
    const Bytes small = Hex("FF E4 02 FF 00 00");
    EXPECT_EQ(0, Load(decoder.get(), small));
    EXPECT_EQ(127u, deslick_rows(decoder.get()));
}

TEST(SlickDecoder, CountsWhatItWasGivenAndDelivered)
{
    const Bytes chunk = Encode({I16, ETC}, {{Value<int16_t>(4), Null()}, {Text("hello"), Text("hello")}});
    DeslickPtr decoder = Decoder({I16, ETC});
    ASSERT_EQ(0, Load(decoder.get(), chunk));
    // Loaded twice but mapped once, so that the two counters can be told apart: packed grows with
    // each load, while unpacked shows a single delivery.
    ASSERT_EQ(0, Load(decoder.get(), chunk));
    Mapped(decoder.get());
    DESLICK_STATS stats;
    deslick_stats(decoder.get(), &stats);
    EXPECT_EQ(2 * chunk.size(), stats.packed);
    // Each value that is not NULL counts its bytes plus one: 2 + 1 for the number and 5 + 1 for
    // each of the two strings, 15 in all. The NULL adds nothing.
    EXPECT_EQ((2u + 1) + 2 * (5u + 1), stats.unpacked);
    // The uncompressed size leaves out the extra byte per value: 2 for the number and 10 for the
    // strings.
    EXPECT_EQ(2u + 10, deslick_uncompressed_size(decoder.get()));
    const DECOL& text = decoder->decolv[1];
    const DECOL& number = decoder->decolv[0];
    // The buffers count with what they have reserved, not with what is in use. The limits of refs
    // and offset are numbers of entries, hence the factor 4. On top come a fixed 40 once and a
    // fixed 136 for each column.
    EXPECT_EQ(40 + (number.nulls.size + number.values.size + 4 * number.refs.limit + 4 * number.offset.limit + 136) +
                  (text.nulls.size + text.values.size + 4 * text.refs.limit + 4 * text.offset.limit + 136),
              deslick_mem(decoder.get()));
    deslick_clear(decoder.get());
    EXPECT_EQ(0u, deslick_rows(decoder.get()));
    deslick_stats(decoder.get(), &stats);
    // Clearing drops the rows but keeps the statistics, so packed still covers both loads.
    EXPECT_EQ(2 * chunk.size(), stats.packed);
}

TEST(SlickValues, PrintsEachType)
{
    const int8_t i8 = -5;
    const uint16_t u16 = 65535;
    const int64_t i64 = -9000000000;
    const uint64_t u64 = 18000000000000000000ull;
    const double nan = std::nan("");
    const double inf = -HUGE_VAL;
    const double half = 0.5;
    const float quarter = 0.25f;
    // Text that cannot be printed as it is appears as hex bytes in braces, and null data gives
    // "nullptr" whatever the length says. The large unsigned values would come out negative if
    // they were read as signed.
    const struct
    {
        COLTYPE type;
        val_s value;
        const char* text;
    } cases[] = {
        {ETC, {(unsigned char*)"abc", 3}, "\"abc\""},
        {ETC, {(unsigned char*)"A\xC3", 2}, "{41 C3}"},
        {ETC, {nullptr, -1}, "nullptr"},
        {ETC, {nullptr, 3}, "nullptr"},
        {I08, {(unsigned char*)&i8, 1}, "-5"},
        {U16, {(unsigned char*)&u16, 2}, "65535"},
        {I64, {(unsigned char*)&i64, 8}, "-9000000000"},
        {U64, {(unsigned char*)&u64, 8}, "18000000000000000000"},
        {DBL, {(unsigned char*)&nan, 8}, "NAN"},
        {DBL, {(unsigned char*)&inf, 8}, "-INF"},
        {DBL, {(unsigned char*)&half, 8}, "0.5"},
        {FLT, {(unsigned char*)&quarter, 4}, "0.25"},
        {static_cast<COLTYPE>(12), {(unsigned char*)&half, 8}, "<INVALID>"},
    };
    for (const auto& c : cases)
    {
        char* text = avalstr(c.type, &c.value);
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.text, text);
        // The caller owns the text from avalstr and releases it with free.
        free(text);
    }
    // Compared as a whole, so both the set of type codes and their order are fixed. There are
    // eleven codes, which leaves the type 12 used above out of range.
    EXPECT_STREQ("echibdCHIBf", slick_type_codes);
}
