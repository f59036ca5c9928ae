// The sorting tables: the spilling sorted table over the external merge
// sort (one block, many blocks, several merge passes, DISTINCT moves, long
// keys compared whole, a cancel in the middle of a merge), the in-memory
// heap table and the wrapper's choice between them.
#include "relational_test_support.h"

#include "DSI/TemporaryTable/RowProperties.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/ICellComparatorFactory.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/TemporaryTable/ETHeapTable.h"
#include "VAZAziruz/TemporaryTable/ETSortedTemporaryTable.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTableInfo.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"
#include "VAZAziruz/TemporaryTable/SortedTemporaryTableWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlext.h>

using namespace RelTest;

namespace {

// Rows of (n INTEGER, pad VARCHAR(6000)): eight or so rows fill a block of
// the sorted table, so that a few dozen rows make many blocks.
struct WideRows
{
    // The text is only some hundred characters long; it is the declared length of 6000 that makes
    // the rows wide. The row count is withheld, as for an input whose size is not known
    // beforehand.
    explicit WideRows(const std::vector<std::string>& in_values)
    {
        TextRows rows;
        for (const std::string& value : in_values)
        {
            rows.push_back(TextRow{value, std::string(100, 'p') + value});
        }
        m_relation.reset(new TestRelation({{"n", SQL_INTEGER}, {"pad", SQL_VARCHAR, 6000}}, rows));
        m_relation->m_knowsRowCount = false;
    }

    std::unique_ptr<TestRelation> m_relation;
};

// Yields (i * 7919) mod in_modulo, so modulo 1000 starts 0, 919, 838, 757. Since 7919 shares no
// factor with 1000 or 100000, the first in_modulo values are all different. The product is an int,
// which with 32 bits holds up to an in_count of about 271000.
std::vector<std::string> Shuffled(int in_count, int in_modulo)
{
    std::vector<std::string> values;
    for (int i = 0; i < in_count; ++i)
    {
        values.push_back(std::to_string((i * 7919) % in_modulo));
    }
    return values;
}

// Compares as numbers, because as text "10" would come before "9". The values must all be
// integers: std::stoi throws on other text, so NULL markers cannot go through here.
std::vector<std::string> SortedNumbers(std::vector<std::string> in_values, bool in_descending = false)
{
    std::sort(in_values.begin(), in_values.end(), [&](const std::string& a, const std::string& b) {
        return in_descending ? std::stoi(b) < std::stoi(a) : std::stoi(a) < std::stoi(b);
    });
    return in_values;
}

class SortTest : public ::testing::Test
{
protected:
    // A sorted table filled from the relation and sorted.
    AutoPtr<ETSortedTemporaryTable> SortedTable(ETRelationalExpr& in_relation, const std::vector<SESortSpec>& in_specs)
    {
        // The relation has to be open before its rows are drained. The borrowed columns are kept
        // in the fixture, because the table is created with a raw pointer to them and is used
        // after this returns; the next call replaces them.
        in_relation.Open(ETRelationalExpr::Context());
        m_columns = BorrowColumns(in_relation);
        AutoPtr<ETSortedTemporaryTable> table = ETRelationalRetriever::CreateTable(
            m_objects.Memory(), in_specs, m_columns.Get(), &in_relation, 65536, 256, m_objects.Cancel(),
            &m_objects.EngineContext());
        // Filling and sorting are separate steps: all rows must be in the table before Sort is
        // called.
        ETRelationalRetriever::RetrieveAll(m_columns.Get(), &in_relation, table.Get(), m_objects.Cancel());
        table->Sort();
        return table;
    }

    // Reads the first column from the current position up to in_limit rows or the end of the
    // table, as text. The limit is tested before Move, so reaching it does not consume another
    // row.
    std::vector<std::string> Column0(ITemporaryTable& in_table, size_t in_limit = 100000)
    {
        std::vector<std::string> values;
        AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(
            *in_table.GetSelectColumns()->GetColumn(0)->GetMetadata());
        while ((values.size() < in_limit) && in_table.Move(DSI_DIR_NEXT, 1))
        {
            // The same SqlData serves all rows, so the NULL mark of an earlier row is cleared
            // before the next read.
            data->SetNull(false);
            in_table.RetrieveData(0, data.Get(), 0, RETRIEVE_ALL_DATA);
            values.push_back(TextOf(*data));
        }
        return values;
    }

    RelObjects m_objects;
    AutoPtr<IColumns> m_columns;
};

TEST_F(SortTest, OneBlockAndManyBlocksComeBackSorted)
{
    // At about eight rows to a block, 5 rows stay in one block and 200 rows take around 25, which
    // brings in the merge.
    for (int count : {5, 200})
    {
        const std::vector<std::string> values = Shuffled(count, 1000);
        WideRows rows(values);
        AutoPtr<ETSortedTemporaryTable> table = SortedTable(*rows.m_relation, {SESortSpec(0, true)});
        EXPECT_EQ(static_cast<tolva_uint64>(count), table->Size());
        EXPECT_EQ(SortedNumbers(values), Column0(*table)) << count << " rows";
    }
}

// A budget of 24 blocks for 200 rows of 26 blocks: the source cannot hold
// every block at once, so merge passes read swapped-out blocks back.
TEST_F(SortTest, RowsBeyondTheBudgetSpillAndMergeInSeveralPasses)
{
    // The limit is 25 * 65536 = 1638400 bytes, while 300 rows at about eight to a block need some
    // 38 blocks. It stays in force to the end of the test, so reading the result back happens
    // under it too.
    MemoryLimit limit(24 * 65536 + 65536);
    // Modulo 100000 the 300 values are all different, so the descending order has a single right
    // answer.
    const std::vector<std::string> values = Shuffled(300, 100000);
    WideRows rows(values);
    AutoPtr<ETSortedTemporaryTable> table = SortedTable(*rows.m_relation, {SESortSpec(0, false)});
    EXPECT_EQ(SortedNumbers(values, true), Column0(*table));
}

TEST_F(SortTest, DistinctMovesSkipOrFlagDuplicatesNullsLowAsTheConnectionSays)
{
    TestRelation relation({{"a", SQL_INTEGER}}, Column({"2", NUL, "1", NUL, "1"}));
    AutoPtr<ETSortedTemporaryTable> table = SortedTable(relation, {SESortSpec(0, true)});
    // The sorted rows are NULL, NULL, 1, 1, 2. Distinct moves stop once on each group, and the two
    // NULLs form one.
    table->SetMoveMode(ET_MOVE_DISTINCT);
    EXPECT_EQ((std::vector<std::string>{NUL, "1", "2"}), Column0(*table));
    // Once the end is reached, a further move keeps answering false and does not start over.
    EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 1));
    // Setting the move mode also puts the cursor back before the first row: the table was at its
    // end, yet the loop below sees all five rows again.
    table->SetMoveMode(ET_MOVE_DISTINCT_SEQUENTIAL);
    std::vector<bool> duplicates;
    while (table->Move(DSI_DIR_NEXT, 1))
    {
        duplicates.push_back(table->IsDuplicateRow());
    }
    // In this mode no row is skipped; a row is flagged when it equals the one before it, so the
    // first row of each group reads false.
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false}), duplicates);
    // A sequential pass goes forward only, so a move backwards is an error and not merely a false
    // answer.
    const ErrorException wrongDirection = RelErrorOf([&] { table->Move(DSI_DIR_PRIOR, 1); });
    EXPECT_EQ("InvalidArgument", KeyOf(wrongDirection));
    table->SetMoveMode(ET_MOVE_NORMAL);
    // IsDuplicateRow has a meaning only during a sequential distinct pass; in normal mode it
    // throws.
    const ErrorException notSequential = RelErrorOf([&] { table->IsDuplicateRow(); });
    EXPECT_EQ("InvalidOperation", KeyOf(notSequential));
}

TEST_F(SortTest, DuplicatesAcrossABlockBoundaryAreRecognised)
{
    // Each run of equal values straddles the boundaries of 8-row blocks.
    std::vector<std::string> values;
    // The 60 rows hold 0 to 11, five times each. Value 1 fills rows 5 to 9, and with 8 rows to a
    // block the boundary falls between rows 7 and 8, so equality has to be found across two
    // blocks.
    for (int i = 0; i < 60; ++i)
    {
        values.push_back(std::to_string(i / 5));
    }
    WideRows rows(values);
    AutoPtr<ETSortedTemporaryTable> table = SortedTable(*rows.m_relation, {SESortSpec(0, true)});
    table->SetMoveMode(ET_MOVE_DISTINCT);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
    {
        expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(expected, Column0(*table));
}

// Long values that agree on far more than the bytes a row keeps sort, and
// are told apart, by their whole text.
TEST_F(SortTest, LongKeysCompareWhole)
{
    // The four prefixed values share their first 400 characters and differ only in the last one,
    // so comparing a shorter leading part would find them all equal.
    const std::string prefix(400, 'x');
    TestRelation relation({{"t", SQL_LONGVARCHAR}},
                          Column({prefix + "c", prefix + "a", prefix + "b", prefix + "a", "short"}));
    relation.m_bookmarks = false;
    AutoPtr<ETSortedTemporaryTable> table = SortedTable(relation, {SESortSpec(0, true)});
    // "short" comes first because 's' sorts before 'x'. The two values ending in "a" end up side
    // by side.
    EXPECT_EQ((std::vector<std::string>{"short", prefix + "a", prefix + "a", prefix + "b", prefix + "c"}),
              Column0(*table));
    table->SetMoveMode(ET_MOVE_DISTINCT);
    // Only the true duplicate goes: the values ending in "a", "b" and "c" stay apart, so DISTINCT
    // too looks at the whole text.
    EXPECT_EQ((std::vector<std::string>{"short", prefix + "a", prefix + "b", prefix + "c"}), Column0(*table));
}

// A comparator that cancels the statement after some comparisons: the
// sort must end in the cancellation error, never in a partial result.
class CancellingIntegers : public ICellComparatorFactory
{
public:
    class Comparator : public ICellComparator
    {
    public:
        explicit Comparator(CancellingIntegers& in_owner) : m_owner(in_owner) {}
        tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32, const tolva_byte* in_right,
                            tolva_uint32) const override
        {
            // The counter lives in the factory, so all comparators it makes count together. The
            // equality test raises the flag once; when the test lowers it later, further
            // comparisons do not raise it again.
            if (++m_owner.m_comparisons == m_owner.m_cancelAt)
            {
                m_owner.m_objects->SetCanceled(true);
            }
            // The answer stays correct after the cancel, so the error the test expects can come
            // only from the flag and not from a broken order.
            tolva_int32 left;
            tolva_int32 right;
            std::memcpy(&left, in_left, 4);
            std::memcpy(&right, in_right, 4);
            return (left < right) ? -1 : ((right < left) ? 1 : 0);
        }
        CancellingIntegers& m_owner;
    };
    // The type is ignored and four bytes are read from each cell, so this factory suits only
    // tables whose keys are all INTEGER.
    ICellComparator* MakeNewCellComparator(SqlTypeMetadata*) override { return new Comparator(*this); }

    // Must be set before the first comparison that reaches m_cancelAt, as the comparator
    // dereferences it there.
    RelObjects* m_objects = nullptr;
    int m_comparisons = 0;
    int m_cancelAt = 0;
};

class CancellingProvider : public DSIExtCustomBehaviorProvider
{
public:
    explicit CancellingProvider(CancellingIntegers* in_factory) { SetCellComparatorFactory(in_factory); }
};

TEST_F(SortTest, ACancelDuringTheMergeIsAnErrorNotAShortResult)
{
    // The first value cancels almost at once, the second well into the work. The input must be
    // large enough for at least 1500 comparisons, or the flag would not be raised and no error
    // would come.
    for (int cancelAt : {3, 1500})
    {
        CancellingIntegers* factory = new CancellingIntegers();
        CancellingProvider provider(factory);
        factory->m_objects = &m_objects;
        factory->m_cancelAt = cancelAt;
        m_objects.SetCanceled(false);
        WideRows rows(Shuffled(300, 1000));
        rows.m_relation->Open(ETRelationalExpr::Context());
        m_columns = BorrowColumns(*rows.m_relation);
        AutoPtr<TemporaryTableInfo> info(new ETTemporaryTableInfo(m_objects.Statement(), m_objects.Memory(), false,
                                                                  *m_columns, rows.m_relation.get(), false));
        // Constructed directly because ETRelationalRetriever::CreateTable, as called in the other
        // tests, takes no behavior provider. The provider is what brings in the cancelling
        // comparator.
        ETSortedTemporaryTable table(m_objects.Memory(), {SESortSpec(0, true)}, info, rows.m_relation.get(), 65536, 256,
                                     m_objects.Cancel(), &provider, SQL_NC_HIGH, false);
        // No rows are compared for the count before this point, and the flag is still down, so the
        // cancel has to come from within Sort.
        ETRelationalRetriever::RetrieveAll(m_columns.Get(), rows.m_relation.get(), &table, m_objects.Cancel());
        const ErrorException error = RelErrorOf([&] { table.Sort(); });
        // HY008 is the ODBC state for a cancelled operation.
        EXPECT_EQ("HY008", StateOf(error)) << "cancelled at comparison " << cancelAt;
        EXPECT_EQ("OperationCanceled", KeyOf(error));
        // The rows are half merged: a caller that moves on (the flag cleared
        // meanwhile) gets the error again, never those rows.
        m_objects.SetCanceled(false);
        const ErrorException again = RelErrorOf([&] { table.Move(DSI_DIR_NEXT, 1); });
        EXPECT_EQ("HY008", StateOf(again)) << "moved after the cancel at comparison " << cancelAt;
    }
}

TEST_F(SortTest, TheHeapKeepsTheFirstRowsInOrderAndLaterEqualRowsReplaceTheLast)
{
    // With 1000 values modulo 1000, each number from 0 to 999 appears once, so the three smallest
    // are known to be 0, 1 and 2.
    std::vector<std::string> values = Shuffled(1000, 1000);
    TextRows rows;
    for (size_t i = 0; i < values.size(); ++i)
    {
        rows.push_back(TextRow{values[i], std::to_string(i)});
    }
    // Two rows equal on the key to the third smallest, the later one last.
    rows.push_back(TextRow{"2", "late"});
    TestRelation relation({{"k", SQL_INTEGER}, {"seq", SQL_VARCHAR, 10}}, rows);
    relation.m_knowsRowCount = false;
    relation.Open(ETRelationalExpr::Context());
    AutoPtr<IColumns> columns = BorrowColumns(relation);
    RowProperties layout(columns.Get(), nullptr, 0, false);
    // A limit of 3 with the flag false means "keep the first three": the other 998 of the 1001
    // rows are dropped without an error.
    AutoPtr<ETHeapTable> heap = ETRelationalRetriever::CreateHeapTable(
        m_objects.Memory(), {SESortSpec(0, true)}, *columns, relation, 3, false, layout, m_objects.EngineContext());
    heap->RetrieveAndSort();
    EXPECT_EQ(3u, heap->Size());
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), Column0(*heap));
    AutoPtr<SqlData> seq = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(
        *columns->GetColumn(1)->GetMetadata());
    // Absolute positions count from 0, so 2 is the third and last row. Its second column shows
    // which of the two rows with key 2 was kept: the one that arrived later.
    EXPECT_TRUE(heap->Move(DSI_DIR_ABSOLUTE, 2));
    heap->RetrieveData(1, seq.Get(), 0, RETRIEVE_ALL_DATA);
    EXPECT_EQ("late", TextOf(*seq));
    // Position 3 is one past the end: the move fails, but the cursor comes to rest on row 2.
    EXPECT_FALSE(heap->Move(DSI_DIR_ABSOLUTE, 3));
    EXPECT_EQ(2u, heap->GetCurrentRow()) << "past the end: on the last row";
}

TEST_F(SortTest, AHeapOfTheInputsOwnCountRefusesExtraRowsAndWarnsOfMissingOnes)
{
    // The heap is created for exactly five rows, and the relation delivers one fewer or one more.
    for (int actual : {4, 6})
    {
        TestRelation relation({{"k", SQL_INTEGER}}, Column(std::vector<std::string>(actual, "7")));
        relation.m_knowsRowCount = false;
        relation.Open(ETRelationalExpr::Context());
        AutoPtr<IColumns> columns = BorrowColumns(relation);
        RowProperties layout(columns.Get(), nullptr, 0, false);
        // The flag is true here, so 5 is taken as the input's own row count and not as a wish for
        // the first five rows.
        AutoPtr<ETHeapTable> heap = ETRelationalRetriever::CreateHeapTable(
            m_objects.Memory(), {SESortSpec(0, true)}, *columns, relation, 5, true, layout, m_objects.EngineContext());
        if (actual > 5)
        {
            // The sixth row has the same key as the others and is still refused. Dropping it would
            // lose a row that the operand's count had left out.
            const ErrorException error = RelErrorOf([&] { heap->RetrieveAndSort(); });
            EXPECT_EQ("MaxRowSizeExceeded", KeyOf(error));
        }
        else
        {
            heap->RetrieveAndSort();
            EXPECT_EQ(4u, heap->Size());
        }
    }
}

TEST_F(SortTest, TheWrapperKeepsSmallRowSetsInMemory)
{
    struct Case
    {
        const char* m_what;
        tolva_int16 m_padType;
        tolva_unsigned_native m_padLength;
        bool m_knowsCount;
        bool m_hasLimit;
        tolva_uint64 m_limit;
        bool m_heap;
    };
    // A row of (INTEGER, VARCHAR(1020)) of UTF-8 text takes 4096 bytes: 512 fit in 2 MiB.
    const Case cases[] = {
        {"a limit that fits", SQL_VARCHAR, 1020, false, true, 512, true},
        {"a limit that does not", SQL_VARCHAR, 1020, false, true, 513, false},
        {"no limit, a count that fits", SQL_VARCHAR, 1020, true, true, 100000, true},
        {"no limit, no count", SQL_VARCHAR, 1020, false, false, 0, false},
        {"long data", SQL_LONGVARCHAR, 0, true, true, 10, false},
    };
    // With 512 rows fitting, a limit of 512 takes the heap, and 513 does not, as no count is known
    // either. In the third case the limit of 100000 is too large, so the relation's count of 20
    // decides. In the last one the limit of 10 would fit, but the long column rules the heap out.
    for (const Case& c : cases)
    {
        TestRelation relation({{"k", SQL_INTEGER}, {"pad", c.m_padType, c.m_padLength}},
                              TextRows(20, TextRow{"1", "x"}));
        relation.m_knowsRowCount = c.m_knowsCount;
        // Opened first, because the wrapper asserts in Open that its operand is already open.
        relation.Open(ETRelationalExpr::Context());
        AutoPtr<IColumns> columns = BorrowColumns(relation);
        SortedTemporaryTableWrapper wrapper(m_objects.Memory(), relation, *columns, {SESortSpec(0, true)},
                                            m_objects.Cancel(), m_objects.EngineContext());
        wrapper.Open(c.m_hasLimit ? ETRelationalExpr::Context(DSI_FORWARD_ONLY, c.m_limit)
                                  : ETRelationalExpr::Context());
        EXPECT_EQ(c.m_heap, wrapper.UsesHeapTable()) << c.m_what;
        wrapper.Sort();
        // All 20 rows are there in every case. With long data the limit is only 10, but the sorted
        // table is created without a row limit and keeps everything.
        EXPECT_EQ(20u, wrapper.Size()) << c.m_what;
        wrapper.CloseCursor();
    }
}

} // namespace

// Integer and floating keys sort by their fixed-width encodings: signs,
// unsigned columns, NaN after +infinity, NULL placement and direction must
// come out as the cell comparators order them, within one block and across
// the merge of many (each input repeated twelve times, padded to 8-row
// blocks).
TEST(NormalizedKeyTest, EncodedKeysOrderAsTheComparatorsDo)
{
    // One key layout with its sort order, the input as text, and the same rows in the order they
    // must come out. NULL is expected low throughout: first ascending, last descending.
    struct Case
    {
        const char* m_what;
        std::vector<ColumnDef> m_keys;
        std::vector<SESortSpec> m_specs;
        TextRows m_input;
        TextRows m_expected;
    };
    const Case cases[] = {
        {"signed smallint ascending, NULL low",
         {{"k", SQL_SMALLINT}},
         {SESortSpec(0, true)},
         {{"5"}, {"-3"}, {NUL}, {"0"}, {"-32768"}, {"32767"}, {"-1"}},
         {{NUL}, {"-32768"}, {"-3"}, {"-1"}, {"0"}, {"5"}, {"32767"}}},
        {"bigint descending, NULL last",
         {{"k", SQL_BIGINT}},
         {SESortSpec(0, false)},
         {{"-9223372036854775808"}, {"9223372036854775807"}, {NUL}, {"-1"}, {"1"}},
         {{"9223372036854775807"}, {"1"}, {"-1"}, {"-9223372036854775808"}, {NUL}}},
        {"unsigned bigint: the top bit is a large value",
         {{"k", SQL_BIGINT, 0, true}},
         {SESortSpec(0, true)},
         {{"18446744073709551615"}, {"1"}, {"9223372036854775808"}, {"0"}},
         {{"0"}, {"1"}, {"9223372036854775808"}, {"18446744073709551615"}}},
        {"tinyint signed",
         {{"k", SQL_TINYINT}},
         {SESortSpec(0, true)},
         {{"127"}, {"-128"}, {"0"}, {"-1"}},
         {{"-128"}, {"-1"}, {"0"}, {"127"}}},
        {"double ascending with infinities and NaN",
         {{"k", SQL_DOUBLE}},
         {SESortSpec(0, true)},
         {{"nan"}, {"1.5"}, {"-inf"}, {NUL}, {"inf"}, {"-2.25"}, {"0"}, {"-1e-300"}},
         {{NUL}, {"-inf"}, {"-2.25"}, {"-1e-300"}, {"0"}, {"1.5"}, {"inf"}, {"nan"}}},
        {"real descending",
         {{"k", SQL_REAL}},
         {SESortSpec(0, false)},
         {{"-0.5"}, {"nan"}, {"3"}, {"-inf"}},
         {{"nan"}, {"3"}, {"-0.5"}, {"-inf"}}},
        {"two keys in one encoding: smallint ascending, double descending",
         {{"a", SQL_SMALLINT}, {"b", SQL_DOUBLE}},
         {SESortSpec(0, true), SESortSpec(1, false)},
         {{"1", "2"}, {"-1", "5"}, {"1", NUL}, {"1", "7"}, {"-1", "-5"}},
         {{"-1", "5"}, {"-1", "-5"}, {"1", "7"}, {"1", "2"}, {"1", NUL}}},
        {"two bigints: too wide to encode, compared cell by cell",
         {{"a", SQL_BIGINT}, {"b", SQL_BIGINT}},
         {SESortSpec(0, false), SESortSpec(1, true)},
         {{"1", "2"}, {"2", "-1"}, {"1", "-7"}},
         {{"2", "-1"}, {"1", "-7"}, {"1", "2"}}},
    };
    // Even the smallest input of three rows grows to 36, which at 8 rows to a block makes five
    // blocks, so every case goes through the merge.
    const int copies = 12;
    for (const Case& c : cases)
    {
        RelObjects objects;
        std::vector<ColumnDef> columns = c.m_keys;
        // The padding goes last, so the key columns keep the positions from 0 on that the sort
        // specifications and the reads below use.
        columns.push_back(ColumnDef{"pad", SQL_VARCHAR, 6000});
        TextRows rows;
        // The whole input is repeated, not each row in turn, so equal keys arrive scattered over
        // the blocks and have to be brought together by the sort.
        for (int copy = 0; copy < copies; ++copy)
        {
            for (const TextRow& row : c.m_input)
            {
                TextRow padded = row;
                padded.push_back(std::string(100, 'p'));
                rows.push_back(padded);
            }
        }
        TestRelation relation(columns, rows);
        relation.m_knowsRowCount = false;
        relation.Open(ETRelationalExpr::Context());
        AutoPtr<IColumns> borrowed = BorrowColumns(relation);
        AutoPtr<ETSortedTemporaryTable> table = ETRelationalRetriever::CreateTable(
            objects.Memory(), c.m_specs, borrowed.Get(), &relation, 65536, 256, objects.Cancel(),
            &objects.EngineContext());
        ETRelationalRetriever::RetrieveAll(borrowed.Get(), &relation, table.Get(), objects.Cancel());
        table->Sort();
        TextRows expected;
        // The loops are nested the other way round from the input: each expected row comes twelve
        // times in succession.
        for (const TextRow& row : c.m_expected)
        {
            for (int copy = 0; copy < copies; ++copy)
            {
                expected.push_back(row);
            }
        }
        TextRows sorted;
        // One value holder for each key column, made from that column's metadata and reused for
        // all rows.
        std::vector<AutoPtr<SqlData>> data;
        for (size_t k = 0; k < c.m_keys.size(); ++k)
        {
            data.push_back(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(
                *borrowed->GetColumn(static_cast<tolva_uint16>(k))->GetMetadata()));
        }
        while (table->Move(DSI_DIR_NEXT, 1))
        {
            TextRow row;
            for (size_t k = 0; k < c.m_keys.size(); ++k)
            {
                // Clears the NULL mark an earlier row may have left in the reused holder.
                data[k]->SetNull(false);
                table->RetrieveData(static_cast<tolva_uint16>(k), data[k].Get(), 0, RETRIEVE_ALL_DATA);
                row.push_back(TextOf(*data[k]));
            }
            // Only the key columns are compared; the padding is the same in every row and would
            // show nothing.
            sorted.push_back(row);
        }
        EXPECT_EQ(expected, sorted) << c.m_what;
        // Keys equal under the comparator (both zeros, every NaN) are one group.
        table->SetMoveMode(ET_MOVE_DISTINCT);
        // Each group of twelve copies counts once. The total equals the number of expected rows
        // only because no case lists two rows with equal keys, which a new case has to respect as
        // well.
        size_t groups = 0;
        while (table->Move(DSI_DIR_NEXT, 1))
        {
            ++groups;
        }
        EXPECT_EQ(c.m_expected.size(), groups) << c.m_what;
    }
}

TEST(NormalizedKeyTest, BothZerosAndEveryNaNAreOneValueEach)
{
    RelObjects objects;
    // The two zeros differ in their sign bit, and so may the NaNs, so an encoding that copied the
    // bits unchanged would split them into more than two groups.
    TestRelation relation({{"d", SQL_DOUBLE}}, Column({"-0", "nan", "0", "-nan", "0", "-0", "nan"}));
    relation.m_knowsRowCount = false;
    relation.Open(ETRelationalExpr::Context());
    AutoPtr<IColumns> borrowed = BorrowColumns(relation);
    AutoPtr<ETSortedTemporaryTable> table = ETRelationalRetriever::CreateTable(
        objects.Memory(), {SESortSpec(0, true)}, borrowed.Get(), &relation, 65536, 256, objects.Cancel(),
        &objects.EngineContext());
    ETRelationalRetriever::RetrieveAll(borrowed.Get(), &relation, table.Get(), objects.Cancel());
    table->Sort();
    table->SetMoveMode(ET_MOVE_DISTINCT);
    AutoPtr<SqlData> data =
        SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*borrowed->GetColumn(0)->GetMetadata());
    // Only whether each value is NaN is recorded, as either zero may stand for the zero group.
    std::vector<bool> isNaN;
    while (table->Move(DSI_DIR_NEXT, 1))
    {
        table->RetrieveData(0, data.Get(), 0, RETRIEVE_ALL_DATA);
        double value = 0;
        std::memcpy(&value, data->GetBuffer(), sizeof(value));
        isNaN.push_back(std::isnan(value));
    }
    // Seven rows make two groups: the zeros first, then the NaNs, which sort after every number.
    EXPECT_EQ((std::vector<bool>{false, true}), isNaN);
}
