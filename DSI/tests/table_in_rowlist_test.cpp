// The row-list table: rows written whole and read back block by block, its
// moves, long values through the bookmark, and its spill file from the file
// factory (in memory, plain or encrypted).
#include "DSI/IDriver.h"
#include "DSI/TemporaryTable/TableInRowlist.h"
#include "DSI/tests/catalog_support.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/temp_table_support.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace TempTableTest;
using namespace MemoryTest;

namespace {

// The engine's side: long values go whole to the cache table, and every
// row's bookmark is written by the test after its cells.
class RowlistTable : public TableInRowlist
{
public:
    using TableInRowlist::TableInRowlist;
    using TableInRowlist::GetNextBookmark;

    // Counts calls to RetrieveDataFromSource. The long-value test expects 0, which shows that its
    // reads were met by the row and the cache.
    int m_sourceReads = 0;

protected:
    // Answers NULL with nothing more to come, so a read that falls back to the source shows up as
    // a wrong value as well as in the counter.
    bool RetrieveDataFromSource(tolva_uint16, SqlData* io_data, tolva_signed_native, tolva_signed_native) override
    {
        ++m_sourceReads;
        io_data->SetNull(true);
        return false;
    }

    // The piece at offset 0 already carries the whole value, so later offsets are ignored. The
    // cast requires that the cache set on the table's info is a TextSourceCache; a table without
    // one skips the step.
    void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, SqlData* in_sqlData,
                                    tolva_unsigned_native in_offset) override
    {
        TextSourceCache* cache = static_cast<TextSourceCache*>(GetInfo().GetLongDataCache());
        if ((0 == in_offset) && (nullptr != cache))
        {
            // Set before WriteAllData, because the cache pulls its pieces out of m_source through
            // RetrieveSourceDataToCache.
            cache->m_source = BytesOf(*in_sqlData);
            cache->WriteAllData(in_column, in_sourceColumn, in_sqlData);
        }
    }
};

class TableInRowlistTest : public ::testing::Test
{
protected:
    TableInRowlistTest() : m_strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 64) {}

    // A table of an INTEGER and a VARCHAR(30): row i holds i and its name.
    std::unique_ptr<RowlistTable> Table(size_t in_hint = 4096)
    {
        // Built once and shared by the tables of a test. AddRows and Current use m_columns too, so
        // Table has to be called before either of them.
        if (!m_columns)
        {
            m_columns = MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 30}});
        }
        std::unique_ptr<RowlistTable> table(new RowlistTable(new TemporaryTableInfo(m_columns.get()), in_hint, false));
        table->InitializeColumns({0, 1});
        return table;
    }

    // Rebuilds a row's text from its number, so tests need no list of expected values. The longest
    // name used, for row 999999, has 18 characters and fits the VARCHAR(30).
    static std::string Name(tolva_uint64 in_row) { return "rowlist row " + std::to_string(in_row); }

    // Appends the half-open range from in_from up to but excluding in_to, using one pair of
    // holders for all rows. It does not flush; a caller that wants the last block finished calls
    // FlushDataBlock itself.
    void AddRows(RowlistTable& io_table, tolva_uint64 in_from, tolva_uint64 in_to)
    {
        Value number(*m_columns->GetColumn(0));
        Value text(*m_columns->GetColumn(1));
        for (tolva_uint64 row = in_from; row < in_to; ++row)
        {
            io_table.AppendRow();
            *static_cast<tolva_int32*>(number->GetBuffer()) = static_cast<tolva_int32>(row);
            // The number goes straight into the buffer, so the NULL mark is cleared by hand;
            // SetBytes does the same for the text.
            number->SetNull(false);
            io_table.WriteData(0, number.Get(), 0);
            SetBytes(*text.Get(), Name(row));
            io_table.WriteData(1, text.Get(), 0);
            io_table.RowDone();
        }
    }

    // The current row's number, -1 when none can be read.
    int Current(RowlistTable& io_table)
    {
        Value number(*m_columns->GetColumn(0));
        // An error and a NULL cell both give -1, which cannot be mistaken for a row because rows
        // count from 0. The last argument, -1, sets no size limit.
        if (!ErrorKeyOf([&]() { io_table.RetrieveData(0, number.Get(), 0, -1); }).empty() || number->IsNull())
        {
            return -1;
        }
        return *static_cast<tolva_int32*>(number->GetBuffer());
    }

    CatalogTest::CatalogServices m_services;
    ScopedSwapDirectory m_directory;
    ScopedStrategy m_strategy;
    std::unique_ptr<DSIResultSetColumns> m_columns;
};

} // namespace

TEST_F(TableInRowlistTest, RowsComeBackBlockByBlockAndTheCursorNeverFails)
{
    std::unique_ptr<RowlistTable> table = Table();
    AddRows(*table, 0, 1000);
    table->FlushDataBlock();
    EXPECT_EQ(1000u, table->Size());
    // Makes sure the rows are spread over several blocks; with a single block the loop below would
    // cross no block border.
    ASSERT_LT(5u, table->GetNonEmptyBlockCount());
    const tolva_uint64 blocks = table->GetBlockCount();
    // Blocks count from 0, so this index is one past the last.
    EXPECT_EQ(-1, table->MoveToBlock(blocks));
    // Sum of the rows in the blocks visited so far, and therefore the number expected at the start
    // of the next one. If the first block held 150 rows, the second would have to begin with row
    // 150.
    tolva_uint64 seen = 0;
    for (tolva_uint64 block = 0; block < blocks; ++block)
    {
        const tolva_int32 rows = table->MoveToBlock(block);
        ASSERT_LE(0, rows);
        // A block may be empty, and then there is no current row to compare.
        if (0 != rows)
        {
            EXPECT_EQ(static_cast<int>(seen), Current(*table));
        }
        seen += static_cast<tolva_uint64>(rows);
    }
    EXPECT_EQ(1000u, seen);

    struct Step
    {
        // One move, its expected return value, and the row that is current afterwards, whether or
        // not the move succeeded.
        DSIDirection m_direction;
        tolva_signed_native m_offset;
        bool m_result;
        int m_row;
    };
    // The order matters, as each step starts where the one before ended. A move out of range
    // returns false but stops at the nearest end: ABSOLUTE -5 leaves row 0, ABSOLUTE 1000 leaves
    // row 999, and RELATIVE -2000 from 999 leaves row 0. The refused BOOKMARK move leaves the row
    // as it was.
    const Step steps[] = {
        {DSI_DIR_NEXT, 0, true, 0},        {DSI_DIR_RELATIVE, 500, true, 500}, {DSI_DIR_PRIOR, 0, true, 499},
        {DSI_DIR_LAST, 0, true, 999},      {DSI_DIR_NEXT, 0, false, 999},      {DSI_DIR_ABSOLUTE, -5, false, 0},
        {DSI_DIR_ABSOLUTE, 7, true, 7},    {DSI_DIR_ABSOLUTE, 1000, false, 999}, {DSI_DIR_BOOKMARK, 0, false, 999},
        {DSI_DIR_RELATIVE, -2000, false, 0}, {DSI_DIR_RELATIVE, 1000, false, 999}, {DSI_DIR_FIRST, 0, true, 0},
    };
    // A new table, because the first step expects NEXT to reach row 0 from a cursor that has not
    // moved yet; MoveToBlock has already moved the other one.
    std::unique_ptr<RowlistTable> fresh = Table();
    AddRows(*fresh, 0, 1000);
    fresh->FlushDataBlock();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.m_direction) + " " + std::to_string(step.m_offset));
        EXPECT_EQ(step.m_result, fresh->Move(step.m_direction, step.m_offset));
        EXPECT_EQ(step.m_row, Current(*fresh));
    }
    // Every row, forwards and backwards.
    ASSERT_TRUE(fresh->Move(DSI_DIR_FIRST, 0));
    Value text(*m_columns->GetColumn(1));
    for (int row = 0; row < 1000; ++row)
    {
        ASSERT_EQ(row, Current(*fresh));
        fresh->RetrieveData(1, text.Get(), 0, -1);
        ASSERT_EQ(Name(row), BytesOf(*text.Get()));
        // Not asserted, since the last round tries to go past row 999 and fails.
        fresh->Move(DSI_DIR_NEXT, 0);
    }
    for (int row = 999; row >= 0; --row)
    {
        ASSERT_TRUE(fresh->Move(DSI_DIR_ABSOLUTE, row));
        ASSERT_EQ(row, Current(*fresh));
    }

    // Closing drops the rows, so FIRST finds nothing, yet the table can be filled again from row
    // 0.
    fresh->CloseCursor();
    EXPECT_FALSE(fresh->Move(DSI_DIR_FIRST, 0));
    AddRows(*fresh, 0, 3);
    // A single unfinished block is readable too; the FIRST above was the
    // first move, so NEXT goes on from row 0.
    EXPECT_TRUE(fresh->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(1, Current(*fresh));
    EXPECT_TRUE(fresh->Move(DSI_DIR_FIRST, 0));
    EXPECT_EQ(0, Current(*fresh));
    EXPECT_EQ("FuncNotSupported", ErrorKeyOf([&]() { fresh->BulkFetch(1, {}); }));
}

TEST_F(TableInRowlistTest, StoredColumnsCellsAndBounds)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 10}, {SQL_DOUBLE}});
    {
        // Without a column list the row holds column 0 alone.
        RowlistTable table(new TemporaryTableInfo(columns.get()), 4096, true);
        table.InitializeColumns({});
        Value number(*columns->GetColumn(0));
        table.AppendRow();
        *static_cast<tolva_int32*>(number->GetBuffer()) = 12;
        number->SetNull(false);
        table.WriteData(0, number.Get(), 0);
        // The limit is the number of stored columns, not the three columns of the set.
        EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table.WriteData(1, number.Get(), 0); }));
        table.RowDone();
        ASSERT_TRUE(table.Move(DSI_DIR_FIRST, 0));
        EXPECT_FALSE(table.RetrieveData(0, number.Get(), 0, -1));
        EXPECT_EQ(12, *static_cast<tolva_int32*>(number->GetBuffer()));
        EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table.RetrieveData(1, number.Get(), 0, -1); }));
    }
    // With a bookmark cache the bookmark is the last stored column.
    TemporaryTableInfo* info = new TemporaryTableInfo(columns.get());
    std::unique_ptr<IColumn> bookmarkColumn(MakeColumn({SQL_BINARY, 8, "bm"}));
    Value bookmark(*bookmarkColumn);
    // The index 3 follows the stored columns 0 to 2, and the size 8 matches the binary column.
    // Only the data leaves the holder; its type stays with bookmark, which is declared before the
    // table and so outlives it.
    info->SetBookmark(8, 3, AutoPtr<SqlData>(bookmark.m_data.release()), AutoPtr<IColumn>(bookmarkColumn.release()));
    RowlistTable table(info, 4096, false);
    table.InitializeColumns({0, 1, 2});
    Value text(*columns->GetColumn(1));
    table.AppendRow();
    SetBytes(*text.Get(), "abc");
    table.WriteData(1, text.Get(), 0);
    Value mark(*columns->GetColumn(1));
    SetBytes(*mark.Get(), "12345678");
    table.WriteData(3, mark.Get(), 0);
    // Index 3 is the bookmark, so 4 is the first index out of range.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table.WriteData(4, text.Get(), 0); }));
    // An ordinary cell is written in one go, so a write offset other than 0 is refused.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table.WriteData(1, text.Get(), 1); }));
    table.RowDone();
    ASSERT_TRUE(table.Move(DSI_DIR_FIRST, 0));
    Value number(*columns->GetColumn(0));
    // Cells not written are NULL.
    EXPECT_FALSE(table.RetrieveData(0, number.Get(), 0, -1));
    EXPECT_TRUE(number->IsNull());
    // One byte from offset 1 of "abc" is "b", and the result is true because "c" is still to come.
    // Without a limit the next read returns "bc" and false.
    EXPECT_TRUE(table.RetrieveData(1, text.Get(), 1, 1));
    EXPECT_EQ("b", BytesOf(*text.Get()));
    EXPECT_FALSE(table.RetrieveData(1, text.Get(), 1, -1));
    EXPECT_EQ("bc", BytesOf(*text.Get()));
    // Offset 4 lies beyond the three bytes stored, which is an error and not an empty result.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table.RetrieveData(1, text.Get(), 4, -1); }));
}

TEST_F(TableInRowlistTest, ALongValueIsReadThroughTheBookmarkPastItsPrefix)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_LONGVARCHAR, 100000}});
    TestMemoryContext context;
    TemporaryTableInfo* info = new TemporaryTableInfo(columns.get());
    std::unique_ptr<IColumn> bookmarkColumn(MakeColumn({SQL_BINARY, 8, "bm"}));
    Value bookmark(*bookmarkColumn);
    info->SetBookmark(8, 1, AutoPtr<SqlData>(bookmark.m_data.release()), AutoPtr<IColumn>(bookmarkColumn.release()));
    info->SetLongData({1});
    LongDataCacheInfo* cacheInfo = LongDataCacheTable::Prepare(columns.get());
    // The cache is a table of its own, over the columns that Prepare derived. The plain pointer is
    // kept so the test can read m_reads later.
    TextSourceCache* cache = new TextSourceCache(context, cacheInfo, new TemporaryTableInfo(cacheInfo->m_columns.Get()),
                                                 1024, new TestSwapAssistant(), false);
    info->SetLongDataCache(cache);
    RowlistTable table(info, 4096, false);
    table.InitializeColumns({0});

    std::string thousand;
    for (int i = 0; i < 1000; ++i)
    {
        // The pattern repeats every 23 letters, so a piece read from a wrong offset differs unless
        // the error is a multiple of 23. Offset 250, for example, starts with 'u', as 250 % 23 is
        // 20.
        thousand += static_cast<char>('a' + i % 23);
    }
    Value value(*columns->GetColumn(0));
    Value mark(*columns->GetColumn(0));
    for (const std::string& text : {thousand, std::string("tiny")})
    {
        table.AppendRow();
        SetBytes(*value.Get(), text);
        table.WriteData(0, value.Get(), 0);
        // Fetched for the row being written and stored in column 1 behind the value; it is what
        // leads a later read from the row to its cached value.
        const std::vector<tolva_byte>& next = table.GetNextBookmark();
        SetBytes(*mark.Get(), std::string(next.begin(), next.end()));
        table.WriteData(1, mark.Get(), 0);
        table.RowDone();
    }
    ASSERT_TRUE(table.Move(DSI_DIR_FIRST, 0));
    // The first 100 bytes are covered by the prefix kept in the row, so the cache is not asked.
    // True means that more follows.
    EXPECT_TRUE(table.RetrieveData(0, value.Get(), 0, 100));
    EXPECT_EQ(thousand.substr(0, 100), BytesOf(*value.Get()));
    EXPECT_EQ(0, cache->m_reads);
    // Starting at 250 is past the prefix, so this piece comes from the cache and m_reads becomes
    // 1.
    EXPECT_TRUE(table.RetrieveData(0, value.Get(), 250, 100));
    EXPECT_EQ(thousand.substr(250, 100), BytesOf(*value.Get()));
    EXPECT_EQ(1, cache->m_reads);
    // The full 1000 bytes exceed the prefix as well, which brings m_reads to 2. "tiny" fits in its
    // row, so the count is still 2 at the end.
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ(thousand, BytesOf(*value.Get()));
    ASSERT_TRUE(table.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ("tiny", BytesOf(*value.Get()));
    EXPECT_EQ(2, cache->m_reads);
    EXPECT_EQ(0, table.m_sourceReads);
}

TEST_F(TableInRowlistTest, ItsSpillFileFollowsTheStrategyAndTheEncryptionSetting)
{
    struct Case
    {
        // The strategy and encryption setting to apply, then whether a file is expected and
        // whether row text can be found in it.
        tolva_uint16 m_strategy;
        tolva_uint32 m_encrypt;
        bool m_onDisk;
        bool m_inClear;
    };
    const Case cases[] = {
        {DSI_MEM_STRATEGY_MEMORY_ONLY, 1, false, false},
        {DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 1, true, false},
        {DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 0, true, true},
    };
    ScopedDriver driver;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_strategy) + " " + std::to_string(c.m_encrypt));
        ScopedStrategy strategy(c.m_strategy, 64);
        // Set before the table is created and filled, so that its spill file is made under this
        // setting.
        driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(c.m_encrypt));
        std::unique_ptr<RowlistTable> table = Table(16384);
        AddRows(*table, 0, 100000);
        table->FlushDataBlock();
        // The file has no name in the directory, so NamesIn finds nothing while its content can
        // still be read. This must happen while the table lives, as an unlinked file is gone once
        // it is closed.
        const std::vector<std::string> files = ReadUnlinkedFilesIn(m_directory.Path());
        EXPECT_TRUE(NamesIn(m_directory.Path()).empty());
        ASSERT_EQ(c.m_onDisk ? 1u : 0u, files.size());
        if (c.m_onDisk)
        {
            // The cells alone exceed this: 100000 names take 1688890 bytes and the integers
            // 400000, together 2088890.
            EXPECT_LT(2000000u, files[0].size());
            EXPECT_EQ(c.m_inClear, std::string::npos != files[0].find(Name(12345)));
        }
        else
        {
            // The rows live in budgeted memory blocks.
            EXPECT_LT(2000000u, MemoryManager::GetInstance()->GetAllocatedMemorySize());
        }
        // Jumps backwards in steps of 7, from row 99999 down to row 4, so blocks are revisited in
        // the opposite order to writing.
        for (int row = 99999; row >= 0; row -= 7)
        {
            ASSERT_TRUE(table->Move(DSI_DIR_ABSOLUTE, row));
            ASSERT_EQ(row, Current(*table));
        }
        // Destroyed before the check, which expects the whole memory budget to be returned.
        table.reset();
        EXPECT_EQ(0u, MemoryManager::GetInstance()->GetAllocatedMemorySize());
    }
    // A memory file the budget refuses fails with the memory error.
    ScopedStrategy tiny(DSI_MEM_STRATEGY_MEMORY_ONLY, 1);
    std::unique_ptr<RowlistTable> table = Table(16384);
    // The table itself is created under the tiny budget without trouble; the error has to come out
    // of writing the rows.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { AddRows(*table, 0, 1000000); }));
}

