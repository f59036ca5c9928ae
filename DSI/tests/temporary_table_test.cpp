// Temporary tables: the cursor's moves, cells written and read, long values
// kept as a prefix in the row and whole in the long-data cache.
#include "DSI/IDriver.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTableFactory.h"
#include "DSI/tests/catalog_support.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/temp_table_support.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace TempTableTest;
using namespace MemoryTest;

namespace {

// The engine's table over the cache: a long value's first piece goes whole
// to the cache, and the row gets the cache row's bookmark.
class CachingTable : public TemporaryTable
{
public:
    // The 256 is the length of the prefix that a row keeps of a long value, and the reading tests
    // are built around that number. in_bookmarkColumn must be the column given to SetBookmark on
    // in_info, because the bytes written there are what later leads back to the cache row.
    CachingTable(IMemoryContext& in_context, TemporaryTableInfo* in_info, tolva_uint16 in_bookmarkColumn)
        : TemporaryTable(in_context, in_info, 256, 1024, 1, new TestSwapAssistant(), false),
          m_bookmarkColumn(in_bookmarkColumn)
    {
    }

    // What the current row itself holds in column 0.
    std::string RowCell(IColumn* in_column)
    {
        Value cell(*in_column);
        // Asks the row block directly instead of calling RetrieveData on the table, which may go
        // to the cache. For the 1,000-byte value this gives 256 bytes, where the table's own read
        // gives all 1,000. A row must be current.
        GetCurrentBlock()->RetrieveData(GetCurrentRow(), 0, cell.Get(), 0, -1);
        return BytesOf(*cell.Get());
    }

protected:
    // No cache row is appended here: WriteAllData fills the cache's current row, so the cache must
    // already stand on the row that belongs to this table row.
    void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, SqlData* in_sqlData,
                                    tolva_unsigned_native in_offset) override
    {
        // The call at offset 0 has already stored the whole value, so a later piece must not write
        // the cache row again.
        if (0 != in_offset)
        {
            return;
        }
        // The cast is unchecked, so the info must carry a TextSourceCache as its long-data cache.
        TextSourceCache* cache = static_cast<TextSourceCache*>(GetInfo().GetLongDataCache());
        // Must be set before WriteAllData, which pulls its bytes from the cache's source.
        cache->m_source = BytesOf(*in_sqlData);
        cache->WriteAllData(in_column, in_sourceColumn, in_sqlData);
        tolva_byte bookmark[8];
        // Taken while the cache still stands on the row just filled. The 8 bytes are that row's
        // number, and they go straight into the row block because the bookmark column is not among
        // the table's select columns.
        cache->GetBookmark(bookmark);
        GetCurrentBlock()->WriteData(m_bookmarkColumn, bookmark, 8);
    }

private:
    const tolva_uint16 m_bookmarkColumn;
};

// Members are built in the order declared and destroyed in reverse, so the swap directory is there
// before the strategy is set and outlives the memory context. Tables are locals of the tests and
// therefore go before all of these.
class TemporaryTableTest : public ::testing::Test
{
protected:
    TemporaryTableTest() : m_strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 64) {}

    // Rows 0 to in_rows - 1 of one INTEGER column, one row to a block.
    std::unique_ptr<TemporaryTable> Numbers(tolva_uint64 in_rows, bool in_compressed = false)
    {
        // Made once and kept by the fixture, because the tables hold a bare pointer to these
        // columns. CurrentNumber reads the column type from here too, so Numbers has to be called
        // before it.
        if (!m_numbers)
        {
            m_numbers = MakeColumns({{SQL_INTEGER}});
        }
        std::unique_ptr<TemporaryTable> table(
            new TemporaryTable(m_context, new TemporaryTableInfo(m_numbers.get()), 256, 1, 1,
                               new TestSwapAssistant(), in_compressed));
        Value value(*m_numbers->GetColumn(0));
        // A row has to be appended before its cell can be written, as writes go to the current
        // row. Numbers(3) thus holds 0, 1 and 2 and leaves the last one current, yet the first
        // NEXT afterwards still gives row 0.
        for (tolva_uint64 row = 0; row < in_rows; ++row)
        {
            table->AppendRow();
            *static_cast<tolva_int32*>(value->GetBuffer()) = static_cast<tolva_int32>(row);
            value->SetNull(false);
            table->WriteData(0, value.Get(), 0);
        }
        return table;
    }

    // The current row's number; -1 when no row is current.
    int CurrentNumber(TemporaryTable& io_table)
    {
        // Turns the "no current row" error into -1, which cannot be mistaken for a cell because
        // Numbers writes 0 and up. Other ErrorExceptions end as -1 as well, so tests that care
        // about the key call RetrieveData themselves.
        Value value(*m_numbers->GetColumn(0));
        try
        {
            io_table.RetrieveData(0, value.Get(), 0, -1);
        }
        catch (const ErrorException&)
        {
            return -1;
        }
        return *static_cast<tolva_int32*>(value->GetBuffer());
    }

    CatalogTest::CatalogServices m_services;
    ScopedSwapDirectory m_directory;
    ScopedStrategy m_strategy;
    TestMemoryContext m_context;
    std::unique_ptr<DSIResultSetColumns> m_numbers;
};

// One call of Move and what must be seen after it. The offset counts for RELATIVE and ABSOLUTE;
// the other directions are given 0 here, and NEXT with 0 still advances one row.
struct Step
{
    DSIDirection m_direction;
    tolva_signed_native m_offset;
    // "true", "false" or the error's key.
    const char* m_result;
    // The row then current, -1 for none.
    int m_row;
};

// The steps run in order on one table, so each starts where the one before it left the cursor.
struct MoveCase
{
    const char* m_name;
    tolva_uint64 m_rows;
    std::vector<Step> m_steps;
};

std::string RunStep(TemporaryTable& io_table, const Step& in_step)
{
    std::string result;
    // If Move throws, the assignment never happens and the error's key is returned; if it does
    // not, the key is empty and the text of Move's answer is returned. One string can so be
    // compared for all three outcomes.
    const std::string key = ErrorKeyOf([&]() { result = io_table.Move(in_step.m_direction, in_step.m_offset) ? "true" : "false"; });
    return key.empty() ? result : key;
}

} // namespace

TEST_F(TemporaryTableTest, TheCursorMovesAsTheDirectionsSay)
{
    const char* const bad = "TempTableTraverseDirNotSupported";
    // ABSOLUTE counts from 0, while RELATIVE counts from the current row, and before the first
    // move that is the place before row 0: -1 + 1 gives row 0 and -1 + 3 gives row 2. A target
    // outside the table gives false and stops at the nearest end: from row 2 of 5, -3 would be -1
    // and becomes 0, then +100 becomes 4. A refused direction leaves the cursor alone, as the -1
    // after row 2 shows. In an empty table PRIOR throws where the others give false.
    const MoveCase cases[] = {
        {"next past the end", 3,
         {{DSI_DIR_NEXT, 0, "true", 0}, {DSI_DIR_NEXT, 0, "true", 1}, {DSI_DIR_NEXT, 0, "true", 2},
          {DSI_DIR_NEXT, 0, "false", 2}}},
        {"a first relative 1 is the first row", 3, {{DSI_DIR_RELATIVE, 1, "true", 0}, {DSI_DIR_RELATIVE, 1, "true", 1}}},
        {"a first relative 3 is the third row", 3, {{DSI_DIR_RELATIVE, 3, "true", 2}}},
        {"a first relative 0 stays before the first row", 3, {{DSI_DIR_RELATIVE, 0, "false", 0}}},
        {"absolute", 3,
         {{DSI_DIR_ABSOLUTE, 1, "true", 1}, {DSI_DIR_ABSOLUTE, 3, "false", 2}, {DSI_DIR_ABSOLUTE, -1, bad, 2}}},
        {"prior from the first row", 3, {{DSI_DIR_FIRST, 0, "true", 0}, {DSI_DIR_PRIOR, 0, "false", 0}}},
        {"relative back and forth", 5,
         {{DSI_DIR_LAST, 0, "true", 4}, {DSI_DIR_RELATIVE, -2, "true", 2}, {DSI_DIR_RELATIVE, -3, "false", 0},
          {DSI_DIR_RELATIVE, 100, "false", 4}, {DSI_DIR_PRIOR, 0, "true", 3}}},
        {"a jump past the end leaves the last row current", 5, {{DSI_DIR_FIRST, 0, "true", 0}, {DSI_DIR_RELATIVE, 9, "false", 4}}},
        {"bookmarks and unknown directions", 3,
         {{DSI_DIR_FIRST, 0, "true", 0}, {DSI_DIR_BOOKMARK, 0, bad, 0}, {static_cast<DSIDirection>(7), 0, bad, 0}}},
        {"an empty table", 0,
         {{DSI_DIR_LAST, 0, "false", -1}, {DSI_DIR_FIRST, 0, "false", -1}, {DSI_DIR_NEXT, 0, "false", -1},
          {DSI_DIR_ABSOLUTE, 0, "false", -1}, {DSI_DIR_PRIOR, 0, "SwapInvalidRowNum", -1}}},
    };
    for (const MoveCase& c : cases)
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(std::string(c.m_name) + (compressed ? ", compressed" : ""));
        // A new table for each run, since the steps move the cursor. The expected outcomes are the
        // same with and without compression.
        std::unique_ptr<TemporaryTable> table = Numbers(c.m_rows, compressed);
        EXPECT_EQ(c.m_rows, table->Size());
        for (size_t i = 0; i < c.m_steps.size(); ++i)
        {
            const Step& step = c.m_steps[i];
            EXPECT_EQ(step.m_result, RunStep(*table, step)) << "step " << i;
            // Must follow RunStep, as it looks at the row the move left current. Both checks are
            // non-fatal, so a failed step is named by its number and the steps after it still run.
            EXPECT_EQ(step.m_row, CurrentNumber(*table)) << "step " << i;
        }
    }
    // Negative steps are refused; reading with no current row is refused.
    std::unique_ptr<TemporaryTable> table = Numbers(2);
    EXPECT_EQ(bad, ErrorKeyOf([&]() { table->MoveNext(-1); }));
    EXPECT_EQ(bad, ErrorKeyOf([&]() { table->MovePrior(-1); }));
    // The row just appended is current; in a table without rows none is.
    EXPECT_EQ(1, CurrentNumber(*table));
    std::unique_ptr<TemporaryTable> empty = Numbers(0);
    Value value(*m_numbers->GetColumn(0));
    // Calls RetrieveData directly, because CurrentNumber would swallow the key being checked.
    EXPECT_EQ("CannotAccessDataWithCursor", ErrorKeyOf([&]() { empty->RetrieveData(0, value.Get(), 0, -1); }));
}

TEST_F(TemporaryTableTest, CloseCursorEmptiesTheTableAndStartsOver)
{
    std::unique_ptr<TemporaryTable> table = Numbers(4);
    EXPECT_TRUE(table->Move(DSI_DIR_LAST, 0));
    // Closed while the last row is current, so the checks below also show that the old position is
    // forgotten along with the rows.
    table->CloseCursor();
    EXPECT_EQ(0u, table->Size());
    EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 0));
    Value value(*m_numbers->GetColumn(0));
    EXPECT_EQ("CannotAccessDataWithCursor", ErrorKeyOf([&]() { table->WriteData(0, value.Get(), 0); }));
    // Closing a table that is already empty must be harmless and must leave it ready for new rows.
    table->CloseCursor();
    table->AppendRow();
    *static_cast<tolva_int32*>(value->GetBuffer()) = 41;
    value->SetNull(false);
    table->WriteData(0, value.Get(), 0);
    // A NEXT after the close is the first row again.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(41, CurrentNumber(*table));
    tolva_uint64 count = 0;
    EXPECT_TRUE(table->GetRowCount(count));
    // Counts the rows since the close: 1, not the 4 earlier ones plus 1.
    EXPECT_EQ(1u, count);

    // The plain result shape, and what it refuses.
    EXPECT_EQ(RESULT_SET, table->GetResultType());
    EXPECT_TRUE(table->HasRowCount());
    // Compares pointers: the table hands out the very columns object it was given, which the
    // fixture has to keep alive.
    EXPECT_EQ(m_numbers.get(), table->GetSelectColumns());
    std::set<unsigned int> columns;
    EXPECT_FALSE(table->IsBulkFetchSupported(columns));
    EXPECT_EQ("FuncNotSupported", ErrorKeyOf([&]() { table->BulkFetch(1, {}); }));
    // The last argument is an offset into the value, and an INTEGER cell takes no offset other
    // than 0. The next two checks use column 1, one past the table's only column.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table->WriteData(0, value.Get(), 1); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table->WriteData(1, value.Get(), 0); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { table->RetrieveData(1, value.Get(), 0, -1); }));
    // The null argument is the swap assistant; the call below differs only in passing a real one
    // and succeeds.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() {
                  TemporaryTableFactory::MakeNewTemporaryTable(m_context, new TemporaryTableInfo(m_numbers.get()), 256,
                                                               false, nullptr, 1024, 1);
              }));
    std::unique_ptr<ITemporaryTable> made(TemporaryTableFactory::MakeNewTemporaryTable(
        m_context, new TemporaryTableInfo(m_numbers.get()), 256, false, new TestSwapAssistant(), 1024, 1));
    ASSERT_NE(nullptr, dynamic_cast<TemporaryTable*>(made.get()));
}

TEST_F(TemporaryTableTest, ALongValueKeepsItsPrefixInTheRowAndTheRestInTheCache)
{
    // One long column and the bookmark that leads to its cache row.
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_LONGVARCHAR, 100000}});
    TemporaryTableInfo* info = new TemporaryTableInfo(columns.get());
    std::unique_ptr<IColumn> bookmarkColumn(MakeColumn({SQL_BINARY, 8, "bm"}));
    Value* bookmarkValue = new Value(*bookmarkColumn);
    std::unique_ptr<Value> keepBookmarkType(bookmarkValue);
    // The info takes over both the data object and the column. The Value shell stays with
    // keepBookmarkType, and since its m_data has been released, the data is not freed twice. The 8
    // is the bookmark's size in bytes and the 1 its column, right after the single data column.
    info->SetBookmark(8, 1, AutoPtr<SqlData>(bookmarkValue->m_data.release()), AutoPtr<IColumn>(bookmarkColumn.release()));
    info->SetLongData({1});
    LongDataCacheInfo* cacheInfo = LongDataCacheTable::Prepare(columns.get());
    ASSERT_EQ(1u, cacheInfo->m_indexMap.size());
    TextSourceCache* cache = new TextSourceCache(m_context, cacheInfo, new TemporaryTableInfo(cacheInfo->m_columns.Get()),
                                                 1024, new TestSwapAssistant(), false);
    // The cache passes to the info, and the bare pointer is kept to watch its counters and set no
    // more than that. It may be used only while the table that holds the info lives.
    info->SetLongDataCache(cache);
    CachingTable table(m_context, info, 1);

    std::string thousand;
    for (int i = 0; i < 1000; ++i)
    {
        // The letters repeat every 26 bytes and the pieces are 100 long, so each of the ten pieces
        // starts with a different letter (A at 0, W at 100). A piece taken from another piece's
        // offset would spoil the comparison.
        thousand += static_cast<char>('A' + i % 26);
    }
    const std::string exact(256, 'x');
    const std::string shortText = "short";
    Value value(*columns->GetColumn(0));
    // The lengths lie above, at and below the 256-byte prefix: 1,000, 256 and 5. Each is written
    // in one call at offset 0, the offset at which the override stores the value in the cache.
    for (const std::string* text : std::vector<const std::string*>{&thousand, &exact, &shortText})
    {
        table.AppendRow();
        SetBytes(*value.Get(), *text);
        table.WriteData(0, value.Get(), 0);
    }
    table.AppendRow();
    value->SetNull(true);
    table.WriteData(0, value.Get(), 0);
    // The NULL row has a cache row too, which keeps one cache row to one table row, though only
    // three values are read from the source at the end of the test.
    EXPECT_EQ(4u, cache->Size());

    // The 1,000-byte value: pieces of 100 at 0 and 100 from the row, the
    // one at 200 would end past the prefix and comes through the cache.
    ASSERT_TRUE(table.Move(DSI_DIR_FIRST, 0));
    std::string read;
    // Cache reads are checked as differences from this count, so earlier reads do not matter.
    const int before = cache->m_reads;
    bool more = table.RetrieveData(0, value.Get(), 0, 100);
    EXPECT_TRUE(more);
    read += BytesOf(*value.Get());
    EXPECT_TRUE(table.RetrieveData(0, value.Get(), 100, 100));
    read += BytesOf(*value.Get());
    EXPECT_EQ(before, cache->m_reads);
    // Runs until RetrieveData says nothing is left. The offsets are 200, 300 and so on to 900,
    // eight reads that each pass byte 256 and so go through the cache. The piece at 900 ends at
    // byte 1,000 and returns false.
    for (tolva_signed_native offset = 200; more; offset += 100)
    {
        more = table.RetrieveData(0, value.Get(), offset, 100);
        read += BytesOf(*value.Get());
    }
    EXPECT_EQ(thousand, read);
    EXPECT_EQ(before + 8, cache->m_reads);
    // Read whole, it comes through the cache; the row itself holds 256 bytes.
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ(thousand, BytesOf(*value.Get()));
    EXPECT_EQ(thousand.substr(0, 256), table.RowCell(columns->GetColumn(0)));

    // Exactly 256 bytes stay whole in the row, but a whole read still goes
    // through the bookmark.
    ASSERT_TRUE(table.Move(DSI_DIR_NEXT, 0));
    const int reads = cache->m_reads;
    // A 256-byte value fills the prefix just as the 1,000-byte one does, so reading to the end
    // costs one cache read.
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ(exact, BytesOf(*value.Get()));
    EXPECT_EQ(reads + 1, cache->m_reads);
    // The 255 bytes end inside the prefix, so the row serves them without the cache. The answer is
    // true because one byte remains.
    EXPECT_TRUE(table.RetrieveData(0, value.Get(), 0, 255));
    EXPECT_EQ(reads + 1, cache->m_reads);
    // A short value is all in the row.
    ASSERT_TRUE(table.Move(DSI_DIR_NEXT, 0));
    // Five bytes do not fill the prefix, so even a read to the end stays in the row.
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ(shortText, BytesOf(*value.Get()));
    EXPECT_EQ(reads + 1, cache->m_reads);
    ASSERT_TRUE(table.Move(DSI_DIR_NEXT, 0));
    // NULL counts as fully read: the call returns false and sets the null flag.
    EXPECT_FALSE(table.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_TRUE(value->IsNull());
    // The cache asked its source for each cached value once, in chunks of
    // the driver's retrieve size.
    EXPECT_EQ(3, cache->m_sourceReads);
}

TEST_F(TemporaryTableTest, TheCacheFileHoldsValuesBackToBackAndServesAnyPiece)
{
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_LONGVARBINARY, 100000}, {SQL_INTEGER}});
    ScopedDriver driver;
    driver.Set(DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, AttributeData::MakeNewInt32AttributeData(100));
    LongDataCacheInfo* cacheInfo = LongDataCacheTable::Prepare(columns.get());
    // Maps a source column to its cache column. Only the long column is cached, which is why
    // asking for the INTEGER column 1 is refused below.
    EXPECT_EQ((ColumnIndexMap{{0, 0}}), cacheInfo->m_indexMap);
    TextSourceCache cache(m_context, cacheInfo, new TemporaryTableInfo(cacheInfo->m_columns.Get()), 1024,
                          new TestSwapAssistant(), false);
    EXPECT_EQ(100, cache.GetRetrieveSize());
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { cache.GetMappedColumn(1); }));

    Value value(*columns->GetColumn(0));
    const std::string first(250, 'f');
    const std::string second = "second";
    // The three values of 250, 0 and 6 bytes become rows 0, 1 and 2. AppendRow comes first and the
    // source is set before WriteAllData, which reads it. Even the empty value costs one read of
    // the source, as that is how its end is found.
    for (const std::string& text : {first, std::string(), second})
    {
        cache.AppendRow();
        cache.m_source = text;
        cache.WriteAllData(0, 0, value.Get());
    }
    // 250 bytes in pieces of 100: three reads of the source.
    EXPECT_EQ(3 + 1 + 1, cache.m_sourceReads);

    tolva_byte bookmark[8];
    for (tolva_uint64 row : {tolva_uint64(0), tolva_uint64(1), tolva_uint64(2)})
    {
        // A bookmark is the row number as 8 raw bytes, so one can be built by hand and must come
        // back unchanged.
        memcpy(bookmark, &row, 8);
        ASSERT_TRUE(cache.GotoBookmark(bookmark));
        cache.GetBookmark(bookmark);
        tolva_uint64 back = 0;
        memcpy(&back, bookmark, 8);
        EXPECT_EQ(row, back);
    }
    tolva_uint64 beyond = 3;
    memcpy(bookmark, &beyond, 8);
    // With three rows the last number is 2, so 3 is answered with false and not with an error.
    EXPECT_FALSE(cache.GotoBookmark(bookmark));

    memcpy(bookmark, "\0\0\0\0\0\0\0\0", 8);
    // The loop left the cache on another row, so the reads below need this jump back to row 0.
    ASSERT_TRUE(cache.GotoBookmark(bookmark));
    EXPECT_TRUE(cache.RetrieveData(0, value.Get(), 0, 100));
    EXPECT_EQ(first.substr(0, 100), BytesOf(*value.Get()));
    // Only 50 of the 100 bytes asked for remain after offset 200; the piece is shortened and false
    // says it was the last.
    EXPECT_FALSE(cache.RetrieveData(0, value.Get(), 200, 100));
    EXPECT_EQ(first.substr(200), BytesOf(*value.Get()));
    // An attached holder borrows the cache's buffer.
    Value attached(*columns->GetColumn(0), true);
    EXPECT_FALSE(cache.RetrieveData(0, attached.Get(), 245, -1));
    EXPECT_EQ(first.substr(245), BytesOf(*attached.Get()));
    // An offset equal to the length of a value with content is an error, not an empty piece. The
    // empty value below may still be read at offset 0.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { cache.RetrieveData(0, value.Get(), 250, -1); }));

    // The empty value, and the second value right after the first.
    ASSERT_TRUE(cache.MoveNext(1));
    EXPECT_FALSE(cache.RetrieveData(0, value.Get(), 0, -1));
    // An empty value must come back with length 0 and not as NULL.
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(0u, value->GetLength());
    ASSERT_TRUE(cache.MoveNext(1));
    Value reference(*cacheInfo->m_columns->GetColumn(0));
    // The qualified call skips the cache's own RetrieveData, which would follow the reference, and
    // gives the raw cell: 8 bytes of length, then 8 bytes of offset into the stored values.
    cache.TemporaryTable::RetrieveData(0, reference.Get(), 0, -1);
    ASSERT_EQ(16u, reference->GetLength());
    tolva_uint64 length = 0;
    tolva_uint64 offset = 0;
    memcpy(&length, reference->GetBuffer(), 8);
    memcpy(&offset, static_cast<unsigned char*>(reference->GetBuffer()) + 8, 8);
    EXPECT_EQ(second.size(), length);
    // The offset is 250, the length of the first value, since the empty value between them takes
    // no room.
    EXPECT_EQ(first.size(), offset);
    EXPECT_FALSE(cache.RetrieveData(0, value.Get(), 0, -1));
    EXPECT_EQ(second, BytesOf(*value.Get()));

    // A driver chunk size below 1 copies in 1 MiB chunks.
    driver.Set(DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, AttributeData::MakeNewInt32AttributeData(0));
    // Built anew after the driver attribute changed; the first cache was made under a chunk size
    // of 100.
    LongDataCacheInfo* defaultInfo = LongDataCacheTable::Prepare(columns.get());
    TextSourceCache defaults(m_context, defaultInfo, new TemporaryTableInfo(defaultInfo->m_columns.Get()), 1024,
                             new TestSwapAssistant(), false);
    EXPECT_EQ(1048576, defaults.GetRetrieveSize());
}

TEST_F(TemporaryTableTest, UnderMemoryOnlyTheCacheStaysOffTheDisk)
{
    // Replaces the fixture's strategy until the test ends. The context and the cache are declared
    // after it, so they are made under this strategy and destroyed before it is undone.
    ScopedStrategy memoryOnly(DSI_MEM_STRATEGY_MEMORY_ONLY, 64);
    std::unique_ptr<DSIResultSetColumns> columns = MakeColumns({{SQL_LONGVARCHAR, 100000}});
    TestMemoryContext context;
    LongDataCacheInfo* cacheInfo = LongDataCacheTable::Prepare(columns.get());
    TextSourceCache cache(context, cacheInfo, new TemporaryTableInfo(cacheInfo->m_columns.Get()), 1024,
                          new TestSwapAssistant(), false);
    Value value(*columns->GetColumn(0));
    cache.AppendRow();
    cache.m_source = std::string(100000, 'm');
    cache.WriteAllData(0, 0, value.Get());
    EXPECT_TRUE(ReadUnlinkedFilesIn(m_directory.Path()).empty());
    // Checked while the cache still holds its value: the 100,000 bytes must be counted as
    // allocated memory, since none of them went to a file.
    EXPECT_LT(100000u, MemoryManager::GetInstance()->GetAllocatedMemorySize());
    ASSERT_TRUE(cache.MoveFirst());
    // Offset 99,990 leaves the last 10 bytes, which shows that the end of the value can be reached
    // without a file.
    EXPECT_FALSE(cache.RetrieveData(0, value.Get(), 99990, -1));
    EXPECT_EQ(std::string(10, 'm'), BytesOf(*value.Get()));
}
