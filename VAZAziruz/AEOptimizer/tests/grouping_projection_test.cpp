// The projection under a grouping the data store does not compute (its keys
// and the aggregates' operands, sorted on the keys for the stream
// aggregation) is offered to the store, which reads it as a table of its
// own; the rows stay the engine's, also when the statement runs again, and
// a projection of long data or of sub-queries is not offered.
#include "passdown_test_support.h"

using namespace PassdownTest;

namespace {

FilterPolicy Projecting()
{
    FilterPolicy policy;
    policy.m_project = true;
    return policy;
}

// The projection lines of the store's log.
std::vector<std::string> Projections(const std::vector<std::string>& in_log)
{
    std::vector<std::string> lines;
    for (const std::string& line : in_log)
    {
        if (0 == line.rfind("projection: ", 0))
        {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(GroupingProjectionTest, TheStoreReadsTheKeysAndOperandsOfAGroupingItDoesNotCompute)
{
    const struct
    {
        const char* m_sql;
        Rows m_rows;
        std::vector<std::string> m_projections;
    } cases[] = {
        // Stream aggregation: the sorted projection is offered.
        {"SELECT b, COUNT(DISTINCT a) FROM s GROUP BY b",
         {{"<NULL>", "1"}, {"x", "2"}, {"y", "2"}, {"z", "0"}},
         {"projection: 2 columns"}},
        // Hash aggregation: the projection; COUNT(*) reads no column.
        {"SELECT b, SUM(c), COUNT(*) FROM s GROUP BY b",
         {{"<NULL>", "40", "1"}, {"x", "40", "2"}, {"y", "60", "2"}, {"z", "50", "1"}},
         {"projection: 2 columns"}},
        // An expression the store does not compute: it gives the column the
        // expression reads, and the engine computes the key over it.
        {"SELECT a + 1, COUNT(*) FROM s GROUP BY a + 1",
         {{"-4", "1"}, {"2", "1"}, {"3", "1"}, {"4", "1"}, {"5", "1"}, {"<NULL>", "1"}},
         {"projection: 1 columns"}},
        // Over a table the store filtered.
        {"SELECT b, COUNT(DISTINCT c) FROM s WHERE a > 1 GROUP BY b",
         {{"<NULL>", "1"}, {"x", "1"}, {"y", "0"}},
         {"projection: 2 columns"}},
        // Without a grouping there is no projection to offer.
        {"SELECT COUNT(DISTINCT a) FROM s", {{"5"}}, {}},
    };
    for (const auto& c : cases)
    {
        PassdownObjects engine(false);
        EXPECT_EQ(c.m_rows, engine.SortedRows(c.m_sql)) << c.m_sql;
        PassdownObjects store(true, Projecting());
        EXPECT_EQ(c.m_rows, store.SortedRows(c.m_sql)) << c.m_sql;
        EXPECT_EQ(c.m_projections, Projections(store.m_log)) << c.m_sql;
    }
}

// The statement's own tree is put back: optimised again (the schema moved
// on), it offers the projection again and gives the same rows, also where
// the store took the filter.
TEST(GroupingProjectionTest, AStatementRunAgainOffersItAgain)
{
    for (const char* sql : {"SELECT b, COUNT(DISTINCT a) FROM s WHERE c > 10 GROUP BY b",
                            "SELECT b, MAX(a), COUNT(*) FROM s WHERE c > 10 GROUP BY b"})
    {
        PassdownObjects engine(false);
        const Rows expected = engine.SortedRows(sql);
        PassdownObjects store(true, Projecting());
        store.m_sql.Prepare(sql);
        for (int run = 1; run <= 3; ++run)
        {
            ++store.m_sql.m_objects.m_engine->m_schemaGeneration;
            Rows rows = store.m_sql.Run();
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(expected, rows) << sql << " run " << run;
            EXPECT_EQ(static_cast<size_t>(run), Projections(store.m_log).size()) << sql;
        }
    }
}

TEST(GroupingProjectionTest, LongDataKeysAndSubQueriesAreNotOffered)
{
    PassdownObjects store(true, Projecting());
    EngineTestTable documents;
    documents.m_identifier = Named("<NULL>", "<NULL>", "w");
    documents.m_open = [&store]() {
        return store.m_store.Open("w", {{"doc", SQL_LONGVARCHAR}, {"n", SQL_INTEGER}},
                                  {{TestCell::Text("a"), TestCell::Int(1)},
                                   {TestCell::Text("b"), TestCell::Int(2)},
                                   {TestCell::Text("a"), TestCell::Int(3)}});
    };
    store.m_sql.m_objects.m_engine->m_tables.push_back(documents);
    EXPECT_EQ((Rows{{"a", "2"}, {"b", "1"}}), store.SortedRows("SELECT doc, COUNT(DISTINCT n) FROM w GROUP BY doc"));
    EXPECT_EQ(std::vector<std::string>(), Projections(store.m_log));

    // A sub-query inside an operand is no expression the copy offered to
    // the store could carry.
    PassdownObjects subQuery(true, Projecting());
    const char* sql = "SELECT b, SUM(CASE WHEN a IN (SELECT k FROM u) THEN c END) FROM s GROUP BY b";
    PassdownObjects engine(false);
    EXPECT_EQ(engine.SortedRows(sql), subQuery.SortedRows(sql));
    for (const std::string& line : subQuery.m_log)
    {
        EXPECT_EQ(std::string::npos, line.find("column: a")) << line;
    }
}

} // namespace
