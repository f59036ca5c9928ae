// The row layout of temporary tables (widths, cells, offsets, block sizes,
// the check of a row) and the uncompressed row block over it.
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/tests/catalog_support.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/temp_table_support.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace TempTableTest;
using MemoryTest::ErrorKeyOf;

namespace {

// Checks how rows of temporary tables are laid out in memory and how a block stores and returns
// them. RowProperties derives widths, offsets and the row size from the columns,
// RowBlockProperties adds the rows and bytes per block, and RowBlock writes and reads cells by
// that layout. Writing runs PrepareWrite, Update with the first row number, then AppendRow before
// the cells of each row. A compressed block must also be serialized and give up its slick before
// PrepareRead. Reads name a row by the numbering that Update started.
class RowLayoutTest : public ::testing::Test
{
protected:
    CatalogTest::CatalogServices m_services;
};

} // namespace

TEST_F(RowLayoutTest, CellsLieOnPointerBoundariesWithTheirHeaders)
{
    std::unique_ptr<DSIResultSetColumns> columns =
        MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 10, "c", false, ENC_US_ASCII}, {SQL_TYPE_TIMESTAMP}});
    const RowProperties plain(columns.get(), nullptr, 256, false);
    // The same layout at either pointer width.
    ASSERT_EQ(8u, RowProperties::CELL_ALIGNMENT);
    EXPECT_EQ(56u, plain.GetMaxRowSize());
    EXPECT_EQ(3, plain.GetColumnCount());
    // Capacities include the cell's header: 4 bytes, plus 4 for the stored length when the width
    // varies. That gives 4+4=8, 10+8=18 and 16+4=20. Rounded up to multiples of 8 the cells take
    // 8, 24 and 24 bytes, hence the offsets 0, 8 and 32 and the row size of 56.
    const tolva_uint32 capacities[] = {8, 18, 20};
    const tolva_uint64 offsets[] = {0, 8, 32};
    for (tolva_uint16 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(capacities[i], plain.GetColumnProperties(i).m_capacity) << i;
        EXPECT_EQ(offsets[i], plain.GetColumnProperties(i).m_offset) << i;
        EXPECT_EQ(1 == i, plain.GetColumnProperties(i).m_isVarLength) << i;
    }
    EXPECT_FALSE(plain.HasBookmarkColumn());
    // Without a bookmark the column number is 0xFFFF and must not be used as an index;
    // HasBookmarkColumn tells the two cases apart.
    EXPECT_EQ(0xFFFF, plain.GetBookmarkColumnNumber());

    const RowProperties compressed(columns.get(), nullptr, 256, true);
    // A compressed layout has neither headers nor padding, so the bare widths add up: 4+10+16=30.
    // Offsets stay 0 because cells have no fixed place in a row.
    EXPECT_EQ(30u, compressed.GetMaxRowSize());
    EXPECT_EQ(10u, compressed.GetColumnProperties(1).m_capacity);
    EXPECT_EQ(0u, compressed.GetColumnProperties(2).m_offset);

    // An extra column comes last and is the bookmark; copies own their metadata.
    std::unique_ptr<IColumn> bookmark(MakeColumn({SQL_BIGINT, 0, "bm"}));
    std::unique_ptr<RowProperties> original(new RowProperties(columns.get(), bookmark.get(), 256, false));
    const RowProperties copy(*original);
    // The source layout and the columns are both destroyed before the copy is read, so a copy that
    // merely pointed at either would fail below.
    original.reset();
    columns.reset();
    EXPECT_EQ(4, copy.GetColumnCount());
    EXPECT_EQ(3, copy.GetBookmarkColumnNumber());
    EXPECT_TRUE(copy.HasBookmarkColumn());
    // The bookmark cell needs 8+4=12 bytes, rounded up to 16, which takes the row from 56 to 72.
    EXPECT_EQ(72u, copy.GetMaxRowSize());
    EXPECT_EQ("\"db\".\"s\".\"t\".\"bm\"", copy.GetQualifiedColumnName(3).GetAsUTF8());
}

// Widths are the most bytes a value can take, without the cell header. For text this is the column
// size times the largest character: ten characters take 20 bytes in UTF-16 and 40 in UTF-32.
// Binary columns count bytes directly.
TEST_F(RowLayoutTest, ColumnWidthsByType)
{
    struct Case
    {
        ColumnSpec m_spec;
        tolva_uint32 m_width;
    };
    const Case cases[] = {
        {{SQL_BIGINT}, 8},
        {{SQL_GUID}, 20},
        {{SQL_TYPE_TIME}, 12},
        {{SQL_DECIMAL}, 68},
        {{SQL_NUMERIC}, 68},
        {{SQL_LONGVARCHAR, 100000}, 256},
        {{SQL_LONGVARBINARY, 100000}, 256},
        {{SQL_WVARCHAR, 10, "c", false, ENC_UTF16_LE}, 20},
        {{SQL_WVARCHAR, 10, "c", false, ENC_UTF32_LE}, 40},
        // Ten characters of UTF-8 text take up to forty bytes.
        {{SQL_VARCHAR, 10, "c", false, ENC_UTF8}, 40},
        {{SQL_WVARCHAR, 10, "c", false, ENC_UTF8}, 40},
        {{SQL_VARBINARY, 7}, 7},
        {{SQL_INTERVAL_DAY_TO_SECOND}, 24},
        {{SQL_INTERVAL_YEAR}, 8},
        {{SQL_DOUBLE}, 8},
        {{SQL_SMALLINT}, 2},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<IColumn> column(MakeColumn(c.m_spec));
        // The 256 limits the long types: a declared size of 100000 still yields a width of 256.
        EXPECT_EQ(c.m_width, RowProperties::GetMaxColumnWidth(column.get(), 256)) << c.m_spec.m_sqlType;
    }
}

TEST_F(RowLayoutTest, CellsHoldWhatFitsAndRefuseTheRest)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 10}});
    const RowProperties layout(columns.get(), nullptr, 256, false);
    // Filled with a non-zero pattern, so the checks pass only if WriteData sets the header of a
    // cell itself and does not count on cleared memory.
    std::vector<unsigned char> row(layout.GetMaxRowSize(), 0xEE);
    const tolva_int32 number = -17;
    layout.WriteData(0, &number, 4, row.data());
    layout.WriteData(1, "0123456789", 10, row.data());
    tolva_uint32 length = 0;
    const unsigned char* cell = layout.RetrieveData(1, row.data(), length);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("0123456789", std::string(reinterpret_cast<const char*>(cell), length));
    cell = layout.RetrieveData(0, row.data(), length);
    EXPECT_EQ(4u, length);
    EXPECT_EQ(0, memcmp(cell, &number, 4));

    // VARCHAR(10) of UTF-8 text holds ten characters of up to four bytes.
    const std::string full(40, 'x');
    const std::string over(41, 'x');
    layout.WriteData(1, full.data(), 40, row.data());
    // The comma expression performs the read first, for its length output, and then compares that
    // length.
    EXPECT_EQ(40u, (layout.RetrieveData(1, row.data(), length), length));
    EXPECT_EQ("TempTableCellOverflow", ErrorKeyOf([&]() { layout.WriteData(1, over.data(), 41, row.data()); }));
    // The parameters are the quoted column name, the most bytes the cell takes and the length that
    // was refused.
    EXPECT_EQ((std::vector<std::string>{"\"db\".\"s\".\"t\".\"c\"", "40", "41"}),
              MemoryTest::ErrorParamsOf([&]() { layout.WriteData(1, over.data(), 41, row.data()); }));
    // Puts the ten-byte value back before the calls with a bad column number; its length is read
    // again after them.
    layout.WriteData(1, "0123456789", 10, row.data());
    // Columns 0 and 1 exist, so 2 is the first number out of range. Writing and reading refuse it
    // with the same key.
    EXPECT_EQ("SwapInvalidColumnNum", ErrorKeyOf([&]() { layout.WriteData(2, "x", 1, row.data()); }));
    EXPECT_EQ("SwapInvalidColumnNum", ErrorKeyOf([&]() { layout.RetrieveData(2, row.data(), length); }));
    // The refused value left the cell as it was.
    cell = layout.RetrieveData(1, row.data(), length);
    EXPECT_EQ(10u, length);

    // A null pointer stores NULL and is read back as a null pointer. An empty value has length 0
    // too but gives a pointer, so callers must test the pointer and not the length.
    layout.WriteData(1, nullptr, 0, row.data());
    EXPECT_EQ(nullptr, layout.RetrieveData(1, row.data(), length));
    EXPECT_EQ(0u, length);
    layout.WriteData(1, "", 0, row.data());
    EXPECT_NE(nullptr, layout.RetrieveData(1, row.data(), length));
    EXPECT_EQ(0u, length);
}

TEST_F(RowLayoutTest, QualifiedNamesQuoteEveryPartAndDoubleQuotes)
{
    DSIResultSetColumns columns(true);
    columns.AddColumn(MakeColumn({SQL_INTEGER, 0, "we\"ird"}, "db", "s", "t"));
    IColumn* noSchema = MakeColumn({SQL_INTEGER, 0, "c"}, "db", "s", "t");
    // The helper fills in all three qualifiers and the metadata is exposed as const, so the schema
    // is blanked through a cast to get a column with one part missing.
    const_cast<DSIColumnMetadata&>(noSchema->GetColumnMetadata()).m_schemaName = tolva_wstring();
    columns.AddColumn(noSchema);
    const RowProperties layout(&columns, nullptr, 256, false);
    // The quote inside the name is doubled, so that it can't be taken for the closing one.
    EXPECT_EQ("\"db\".\"s\".\"t\".\"we\"\"ird\"", layout.GetQualifiedColumnName(0).GetAsUTF8());
    // A missing part still leaves its period.
    EXPECT_EQ("\"db\"..\"t\".\"c\"", layout.GetQualifiedColumnName(1).GetAsUTF8());
}

TEST_F(RowLayoutTest, BlocksHoldWholeRowsAndAreChargedTheirRecord)
{
    std::unique_ptr<DSIResultSetColumns> columns =
        MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 10, "c", false, ENC_US_ASCII}, {SQL_TYPE_TIMESTAMP}});
    const RowBlockProperties big(columns.get(), nullptr, 256, 1000000, false);
    // Whole rows only: 1000000/56 rounds down to 17857 rows, and 17857*56 gives the block size of
    // 999992, leaving 8 bytes of the request unused.
    EXPECT_EQ(17857u, big.GetNonComprRowsPerBlock());
    EXPECT_EQ(999992u, big.GetMaxBlockSize());
    // The memory manager is charged for the RowBlock object in addition to its row data.
    EXPECT_EQ(999992u + sizeof(RowBlock), big.GetMemManagerBlockSize());
    const RowBlockProperties tiny(columns.get(), nullptr, 256, 40, false);
    // A request of 40 bytes is less than one 56-byte row. The block then grows to hold one row, as
    // a block for zero rows could not store anything.
    EXPECT_EQ(1u, tiny.GetNonComprRowsPerBlock());
    EXPECT_EQ(56u, tiny.GetMaxBlockSize());
    const RowBlockProperties hint(columns.get(), nullptr, 256, 5000, true);
    // How many compressed rows fit isn't known in advance, so the count is 0 and the requested
    // size is kept without rounding it to whole rows.
    EXPECT_EQ(0u, hint.GetNonComprRowsPerBlock());
    EXPECT_EQ(5000u, hint.GetMaxBlockSize());
    EXPECT_EQ(5000u + sizeof(RowBlock), hint.GetMemManagerBlockSize());

    // A row's check: indicators 0 and 1 only, stored lengths within the
    // cell even when the cell is NULL.
    std::vector<unsigned char> row(big.GetMaxRowSize(), 0);
    big.Validate(row.data());
    // The cell of column 1 starts at offset 8, with its indicator there and its stored length at
    // offset 12.
    row[8] = 2;
    EXPECT_EQ("InvalidTemporaryTableData", ErrorKeyOf([&]() { big.Validate(row.data()); }));
    row[8] = 0;
    // One byte more than the ten ASCII characters that the column holds. The indicator was set
    // back to 0, so this is a NULL cell and its length is still checked.
    const tolva_uint32 tooLong = 11;
    memcpy(row.data() + 12, &tooLong, 4);
    EXPECT_EQ("InvalidTemporaryTableData", ErrorKeyOf([&]() { big.Validate(row.data()); }));
}

TEST_F(RowLayoutTest, DeliveringACellInPiecesAndAttached)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_VARCHAR, 40, "c", false, ENC_US_ASCII}, {SQL_INTEGER}});
    RowBlockProperties layout(columns.get(), nullptr, 256, 4096, false);
    RowBlock block(layout);
    block.PrepareWrite();
    // The first appended row gets number 100 and the next one 101. Reads below use these numbers,
    // not positions in the block.
    block.Update(100, 0);
    ASSERT_TRUE(block.AppendRow());
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    block.WriteData(0, text.data(), static_cast<tolva_uint32>(text.size()));
    const tolva_int32 seven = 7;
    block.WriteData(1, &seven, 4);
    ASSERT_TRUE(block.AppendRow());
    // Column 1 of this row is deliberately left unwritten, to be read back as NULL further down.
    block.WriteData(0, "", 0);
    block.PrepareRead();

    Value piece(*columns->GetColumn(0));
    // Ten of 26 bytes are delivered, so the call returns true. Offset 10 without a limit then
    // takes the remaining 16 and returns false.
    EXPECT_TRUE(block.RetrieveData(100, 0, piece.Get(), 0, 10));
    EXPECT_EQ("abcdefghij", BytesOf(*piece.Get()));
    EXPECT_FALSE(block.RetrieveData(100, 0, piece.Get(), 10, -1));
    EXPECT_EQ("klmnopqrstuvwxyz", BytesOf(*piece.Get()));
    // The limit equals the 16 bytes that remain, so nothing is left over and the answer is false.
    EXPECT_FALSE(block.RetrieveData(100, 0, piece.Get(), 10, 16));
    // Offset 27 lies beyond the 26 bytes of the value, which is refused rather than answered with
    // an empty piece.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { block.RetrieveData(100, 0, piece.Get(), 27, -1); }));
    // The fixed-width cell ignores the offset.
    Value number(*columns->GetColumn(1));
    // The limit of 2 is smaller than the integer, but the value arrives whole and nothing is
    // reported as remaining.
    EXPECT_FALSE(block.RetrieveData(100, 1, number.Get(), 0, 2));
    EXPECT_EQ(7, *static_cast<tolva_int32*>(number->GetBuffer()));

    // An empty value is not NULL; a cell never written is NULL.
    EXPECT_FALSE(block.RetrieveData(101, 0, piece.Get(), 0, -1));
    EXPECT_FALSE(piece->IsNull());
    EXPECT_EQ(0u, piece->GetLength());
    EXPECT_FALSE(block.RetrieveData(101, 1, number.Get(), 0, -1));
    EXPECT_TRUE(number->IsNull());

    // Attached holders point into the block.
    Value attached(*columns->GetColumn(0), true);
    EXPECT_TRUE(block.RetrieveData(100, 0, attached.Get(), 3, 4));
    EXPECT_EQ("defg", BytesOf(*attached.Get()));
    // The block holds rows 100 and 101, so 102 is out of range.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { block.RetrieveData(102, 0, piece.Get(), 0, -1); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { block.RetrieveData(100, 0, nullptr, 0, -1); }));
}

TEST_F(RowLayoutTest, AReusedBlockShowsNoStaleCells)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_VARCHAR, 8, "c", false, ENC_US_ASCII}, {SQL_INTEGER}});
    RowBlockProperties layout(columns.get(), nullptr, 256, 48, false);
    // A row takes 16 bytes for the text cell (8 bytes of header, 8 of text) and 8 for the integer,
    // so 48 bytes hold two rows.
    ASSERT_EQ(2u, layout.GetNonComprRowsPerBlock());
    RowBlock block(layout);
    block.PrepareWrite();
    block.Update(0, 0);
    for (int row = 0; row < 2; ++row)
    {
        ASSERT_TRUE(block.AppendRow());
        block.WriteData(0, "old", 3);
        block.WriteData(1, &row, 4);
    }
    // A full block answers false and can be asked again without harm; it does not throw.
    EXPECT_FALSE(block.AppendRow());
    EXPECT_FALSE(block.AppendRow());

    // Reused for other rows, of which only the first column is written.
    block.Reset();
    block.PrepareWrite();
    block.Update(50, 0);
    ASSERT_TRUE(block.AppendRow());
    block.WriteData(0, "new", 3);
    // Row 51 gets no cells at all. Its memory held "old" and a number before the reset, so reading
    // NULL here shows that AppendRow leaves no earlier content visible.
    ASSERT_TRUE(block.AppendRow());
    Value text(*columns->GetColumn(0));
    Value number(*columns->GetColumn(1));
    EXPECT_FALSE(block.RetrieveData(50, 1, number.Get(), 0, -1));
    EXPECT_TRUE(number->IsNull());
    EXPECT_FALSE(block.RetrieveData(51, 0, text.Get(), 0, -1));
    EXPECT_TRUE(text->IsNull());

    // Whole rows copy between uncompressed blocks as they are.
    RowBlock other(layout);
    other.PrepareWrite();
    other.Update(0, 0);
    ASSERT_TRUE(other.AppendRow());
    // The source row is named by the numbering of the source block, 50, and goes into the row last
    // appended to the target, which is row 0 there.
    other.WriteRow(block, 50);
    EXPECT_FALSE(other.RetrieveData(0, 0, text.Get(), 0, -1));
    EXPECT_EQ("new", BytesOf(*text.Get()));

    RowBlock empty(layout);
    // This block was not prepared for writing and holds nothing to read.
    EXPECT_EQ("InvalidOperation", ErrorKeyOf([&]() { empty.PrepareRead(); }));
}

TEST_F(RowLayoutTest, CompressedBlocksStoreNullForUnwrittenCellsAndServePieces)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 20, "c", false, ENC_US_ASCII}, {SQL_DOUBLE}});
    RowBlockProperties layout(columns.get(), nullptr, 256, 4096, true);
    // The widths add up without headers: 4+20+8=32.
    ASSERT_EQ(32u, layout.GetMaxRowSize());
    RowBlock block(layout);
    EXPECT_FALSE(block.IsWritable());
    EXPECT_FALSE(block.IsReadable());
    block.PrepareWrite();
    EXPECT_TRUE(block.IsWritable());
    // Before anything has been compressed, the number of rows comes from the widths: 4096/32=128.
    EXPECT_EQ(4096u / 32, block.GetWritableRows());
    block.Update(10, 0);
    ASSERT_TRUE(block.AppendRow());
    const tolva_int32 five = 5;
    const double half = 0.5;
    block.WriteData(0, &five, 4);
    block.WriteData(1, "compressed text", 15);
    block.WriteData(2, &half, 8);
    ASSERT_TRUE(block.AppendRow());
    // Row 11 gets an empty text and nothing else. Its columns 0 and 2 must come back as NULL, and
    // the text as empty but not NULL.
    block.WriteData(1, "", 0);
    // The last row writes nothing at all.
    ASSERT_TRUE(block.AppendRow());
    // The column takes 20 bytes and this value has 21. The refusal must leave the cell unwritten,
    // which the NULL check on row 12 confirms.
    EXPECT_EQ("TempTableCellOverflow", ErrorKeyOf([&]() { block.WriteData(1, "twenty-one characters", 21); }));
    block.Serialize();
    // A negative length on entry asks for the serialized size, which is written back. The value
    // itself doesn't matter, as -1 and -5 give the same answer.
    tolva_int64 length = -1;
    block.GetBuffer(length);
    ASSERT_LT(0, length);
    tolva_int64 again = -5;
    block.GetBuffer(again);
    EXPECT_EQ(length, again);
    block.ReleaseSlick();
    block.PrepareRead();
    EXPECT_TRUE(block.IsReadable());

    Value number(*columns->GetColumn(0));
    Value text(*columns->GetColumn(1));
    Value real(*columns->GetColumn(2));
    EXPECT_FALSE(block.RetrieveData(10, 0, number.Get(), 0, -1));
    EXPECT_EQ(5, *static_cast<tolva_int32*>(number->GetBuffer()));
    // Offset 3 of "compressed text" starts at the "p", and four bytes give "pres" with more to
    // come. At offset 7 the limit of 100 exceeds the eight bytes left, so the rest is delivered
    // and the call returns false.
    EXPECT_TRUE(block.RetrieveData(10, 1, text.Get(), 3, 4));
    EXPECT_EQ("pres", BytesOf(*text.Get()));
    EXPECT_FALSE(block.RetrieveData(10, 1, text.Get(), 7, 100));
    EXPECT_EQ("sed text", BytesOf(*text.Get()));
    EXPECT_FALSE(block.RetrieveData(10, 2, real.Get(), 0, -1));
    EXPECT_EQ(0.5, *static_cast<double*>(real->GetBuffer()));
    EXPECT_FALSE(block.RetrieveData(11, 1, text.Get(), 0, -1));
    EXPECT_FALSE(text->IsNull());
    EXPECT_EQ(0u, text->GetLength());
    for (tolva_uint16 column : {0, 2})
    {
        // The integer holder serves the double column too, because just its NULL state is
        // examined.
        EXPECT_FALSE(block.RetrieveData(11, column, number.Get(), 0, -1));
        EXPECT_TRUE(number->IsNull()) << column;
    }
    for (tolva_uint16 column : {0, 1, 2})
    {
        EXPECT_FALSE(block.RetrieveData(12, column, text.Get(), 0, -1));
        EXPECT_TRUE(text->IsNull()) << column;
    }
    EXPECT_EQ("SwapInvalidColumnNum", ErrorKeyOf([&]() { block.RetrieveData(10, 3, text.Get(), 0, -1); }));

    // Rows of an uncompressed block copy into a compressed one cell by cell.
    RowBlockProperties plainLayout(columns.get(), nullptr, 256, 4096, false);
    RowBlock plain(plainLayout);
    plain.PrepareWrite();
    plain.Update(0, 0);
    ASSERT_TRUE(plain.AppendRow());
    // Columns 0 and 2 stay unwritten in the source, so the copy has to carry NULL cells over as
    // well as the text.
    plain.WriteData(1, "copied", 6);
    RowBlock target(layout);
    target.PrepareWrite();
    target.Update(0, 0);
    ASSERT_TRUE(target.AppendRow());
    target.WriteRow(plain, 0);
    target.Serialize();
    target.ReleaseSlick();
    target.PrepareRead();
    EXPECT_FALSE(target.RetrieveData(0, 1, text.Get(), 0, -1));
    EXPECT_EQ("copied", BytesOf(*text.Get()));
    EXPECT_FALSE(target.RetrieveData(0, 0, number.Get(), 0, -1));
    EXPECT_TRUE(number->IsNull());
}

TEST_F(RowLayoutTest, CompressedBlocksSizeTheNextBlockByTheBytesPerRow)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 20, "c", false, ENC_US_ASCII}});
    RowBlockProperties layout(columns.get(), nullptr, 256, 8000, true);
    RowBlock first(layout);
    first.PrepareWrite();
    first.Update(0, 0);
    const tolva_uint32 rows = first.GetWritableRows();
    // A row takes 4+20=24 bytes, so 8000/24 allows 333 rows for the first block.
    ASSERT_EQ(8000u / 24, rows);
    for (tolva_uint32 row = 0; row < rows; ++row)
    {
        ASSERT_TRUE(first.AppendRow());
        const tolva_int32 value = static_cast<tolva_int32>(row);
        first.WriteData(0, &value, 4);
        first.WriteData(1, "same text every row", 19);
    }
    EXPECT_FALSE(first.AppendRow());
    first.Serialize();
    RowBlock second(layout);
    // The slick moves from one block to the other, and the right to write goes with it: the first
    // block stops being writable and the second becomes so without a PrepareWrite.
    second.TransferSlick(first);
    EXPECT_FALSE(first.IsWritable());
    EXPECT_TRUE(second.IsWritable());
    // The encoder's memory after that block sets the next block's rows.
    second.ReleaseSlick();
    first.PrepareRead();
    Value text(*columns->GetColumn(1));
    // The last row is read, so the decoder has to get through the whole block to reach it.
    first.RetrieveData(rows - 1, 1, text.Get(), 0, -1);
    EXPECT_EQ("same text every row", BytesOf(*text.Get()));

    RowBlock third(layout);
    RowBlock fourth(layout);
    third.PrepareWrite();
    third.Update(0, 0);
    for (tolva_uint32 row = 0; row < rows; ++row)
    {
        ASSERT_TRUE(third.AppendRow());
        third.WriteData(1, "same text every row", 19);
    }
    EXPECT_FALSE(third.AppendRow());
    third.Serialize();
    fourth.TransferSlick(third);
    // The fourth block takes its row count from how well the third compressed, not from the column
    // widths. One repeated text and an unwritten integer column compress well, so the count must
    // exceed 333, within the fixed bounds checked here.
    const tolva_uint32 next = fourth.GetWritableRows();
    EXPECT_LE(1u, next);
    EXPECT_GE(RowBlock::MAX_COMPRESSED_ROWS, next);
    // Compressed well, a block takes more rows than the widths allow.
    EXPECT_LT(rows, next);

    // A block size below one row still takes one row.
    RowBlockProperties tiny(columns.get(), nullptr, 256, 10, true);
    RowBlock small(tiny);
    small.PrepareWrite();
    EXPECT_EQ(1u, small.GetWritableRows());
}

TEST_F(RowLayoutTest, ACorruptChunkIsRefusedAndTheBlockCanBeReadAgain)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_VARCHAR, 20, "c", false, ENC_US_ASCII}});
    RowBlockProperties layout(columns.get(), nullptr, 256, 4096, true);
    RowBlock block(layout);
    block.PrepareWrite();
    block.Update(0, 0);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(block.AppendRow());
        const std::string text = "value " + std::to_string(i);
        block.WriteData(0, text.data(), static_cast<tolva_uint32>(text.size()));
    }
    block.Serialize();
    block.ReleaseSlick();
    tolva_int64 length = -1;
    const unsigned char* image = block.GetBuffer(length);
    // Copied out because the block's own buffer is overwritten below, and the same bytes are
    // needed twice.
    const std::vector<unsigned char> good(image, image + length);
    // Truncated by one byte: refused, no decoder left.
    tolva_int64 shorter = length - 1;
    // A non-negative length makes GetBuffer provide a buffer for an image of that size, so the
    // block can be filled from outside.
    memcpy(block.GetBuffer(shorter), good.data(), static_cast<size_t>(shorter));
    EXPECT_EQ("InvalidTemporaryTableData", ErrorKeyOf([&]() { block.PrepareRead(); }));
    // After the refusal the block must not pass as readable, but it still accepts a new image, as
    // the next lines show.
    EXPECT_FALSE(block.IsReadable());
    tolva_int64 whole = length;
    memcpy(block.GetBuffer(whole), good.data(), good.size());
    block.PrepareRead();
    Value text(*columns->GetColumn(0));
    // Row 19 is the last of the twenty, so finding its text shows that the restored chunk decodes
    // to the end.
    block.RetrieveData(19, 0, text.Get(), 0, -1);
    EXPECT_EQ("value 19", BytesOf(*text.Get()));
}
