// A grouping the data store took whose server refuses to run it before its
// first row is computed by the engine, whatever was passed down onto the
// store's result afterwards (a projection, a HAVING, an outer grouping);
// a refusal after rows were given reaches the statement as an error.
#include "passdown_test_support.h"

using namespace PassdownTest;

namespace {

FilterPolicy Refusing(int in_rowsGiven)
{
    FilterPolicy policy;
    policy.m_aggregate = true;
    policy.m_project = true;
    policy.m_aggregateRefusedAfter = in_rowsGiven;
    return policy;
}

size_t Aggregations(const std::vector<std::string>& in_log)
{
    size_t count = 0;
    for (const std::string& line : in_log)
    {
        count += (0 == line.rfind("aggregate: ", 0)) ? 1 : 0;
    }
    return count;
}

const char* const REFUSAL_QUERIES[] = {
    "SELECT COUNT(*) FROM s WHERE c > 20",
    "SELECT b, SUM(c), COUNT(a) FROM s GROUP BY b",
    "SELECT SUM(c) + 1, MAX(a) FROM s",
    "SELECT b, SUM(c) FROM s GROUP BY b HAVING SUM(c) > 45",
    "SELECT t.b, t.n FROM (SELECT b, COUNT(*) AS n FROM s GROUP BY b) t WHERE t.n > 1",
    "SELECT n, COUNT(*) FROM (SELECT b, COUNT(*) AS n FROM s GROUP BY b) t GROUP BY n",
    "SELECT u.k, t.n FROM u JOIN (SELECT a, COUNT(*) AS n FROM s GROUP BY a) t ON t.a = u.k",
    "SELECT u.k, t.n FROM u LEFT JOIN (SELECT a, COUNT(*) AS n FROM s WHERE a > 1 GROUP BY a) t ON t.a = u.k",
    "SELECT DISTINCT t.n FROM (SELECT b, COUNT(*) AS n FROM s GROUP BY b) t",
    "SELECT b, SUM(c) FROM s GROUP BY b HAVING SUM(c) > (SELECT MIN(k) * 20 FROM u)",
};

TEST(StoreRefusalTest, TheEngineComputesAGroupingTheServerRefusesBeforeItsFirstRow)
{
    for (const char* sql : REFUSAL_QUERIES)
    {
        PassdownObjects engine(false);
        const Rows expected = engine.SortedRows(sql);
        ASSERT_FALSE(expected.empty()) << sql;
        ASSERT_NE(Rows{{"HY000"}}, expected) << sql;
        PassdownObjects store(true, Refusing(0));
        EXPECT_EQ(expected, store.SortedRows(sql)) << sql;
        EXPECT_LT(0u, Aggregations(store.m_log)) << sql << ": the store took no grouping";
        // Run again, the kept plan and one optimised again (the schema moved
        // on) ask the store again, which refuses again.
        store.m_sql.Prepare(sql);
        for (int run = 0; run < 3; ++run)
        {
            store.m_sql.m_objects.m_engine->m_schemaGeneration += (2 == run) ? 1 : 0;
            Rows rows = store.m_sql.Run();
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(expected, rows) << sql;
        }
    }
}

TEST(StoreRefusalTest, ARefusalAfterRowsReachesTheStatement)
{
    PassdownObjects store(true, Refusing(1));
    EXPECT_EQ(Rows{{"HY000"}}, store.SortedRows("SELECT b, SUM(c), COUNT(a) FROM s GROUP BY b"));
    // A store whose server never refuses gives its own rows.
    PassdownObjects fine(true, Refusing(-1));
    EXPECT_EQ((Rows{{"<NULL>", "40", "1"}, {"x", "40", "2"}, {"y", "60", "2"}, {"z", "50", "0"}}),
              fine.SortedRows("SELECT b, SUM(c), COUNT(a) FROM s GROUP BY b"));
}

} // namespace
