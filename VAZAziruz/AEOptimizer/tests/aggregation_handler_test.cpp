// The aggregation handlers over built groupings: which setter each output
// item reaches with the simple handler, the first refusal ending the walk,
// and COUNT(*) ending in the invalid-operation error unless overridden.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleAggregationHandler.h"

using namespace PassdownTest;

namespace {

// Writes down what reaches it and takes it, except COUNT(*) when told.
class RecordingAggregation : public DSIExtSimpleAggregationHandler
{
public:
    // The flag decides whether SetAggregateFn takes COUNT(*) itself or leaves it to the base
    // class.
    explicit RecordingAggregation(bool in_countStar) : m_countStar(in_countStar) {}

    SharedPtr<DSIExtResultSet> CreateResult() override
    {
        // In the cases below this entry comes after the setters and is missing once an item is
        // refused, so its presence shows that the whole grouping was taken.
        m_calls.push_back("create");
        // With a null result Passdown returns null even for a taken grouping, so the tests judge
        // by m_calls and not by the returned pointer.
        return SharedPtr<DSIExtResultSet>();
    }
    bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column, bool in_isDistinct) override
    {
        // The entry holds the function's numeric value, then the zero-based column: SUM(a) gives
        // "column(7, 0)".
        m_calls.push_back("column(" + std::to_string(in_fn) + ", " + std::to_string(in_column) +
                          (in_isDistinct ? ", distinct)" : ")"));
        return true;
    }
    bool SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral* in_literal, bool in_isDistinct) override
    {
        m_calls.push_back("literal(" + std::to_string(in_fn) + ", " + in_literal->GetLiteralValue().GetAsUTF8() +
                          (in_isDistinct ? ", distinct)" : ")"));
        return true;
    }
    bool SetGroupingColumn(tolva_uint16 in_column) override
    {
        m_calls.push_back("group(" + std::to_string(in_column) + ")");
        return true;
    }
    bool SetAggregateFn(SEAggrFunctionID in_fn) override
    {
        if (!m_countStar)
        {
            // The base call raises the error that the second test expects, so the entry below is
            // not reached and m_calls stays empty.
            return DSIExtSimpleAggregationHandler::SetAggregateFn(in_fn);
        }
        m_calls.push_back("fn(" + std::to_string(in_fn) + ")");
        return true;
    }
    using DSIExtSimpleAggregationHandler::SetAggregateFn;

    bool m_countStar;
    std::vector<std::string> m_calls;
};

// Finds the grouping in a built tree, or gives null when there is none, which the tests check
// before use. The pointer leads into the statement's tree, so the statement has to outlive it.
AEAggregate* AggregateOf(AEStatement* in_statement)
{
    AENode* node = AETreeSearcher::FindSubTreeOfType(in_statement, AE_NT_RX_AGGREGATE);
    return (nullptr == node) ? nullptr : node->GetAsRelationalExpr()->GetAsAggregate();
}

TEST(SimpleAggregationHandlerTest, EachOutputItemReachesItsSetterUntilTheFirstRefusal)
{
    PassdownObjects objects(false);
    // Columns count from the table's first: a is 0, b is 1, c is 2. In the last case MAX(a) is
    // logged, SUM(a + c) is refused before any setter, and so neither MIN(a) nor "create" follows.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"SELECT SUM(a) FROM s", {"column(7, 0)", "create"}},
        {"SELECT COUNT(DISTINCT a) FROM s", {"column(1, 0, distinct)", "create"}},
        {"SELECT MAX(5) FROM s", {"literal(3, 5)", "create"}},
        {"SELECT MIN(c), AVG(a) FROM s", {"column(4, 2)", "column(0, 0)", "create"}},
        {"SELECT b, SUM(c) FROM s GROUP BY b", {"group(1)", "column(7, 2)", "create"}},
        {"SELECT COUNT(*) FROM s", {"fn(2)", "create"}},
        // Refused without a call, and nothing after it is offered.
        {"SELECT SUM(a + c), MAX(a) FROM s", {}},
        {"SELECT MAX(a), SUM(a + c), MIN(a) FROM s", {"column(3, 0)"}},
    };
    for (const auto& c : cases)
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        AEAggregate* aggregate = AggregateOf(statement.Get());
        ASSERT_NE(nullptr, aggregate) << c.first;
        // A new handler for each query keeps its log from running into the next one; true lets
        // COUNT(*) be logged as "fn(2)".
        RecordingAggregation handler(true);
        EXPECT_TRUE(handler.Passdown(aggregate).IsNull()) << c.first;
        EXPECT_EQ(c.second, handler.m_calls) << c.first;
    }
}

TEST(SimpleAggregationHandlerTest, CountStarWithoutItsSetterIsAnInvalidOperation)
{
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT COUNT(*) FROM s");
    AEAggregate* aggregate = AggregateOf(statement.Get());
    ASSERT_NE(nullptr, aggregate);
    RecordingAggregation handler(false);
    const ErrorException error = ErrorOf([&]() { handler.Passdown(aggregate); });
    EXPECT_EQ("InvalidOperation", EngineKeyOf(error));
    EXPECT_TRUE(handler.m_calls.empty());
}

} // namespace
