// The cached table leaf: the rows of a data-store table without bookmarks
// are read once into an engine temporary table and replayed from it, long
// values whole; bookmarks are row numbers; a table of which no column is
// needed only counts its rows.
#include "materializer_test_support.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "VAZAziruz/ETree/Relational/ETCachedTable.h"

#include <cstring>

using namespace MaterializerTest;

namespace {

// One string per cell, in column order; a null cell reads as <NULL>, which keeps it apart from an
// empty text.
typedef std::vector<std::vector<std::string>> Rows;

// Columns n INTEGER and t of a long character type, a value of t of
// in_length characters.
struct LongTable
{
    explicit LongTable(size_t in_length = 1000, tolva_int16 in_type = SQL_WLONGVARCHAR)
    {
        std::string longText;
        for (size_t i = 0; i < in_length; ++i)
        {
            // The letters cycle with a period of 26, which does not divide the 100-byte piece size
            // of ReadPass, so a piece that is repeated, dropped or swapped changes the text and
            // fails the comparison.
            longText += static_cast<char>('a' + (i % 26));
        }
        m_longText = longText;
        std::vector<DSIResultSetColumn*> columns{NewColumn("n", SQL_INTEGER), NewColumn("t", in_type)};
        m_table = new MemoryTable(columns, {{TestCell::Int(1), TestCell::Text("short")},
                                            {TestCell::Int(2), TestCell::Text(longText)},
                                            {TestCell::Int(3), TestCell::Null()}});
        // The shared pointer owns the table from here on; m_table stays as a plain pointer so that
        // the tests can reach the counters of MemoryTable.
        m_shared = SharedPtr<DSIExtResultSet>(m_table);
    }

    // To be called before the cached table is constructed. With no column marked as needed the
    // cached table reports itself as count-only, and there are no cells to compare.
    void NeedAll()
    {
        m_table->SetDataNeeded(0, true);
        m_table->SetDataNeeded(1, true);
    }

    std::string m_longText;
    MemoryTable* m_table;
    SharedPtr<DSIExtResultSet> m_shared;
};

// Every cell of every row, the long text read in pieces of 100 bytes.
Rows ReadPass(ETRelationalExpr& in_relation, IColumns& in_columns)
{
    Rows rows;
    while (in_relation.Move(ETMoveRequest()))
    {
        std::vector<std::string> row;
        for (tolva_uint16 c = 0; c < in_columns.GetColumnCount(); ++c)
        {
            SqlTypeMetadata* type = in_columns.GetColumn(c)->GetMetadata();
            AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*type);
            std::string bytes;
            tolva_signed_native offset = 0;
            bool more = true;
            while (more)
            {
                // Long types are fetched piece by piece from a growing offset, other types in one
                // request. The return value says whether another piece follows, so a short value
                // ends after its first request.
                ETDataRequest request(data.Get(), offset, type->IsLOBType() ? 100 : RETRIEVE_ALL_DATA);
                more = in_relation.RetrieveData(c, request);
                // A null has no bytes to append. The data object is new for each cell, so the null
                // check after the loop still speaks of this cell and not of an earlier one.
                if (data->IsNull())
                {
                    break;
                }
                bytes.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
                // The offset grows by the bytes actually delivered, not by the 100 asked for, as a
                // piece may be shorter.
                offset += data->GetLength();
            }
            if (data->IsNull())
            {
                row.push_back("<NULL>");
            }
            else if (type->IsAnyCharacterType())
            {
                // Decoded only once all the pieces are joined: a character whose bytes fall into
                // two pieces would be damaged if each piece were converted by itself.
                row.push_back(tolva_wstring(bytes.data(), static_cast<tolva_int32>(bytes.size()), type->GetEncoding())
                                  .GetAsUTF8());
            }
            else
            {
                tolva_int32 value = 0;
                // Whatever is not character data is taken for a four-byte integer, which holds for
                // the INTEGER column of LongTable.
                std::memcpy(&value, bytes.data(), sizeof(value));
                row.push_back(std::to_string(value));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(CachedTableTest, ReplaysItsRowsWithLongValuesWholeWithoutReadingTheTableAgain)
{
    ExecutorObjects objects;
    LongTable table;
    table.NeedAll();
    ETCachedTable cached(objects.Context(), table.m_shared, false, false);
    ASSERT_TRUE(cached.IsCacheInUse());
    EXPECT_EQ("Cached ETTable: cat..memory", cached.GetLogString().GetAsUTF8());
    cached.Open(ETRelationalExpr::Context());
    const Rows expected{{"1", "short"}, {"2", table.m_longText}, {"3", "<NULL>"}};
    EXPECT_EQ(expected, ReadPass(cached, *table.m_table->GetSelectColumns()));
    // The counters are noted after the pass that fills the cache. If they are unchanged after the
    // second pass, its rows came from the cache and not from the table.
    const int nextsAfterFirstPass = table.m_table->m_nextCount;
    const int readsAfterFirstPass = table.m_table->m_retrieveCount;
    cached.Reset();
    EXPECT_EQ(expected, ReadPass(cached, *table.m_table->GetSelectColumns()));
    EXPECT_EQ(nextsAfterFirstPass, table.m_table->m_nextCount);
    EXPECT_EQ(readsAfterFirstPass, table.m_table->m_retrieveCount);
    // Reset must not rewind the underlying table either, since the replay has no use for it.
    EXPECT_EQ(0, table.m_table->m_rewindCount);
    cached.Close();

    // Closed without the reopen mark the cache goes; opened again the
    // table is read again and gives the same rows.
    cached.Open(ETRelationalExpr::Context());
    EXPECT_EQ(expected, ReadPass(cached, *table.m_table->GetSelectColumns()));
    cached.Close();
}

TEST(CachedTableTest, LongValuesAroundTheCachedPrefixComeBackWhole)
{
    for (tolva_int16 type : {SQL_LONGVARCHAR, SQL_WLONGVARCHAR})
    {
        // The lengths lie on, just below and just above 128 and 256, for the narrow and the wide
        // type. Length 0 checks that an empty text is not turned into a null, and 5000 needs many
        // pieces.
        for (size_t length : {size_t(0), size_t(127), size_t(128), size_t(255), size_t(256), size_t(257), size_t(5000)})
        {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(length));
            ExecutorObjects objects;
            LongTable table(length, type);
            table.NeedAll();
            ETCachedTable cached(objects.Context(), table.m_shared, false, false);
            cached.Open(ETRelationalExpr::Context());
            const Rows rows = ReadPass(cached, *table.m_table->GetSelectColumns());
            ASSERT_EQ(3u, rows.size());
            // Row 1, column 1 is the long text; the rows around it hold a short text and a null,
            // so the row count checked above also shows that neither was lost.
            EXPECT_EQ(table.m_longText, rows[1][1]);
            cached.Close();
        }
    }
}

TEST(CachedTableTest, BookmarksAreRowNumbersOfTheCache)
{
    ExecutorObjects objects;
    LongTable table;
    table.NeedAll();
    ETCachedTable cached(objects.Context(), table.m_shared, false, false);
    EXPECT_EQ(8, cached.GetBookmarkSize());
    EXPECT_TRUE(cached.IsOffsetSupported());
    cached.Open(ETRelationalExpr::Context());
    std::vector<std::vector<tolva_byte>> bookmarks;
    while (cached.Move(ETMoveRequest()))
    {
        // Adds a buffer of 8 zero bytes, not the value 8; this is the size GetBookmark fills, as
        // checked through GetBookmarkSize above.
        bookmarks.emplace_back(8);
        cached.GetBookmark(bookmarks.back().data());
    }
    ASSERT_EQ(3u, bookmarks.size());
    tolva_int64 third = -1;
    std::memcpy(&third, bookmarks[2].data(), sizeof(third));
    // Row numbers start at 0, so the third row has bookmark 2.
    EXPECT_EQ(2, third);
    // The loop has moved the cursor past the last row, so reading n = 1 afterwards proves that the
    // bookmark really brought it back to the first row.
    ASSERT_TRUE(cached.GotoBookmark(bookmarks[0].data()));
    AutoPtr<SqlData> data =
        SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*table.m_table->GetSelectColumns()->GetColumn(0)->GetMetadata());
    ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
    cached.RetrieveData(0, request);
    tolva_int32 value = 0;
    std::memcpy(&value, data->GetBuffer(), sizeof(value));
    EXPECT_EQ(1, value);
    cached.Close();
}

TEST(CachedTableTest, ATableOfWhichNoColumnIsNeededOnlyCountsAndAnEmptyOneStaysEmpty)
{
    ExecutorObjects objects;
    LongTable table;
    // NeedAll is left out on purpose: no column is needed, and the cached table only has to know
    // how many rows there are.
    ETCachedTable counting(objects.Context(), table.m_shared, false, false);
    EXPECT_TRUE(counting.IsCountOnly());
    counting.Open(ETRelationalExpr::Context());
    int rows = 0;
    while (counting.Move(ETMoveRequest()))
    {
        ++rows;
    }
    EXPECT_EQ(3, rows);
    const int nexts = table.m_table->m_nextCount;
    counting.Reset();
    rows = 0;
    while (counting.Move(ETMoveRequest()))
    {
        ++rows;
    }
    EXPECT_EQ(3, rows);
    // The second count of 3 must come from the remembered number, without fetching a row of the
    // table again.
    EXPECT_EQ(nexts, table.m_table->m_nextCount);
    counting.Close();

    SharedPtr<DSIExtResultSet> empty = MakeMemoryTable({{"a", SQL_INTEGER}});
    // A needed column keeps the empty table off the count-only path, so this covers a cache that
    // was filled with no rows, both on the first pass and after Reset.
    empty->SetDataNeeded(0, true);
    ETCachedTable nothing(objects.Context(), empty, false, false);
    nothing.Open(ETRelationalExpr::Context());
    EXPECT_FALSE(nothing.Move(ETMoveRequest()));
    nothing.Reset();
    EXPECT_FALSE(nothing.Move(ETMoveRequest()));
    nothing.Close();
}

} // namespace
