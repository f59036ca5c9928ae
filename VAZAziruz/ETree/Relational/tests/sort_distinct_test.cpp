// ORDER BY and DISTINCT operators over the test tables: NULL placement,
// several keys and directions, re-sorting only after an invalidation,
// bookmarks, the restricted column count, cancellation, one row per group
// with its row listener, and groups of long values told apart whole.
#include "relational_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Relational/ETRowListener.h"
#include "VAZAziruz/ETree/Relational/ETSort.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include <sqlext.h>

#include <cstring>

using namespace RelTest;

namespace {

// Runs the sort and distinct operators over in-memory, scripted and generated inputs and compares
// what they give as text. One helper wraps an input in a sort, the other in a distinct step, and
// the last test chains them so that the sort brings equal values together for the distinct step.
// Both operators take their engine context from the fixture's one RelObjects, whose cancel flag a
// test can raise in mid-walk. An operator takes over its input, so a test that wants the input's
// counters keeps a plain pointer and uses it only while the operator lives.
class SortDistinctTest : public ::testing::Test
{
protected:
    AutoPtr<ETSort> SortOf(AutoPtr<ETRelationalExpr> in_input, const std::vector<SESortSpec>& in_specs,
                           tolva_uint16 in_restricted = 0)
    {
        // Taken before the constructor call below, which passes in_input on to the sort.
        AutoPtr<IColumns> columns = BorrowColumns(*in_input);
        return AutoPtr<ETSort>(new ETSort(m_objects.Memory(), in_input, columns, in_specs, in_restricted,
                                          m_objects.Cancel(), &m_objects.EngineContext()));
    }

    // in_columns holds positions in the input. The same list picks the column descriptions of the
    // result, in the given order, and names the columns that tell groups apart.
    AutoPtr<ETDistinctMove> DistinctOf(AutoPtr<ETRelationalExpr> in_input, const std::vector<tolva_uint16>& in_columns)
    {
        AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(false));
        for (tolva_uint16 column : in_columns)
        {
            columns->AddColumn(in_input->GetColumn(column));
        }
        // Detach gives up the concrete list so that an AutoPtr of the interface type can own it.
        return AutoPtr<ETDistinctMove>(new ETDistinctMove(in_input, AutoPtr<IColumns>(columns.Detach()), in_columns,
                                                          m_objects.EngineContext(), false));
    }

    RelObjects m_objects;
};

// (n INTEGER, name WVARCHAR) rows of the engine tests' memory table.
SharedPtr<DSIExtResultSet> People()
{
    // Two rows share n = 3 and two share the name "apple", so a second key has to decide between
    // them. Each column has one NULL, on different rows, which makes NULL placement visible for
    // either key.
    return MemoryTableOf({{"n", SQL_INTEGER}, {"name", SQL_WVARCHAR, 20}},
                           {{TestCell::Int(3), TestCell::Text("cherry")},
                            {TestCell::Null(), TestCell::Text("apple")},
                            {TestCell::Int(-7), TestCell::Text("banana")},
                            {TestCell::Int(3), TestCell::Text("apple")},
                            {TestCell::Int(10), TestCell::Null()}});
}

TEST_F(SortDistinctTest, SortsByKeysAndDirectionsWithNullsWhereTheConnectionPutsThem)
{
    struct Case
    {
        const char* m_what;
        // Each spec is a column position and whether it ascends; the first is the leading key.
        std::vector<SESortSpec> m_specs;
        // With NULLs low, a descending key puts them last. In the third case the leading NULL name
        // comes first, and the two apples then follow by n descending: 3 before NULL.
        TextRows m_rows;
    };
    // The connection sorts NULLs low.
    const Case cases[] = {
        {"n ascending",
         {SESortSpec(0, true), SESortSpec(1, true)},
         {{NUL, "apple"}, {"-7", "banana"}, {"3", "apple"}, {"3", "cherry"}, {"10", NUL}}},
        {"n descending, name descending",
         {SESortSpec(0, false), SESortSpec(1, false)},
         {{"10", NUL}, {"3", "cherry"}, {"3", "apple"}, {"-7", "banana"}, {NUL, "apple"}}},
        {"name, then n descending",
         {SESortSpec(1, true), SESortSpec(0, false)},
         {{"10", NUL}, {"3", "apple"}, {NUL, "apple"}, {"-7", "banana"}, {"3", "cherry"}}},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETSort> sort = SortOf(AutoPtr<ETRelationalExpr>(new ETTable(People(), false)), c.m_specs);
        EXPECT_EQ(c.m_rows, OpenAndRead(*sort)) << c.m_what;
        tolva_uint64 count = 0;
        // Asked after the walk has reached the end; the count is that of the sorted rows, not of
        // the rows still to come.
        EXPECT_TRUE(sort->GetRowCount(count));
        EXPECT_EQ(5u, count);
        sort->Close();
    }
}

TEST_F(SortDistinctTest, AResetSortsAgainOnlyAfterAnInvalidationAndEveryOpenSortsAgain)
{
    // The sort owns the input; this pointer serves to read its counters and to swap its rows while
    // the sort is alive.
    TestRelation* input = new TestRelation({{"k", SQL_INTEGER}}, Column({"2", "1", "3"}));
    AutoPtr<ETSort> sort = SortOf(AutoPtr<ETRelationalExpr>(input), {SESortSpec(0, true)});
    EXPECT_EQ(Column({"1", "2", "3"}), OpenAndRead(*sort));
    const int readsAfterFirstSort = input->m_reads;
    sort->Reset();
    // Moving to the first row already stands on "1", and ReadRows steps on before it reads, so
    // that row is read by hand and put before the rest, "2" and "3".
    EXPECT_EQ(Column({"1", "2", "3"}), [&] {
        sort->Move(ETMoveRequest(DSI_DIR_FIRST, 0));
        TextRows rows{TextRow{ReadText(*sort, 0)}};
        TextRows rest = ReadRows(*sort);
        rows.insert(rows.end(), rest.begin(), rest.end());
        return rows;
    }());
    EXPECT_EQ(readsAfterFirstSort, input->m_reads) << "a reset without invalidation reads nothing again";
    // Changing the rows alone would go unnoticed, as the reset above reads nothing from the input.
    // SetInvalid before Reset makes the sort fetch them again.
    input->m_rows = Column({"9", "8"});
    sort->SetInvalid();
    sort->Reset();
    EXPECT_EQ(Column({"8", "9"}), ReadRows(*sort));
    sort->Close();
    EXPECT_EQ(Column({"8", "9"}), OpenAndRead(*sort));
    // One open from each OpenAndRead; the resets in between, even the one after the invalidation,
    // did not open the input again.
    EXPECT_EQ(2, input->m_opens);
}

TEST_F(SortDistinctTest, ABookmarkLeadsBackAndARestrictedCountHidesColumns)
{
    // The rows arrive with k from 9 down to 0, and the third column is the same in all of them. As
    // leading key it ties everywhere, so k decides the order. That key lies beyond the restricted
    // count of 2: a hidden column can still be sorted by.
    TextRows rows;
    for (int i = 9; i >= 0; --i)
    {
        rows.push_back(TextRow{std::to_string(i), "x" + std::to_string(i), "hidden"});
    }
    AutoPtr<ETSort> sort = SortOf(
        AutoPtr<ETRelationalExpr>(new TestRelation({{"k", SQL_INTEGER}, {"v", SQL_VARCHAR, 10}, {"h", SQL_VARCHAR, 10}},
                                                   rows)),
        {SESortSpec(2, true), SESortSpec(0, true)}, 2);
    EXPECT_EQ(2, sort->GetColumnCount());
    sort->Open(ETRelationalExpr::Context());
    // Six moves from before the first row: the sixth stands on k = 5.
    for (int i = 0; i <= 5; ++i)
    {
        ASSERT_TRUE(sort->Move(ETMoveRequest(DSI_DIR_NEXT, 1)));
    }
    tolva_byte bookmark[8];
    // Checked before GetBookmark writes into the 8-byte buffer.
    ASSERT_EQ(8, sort->GetBookmarkSize());
    sort->GetBookmark(bookmark);
    // Walks off to the end, so the bookmark has to lead back from there.
    ReadRows(*sort);
    ASSERT_TRUE(sort->GotoBookmark(bookmark));
    EXPECT_EQ("5", ReadText(*sort, 0));
    EXPECT_EQ("x5", ReadText(*sort, 1));
}

TEST_F(SortDistinctTest, ACancelledStatementStopsTheSortsMoves)
{
    AutoPtr<ETSort> sort = SortOf(
        AutoPtr<ETRelationalExpr>(new TestRelation({{"k", SQL_INTEGER}}, Column({"1", "2"}))), {SESortSpec(0, true)});
    sort->Open(ETRelationalExpr::Context());
    // Set after Open, so it is the move that must notice it. HY008 is the ODBC state for a
    // cancelled operation.
    m_objects.SetCanceled(true);
    const ErrorException error = RelErrorOf([&] { sort->Move(ETMoveRequest()); });
    EXPECT_EQ("HY008", StateOf(error));
    m_objects.SetCanceled(false);
}

class CountingListener : public ETRowListener
{
public:
    void OnNewRow() override { ++m_rows; }
    int m_rows = 0;
};

TEST_F(SortDistinctTest, OneRowPerGroupWithEveryInputRowReported)
{
    // Equal keys stand next to each other: two rows of 1, three of 2 and two of NULL, seven rows
    // in three groups. The NULLs count as one group, and v, which is not among the distinct
    // columns, splits none.
    TestRelation* input =
        new TestRelation({{"k", SQL_INTEGER}, {"v", SQL_INTEGER}}, {{"1", "10"}, {"1", "11"}, {"2", "20"}, {"2", "21"},
                                                                   {"2", "22"}, {NUL, "0"}, {NUL, "1"}});
    AutoPtr<ETDistinctMove> distinct = DistinctOf(AutoPtr<ETRelationalExpr>(input), {0});
    CountingListener listener;
    distinct->SetRowListener(&listener);
    distinct->Open(ETRelationalExpr::Context());
    std::vector<std::string> groups;
    // A relative move by 1 is a step to the next group; the move by 2 further down is refused,
    // since groups can't be skipped.
    while (distinct->Move(ETMoveRequest(DSI_DIR_RELATIVE, 1)))
    {
        groups.push_back(ReadText(*distinct, 0));
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2", NUL}), groups);
    EXPECT_EQ(7, listener.m_rows);
    // Taken once the end has been reached, to show that a further move is answered without asking
    // the input.
    const int moves = input->m_moves;
    EXPECT_FALSE(distinct->Move(ETMoveRequest()));
    EXPECT_EQ(moves, input->m_moves) << "an exhausted input is not moved again";
    const ErrorException refused = RelErrorOf([&] { distinct->Move(ETMoveRequest(DSI_DIR_RELATIVE, 2)); });
    EXPECT_EQ("InvalidArgument", KeyOf(refused));
    distinct->Reset();
    EXPECT_EQ(Column({"1", "2", NUL}), [&] {
        TextRows rows;
        while (distinct->Move(ETMoveRequest()))
        {
            rows.push_back(TextRow{ReadText(*distinct, 0)});
        }
        return rows;
    }());
}

TEST_F(SortDistinctTest, DistinctOverAnEmptyInputHasNoRow)
{
    TestRelation* input = new TestRelation({{"k", SQL_INTEGER}}, TextRows());
    AutoPtr<ETDistinctMove> distinct = DistinctOf(AutoPtr<ETRelationalExpr>(input), {0});
    distinct->Open(ETRelationalExpr::Context());
    EXPECT_FALSE(distinct->Move(ETMoveRequest()));
    EXPECT_FALSE(distinct->Move(ETMoveRequest()));
    // The first move finds the end and the second relies on that, so the input is moved only once.
    EXPECT_EQ(1, input->m_moves);
}

// Values that share their first 300 characters differ further on: the sort
// orders them whole and DISTINCT keeps one row per whole value, read back
// whole and in pieces.
// An ORDER BY that spills short texts of a wide column writes them at
// their length, not the declared width (a row of this layout takes over
// 1,000 bytes in memory), and each merge pass writes into the space of the
// images it has read: the swap file holds about the data, plus a run.
TEST_F(SortDistinctTest, ASpillingSortWritesItsValuesAtTheirLength)
{
    // 7919 shares no factor with 100,000, so the product's remainder takes each value from 0 to
    // 99,999 once, in scattered order: row 1 gives 7919, row 13 gives 2947. Padding to 22
    // characters makes all texts equally long.
    const tolva_uint64 rows = 100000;
    auto textOf = [](tolva_uint64 in_row) {
        std::string text = std::to_string((in_row * 7919) % rows);
        return std::string(22 - text.size(), 't') + text;
    };
    // An integer cell and a text cell of 22 bytes, each with its header.
    const tolva_uint64 packedBytes = rows * ((4 + 4) + (8 + 22));
    // The result is dropped: this clears the peak left by earlier work, so that the one taken at
    // the end is this sort's.
    SwapFile::TakePeakSwapDiskSize();
    {
        // At over 1,000 bytes a row in memory, 4 MB hold some 4,000 of the 100,000 rows, so the
        // sort must spill. The limit ends with this block.
        MemoryLimit limit(4 * 1024 * 1024);
        GeneratedRelation* input = new GeneratedRelation(
            {{"n", SQL_INTEGER}, {"t", SQL_VARCHAR, 255}}, rows,
            [&](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                if (0 == in_column)
                {
                    const tolva_int32 number = static_cast<tolva_int32>(in_row);
                    // Copying into the buffer does not touch the NULL flag, so it is cleared by
                    // hand.
                    io_data.SetNull(false);
                    std::memcpy(io_data.GetBuffer(), &number, sizeof(number));
                    return;
                }
                WriteText(textOf(in_row), &io_data, 0, -1);
            });
        AutoPtr<ETRelationalExpr> sort(SortOf(AutoPtr<ETRelationalExpr>(input), {SESortSpec(1, true)}).Detach());
        sort->Open(ETRelationalExpr::Context());
        std::string previous;
        tolva_uint64 read = 0;
        while (sort->Move(ETMoveRequest()))
        {
            const std::string text = ReadText(*sort, 1);
            // The empty start value is not above any text. This checks the order only; that no row
            // is lost or added is left to the count after the loop.
            EXPECT_LE(previous, text);
            previous = text;
            ++read;
        }
        sort->Close();
        EXPECT_EQ(rows, read);
    }
    const tolva_uint64 peak = SwapFile::TakePeakSwapDiskSize();
    RecordProperty("peak_swap_bytes", std::to_string(peak));
    // The data packs into 3.8 MB. A peak above 1.9 MB shows that the sort really spilled; one
    // below 5.7 MB rules out both cells at the declared 255 bytes, about 27 MB, and a second full
    // copy during a merge, 7.6 MB.
    EXPECT_LT(packedBytes / 2, peak);
    EXPECT_GT(packedBytes * 3 / 2, peak);
}

TEST_F(SortDistinctTest, LongValuesAreSortedAndToldApartWhole)
{
    // Five values, three of them different. A comparison that stopped after 300 characters would
    // see a single group. The bare prefix sorts first, being the shortest.
    const std::string common(300, 'q');
    TestRelation* input = new TestRelation({{"t", SQL_WLONGVARCHAR}},
                                           Column({common + "b", common + "a", common + "b", common + "a", common}));
    AutoPtr<ETRelationalExpr> sort(SortOf(AutoPtr<ETRelationalExpr>(input), {SESortSpec(0, true)}).Detach());
    AutoPtr<ETDistinctMove> distinct = DistinctOf(sort, {0});
    distinct->Open(ETRelationalExpr::Context());
    std::vector<std::string> whole;
    std::vector<std::string> pieces;
    while (distinct->Move(ETMoveRequest()))
    {
        whole.push_back(ReadText(*distinct, 0));
        // Reads the same row a second time, in parts of 50, which must add up to the value read
        // whole.
        pieces.push_back(ReadText(*distinct, 0, nullptr, 50));
    }
    const std::vector<std::string> expected{common, common + "a", common + "b"};
    EXPECT_EQ(expected, whole);
    EXPECT_EQ(expected, pieces);
}

} // namespace
