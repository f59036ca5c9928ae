// Joins from statement text with each join algorithm forced in turn by the
// driver setting "EngineJoinAlgorithm": nested loops, the hash join with
// memory and kept to a few kilobytes (partitions, spills, repartitioning),
// the nested block join with and without memory, and the Hilbert-order
// block join with large and small blocks, all giving the same
// rows for every kind of join, residual condition, mixed number types,
// NULL keys and a join of joins.
#include "sql_test_support.h"

#include "DSI/MemoryManager.h"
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

// p (id, name, big, amount) and q (id, label, n, big): keys of text with
// duplicates and NULLs, numbers that become decimals and dates, BIGINTs
// beyond 2^53 against INTEGER arithmetic, and texts equal only with their
// trailing blanks dropped, as the engine compares texts.
void AddTypedKeyTables(SqlObjects& io_sql)
{
    const tolva_int64 beyondDouble = (tolva_int64(1) << 53) + 1;
    std::vector<TestRow> p;
    for (int i = 0; i < 300; ++i)
    {
        const bool null = 0 == i % 41;
        p.push_back({TestCell::Int(i), null ? TestCell::Null() : TestCell::Text("n" + std::to_string(i % 37)),
                     TestCell::Int(beyondDouble + (i % 29)), TestCell::Double((i % 23) / 4.0)});
    }
    std::vector<TestRow> q;
    for (int i = 0; i < 200; ++i)
    {
        const bool null = 0 == i % 43;
        q.push_back({TestCell::Int(i),
                     null ? TestCell::Null() : TestCell::Text("n" + std::to_string(i % 53) + std::string(i % 3, ' ')),
                     TestCell::Int(i % 31), TestCell::Int(beyondDouble + (i % 29) + 1)});
    }
    io_sql.AddTable("p", {{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}, {"big", SQL_BIGINT}, {"amount", SQL_DOUBLE}}, p);
    io_sql.AddTable("q", {{"id", SQL_INTEGER}, {"label", SQL_VARCHAR}, {"n", SQL_INTEGER}, {"big", SQL_BIGINT}}, q);
}

// The rows of a query over p and q under one join algorithm, sorted, and
// how many rows it read from each table.
struct TypedRun
{
    Rows m_rows;
    int m_pReads;
    int m_qReads;
};

TypedRun RunTyped(const char* in_algorithm, const char* in_query)
{
    JoinAlgorithmSetting setting(in_algorithm);
    SqlObjects sql;
    AddTypedKeyTables(sql);
    sql.Prepare(in_query);
    const Rows rows = SortedRows(sql.Run());
    return TypedRun{rows, sql.RowReads("p"), sql.RowReads("q")};
}

// Equi-joins on keys of every type are hash joins: each table is read once
// (nested loops read the inner one again for every outer row), and the
// rows are those of the nested loops, with each algorithm.
TEST(SqlJoinAlgorithmTest, KeysOfEveryTypeAreHashKeysComparedInTheirComparisonsType)
{
    // Sums of both ids keep the results short and tell which rows met.
    const char* const queries[] = {
        // Text with duplicates, NULLs and trailing blanks; every join type.
        "SELECT COUNT(*), SUM(p.id * 1000 + q.id), SUM(q.id * q.id) FROM p AS p INNER JOIN q AS q ON q.label = p.name",
        "SELECT COUNT(*), COUNT(q.id), SUM(p.id * 1000 + q.id), SUM(p.id) FROM p AS p LEFT OUTER JOIN q AS q "
        "ON q.label = p.name AND q.id < 60",
        "SELECT COUNT(*), COUNT(p.id), SUM(p.id * 1000 + q.id), SUM(q.id) FROM p AS p RIGHT OUTER JOIN q AS q "
        "ON q.label = p.name AND p.id > 100",
        "SELECT COUNT(*), COUNT(p.id), COUNT(q.id), SUM(p.id * 1000 + q.id), SUM(p.id), SUM(q.id) FROM p AS p "
        "FULL OUTER JOIN q AS q ON q.label = p.name AND q.n < 7",
        "SELECT p.id, q.id, q.label FROM p AS p INNER JOIN q AS q ON q.label = p.name WHERE q.id < 50",
        // Expressions of one side, typed as decimals and dates.
        "SELECT COUNT(*), SUM(p.id * 1000 + q.id) FROM p AS p INNER JOIN q AS q "
        "ON CAST(p.amount AS DECIMAL(12, 2)) = CAST(q.n AS DECIMAL(12, 2)) / 4",
        "SELECT COUNT(*), SUM(p.id * 1000 + q.id) FROM p AS p INNER JOIN q AS q "
        "ON {fn TIMESTAMPADD(SQL_TSI_DAY, MOD(p.id, 9), CAST('2024-01-01' AS DATE))} = "
        "{fn TIMESTAMPADD(SQL_TSI_DAY, q.n, CAST('2024-01-01' AS DATE))}",
        // BIGINT beyond 2^53, one apart: never equal, though equal as doubles.
        "SELECT COUNT(*) FROM p AS p INNER JOIN q AS q ON q.big = p.big",
        "SELECT COUNT(*), SUM(p.id * 1000 + q.id) FROM p AS p INNER JOIN q AS q ON q.big = p.big + 1",
        // INTEGER against BIGINT, and two keys of two types.
        "SELECT COUNT(*), COUNT(q.id), SUM(p.id * 1000 + q.id) FROM p AS p LEFT OUTER JOIN q AS q "
        "ON q.n = p.big - 9007199254740993 AND q.label = p.name",
    };
    for (const char* query : queries)
    {
        SCOPED_TRACE(query);
        const TypedRun loops = RunTyped("loop", query);
        EXPECT_LT(10000, loops.m_pReads + loops.m_qReads);
        ASSERT_FALSE(loops.m_rows.empty());
        for (const char* algorithm : {"hash", "hash-spill", "block"})
        {
            SCOPED_TRACE(algorithm);
            const TypedRun run = RunTyped(algorithm, query);
            EXPECT_EQ(loops.m_rows, run.m_rows);
            // Each table once, with its end.
            EXPECT_EQ(301, run.m_pReads);
            EXPECT_EQ(201, run.m_qReads);
        }
    }
}

// The statement's memory scopes hold its joins, sorts, hash groups and
// caches as consumers, a correlated sub-query's in a scope of its own.
TEST(SqlJoinAlgorithmTest, JoinsSortsHashGroupsAndCachesAreTheirStatementsMemoryConsumers)
{
    struct Case
    {
        const char* m_sql;
        const char* m_consumers;
    };
    const Case cases[] = {
        {"SELECT p.id FROM p AS p INNER JOIN q AS q ON q.label = p.name", "[1]"},
        {"SELECT p.id FROM p AS p LEFT OUTER JOIN q AS q ON q.n < p.id", "[1]"},
        {"SELECT q.label, COUNT(*) FROM p AS p INNER JOIN q AS q ON q.label = p.name GROUP BY q.label ORDER BY 2",
         "[3]"},
        {"SELECT id FROM p WHERE id IN (SELECT n FROM q)", "[1]"},
        {"SELECT o.id FROM p AS o WHERE EXISTS (SELECT * FROM p AS a INNER JOIN q AS b ON b.label = a.name "
         "WHERE b.n = o.id)",
         "[0[1]]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        AddTypedKeyTables(sql);
        EXPECT_EQ(c.m_consumers, sql.MemoryScopes(c.m_sql, true));
    }
}

// Under a process budget too small for the whole join, a join on text
// keys, its grouping and its order share the statement's memory: the join
// spills and the statement gives the rows it gives with memory to spare.
TEST(SqlJoinAlgorithmTest, ASmallBudgetIsSharedByTheJoinItsGroupingAndItsOrder)
{
    const char* const query =
        "SELECT b.label, COUNT(*), SUM(a.id), MAX(b.pad) FROM big AS a INNER JOIN big AS b ON b.label = a.name "
        "GROUP BY b.label ORDER BY 1";
    auto addBig = [](SqlObjects& io_sql) {
        std::vector<TestRow> rows;
        for (int i = 0; i < 20000; ++i)
        {
            rows.push_back({TestCell::Int(i), TestCell::Text("name-" + std::to_string((i * 7919) % 6007)),
                            TestCell::Text("name-" + std::to_string(i % 700)),
                            TestCell::Text(std::to_string(i) + std::string(50, 'x'))});
        }
        io_sql.AddTable("big", {{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}, {"label", SQL_VARCHAR}, {"pad", SQL_VARCHAR}},
                        rows);
    };
    Rows expected;
    {
        SqlObjects sql;
        addBig(sql);
        sql.Prepare(query);
        expected = sql.Run();
    }
    ASSERT_LT(500u, expected.size());
    DSI::MemoryManager::SetInstance(new DSI::MemoryManager(4 * 1024 * 1024, 100));
    {
        SqlObjects sql;
        addBig(sql);
        sql.Prepare(query);
        EXPECT_EQ(expected, sql.Run());
        EXPECT_EQ(expected, sql.Run());
    }
    DSI::MemoryManager::SetInstance(nullptr);
}

// A join in a correlated sub-query whose operands read nothing of the
// outer row replays its partitions for the outer rows after the second:
// its tables are read twice, not once per outer row, and the rows are those
// of nested loops (EXISTS stops each pass at its first row).
TEST(SqlJoinAlgorithmTest, AJoinUnderACorrelatedSubQueryReplaysItsRowsForEveryOuterRow)
{
    const char* const queries[] = {
        "SELECT COUNT(*), SUM(o.id) FROM q AS o WHERE o.id < 60 AND EXISTS (SELECT * FROM p AS a "
        "INNER JOIN q AS b ON b.label = a.name WHERE b.n = o.n AND a.id > o.id)",
        "SELECT o.id, (SELECT COUNT(*) FROM p AS a LEFT OUTER JOIN q AS b ON b.label = a.name AND b.n < 9 "
        "WHERE a.id < o.id) FROM q AS o WHERE o.id < 30",
    };
    for (const char* query : queries)
    {
        SCOPED_TRACE(query);
        const TypedRun loops = RunTyped("loop", query);
        for (const char* algorithm : {"hash", "hash-spill"})
        {
            SCOPED_TRACE(algorithm);
            const TypedRun run = RunTyped(algorithm, query);
            EXPECT_EQ(loops.m_rows, run.m_rows);
            // Read while the first two outer rows are joined, never again.
            EXPECT_GE(2 * 301, run.m_pReads);
        }
    }
}

} // namespace
