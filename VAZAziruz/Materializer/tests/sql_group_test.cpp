// GROUP BY from statement text, every case both ways: the stream
// aggregation over rows sorted on the keys and the hash aggregation, with
// keys that are expressions or hidden, NULL keys in one group, HAVING,
// ORDER BY, DISTINCT, TOP and LIMIT above it, joins below it, empty inputs,
// and long text keys told apart whole; which keys and aggregates take the
// hash path.
#include "sql_test_support.h"

#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/ETree/ETStatement.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

using namespace MaterializerTest;

namespace {

// t: (1, x), (2, x), (3, y), (4, x), (NULL, x); n: (k, v) with NULL keys
// and a group whose values are all NULL; e: (k, v) without rows.
void AddGroupKeyTable(SqlObjects& io_sql)
{
    io_sql.AddTable("n", {{"k", SQL_INTEGER}, {"v", SQL_INTEGER}},
                    {{TestCell::Null(), TestCell::Int(1)},
                     {TestCell::Int(1), TestCell::Int(2)},
                     {TestCell::Null(), TestCell::Int(3)},
                     {TestCell::Int(1), TestCell::Int(4)},
                     {TestCell::Int(2), TestCell::Null()},
                     {TestCell::Int(1), TestCell::Int(2)},
                     {TestCell::Int(2), TestCell::Null()}});
    io_sql.AddTable("e", {{"k", SQL_INTEGER}, {"v", SQL_INTEGER}}, {});
}

struct GroupCase
{
    const char* m_sql;
    Rows m_rows;
};

// The rows in the order given on the stream path (groups in key order) and
// under ORDER BY, in some order on the hash path.
void RunGroupCases(const GroupCase* in_first, const GroupCase* in_last)
{
    for (const char* algorithm : {"stream", "hash"})
    {
        AggregationAlgorithmSetting setting(algorithm);
        for (const GroupCase* c = in_first; c != in_last; ++c)
        {
            const bool ordered =
                (std::string("stream") == algorithm) || (std::string::npos != std::string(c->m_sql).find("ORDER BY"));
            SCOPED_TRACE(std::string(algorithm) + ": " + c->m_sql);
            SqlObjects sql;
            AddGroupKeyTable(sql);
            sql.Prepare(c->m_sql);
            const Rows expected = ordered ? c->m_rows : SortedRows(c->m_rows);
            for (int run = 0; run < 2; ++run)
            {
                // Executed again over the same tree, the groups start over.
                const Rows rows = sql.Run();
                EXPECT_EQ(expected, ordered ? rows : SortedRows(rows));
            }
        }
    }
}

TEST(SqlGroupTest, OneRowPerGroupWithItsOwnAggregates)
{
    const GroupCase cases[] = {
        {"SELECT b, COUNT(*), COUNT(a), SUM(a), MIN(a), MAX(a) FROM t GROUP BY b",
         {{"x", "4", "3", "7", "1", "4"}, {"y", "1", "1", "3", "3", "3"}}},
        // NULL keys form one group; a group of NULL values sums to NULL
        // and counts 0.
        {"SELECT k, COUNT(*), COUNT(v), SUM(v), MIN(v), MAX(v) FROM n GROUP BY k",
         {{"<NULL>", "2", "2", "4", "1", "3"},
          {"1", "3", "3", "8", "2", "4"},
          {"2", "2", "0", "<NULL>", "<NULL>", "<NULL>"}}},
        {"SELECT k, COUNT(DISTINCT v), SUM(DISTINCT v), AVG(DISTINCT v) FROM n GROUP BY k",
         {{"<NULL>", "2", "4", "2"}, {"1", "2", "6", "3"}, {"2", "0", "<NULL>", "<NULL>"}}},
        {"SELECT k, VAR_POP(v), VAR(v), STDDEV_POP(v) FROM n WHERE k = 1 GROUP BY k",
         {{"1", "0.888889", "1.33333", "0.942809"}}},
        // Keys of two columns; a key the select list does not show.
        {"SELECT b, a, COUNT(*) FROM t WHERE a < 3 GROUP BY b, a", {{"x", "1", "1"}, {"x", "2", "1"}}},
        {"SELECT COUNT(*), SUM(a) FROM t GROUP BY b", {{"4", "7"}, {"1", "3"}}},
        // An expression as the key, and the key inside an expression.
        {"SELECT MOD(a, 2), COUNT(*) FROM t GROUP BY MOD(a, 2)", {{"<NULL>", "1"}, {"0", "2"}, {"1", "2"}}},
        {"SELECT k + 1, SUM(v) * 2 FROM n GROUP BY k", {{"<NULL>", "8"}, {"2", "16"}, {"3", "<NULL>"}}},
        // Aggregates of constants read no column.
        {"SELECT b, COUNT(1), SUM(2) FROM t GROUP BY b", {{"x", "4", "8"}, {"y", "1", "2"}}},
        // No rows, no group.
        {"SELECT b, COUNT(*) FROM t WHERE a > 100 GROUP BY b", {}},
        {"SELECT COUNT(*) FROM t WHERE a > 100 GROUP BY b", {}},
        {"SELECT k, COUNT(*), SUM(v) FROM e GROUP BY k", {}},
        {"SELECT COUNT(*), COUNT(v), SUM(v), STDDEV(v) FROM e", {{"0", "0", "<NULL>", "<NULL>"}}},
        // The group list by position.
        {"SELECT b, MAX(a) FROM t GROUP BY 1", {{"x", "4"}, {"y", "3"}}},
        // An empty text is a key apart from NULL, also where its holder has
        // no buffer (a column of no length).
        {"SELECT s, COUNT(*) FROM (SELECT '' AS s FROM t UNION ALL SELECT NULLIF('', '') FROM n) AS d GROUP BY s",
         {{"<NULL>", "7"}, {"", "5"}}},
    };
    RunGroupCases(std::begin(cases), std::end(cases));
}

// Interval totals are wider than any number: their states still take the
// hash map's places, also when its runs spill and merge.
TEST(SqlGroupTest, IntervalSumsAndAveragesPerGroup)
{
    const GroupCase cases[] = {
        {"SELECT b, CAST(SUM(INTERVAL '1' DAY) AS VARCHAR(30)), CAST(AVG(INTERVAL '1:30' HOUR TO MINUTE) AS "
         "VARCHAR(30)), CAST(SUM(INTERVAL '1.5' SECOND) AS VARCHAR(30)) FROM t GROUP BY b",
         {{"x", "4", "1:30", "6.000000000"}, {"y", "1", "1:30", "1.500000000"}}},
        {"SELECT k, CAST(SUM(v * INTERVAL '-1' HOUR) AS VARCHAR(30)), COUNT(*) FROM n GROUP BY k",
         {{"<NULL>", "-4", "2"}, {"1", "-8", "3"}, {"2", "<NULL>", "2"}}},
    };
    RunGroupCases(std::begin(cases), std::end(cases));

    // Enough groups for a map of a kilobyte to flush runs and merge them.
    const char* const manyGroups =
        "SELECT x.a * 10 + y.a, CAST(SUM(INTERVAL '2' DAY) AS VARCHAR(30)), CAST(AVG(z.a * INTERVAL '1' MINUTE) AS "
        "VARCHAR(30)) FROM t AS x, t AS y, t AS z GROUP BY x.a * 10 + y.a";
    Rows byAlgorithm[2];
    const char* const algorithms[] = {"stream", "hash-spill"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(algorithms[i]);
        AggregationAlgorithmSetting setting(algorithms[i]);
        SqlObjects sql;
        sql.Prepare(manyGroups);
        byAlgorithm[i] = SortedRows(sql.Run());
    }
    ASSERT_EQ(17u, byAlgorithm[0].size());
    // The mean of 1 to 4 minutes, truncated to whole minutes.
    EXPECT_EQ((std::vector<std::string>{"11", "10", "2"}), byAlgorithm[0][0]);
    EXPECT_EQ(byAlgorithm[0], byAlgorithm[1]);
}

TEST(SqlGroupTest, OperatorsAboveAndBelowTheGroups)
{
    const GroupCase cases[] = {
        // HAVING filters groups on their aggregates, shown or not.
        {"SELECT b, COUNT(*) FROM t GROUP BY b HAVING COUNT(*) > 1", {{"x", "4"}}},
        {"SELECT b FROM t GROUP BY b HAVING MAX(a) = 3", {{"y"}}},
        {"SELECT k FROM n GROUP BY k HAVING SUM(v) IS NULL", {{"2"}}},
        {"SELECT b FROM t GROUP BY b HAVING b = 'x'", {{"x"}}},
        // ORDER BY on an aggregate, on the key, on an alias.
        {"SELECT b, COUNT(*) AS c FROM t GROUP BY b ORDER BY c", {{"y", "1"}, {"x", "4"}}},
        {"SELECT b, COUNT(*) FROM t GROUP BY b ORDER BY b DESC", {{"y", "1"}, {"x", "4"}}},
        {"SELECT k, SUM(v) FROM n GROUP BY k ORDER BY SUM(v) DESC", {{"1", "8"}, {"<NULL>", "4"}, {"2", "<NULL>"}}},
        // DISTINCT over the groups' rows.
        {"SELECT DISTINCT COUNT(*) FROM n GROUP BY k", {{"2"}, {"3"}}},
        // TOP and LIMIT over ordered groups.
        {"SELECT TOP 1 b, COUNT(*) FROM t GROUP BY b ORDER BY b DESC", {{"y", "1"}}},
        {"SELECT k, COUNT(*) FROM n GROUP BY k ORDER BY k LIMIT 1, 1", {{"1", "3"}}},
        // Groups over a join: every joined row counts.
        {"SELECT x.b, COUNT(*), SUM(y.v) FROM t AS x JOIN n AS y ON y.k = x.a GROUP BY x.b", {{"x", "5", "8"}}},
        {"SELECT y.k, COUNT(x.a) FROM n AS y LEFT OUTER JOIN t AS x ON x.a = y.k GROUP BY y.k",
         {{"<NULL>", "0"}, {"1", "3"}, {"2", "2"}}},
    };
    RunGroupCases(std::begin(cases), std::end(cases));
}

TEST(SqlGroupTest, GroupsComeFromASortUnderADistinctMoveAfreshForEveryParameterSet)
{
    AggregationAlgorithmSetting stream("stream");
    SqlObjects sql;
    sql.Prepare("SELECT b, COUNT(*), SUM(a) FROM t WHERE a >= ? GROUP BY b");
    // Each set's groups: a >= 2 and a >= 4; none for a >= 99.
    EXPECT_EQ((Rows{{"x", "2", "6"}, {"y", "1", "3"}, {"x", "1", "4"}}), sql.RunEach({2, 4, 99}));
    EXPECT_EQ(3, sql.m_resultCount);
    const std::string log = sql.TreeLog();
    EXPECT_NE(std::string::npos, log.find("ETAggregation\n"
                                          "            ETDistinctMove\n"
                                          "                ETSort\n"
                                          "                    ETProject\n"))
        << log;
}

TEST(SqlGroupTest, HashGroupsStartAfreshForEveryParameterSet)
{
    SqlObjects sql;
    sql.Prepare("SELECT MOD(a, 2), COUNT(*), SUM(a) FROM t WHERE a >= ? GROUP BY MOD(a, 2)");
    EXPECT_EQ(SortedRows(Rows{{"0", "2", "6"}, {"1", "1", "3"}, {"0", "1", "4"}}), SortedRows(sql.RunEach({2, 4, 99})));
    EXPECT_EQ(3, sql.m_resultCount);
    const std::string log = sql.TreeLog();
    EXPECT_NE(std::string::npos, log.find("ETHashAggregation\n"
                                          "            ETProject\n"))
        << log;
}

// A prepared statement optimises and materializes its tree again, so the
// pass-down must meet the tree the statement built: the sorted projection
// the groups are read from stays outside it.
TEST(SqlGroupTest, MaterializingLeavesTheAlgebraicTreeAsItWas)
{
    // The stream path (a DISTINCT aggregate) and the hash path.
    for (const char* text :
         {"SELECT b, COUNT(DISTINCT a), SUM(a) + 1, COUNT(*), SUM(2) FROM t GROUP BY b HAVING MAX(a) > 1",
          "SELECT b, SUM(a) + 1, COUNT(*), SUM(2) FROM t GROUP BY b HAVING MAX(a) > 1"})
    {
        SCOPED_TRACE(text);
        SqlObjects sql;
        AutoPtr<AEStatement> statement = sql.Build(text);
        ASSERT_FALSE(statement.IsNull());
        const std::string before = AETreeLog::DumpToString(statement.Get()).GetAsUTF8();
        EXPECT_NE(std::string::npos, before.find("AEAggregate")) << before;
        for (int i = 0; i < 2; ++i)
        {
            ETTolvaMaterializer materializer(&sql.m_objects.Context());
            AutoPtr<ETStatement> tree = materializer.Materialize(statement.Get());
            EXPECT_FALSE(tree.IsNull());
            EXPECT_EQ(before, AETreeLog::DumpToString(statement.Get()).GetAsUTF8());
        }
    }
}

TEST(SqlGroupTest, LongTextKeysAreGroupedWhole)
{
    // Three values sharing a prefix longer than a sort keeps in its rows.
    const std::string prefix(700, 'p');
    SqlObjects sql;
    sql.AddTable("l", {{"s", SQL_LONGVARCHAR}, {"v", SQL_INTEGER}},
                 {{TestCell::Text(prefix + "2"), TestCell::Int(1)},
                  {TestCell::Text(prefix + "1"), TestCell::Int(2)},
                  {TestCell::Text(prefix + "2"), TestCell::Int(3)},
                  {TestCell::Text(prefix), TestCell::Int(4)},
                  {TestCell::Text(prefix + "1"), TestCell::Int(5)}});
    sql.Prepare("SELECT s, COUNT(*), SUM(v) FROM l GROUP BY s");
    const Rows expected = {{prefix, "1", "4"}, {prefix + "1", "2", "7"}, {prefix + "2", "2", "4"}};
    EXPECT_EQ(expected, sql.Run());
    // Long text keys stay on the stream path; bounded ones take the hash
    // path: both group whole values.
    EXPECT_EQ(std::string::npos, sql.TreeLog().find("ETHashAggregation"));
    sql.Prepare("SELECT CAST(s AS VARCHAR(800)), COUNT(*), SUM(v) FROM l GROUP BY CAST(s AS VARCHAR(800))");
    EXPECT_EQ(expected, SortedRows(sql.Run()));
    EXPECT_NE(std::string::npos, sql.TreeLog().find("ETHashAggregation")) << sql.TreeLog();
}

} // namespace

namespace {

// w: text keys, empty and (in_blanks) differing in trailing blanks or all
// blanks, and numbers that become exact and approximate keys.
void AddKeyKindTable(SqlObjects& io_sql, bool in_blanks)
{
    io_sql.AddTable("w", {{"s", SQL_VARCHAR}, {"i", SQL_INTEGER}, {"d", SQL_DOUBLE}},
                    {{TestCell::Text("a"), TestCell::Int(1), TestCell::Double(0.5)},
                     {TestCell::Text(in_blanks ? "a  " : "a"), TestCell::Int(-1), TestCell::Double(-0.0)},
                     {TestCell::Text(""), TestCell::Int(2), TestCell::Double(0.0)},
                     {TestCell::Text(in_blanks ? "   " : ""), TestCell::Int(10), TestCell::Double(0.5)},
                     {TestCell::Null(), TestCell::Int(-10), TestCell::Null()},
                     {TestCell::Text("b"), TestCell::Null(), TestCell::Double(2.25)},
                     {TestCell::Text("ab"), TestCell::Int(1), TestCell::Double(2.25)}});
}

TEST(SqlGroupTest, HashAggregationTakesTheKeysAndAggregatesItGroupsAsTheStreamPathDoes)
{
    const struct
    {
        const char* m_sql;
        bool m_hashed;
    } cases[] = {
        {"SELECT s, COUNT(*), SUM(i), MIN(i), MAX(d), AVG(i) FROM w GROUP BY s", true},
        {"SELECT i, COUNT(s) FROM w GROUP BY i", true},
        {"SELECT {fn CONVERT(s, SQL_WVARCHAR)}, COUNT(*), SUM(i) FROM w GROUP BY {fn CONVERT(s, SQL_WVARCHAR)}", true},
        {"SELECT s, i, COUNT(*) FROM w GROUP BY s, i", true},
        {"SELECT CAST(i AS DECIMAL(10, 2)) / 4, COUNT(*) FROM w GROUP BY CAST(i AS DECIMAL(10, 2)) / 4", true},
        {"SELECT CAST(i AS DECIMAL(10, 2)), SUM(i) FROM w GROUP BY CAST(i AS DECIMAL(10, 2))", true},
        {"SELECT MOD(i, 3), SUM(d), VAR_POP(d) FROM w GROUP BY MOD(i, 3)", true},
        // Times and dates rebuilt from their keys, shown as text above the groups.
        {"SELECT CAST(t AS VARCHAR(40)), COUNT(*) FROM (SELECT {fn TIMESTAMPADD(SQL_TSI_SECOND, MOD(i, 2), "
         "{ts '2020-01-02 03:04:05.25'})} AS t FROM w) AS q GROUP BY t",
         true},
        {"SELECT CAST(t AS VARCHAR(40)), MAX(i) FROM (SELECT CAST({fn TIMESTAMPADD(SQL_TSI_DAY, i, "
         "{ts '2020-01-02 00:00:00'})} AS DATE) AS t, i FROM w) AS q GROUP BY t",
         true},
        {"SELECT i > 0, COUNT(*) FROM w GROUP BY i > 0", true},
        {"SELECT MIN(DISTINCT i), COUNT(*) FROM w GROUP BY s", false},
        {"SELECT s, COUNT(DISTINCT i) FROM w GROUP BY s", false},
        // Character extremes keep whole values.
        {"SELECT i, MAX(s), MIN(s) FROM w GROUP BY i", true},
        {"SELECT s, MIN(s), MAX({fn CONVERT(s, SQL_WVARCHAR)}), COUNT(*) FROM w GROUP BY s", true},
        // -0 and 0 are one group whose value is either; NaN and the
        // numbers have no sort key.
        {"SELECT d, COUNT(*) FROM w GROUP BY d", false},
        {"SELECT COUNT(*), SUM(i) FROM w", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        Rows byAlgorithm[2];
        for (int hash = 0; hash < 2; ++hash)
        {
            AggregationAlgorithmSetting setting(hash ? "hash" : "stream");
            SqlObjects sql;
            AddKeyKindTable(sql, false);
            sql.Prepare(c.m_sql);
            byAlgorithm[hash] = SortedRows(sql.Run());
            EXPECT_FALSE(byAlgorithm[hash].empty());
            const std::string log = sql.TreeLog();
            EXPECT_EQ(hash && c.m_hashed, std::string::npos != log.find("ETHashAggregation")) << log;
        }
        EXPECT_EQ(byAlgorithm[0], byAlgorithm[1]);
    }
}

TEST(SqlGroupTest, TextGroupsShowTheirMembersOwnText)
{
    // The binary collation compares "a" and "a  " alike, and "" and "   ":
    // each pair one group. A group shows one of its rows' own text, never a
    // value rebuilt from its key without the trailing blanks.
    for (const char* algorithm : {"hash", "stream"})
    {
        SCOPED_TRACE(algorithm);
        AggregationAlgorithmSetting setting(algorithm);
        SqlObjects sql;
        AddKeyKindTable(sql, true);
        sql.Prepare("SELECT s, COUNT(*), SUM(i) FROM w GROUP BY s");
        const Rows rows = SortedRows(sql.Run());
        ASSERT_EQ(5u, rows.size());
        EXPECT_TRUE((Rows::value_type{"", "2", "12"} == rows[0]) || (Rows::value_type{"   ", "2", "12"} == rows[0]));
        EXPECT_TRUE((Rows::value_type{"a", "2", "0"} == rows[2]) || (Rows::value_type{"a  ", "2", "0"} == rows[2]));
        sql.Prepare("SELECT s, COUNT(*) FROM w WHERE i IN (-1, 10) GROUP BY s");
        EXPECT_EQ((Rows{{"   ", "1"}, {"a  ", "1"}}), SortedRows(sql.Run()));
    }
}

} // namespace
