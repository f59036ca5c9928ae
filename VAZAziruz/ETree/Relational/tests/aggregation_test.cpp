// The stream aggregation: one row without GROUP BY (also over no rows),
// one row per group over a sorted distinct move with each group's functions
// seeing only its own rows, no row limit handed down, a cancel between
// input rows, and the column bounds.
#include "relational_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/ETree/Relational/ETAggregation.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Relational/ETSort.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETCountAggrFns.h"

#include <sqlext.h>

using namespace RelTest;

namespace {

// Runs ETAggregation over small scripted relations, once directly on the input and once on top of
// a sort and a distinct move. Scalar and Grouped build these trees; the tests open them, read the
// rows as text and compare them with expected tables. The trees own their relations, so a test
// that wants to see what reached the input keeps the raw pointer and uses it only while the tree
// lives. Cancellation goes through the shared m_objects, whose state the trees are built with.
class AggregationTest : public ::testing::Test
{
protected:
    AggregationTest()
        : m_bigint(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT,
                                                                                                       false)),
          m_integer(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER,
                                                                                                        false)),
          m_aggregationList(new AEValueList())
    {
    }

    // SELECT COUNT(*) FROM input.
    AutoPtr<ETAggregation> Scalar(TestRelation* in_input)
    {
        AutoPtr<ETValueList> list(new ETValueList());
        list->AddNode(SharedPtr<ETValueExpr>(new ETCountStarAggrFn()));
        return AutoPtr<ETAggregation>(new ETAggregation(AutoPtr<ETRelationalExpr>(in_input), list,
                                                        m_aggregationList.Get(), m_objects.Cancel(), false));
    }

    // SELECT k, COUNT(*) FROM input GROUP BY k, over a sort and a distinct move.
    AutoPtr<ETAggregation> Grouped(TestRelation* in_input)
    {
        AutoPtr<ETRelationalExpr> input(in_input);
        // Taken while input still holds the relation, before it is passed on to the sort.
        AutoPtr<IColumns> columns = BorrowColumns(*input);
        AutoPtr<ETRelationalExpr> sort(new ETSort(m_objects.Memory(), input, columns, {SESortSpec(0, true)}, 0,
                                                  m_objects.Cancel(), &m_objects.EngineContext()));
        AutoPtr<DSIResultSetColumns> keyColumns(new DSIResultSetColumns(false));
        keyColumns->AddColumn(sort->GetColumn(0));
        // Kept as a raw pointer because the key column's value and the row listener still need the
        // distinct move after the aggregation has taken it over.
        ETDistinctMove* distinct = new ETDistinctMove(sort, AutoPtr<IColumns>(keyColumns.Detach()), {0},
                                                      m_objects.EngineContext(), false);
        AutoPtr<ETValueList> list(new ETValueList());
        list->AddNode(SharedPtr<ETValueExpr>(new ColumnValue(*distinct, 0)));
        list->AddNode(SharedPtr<ETValueExpr>(new ETCountStarAggrFn()));
        AutoPtr<ETAggregation> aggregation(new ETAggregation(AutoPtr<ETRelationalExpr>(distinct), list,
                                                             m_aggregationList.Get(), m_objects.Cancel(), true));
        // Has to come last: the listener belongs to the aggregation, which itself can only be
        // built once the distinct move exists.
        distinct->SetRowListener(aggregation->GetRowListener());
        return aggregation;
    }

    RelObjects m_objects;
    AutoPtr<SqlTypeMetadata> m_bigint;
    AutoPtr<SqlTypeMetadata> m_integer;
    SharedPtr<AEValueList> m_aggregationList;
};

TEST_F(AggregationTest, WithoutGroupByOneRowAlsoOverNoRows)
{
    // Zero rows must still give one row, with the count 0.
    for (int rows : {0, 1, 7})
    {
        TextRows input(static_cast<size_t>(rows), TextRow{"1"});
        TestRelation* relation = new TestRelation({{"n", SQL_INTEGER}}, input);
        AutoPtr<ETAggregation> count = Scalar(relation);
        // A row limit from above must not shorten the count.
        count->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 1));
        // The aggregation was opened with a limit of 1; had it reached the input, the case of 7
        // rows could count only 1.
        EXPECT_FALSE(relation->m_contexts[0].HasRowLimit());
        const TextRows expected = {{std::to_string(rows)}};
        EXPECT_EQ(expected, ReadRows(*count, {m_bigint.Get()})) << rows;
        EXPECT_FALSE(count->Move(ETMoveRequest())) << rows;
        // The count has to start afresh: carried over, 7 rows would read as 14 on the second pass.
        count->Reset();
        EXPECT_EQ(expected, ReadRows(*count, {m_bigint.Get()})) << rows << " after a reset";
    }
}

TEST_F(AggregationTest, GroupedOneRowPerGroupCountingOnlyItsRows)
{
    struct Case
    {
        const char* m_what;
        TextRows m_input;
        TextRows m_expected;
    };
    // Unlike the count without GROUP BY, no input rows give no output row. In the second case the
    // sort brings 2, NULL, 1, 2, NULL, 2 into the order NULL, NULL, 1, 2, 2, 2, hence the counts
    // 2, 1 and 3; a count not cleared between groups would show up as 3 for the key 1.
    const Case cases[] = {
        {"no rows", {}, {}},
        {"three groups, NULL first", {{"2"}, {NUL}, {"1"}, {"2"}, {NUL}, {"2"}}, {{NUL, "2"}, {"1", "1"}, {"2", "3"}}},
        {"one group", {{"5"}, {"5"}}, {{"5", "2"}}},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETAggregation> aggregation = Grouped(new TestRelation({{"k", SQL_INTEGER}}, c.m_input));
        aggregation->Open(ETRelationalExpr::Context());
        EXPECT_EQ(c.m_expected, ReadRows(*aggregation, {m_integer.Get(), m_bigint.Get()})) << c.m_what;
        EXPECT_FALSE(aggregation->Move(ETMoveRequest())) << c.m_what;
        aggregation->Close();
    }
}

TEST_F(AggregationTest, ACancelStopsTheScanBetweenRows)
{
    TestRelation* relation = new TestRelation({{"n", SQL_INTEGER}}, TextRows(50, TextRow{"1"}));
    AutoPtr<ETAggregation> count = Scalar(relation);
    count->Open(ETRelationalExpr::Context());
    // Set after Open, so that it is the Move that has to notice it.
    m_objects.SetCanceled(true);
    const ErrorException error = RelErrorOf([&] { count->Move(ETMoveRequest()); });
    EXPECT_EQ("OperationCanceled", KeyOf(error));
    // The cancel is seen before the first input row is fetched, so none of the 50 rows is read.
    EXPECT_EQ(0, relation->m_moves);
}

TEST_F(AggregationTest, ColumnsBeyondTheListAreRefused)
{
    AutoPtr<ETAggregation> count = Scalar(new TestRelation({{"n", SQL_INTEGER}}, {}));
    EXPECT_EQ(1, count->GetColumnCount());
    // The list holds one value, so index 1 is the first one past its end.
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { count->GetColumn(1); })));
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] {
                  // With an empty value list the constructor itself throws; no Open is needed.
                  ETAggregation none(AutoPtr<ETRelationalExpr>(new TestRelation({{"n", SQL_INTEGER}}, {})),
                                     AutoPtr<ETValueList>(new ETValueList()), nullptr, m_objects.Cancel(), false);
              })));
}

} // namespace
