// The engine table over a row list: blocks cached from the relation in
// order as they are first reached and read again without it, the end of
// the relation, blocks asked for out of order, only the needed columns
// stored, and long values whole, from the relation by bookmark or from the
// long-data cache table.
#include "relational_test_support.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/TemporaryTable/ETTableInRowlist.h"

#include <sqlext.h>

using namespace RelTest;

namespace {

// A relation whose column 1 nobody needs.
class PartlyNeeded : public TestRelation
{
public:
    using TestRelation::TestRelation;
    bool GetDataNeeded(tolva_uint16 in_column) override { return 1 != in_column; }
};

TextRows NumberedRows(size_t in_count, const std::string& in_prefix)
{
    TextRows rows;
    for (size_t i = 0; i < in_count; ++i)
    {
        rows.push_back({std::to_string(i), in_prefix + std::to_string(i), std::to_string(2 * i)});
    }
    return rows;
}

// Every row of every block the table gives, column by column, by the
// relation's column numbers.
TextRows ReadBlocks(ETTableInRowlist& io_table, const std::vector<tolva_uint16>& in_columns,
                    const std::vector<SqlTypeMetadata*>& in_types)
{
    TextRows rows;
    for (tolva_uint64 block = 0;; ++block)
    {
        const tolva_int32 count = io_table.MoveToBlock(block);
        if (count < 0)
        {
            return rows;
        }
        for (tolva_int32 r = 0; r < count; ++r)
        {
            if (0 != r)
            {
                EXPECT_TRUE(io_table.Move(DSI_DIR_NEXT, 0));
            }
            TextRow row;
            for (size_t c = 0; c < in_columns.size(); ++c)
            {
                ETDataRequest request(in_types[c], false);
                io_table.RetrieveData(in_columns[c], request.GetSqlData(), 0, RETRIEVE_ALL_DATA);
                row.push_back(TextOf(*request.GetSqlData()));
            }
            rows.push_back(row);
        }
    }
}

TEST(TableInRowlistTest, BlocksAreCachedInOrderOnceAndReadAgainWithoutTheRelation)
{
    RelObjects objects;
    TestRelation relation({{"n", SQL_INTEGER}, {"s", SQL_VARCHAR, 40}, {"d", SQL_INTEGER}}, NumberedRows(600, "row "));
    ETTableInRowlist table(objects.Statement(), objects.Memory(), false, relation, 1024);
    table.Open();
    const std::vector<SqlTypeMetadata*> types{relation.GetColumn(2)->GetMetadata(),
                                              relation.GetColumn(1)->GetMetadata()};
    TextRows expected;
    for (const TextRow& row : NumberedRows(600, "row "))
    {
        expected.push_back({row[2], row[1]});
    }
    EXPECT_EQ(expected, ReadBlocks(table, {2, 1}, types));
    const tolva_uint64 blocks = table.GetNonEmptyBlockCount();
    ASSERT_LT(5u, blocks);
    // Cached blocks are read again from the table alone.
    const int moves = relation.m_moves;
    EXPECT_EQ(expected, ReadBlocks(table, {2, 1}, types));
    EXPECT_EQ(moves, relation.m_moves);
    // After Close the relation is read again from its first row.
    table.Close();
    table.Open();
    EXPECT_LE(0, table.MoveToBlock(0));
    EXPECT_LT(moves, relation.m_moves);
    // A block beyond the next one to cache is a logic error.
    EXPECT_EQ("LogicError", KeyOf(RelErrorOf([&] { table.MoveToBlock(2); })));
    table.Close();
}

TEST(TableInRowlistTest, ARelationEndingOnABlockBoundaryGivesNoEmptyBlock)
{
    RelObjects objects;
    TestRelation sizing({{"n", SQL_INTEGER}, {"s", SQL_VARCHAR, 40}, {"d", SQL_INTEGER}}, NumberedRows(400, "r"));
    tolva_int32 firstBlock = 0;
    {
        ETTableInRowlist probe(objects.Statement(), objects.Memory(), false, sizing, 1024);
        probe.Open();
        firstBlock = probe.MoveToBlock(0);
        probe.Close();
    }
    ASSERT_LT(1, firstBlock);
    // Exactly two blocks' rows (of one length each): the third block is none.
    TextRows rows;
    for (tolva_int32 i = 0; i < 2 * firstBlock; ++i)
    {
        rows.push_back({std::to_string(i % 10), "r" + std::to_string(i % 10), std::to_string(i % 10)});
    }
    TestRelation relation({{"n", SQL_INTEGER}, {"s", SQL_VARCHAR, 40}, {"d", SQL_INTEGER}}, rows);
    ETTableInRowlist table(objects.Statement(), objects.Memory(), false, relation, 1024);
    table.Open();
    EXPECT_EQ(firstBlock, table.MoveToBlock(0));
    EXPECT_EQ(firstBlock, table.MoveToBlock(1));
    EXPECT_EQ(-1, table.MoveToBlock(2));
    EXPECT_EQ(2u, table.GetNonEmptyBlockCount());
    table.Close();
}

TEST(TableInRowlistTest, OnlyTheNeededColumnsAreStored)
{
    RelObjects objects;
    PartlyNeeded relation({{"n", SQL_INTEGER}, {"s", SQL_VARCHAR, 40}, {"d", SQL_INTEGER}}, NumberedRows(10, "x"));
    ETTableInRowlist table(objects.Statement(), objects.Memory(), false, relation, 1024);
    table.Open();
    ASSERT_EQ(10, table.MoveToBlock(0));
    ETDataRequest number(relation.GetColumn(2)->GetMetadata(), false);
    table.RetrieveData(2, number.GetSqlData(), 0, RETRIEVE_ALL_DATA);
    EXPECT_EQ("0", TextOf(*number.GetSqlData()));
    ETDataRequest text(relation.GetColumn(1)->GetMetadata(), false);
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { table.RetrieveData(1, text.GetSqlData(), 0, -1); })));
    table.Close();
}

// A relation of which nobody needs a column, and which has no cell to give
// (a table that only counts).
class NoneNeeded : public TestRelation
{
public:
    using TestRelation::TestRelation;
    bool GetDataNeeded(tolva_uint16) override { return false; }
    bool RetrieveData(tolva_uint16, ETDataRequest&) override
    {
        ++m_retrieved;
        return false;
    }
    int m_retrieved = 0;
};

TEST(TableInRowlistTest, RowsOfNoNeededColumnAreCountedWithoutReadingACell)
{
    RelObjects objects;
    NoneNeeded relation({{"n", SQL_INTEGER}, {"s", SQL_VARCHAR, 40}, {"d", SQL_INTEGER}}, NumberedRows(700, "x"));
    ETTableInRowlist table(objects.Statement(), objects.Memory(), false, relation, 1024);
    table.Open();
    tolva_int64 rows = 0;
    for (tolva_uint64 block = 0;; ++block)
    {
        const tolva_int32 count = table.MoveToBlock(block);
        if (count < 0)
        {
            break;
        }
        rows += count;
    }
    EXPECT_EQ(700, rows);
    EXPECT_LT(1u, table.GetNonEmptyBlockCount());
    EXPECT_EQ(0, relation.m_retrieved);
    table.Close();
}

TEST(TableInRowlistTest, LongValuesComeBackWholeFromTheRelationOrTheCacheTable)
{
    RelObjects objects;
    for (bool bookmarks : {true, false})
    {
        SCOPED_TRACE(bookmarks ? "by bookmark" : "from the cache table");
        TextRows rows;
        for (int i = 0; i < 30; ++i)
        {
            rows.push_back({std::to_string(i), std::string(300 + i, static_cast<char>('a' + i % 26))});
        }
        rows.push_back({"30", NUL});
        TestRelation relation({{"n", SQL_INTEGER}, {"l", SQL_LONGVARCHAR}}, rows);
        relation.m_bookmarks = bookmarks;
        ETTableInRowlist table(objects.Statement(), objects.Memory(), false, relation, 4096);
        table.Open();
        const std::vector<SqlTypeMetadata*> types{relation.GetColumn(0)->GetMetadata(),
                                                  relation.GetColumn(1)->GetMetadata()};
        EXPECT_EQ(rows, ReadBlocks(table, {0, 1}, types));
        table.Close();
    }
}

} // namespace
