// Row layouts and the row store.
#include "helpers.h"

#include "tools/RowStore.h"
#include "tools/rowform.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tolva;
using ::testing::KilledBySignal;
using ToolsTest::BytesOf;

namespace {

// Tests two ways of packing cells into one block of bytes. A rowform describes the columns once
// and then encodes whole rows: the helpers here size a row, write it and hand it back for reading
// through rowform_val or rowform_map. A RowStore collects cells one at a time in numbered slots
// and can be saved to a flat form and loaded again. In both, a cell is a pointer with a length,
// where -1 means NULL and 0 means empty. Bad arguments or forms end in an error return, an
// exception or an abort, and the tests pin down which.
struct FormDeleter
{
    void operator()(rowform_s* in_form) const { rowform_destroy(in_form); }
};
typedef std::unique_ptr<rowform_s, FormDeleter> Form;

// The result borrows the string's bytes, so the string must outlive it and must not be changed or
// moved meanwhile. The cast is needed because val_s holds a non-const pointer.
val_s Text(const std::string& in_text)
{
    return val_s{reinterpret_cast<unsigned char*>(const_cast<char*>(in_text.data())),
                 static_cast<ssize_t>(in_text.size())};
}

// Literals live for the whole run, unlike a temporary std::string.
val_s Text(const char* in_literal)
{
    // The terminator is not counted, so "" gives length 0 with a non-null pointer, which is
    // distinct from Null().
    return val_s{reinterpret_cast<unsigned char*>(const_cast<char*>(in_literal)),
                 static_cast<ssize_t>(strlen(in_literal))};
}

val_s Null()
{
    return val_s{nullptr, -1};
}

// Encodes into an 8-aligned block of the exact length.
struct Encoded
{
    // Words rather than bytes, so that the block starts on an 8-byte boundary and aligned columns
    // can be read in place.
    std::vector<uint64_t> storage;
    size_t length;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(storage.data()); }
};

// Sizes the row first and then writes it, because rowform_put insists that the destination length
// equals rowform_size for the same values.
Encoded Encode(const rowform_s* in_form, const std::vector<val_s>& in_values)
{
    Encoded row;
    row.length = rowform_size(in_form, in_values.data());
    // length / 8 + 1 words cover the row: 31 bytes take 4 words, and 9 bytes take 2. The fill is
    // non-zero so that padding which rowform_put fails to clear shows up in the tests.
    row.storage.assign(row.length / 8 + 1, 0xAAAAAAAAAAAAAAAAULL);
    val_s destination{row.data(), static_cast<ssize_t>(row.length)};
    EXPECT_EQ(row.length, rowform_put(in_form, in_values.data(), &destination));
    return row;
}

std::string Dump(const rowform_s* in_form)
{
    ToolsTest::TempDir dir;
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    rowform_dump(in_form, fp);
    // Closing flushes the buffered text, so it has to come before the file is read back.
    fclose(fp);
    return ToolsTest::ReadWholeFile(dir.File("dump"));
}

} // namespace

TEST(Rowform, CreateChecksColumnsAndFormats)
{
    ToolsTest::QuietTrace quiet;
    errno = 0;
    EXPECT_EQ(nullptr, rowform_create(0, nullptr));
    EXPECT_EQ(EINVAL, errno);
    for (const unsigned char bad : {0, 3, 6, 255})
    {
        // The first column is valid and the second is not, so a check of the first column alone
        // would not pass.
        const unsigned char formats[2] = {1, bad};
        errno = 0;
        EXPECT_EQ(nullptr, rowform_create(2, formats)) << int(bad);
        EXPECT_EQ(EINVAL, errno);
    }
    // The class form reports by exception what rowform_create reports with nullptr and errno.
    EXPECT_THROW(RowForm(0, nullptr), std::runtime_error);

    struct Case
    {
        unsigned ncols;
        size_t offendsAt;
    };
    // The header is one flag byte plus one NULL bit per column, rounded up to 8 bytes. 56 columns
    // need 1 + 7 = 8, while 57 need 1 + 8 = 9 and so take 16. In the same way 120 columns fill 16
    // exactly and 121 move to 24.
    for (const Case& c : {Case{1, 8}, Case{56, 8}, Case{57, 16}, Case{120, 16}, Case{121, 24}})
    {
        Form form(rowform_create(c.ncols, nullptr));
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(c.offendsAt, form->_offends_at) << c.ncols;
        EXPECT_EQ(1u, rowform_aligned(form.get()));
        EXPECT_EQ(c.ncols, rowform_cols(form.get()));
        // Without formats there is nothing to reorder, so no order table exists and users of the
        // field must allow for null.
        EXPECT_EQ(nullptr, form->_int2ext);
    }
}

TEST(Rowform, OneColumnEmptyAndNull)
{
    Form form(rowform_create(1, nullptr));
    Encoded empty = Encode(form.get(), {Text("")});
    // Eight header bytes and a single one-byte end offset. Ends are counted from the start of the
    // row, so the empty column ends at 9, right where the data area begins.
    ASSERT_EQ(9u, empty.length);
    EXPECT_EQ(0, empty.data()[0]);
    EXPECT_EQ(0, empty.data()[1]);
    EXPECT_EQ(9, empty.data()[8]);
    EXPECT_EQ(0, rowform_val(form.get(), empty.data(), 0).leng);

    Encoded null = Encode(form.get(), {Null()});
    ASSERT_EQ(9u, null.length);
    // Only the NULL bit, held from byte 1 on, tells a NULL from an empty cell, as both add no
    // data.
    EXPECT_EQ(1, null.data()[1]);
    EXPECT_EQ(-1, rowform_val(form.get(), null.data(), 0).leng);
    // Starts with a real value to show that rowform_map overwrites the entry for a NULL too.
    val_s mapped = Text("keep");
    EXPECT_EQ(9u, rowform_map(form.get(), &mapped, null.data()));
    EXPECT_EQ(-1, mapped.leng);

    // The last argument is the number of bytes at hand. Too few to read the end table gives 0, and
    // passing 0 itself means no check.
    EXPECT_EQ(0u, rowform_leng(form.get(), null.data(), 1));
    EXPECT_EQ(9u, rowform_leng(form.get(), null.data(), 9));
    EXPECT_EQ(9u, rowform_leng(form.get(), null.data(), 0));
}

TEST(Rowform, NarrowUpTo255BytesThenWide)
{
    Form form(rowform_create(2, nullptr));
    // Header 8, two one-byte ends, data from 10.
    const std::string fits(245, 'n');
    Encoded narrow = Encode(form.get(), {Text(fits), Null()});
    EXPECT_EQ(255u, narrow.length);
    EXPECT_EQ(0, narrow.data()[0] & 1);

    // One more byte would put the end at 256, so both ends widen to 8 bytes and the row grows to 8
    // + 16 + 246 = 270. The low bit of byte 0 tells readers which width to use.
    const std::string over(246, 'w');
    Encoded wide = Encode(form.get(), {Text(over), Text("")});
    EXPECT_EQ(8u + 16u + 246u, wide.length);
    EXPECT_EQ(1, wide.data()[0] & 1);
    std::vector<val_s> back(2, Null());
    EXPECT_EQ(wide.length, rowform_map(form.get(), back.data(), wide.data()));
    EXPECT_EQ(over, BytesOf(back[0]));
    EXPECT_EQ(0, back[1].leng);
    EXPECT_EQ(wide.length, rowform_leng(form.get(), wide.data(), 0));
    // The wide table is longer: 23 bytes do not cover it.
    EXPECT_EQ(0u, rowform_leng(form.get(), wide.data(), 23));
    // The table ends at 8 + 2 * 8 = 24, and that is enough to learn the length. The result is the
    // full 270 even though only 24 bytes were offered, so callers must still compare it with what
    // they hold.
    EXPECT_EQ(wide.length, rowform_leng(form.get(), wide.data(), 24));
}

TEST(Rowform, AlignedColumnsAreStoredByDescendingAlignment)
{
    const unsigned char formats[3] = {8, 1, 4};
    Form form(rowform_create(3, formats));
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(8u, rowform_aligned(form.get()));
    ASSERT_NE(nullptr, form->_int2ext);
    // The stored order is column 0 (8), column 2 (4), column 1 (1). Both tables look alike because
    // this order only swaps two columns and is its own inverse.
    EXPECT_EQ((std::vector<unsigned>{0, 2, 1}), std::vector<unsigned>(form->_int2ext, form->_int2ext + 3));
    EXPECT_EQ((std::vector<unsigned>{0, 2, 1}), std::vector<unsigned>(form->_ext2int, form->_ext2int + 3));
    EXPECT_TRUE(ToolsTest::Matches(Dump(form.get()),
                                   "ROWFORM 0x[0-9a-f]+ \\{ ncols=3 align=8 offends_at=8 ordered=\\[0 2 1\\] \\}\n"));

    const uint64_t eight = 0x1122334455667788ULL;
    const uint32_t four = 0xCAFEBABE;
    const std::vector<val_s> values = {
        val_s{reinterpret_cast<unsigned char*>(const_cast<uint64_t*>(&eight)), 8},
        Text("xyz"),
        val_s{reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(&four)), 4},
    };
    Encoded row = Encode(form.get(), values);
    // Table at 8, three ends, data rounded up from 11 to 16.
    EXPECT_EQ(16u + 15u, row.length);
    std::vector<val_s> back(3, Null());
    rowform_map(form.get(), back.data(), row.data());
    // Results are indexed by the caller's column number, not by the stored position: column 2 lies
    // at 24 and column 1 after it at 28.
    EXPECT_EQ(row.data() + 16, back[0].data);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(back[0].data) % 8);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(back[2].data) % 4);
    EXPECT_EQ(eight, *reinterpret_cast<const uint64_t*>(back[0].data));
    EXPECT_EQ(four, *reinterpret_cast<const uint32_t*>(back[2].data));
    EXPECT_EQ("xyz", BytesOf(back[1]));
    // Reading one column must find the same place as mapping the whole row, so both have to
    // translate the column order alike.
    for (unsigned c = 0; c < 3; ++c)
    {
        const val_s one = rowform_val(form.get(), row.data(), c);
        EXPECT_EQ(back[c].data, one.data);
        EXPECT_EQ(back[c].leng, one.leng);
    }
    // The padding between the table and the data is zero.
    for (size_t i = 11; i < 16; ++i)
    {
        EXPECT_EQ(0, row.data()[i]) << i;
    }
}

TEST(Rowform, ManyColumnsRoundTrip)
{
    // More than 56 columns, so the NULL bits run on into a second 8 bytes of header.
    const unsigned ncols = 70;
    Form form(rowform_create(ncols, nullptr));
    // Sized once and never grown. The values point into these strings, and moving a short string
    // would move its bytes as well.
    std::vector<std::string> texts(ncols);
    std::vector<val_s> values(ncols);
    for (unsigned c = 0; c < ncols; ++c)
    {
        texts[c] = std::string(c % 5, static_cast<char>('a' + c % 26));
        // Every seventh column is NULL and every fifth text is empty, so both kinds occur: column
        // 7 is NULL and column 5 is empty.
        values[c] = (0 == c % 7) ? Null() : Text(texts[c]);
    }
    Encoded row = Encode(form.get(), values);
    // Filled with junk so that an entry left unwritten by rowform_map would be noticed.
    std::vector<val_s> back(ncols, Text("junk"));
    EXPECT_EQ(row.length, rowform_map(form.get(), back.data(), row.data()));
    for (unsigned c = 0; c < ncols; ++c)
    {
        if (0 == c % 7)
        {
            EXPECT_EQ(-1, back[c].leng) << c;
            EXPECT_EQ(-1, rowform_val(form.get(), row.data(), c).leng);
        }
        else
        {
            EXPECT_EQ(texts[c], BytesOf(back[c])) << c;
            EXPECT_EQ(texts[c], BytesOf(rowform_val(form.get(), row.data(), c))) << c;
        }
    }
}

TEST(RowformDeathTest, WrongBufferLengthIsFatal)
{
    ToolsTest::QuietTrace quiet;
    Form form(rowform_create(1, nullptr));
    val_s value = Text("abc");
    unsigned char out[64];
    // The row needs 8 + 1 + 3 = 12 bytes. The buffer has room, but the stated length of 11 is what
    // gets compared.
    val_s destination{out, 11};
    EXPECT_EXIT(rowform_put(form.get(), &value, &destination), KilledBySignal(SIGABRT),
                "dstval->leng == static_cast<int64_t>\\(rowform_size\\(my, valv\\)\\)");
}

// A cell may reuse its bytes when the new value is no longer than the present one. Otherwise the
// value goes to the end of the data, which therefore never shrinks in this sequence.
TEST(RowStore, OverwriteInPlaceOrAppend)
{
    ToolsTest::QuietTrace quiet;
    RowStore store(2, {});
    const unsigned char five[] = "AAAAA";
    const unsigned char three[] = "bbb";
    const unsigned char six[] = "CCCCCC";
    store.Put(five, 5, 1, 0);
    std::vector<RowStore::Val> map(2);
    store.Map(map.data());
    const unsigned char* first = map[1].data;
    EXPECT_EQ(5u, store.DataSize());

    store.Put(three, 3, 1, 0); // shorter: same place
    store.Map(map.data());
    EXPECT_EQ(first, map[1].data);
    EXPECT_EQ(3, map[1].len);
    EXPECT_EQ("bbb", std::string(reinterpret_cast<const char*>(map[1].data), 3));
    EXPECT_EQ(5u, store.DataSize());

    store.Put(six, 6, 1, 0); // longer: appended, old bytes stay
    // 5 old bytes plus 6 new ones, as the replaced cell's space is not reclaimed.
    EXPECT_EQ(11u, store.DataSize());
    const RowStore::Val cell = store.Get(1, 0);
    EXPECT_EQ(6, cell.len);
    EXPECT_EQ("CCCCCC", std::string(reinterpret_cast<const char*>(cell.data), 6));
    EXPECT_EQ(-1, store.Length(0, 0));
    EXPECT_EQ(-1, store.Length(0, 9)); // never written

    // Column 0, row 2 of an empty store: five slots, the first four NULL.
    RowStore grown(2, {});
    // The slot number is row * columns + column, here 2 * 2 + 0 = 4. The last row counts as a row
    // although only its first slot exists.
    grown.Put(five, 5, 0, 2);
    EXPECT_EQ(5u, grown.SlotCount());
    EXPECT_EQ(3u, grown.RowCount());
    for (unsigned idx = 0; idx < 4; ++idx)
    {
        EXPECT_EQ(-1, grown.Length(idx % 2, idx / 2)) << idx;
    }
    EXPECT_EQ(5, grown.Length(0, 2));
}

TEST(RowStore, AlignedColumnsStartOnTheirBoundary)
{
    ToolsTest::QuietTrace quiet;
    RowStore store(3, {1, 8, 1});
    const unsigned char bytes[] = "0123456789abcdef";
    // Put without a position fills the next slot, so columns repeat every three calls and slot 4
    // belongs to the aligned column 1.
    store.Put(RowStore::Val{3, bytes});
    store.Put(RowStore::Val{8, bytes});
    store.Put(RowStore::Val{2, bytes});
    store.Put(RowStore::Val{-1, nullptr});
    store.Put(RowStore::Val{8, bytes + 8});
    EXPECT_EQ(5u, store.SlotCount());
    std::vector<unsigned char> saved(store.Size());
    EXPECT_EQ(store.Size(), store.Save(saved.data()));
    // Slot 1 at 8 (after 3 bytes, padded), slot 2 at 16, slot 4 at 24.
    const int32_t expectedPos[] = {0, 8, 16, 0, 24};
    for (int i = 0; i < 5; ++i)
    {
        int32_t pos = 0;
        // The saved form starts with a 4-byte slot count, followed by a 4-byte position and a
        // 4-byte length per slot.
        memcpy(&pos, saved.data() + 4 + 8 * i, 4);
        EXPECT_EQ(expectedPos[i], pos) << i;
    }
}

TEST(RowStore, SaveLoadValidateRoundTrip)
{
    ToolsTest::QuietTrace quiet;
    RowStore empty(1, {});
    unsigned char eight[8];
    // Just the slot count and the data size, both zero.
    EXPECT_EQ(8u, empty.Save(eight));
    EXPECT_EQ(std::vector<unsigned char>(8, 0), std::vector<unsigned char>(eight, eight + 8));
    RowStore loaded(1, {});
    EXPECT_EQ(8u, loaded.Load(eight, sizeof(eight)));
    EXPECT_EQ(0u, loaded.SlotCount());

    RowStore store(3, {});
    const std::vector<std::string> cells = {"alpha", "", "gamma", "d", "epsilon-long", "z"};
    for (size_t k = 0; k < cells.size(); ++k)
    {
        const std::string& text = cells[k];
        // Cell 3 is stored as NULL even though its pointer is valid: the length alone decides.
        store.Put(RowStore::Val{(3 == k) ? -1 : static_cast<int32_t>(text.size()),
                                reinterpret_cast<const unsigned char*>(text.data())});
    }
    std::vector<unsigned char> form(store.Size() + 16, 0xEE);
    const uint32_t length = store.Save(form.data());
    EXPECT_EQ(store.Size(), length);

    RowStore back(3, {});
    back.Put(RowStore::Val{4, reinterpret_cast<const unsigned char*>("gone")}); // replaced by Load
    // The size passed includes 16 spare bytes. Load returns what it consumed, so a form may be
    // followed by other data.
    EXPECT_EQ(length, back.Load(form.data(), static_cast<uint32_t>(form.size())));
    back.Validate();
    ASSERT_EQ(6u, back.SlotCount());
    std::vector<RowStore::Val> map(6);
    back.Map(map.data());
    for (size_t k = 0; k < cells.size(); ++k)
    {
        if (3 == k)
        {
            EXPECT_EQ(-1, map[k].len);
            continue;
        }
        ASSERT_EQ(static_cast<int32_t>(cells[k].size()), map[k].len) << k;
        EXPECT_EQ(cells[k], std::string(reinterpret_cast<const char*>(map[k].data), cells[k].size())) << k;
    }
    back.Clear();
    EXPECT_EQ(0u, back.SlotCount());
    EXPECT_EQ(0u, back.DataSize());
}

TEST(RowStore, LoadRejectsInconsistentSlots)
{
    ToolsTest::QuietTrace quiet;
    struct Case
    {
        int32_t pos;
        int32_t len;
        const char* message;
    };
    // Only -1 is accepted as a negative length. 2 + 3 = 5 runs past the 4 data bytes, and the last
    // case would overflow a 32-bit sum, so the bounds check must not add the two as int32_t.
    const Case cases[] = {
        {0, -2, "Invalid length -2 for _vals[0]"},
        {-1, 1, "Invalid pos/len -1/1 for vals[0] with dataSize 4"},
        {2, 3, "Invalid pos/len 2/3 for vals[0] with dataSize 4"},
        {2147483647, 2147483647, "Invalid pos/len 2147483647/2147483647 for vals[0] with dataSize 4"},
    };
    for (const Case& c : cases)
    {
        // Slot count, position, length, data size and data, 4 bytes each.
        unsigned char form[20];
        const uint32_t one = 1;
        const uint32_t four = 4;
        memcpy(form, &one, 4);
        memcpy(form + 4, &c.pos, 4);
        memcpy(form + 8, &c.len, 4);
        memcpy(form + 12, &four, 4);
        memcpy(form + 16, "data", 4);
        RowStore store(1, {});
        try
        {
            store.Load(form, sizeof(form));
            ADD_FAILURE() << c.message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
    }
}

TEST(RowStoreDeathTest, ContractViolationsAreFatal)
{
    ToolsTest::QuietTrace quiet;
    EXPECT_EXIT(RowStore(0, {}), KilledBySignal(SIGABRT), "Assertion failed: colCount > 0");
    EXPECT_EXIT(RowStore(1, {1, 1}), KilledBySignal(SIGABRT), "Assertion failed: alignCount <= colCount");
    // The mask has bits 1, 2, 4 and 8 set, so just those alignments pass. For 3 the tested bit is
    // 1 << 3 = 8, which is not in 0x116.
    EXPECT_EXIT(RowStore(2, {3}), KilledBySignal(SIGABRT), "0x116 & \\(1 << aligned\\[i\\]\\)");
    RowStore store(2, {});
    EXPECT_EXIT(store.Put(RowStore::Val{3, nullptr}, 0, 0), KilledBySignal(SIGABRT), "val.leng <= 0 \\|\\| val.data");
    // The value is a proper NULL, so the column is the only thing wrong: with two columns the
    // highest is 1.
    EXPECT_EXIT(store.Put(RowStore::Val{-1, nullptr}, 2, 0), KilledBySignal(SIGABRT), "col < _colCount");
    // A form that claims more than it holds.
    unsigned char shortForm[8] = {5, 0, 0, 0, 0, 0, 0, 0};
    // Five slots of 8 bytes are claimed, but only 4 bytes follow the count. Running out of input
    // aborts, unlike the inconsistent slots above, which throw.
    EXPECT_EXIT(store.Load(shortForm, sizeof(shortForm)), KilledBySignal(SIGABRT), "inp <= inp_ \\+ len_");
}
