// Joins from statement text with each join algorithm forced in turn by the
// driver setting "EngineJoinAlgorithm": nested loops, the hash join with
// memory and kept to a few kilobytes (partitions, spills, repartitioning),
// the nested block join with and without memory, and the Hilbert-order
// block join with large and small blocks, all giving the same
// rows for every kind of join, residual condition, mixed number types,
// NULL keys and a join of joins.
#include "sql_test_support.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

Rows SortedRows(Rows in_rows)
{
    std::sort(in_rows.begin(), in_rows.end());
    return in_rows;
}

// u (id, k, d) and v (id, k, s): keys of a few hundred values, some NULL,
// and d the double of k, so that an INTEGER key meets a DOUBLE one.
void AddJoinTables(SqlObjects& io_sql)
{
    std::vector<TestRow> u;
    for (int i = 0; i < 400; ++i)
    {
        const bool null = 0 == i % 53;
        u.push_back({TestCell::Int(i), null ? TestCell::Null() : TestCell::Int((i * 7919) % 151),
                     null ? TestCell::Null() : TestCell::Double((i * 7919) % 151)});
    }
    std::vector<TestRow> v;
    for (int i = 0; i < 300; ++i)
    {
        const bool null = 0 == i % 47;
        v.push_back({TestCell::Int(i), null ? TestCell::Null() : TestCell::Int((i * 104729) % 173),
                     TestCell::Text("v" + std::to_string(i) + std::string(i % 40, 'p'))});
    }
    std::vector<TestRow> w;
    for (int i = 0; i < 200; ++i)
    {
        w.push_back({TestCell::Int(i), TestCell::Int(i % 50), TestCell::Text(std::string(60, 'a')),
                     TestCell::Text(std::string(60, 'b') + std::to_string(i)), TestCell::Text(std::string(60, 'c'))});
    }
    io_sql.AddTable("w", {{"id", SQL_INTEGER}, {"k", SQL_INTEGER}, {"a", SQL_VARCHAR}, {"b", SQL_VARCHAR}, {"c", SQL_VARCHAR}}, w);
    io_sql.AddTable("u", {{"id", SQL_INTEGER}, {"k", SQL_INTEGER}, {"d", SQL_DOUBLE}}, u);
    io_sql.AddTable("v", {{"id", SQL_INTEGER}, {"k", SQL_INTEGER}, {"s", SQL_VARCHAR}}, v);
}

TEST(SqlJoinAlgorithmTest, EveryAlgorithmGivesTheRowsOfTheNestedLoops)
{
    // Aggregates and filters above keep the results short while each join
    // reads some 25 KB of rows a side.
    const char* const queries[] = {
        "SELECT COUNT(*), SUM(u.id), SUM(v.id), MAX(v.s) FROM u AS u INNER JOIN v AS v ON v.k = u.k",
        "SELECT COUNT(*), COUNT(v.id), SUM(u.id), MIN(v.s) FROM u AS u LEFT OUTER JOIN v AS v ON v.k = u.k",
        "SELECT COUNT(*), COUNT(u.id), SUM(v.id) FROM u AS u RIGHT OUTER JOIN v AS v ON u.k = v.k",
        "SELECT COUNT(*), COUNT(u.id), COUNT(v.id), SUM(u.id * 1000 + v.id) FROM u AS u FULL OUTER JOIN v AS v "
        "ON v.k = u.k",
        // A residual condition decides among the pairs of one key.
        "SELECT u.id, v.id FROM u AS u LEFT OUTER JOIN v AS v ON v.k = u.k AND v.id < u.id WHERE u.id < 40",
        // An INTEGER key against a DOUBLE one.
        "SELECT COUNT(*), SUM(u.id + v.id) FROM v AS v INNER JOIN u AS u ON u.d = v.k",
        "SELECT u.id, v.s FROM u AS u INNER JOIN v AS v ON v.k = u.k WHERE v.id > 280 OR u.id < 5",
        // No equality: the block joins and nested loops only.
        "SELECT COUNT(*), SUM(u.id), MAX(v.s) FROM u AS u INNER JOIN v AS v ON v.k < u.k AND v.id > u.id",
        // Wide rows filtered on one side.
        "SELECT w.id, w.b, v.id FROM w AS w INNER JOIN v AS v ON v.k = w.k WHERE w.id < 40",
        "SELECT w.id, w.b, v.id FROM v AS v INNER JOIN w AS w ON v.k = w.k WHERE w.id < 40",
        // An order and a limit above.
        "SELECT DISTINCT u.id FROM u AS u INNER JOIN v AS v ON v.k = u.k WHERE u.id < 40 ORDER BY u.id LIMIT 5",
        // A join of joins.
        "SELECT a.id, b.id, c.id FROM u AS a INNER JOIN v AS b ON b.k = a.k LEFT OUTER JOIN u AS c "
        "ON c.k = b.id WHERE a.id < 30",
    };
    const char* const algorithms[] = {"hash", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill"};
    for (const char* query : queries)
    {
        SCOPED_TRACE(query);
        Rows expected;
        {
            JoinAlgorithmSetting loop("loop");
            SqlObjects sql;
            AddJoinTables(sql);
            sql.Prepare(query);
            expected = SortedRows(sql.Run());
        }
        ASSERT_FALSE(expected.empty());
        for (const char* algorithm : algorithms)
        {
            SCOPED_TRACE(algorithm);
            JoinAlgorithmSetting setting(algorithm);
            SqlObjects sql;
            AddJoinTables(sql);
            sql.Prepare(query);
            EXPECT_EQ(expected, SortedRows(sql.Run()));
            // A second execution joins again.
            EXPECT_EQ(expected, SortedRows(sql.Run()));
        }
    }
}

} // namespace
