// The aggregation pass-down through the optimiser: a grouping the data
// store takes becomes a table, and the select list's references to the
// aggregation read that table; a refused item leaves the aggregation.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"

using namespace PassdownTest;

namespace {

FilterPolicy Aggregating()
{
    FilterPolicy policy;
    policy.m_aggregate = true;
    return policy;
}

TEST(AggregatePassdownTest, ATakenGroupingIsReadFromTheNewTable)
{
    const std::pair<std::string, Rows> cases[] = {
        {"SELECT COUNT(*) FROM s WHERE c > 20", Rows{{"4"}}},
        {"SELECT b, SUM(c), COUNT(a) FROM s GROUP BY b", Rows{{"<NULL>", "40", "1"}, {"x", "40", "2"}, {"y", "60", "2"}, {"z", "50", "0"}}},
        {"SELECT MAX(a), MIN(c) FROM s WHERE b = 'y'", Rows{{"2", "60"}}},
    };
    for (const auto& c : cases)
    {
        PassdownObjects objects(true, Aggregating());
        EXPECT_EQ(c.second, objects.SortedRows(c.first)) << c.first;
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        TestFactory factory(objects.m_store, Aggregating(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_AGGREGATE, statement.Get())) << c.first;
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_VX_PROXYCOLUMN, statement.Get())) << c.first;
    }
    // A refused item (a sum of an expression) leaves the aggregation whole.
    PassdownObjects objects(true, Aggregating());
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT b, SUM(a + c) FROM s GROUP BY b");
    TestFactory factory(objects.m_store, Aggregating(), objects.m_log);
    AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_AGGREGATE, statement.Get()));
}

// CASE, COALESCE and NULLIF over grouping keys and aggregates: each of
// their arguments is a tree of its own, and a CASE typed again while its
// proxies are replaced one by one still reads the ones not replaced yet.
TEST(AggregatePassdownTest, ConditionalsOverATakenGroupingReadTheNewTable)
{
    const std::pair<std::string, Rows> cases[] = {
        {"SELECT CASE b WHEN b THEN NULL WHEN b THEN 'q' END FROM s GROUP BY b",
         Rows{{"<NULL>"}, {"<NULL>"}, {"<NULL>"}, {"<NULL>"}}},
        {"SELECT CASE c WHEN c THEN a ELSE NULL END FROM s GROUP BY a, c",
         Rows{{"-5"}, {"1"}, {"3"}, {"4"}, {"<NULL>"}, {"<NULL>"}}},
        {"SELECT COALESCE(c, c + 1) FROM s GROUP BY c", Rows{{"10"}, {"30"}, {"40"}, {"50"}, {"60"}, {"<NULL>"}}},
        {"SELECT NULLIF(- c, - c) FROM s GROUP BY c", Rows(6, {"<NULL>"})},
        {"SELECT NULLIF(- COUNT(*), 5), COALESCE(CASE WHEN 6 > MAX(a) THEN 'a' END, 'abc') FROM s",
         Rows{{"-6", "a"}}},
    };
    for (const auto& c : cases)
    {
        PassdownObjects objects(true, Aggregating());
        EXPECT_EQ(c.second, objects.SortedRows(c.first)) << c.first;
    }
}

} // namespace
