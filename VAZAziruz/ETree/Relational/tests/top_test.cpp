// The TOP and LIMIT operator over scripted relations: windows of counts,
// skips and percentages, the row limit it passes down, its row count, moves
// within the window, and the counts it refuses before the input opens.
#include "relational_test_support.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Relational/ETTop.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace RelTest;

namespace {

// A count as the materializer delivers it: a BIGINT or a DOUBLE (NaN for
// NULL), or an evaluation that fails.
class Count : public ETValueExpr
{
public:
    explicit Count(double in_value, bool in_fails = false) : m_value(in_value), m_fails(in_fails) {}

    void AcceptVisitor(ETNodeVisitor*) override {}
    ETNodeType GetNodeType() const override { return ET_NODE_LITERAL; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("Count"); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    // Writes the value the way the requested type asks: eight bytes of a double for SQL_DOUBLE,
    // otherwise eight bytes of a tolva_int64. Every call is counted first, the failing ones too,
    // so a test can tell how often the operator evaluated the expression.
    bool RetrieveData(ETDataRequest& io_request) override
    {
        ++m_evaluations;
        if (m_fails)
        {
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, 0, tolva_wstring("NumericValueOutOfRange")));
        }
        SqlData* data = io_request.GetSqlData();
        // NaN has to be caught before the integer branch, because converting NaN to tolva_int64 is
        // undefined behaviour.
        if (std::isnan(m_value))
        {
            data->SetNull(true);
            return false;
        }
        data->SetNull(false);
        if (SQL_DOUBLE == data->GetMetadata()->GetSqlType())
        {
            std::memcpy(data->GetBuffer(), &m_value, sizeof(m_value));
        }
        else
        {
            // The cast truncates and needs a value within the 64-bit range; the largest used here,
            // 9.2e18, is below 2^63, about 9.223e18.
            const tolva_int64 whole = static_cast<tolva_int64>(m_value);
            std::memcpy(data->GetBuffer(), &whole, sizeof(whole));
        }
        return false;
    }

    double m_value;
    bool m_fails;
    bool m_isOpen = false;
    int m_evaluations = 0;
};

// Compares unequal even to itself, so it is recognised by std::isnan and not by ==.
const double NULL_COUNT = std::numeric_limits<double>::quiet_NaN();

// Rows "1" to "in_count" of one INTEGER column.
TestRelation* Numbers(int in_count)
{
    TextRows rows;
    for (int i = 1; i <= in_count; ++i)
    {
        rows.push_back({std::to_string(i)});
    }
    // The caller gets a raw pointer and hands it to an operator through an AutoPtr; the tests keep
    // the pointer only to read the counters and contexts while that operator lives.
    return new TestRelation({{"n", SQL_INTEGER}}, rows);
}

SharedPtr<ETValueExpr> CountOf(double in_value)
{
    return SharedPtr<ETValueExpr>(new Count(in_value));
}

class TopTest : public ::testing::Test
{
protected:
    RelObjects m_objects;
};

TEST_F(TopTest, DeliversTheWindowOfItsCountsAndPassesItsEndDown)
{
    struct Case
    {
        const char* m_what;
        int m_inputRows;
        double m_skip; // negative: no skip (the TOP form)
        double m_count;
        bool m_isPercent;
        TextRows m_rows;
        // Skip plus count, whatever the input holds: skip 5 and count 4 give 9 over 3 rows. A
        // percentage is truncated to whole rows first: 99.9 percent of 10 is 9.99, so 9.
        tolva_uint64 m_rowLimit;
        // What the window really yields, limited by the input: 2 for TOP 3 of 2 rows, 0 when the
        // skip passes the end.
        tolva_uint64 m_rowCount;
    };
    const Case cases[] = {
        {"TOP 0", 5, -1, 0, false, {}, 0, 0},
        {"TOP 3 of 2", 2, -1, 3, false, Column({"1", "2"}), 3, 2},
        {"TOP 2 of 5", 5, -1, 2, false, Column({"1", "2"}), 2, 2},
        {"skip 5 of 3", 3, 5, 4, false, {}, 9, 0},
        {"skip 2, 3 of 10", 10, 2, 3, false, Column({"3", "4", "5"}), 5, 3},
        {"skip 0, 2", 4, 0, 2, false, Column({"1", "2"}), 2, 2},
        {"50 PERCENT of 5", 5, -1, 50, true, Column({"1", "2"}), 2, 2},
        {"15 PERCENT of 10", 10, -1, 15, true, Column({"1"}), 1, 1},
        {"99.9 PERCENT of 10", 10, -1, 99.9, true, Column({"1", "2", "3", "4", "5", "6", "7", "8", "9"}), 9, 9},
        {"100 PERCENT", 3, -1, 100, true, Column({"1", "2", "3"}), 3, 3},
        {"0 PERCENT", 3, -1, 0, true, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TestRelation* input = Numbers(c.m_inputRows);
        AutoPtr<ETTop> top((c.m_skip < 0)
                               ? new ETTop(AutoPtr<ETRelationalExpr>(input), CountOf(c.m_count), c.m_isPercent)
                               : new ETTop(AutoPtr<ETRelationalExpr>(input), CountOf(c.m_skip), CountOf(c.m_count)));
        // Reading goes on until a move fails. TOP 3 of 2 costs the input three moves, two rows and
        // the one that finds the end; TOP 2 of 5 costs two, since the window is full and the
        // operator answers the last move itself.
        EXPECT_EQ(c.m_rows, OpenAndRead(*top));
        ASSERT_EQ(1u, input->m_contexts.size());
        ASSERT_TRUE(input->m_contexts[0].HasRowLimit());
        EXPECT_EQ(c.m_rowLimit, input->m_contexts[0].GetRowLimit());
        // No case expects 99, so a count left unwritten would show.
        tolva_uint64 count = 99;
        EXPECT_TRUE(top->GetRowCount(count));
        EXPECT_EQ(c.m_rowCount, count);
        // The input is not moved past the window's last row.
        EXPECT_EQ(std::min<int>(static_cast<int>(c.m_rowLimit), c.m_inputRows + 1), input->m_moves);
        // A reset rewinds to the same window.
        top->Reset();
        EXPECT_EQ(c.m_rows, ReadRows(*top));
    }
}

TEST_F(TopTest, ALimitFromAboveIsKeptWhenItIsTheSmaller)
{
    // One limit below the TOP count of 10 and one above it: 4 stays 4, while 20 is cut to 10.
    for (tolva_uint64 limit : {4u, 20u})
    {
        TestRelation* input = Numbers(30);
        ETTop top(AutoPtr<ETRelationalExpr>(input), CountOf(10), false);
        top.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, limit));
        EXPECT_EQ(std::min<tolva_uint64>(limit, 10), input->m_contexts.at(0).GetRowLimit());
    }
    // The largest skip and count together still fit the limit.
    TestRelation* input = Numbers(3);
    ETTop top(AutoPtr<ETRelationalExpr>(input), CountOf(1), CountOf(9.2e18));
    EXPECT_EQ(Column({"2", "3"}), OpenAndRead(top));
    // The sum has to be made in integers: doubles near 9.2e18 are 1024 apart, so adding 1 there
    // would be lost.
    EXPECT_EQ(9200000000000000001u, input->m_contexts.at(0).GetRowLimit());
}

TEST_F(TopTest, MovesStayWithinTheWindow)
{
    // Skip 2, count 3: input rows 3 to 5 of 8 (FIRST is row 3, not the input's first).
    TestRelation* input = Numbers(8);
    ETTop top(AutoPtr<ETRelationalExpr>(input), CountOf(2), CountOf(3));
    top.Open(ETRelationalExpr::Context());
    struct Step
    {
        DSIDirection m_direction;
        tolva_int64 m_offset;
        bool m_hasRow;
        // The row read after the step; a refused move leaves the current row where it was.
        const char* m_row;
    };
    // The offsets start from the row kept by the step before. From row 5, RELATIVE -3 would reach
    // input row 2, which exists but lies before the window; from row 4, RELATIVE 2 would reach row
    // 6, after it.
    const Step steps[] = {
        {DSI_DIR_NEXT, 0, true, "3"},      {DSI_DIR_NEXT, 0, true, "4"},      {DSI_DIR_PRIOR, 0, true, "3"},
        {DSI_DIR_PRIOR, 0, false, "3"},    {DSI_DIR_RELATIVE, 2, true, "5"},  {DSI_DIR_RELATIVE, 1, false, "5"},
        {DSI_DIR_RELATIVE, -3, false, "5"}, {DSI_DIR_RELATIVE, -1, true, "4"}, {DSI_DIR_RELATIVE, 2, false, "4"},
        {DSI_DIR_FIRST, 0, true, "3"},     {DSI_DIR_NEXT, 0, true, "4"},      {DSI_DIR_NEXT, 0, true, "5"},
        {DSI_DIR_NEXT, 0, false, "5"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.m_direction) + " " + std::to_string(step.m_offset));
        EXPECT_EQ(step.m_hasRow, top.Move(ETMoveRequest(step.m_direction, step.m_offset)));
        EXPECT_EQ(step.m_row, ReadText(top, 0));
    }
    // These directions raise an error, where a move out of the window just returns false.
    for (DSIDirection direction : {DSI_DIR_LAST, DSI_DIR_BOOKMARK})
    {
        EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { top.Move(ETMoveRequest(direction, 0)); })));
    }
    // TOP 0 has no first row.
    ETTop none(AutoPtr<ETRelationalExpr>(Numbers(3)), CountOf(0), false);
    none.Open(ETRelationalExpr::Context());
    EXPECT_FALSE(none.Move(ETMoveRequest(DSI_DIR_FIRST, 0)));
}

TEST_F(TopTest, CountsItCannotUseAreRefusedBeforeTheInputOpens)
{
    struct Case
    {
        const char* m_what;
        // A factory instead of a ready operator, because the loop needs the relation's pointer to
        // check m_opens and the cases use different constructors.
        std::function<ETTop*(TestRelation*)> m_make;
        const char* m_key;
    };
    const auto input = [](TestRelation* in_input) { return AutoPtr<ETRelationalExpr>(in_input); };
    // A NULL gives TopCountOutOfRange even as a percentage, while a percentage outside 0 to 100
    // has a key of its own. For a failing expression the key depends on the form,
    // InvalidValueForTopN or InvalidValueForTopPercent, and the expression's own
    // NumericValueOutOfRange does not come through.
    const Case cases[] = {
        {"101 PERCENT", [&](TestRelation* r) { return new ETTop(input(r), CountOf(100.5), true); },
         "InvalidValueForTopPercent"},
        {"-1 PERCENT", [&](TestRelation* r) { return new ETTop(input(r), CountOf(-1), true); },
         "InvalidValueForTopPercent"},
        {"NULL PERCENT", [&](TestRelation* r) { return new ETTop(input(r), CountOf(NULL_COUNT), true); },
         "TopCountOutOfRange"},
        {"failing PERCENT",
         [&](TestRelation* r) { return new ETTop(input(r), SharedPtr<ETValueExpr>(new Count(5, true)), true); },
         "InvalidValueForTopPercent"},
        {"TOP -1", [&](TestRelation* r) { return new ETTop(input(r), CountOf(-1), false); }, "TopCountOutOfRange"},
        {"TOP NULL", [&](TestRelation* r) { return new ETTop(input(r), CountOf(NULL_COUNT), false); },
         "TopCountOutOfRange"},
        {"skip NULL", [&](TestRelation* r) { return new ETTop(input(r), CountOf(NULL_COUNT), CountOf(2)); },
         "TopCountOutOfRange"},
        {"skip -3", [&](TestRelation* r) { return new ETTop(input(r), CountOf(-3), CountOf(2)); },
         "TopCountOutOfRange"},
        {"failing count",
         [&](TestRelation* r) { return new ETTop(input(r), SharedPtr<ETValueExpr>(new Count(5, true)), false); },
         "InvalidValueForTopN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TestRelation* relation = Numbers(4);
        AutoPtr<ETTop> top(c.m_make(relation));
        EXPECT_EQ(c.m_key, KeyOf(RelErrorOf([&] { top->Open(ETRelationalExpr::Context()); })));
        EXPECT_EQ(0, relation->m_opens);
    }
    // A percentage needs the input's row count before the input opens.
    TestRelation* unknown = Numbers(4);
    unknown->m_knowsRowCount = false;
    ETTop top(AutoPtr<ETRelationalExpr>(unknown), CountOf(50), true);
    EXPECT_EQ("TopPercentCantComputeRowCount", KeyOf(RelErrorOf([&] { top.Open(ETRelationalExpr::Context()); })));
    EXPECT_EQ(0, unknown->m_opens);
}

TEST_F(TopTest, EveryOpenEvaluatesTheCountsAgain)
{
    // The raw pointer stays usable because the SharedPtr inside the operator keeps the object
    // alive; the test changes m_value through it.
    Count* count = new Count(1);
    ETTop top(AutoPtr<ETRelationalExpr>(Numbers(5)), SharedPtr<ETValueExpr>(count), false);
    EXPECT_EQ(Column({"1"}), OpenAndRead(top));
    top.Close();
    count->m_value = 3;
    EXPECT_EQ(Column({"1", "2", "3"}), OpenAndRead(top));
    // One evaluation for each of the two opens; reading rows adds none.
    EXPECT_EQ(2, count->m_evaluations);
    // A reset keeps the window it has.
    count->m_value = 1;
    top.Reset();
    EXPECT_EQ(Column({"1", "2", "3"}), ReadRows(top));
    EXPECT_EQ(2, count->m_evaluations);
}

} // namespace
