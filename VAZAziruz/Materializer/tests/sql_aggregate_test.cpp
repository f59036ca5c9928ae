// Aggregates without GROUP BY from statement text over t (a: 1, 2, 3, 4,
// NULL; b: x, x, y, x, x): one row, also over no rows, NULLs skipped.
#include "sql_test_support.h"

using namespace MaterializerTest;

namespace {

TEST(SqlAggregateTest, OneRowOfAggregatesOverTheFilteredRows)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT COUNT(*), COUNT(a), SUM(a), MIN(a), MAX(a) FROM t", {{"5", "4", "10", "1", "4"}}},
        {"SELECT COUNT(*), SUM(a), MAX(b) FROM t WHERE b = 'x'", {{"4", "7", "x"}}},
        // No rows: one row still, COUNT 0 and the others NULL.
        {"SELECT COUNT(*), COUNT(a), SUM(a), MIN(b) FROM t WHERE a > 100", {{"0", "0", "<NULL>", "<NULL>"}}},
        {"SELECT COUNT(DISTINCT b) FROM t", {{"2"}}},
        {"SELECT SUM(a) + 1 FROM t WHERE a < 3", {{"4"}}},
        // HAVING filters the one row on the aggregate's value.
        {"SELECT COUNT(*) FROM t HAVING COUNT(*) > 10", {}},
        {"SELECT COUNT(*) FROM t HAVING COUNT(*) = 5", {{"5"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        sql.Prepare(c.m_sql);
        EXPECT_EQ(c.m_rows, sql.Run());
        // Executed again, the aggregates start over.
        EXPECT_EQ(c.m_rows, sql.Run());
    }
}

} // namespace
