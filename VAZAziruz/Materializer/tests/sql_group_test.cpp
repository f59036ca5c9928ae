// GROUP BY from statement text: the stream aggregation over rows sorted on
// the keys, with keys that are expressions or hidden, NULL keys in one
// group, HAVING, ORDER BY, DISTINCT, TOP and LIMIT above it, joins below
// it, empty inputs, and long text keys told apart whole.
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

void RunGroupCases(const GroupCase* in_first, const GroupCase* in_last)
{
    for (const GroupCase* c = in_first; c != in_last; ++c)
    {
        SCOPED_TRACE(c->m_sql);
        SqlObjects sql;
        AddGroupKeyTable(sql);
        sql.Prepare(c->m_sql);
        EXPECT_EQ(c->m_rows, sql.Run());
        // Executed again over the same tree, the groups start over.
        EXPECT_EQ(c->m_rows, sql.Run());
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
    };
    RunGroupCases(std::begin(cases), std::end(cases));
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

// A prepared statement optimises and materializes its tree again, so the
// pass-down must meet the tree the statement built: the sorted projection
// the groups are read from stays outside it.
TEST(SqlGroupTest, MaterializingLeavesTheAlgebraicTreeAsItWas)
{
    SqlObjects sql;
    AutoPtr<AEStatement> statement =
        sql.Build("SELECT b, COUNT(DISTINCT a), SUM(a) + 1, COUNT(*), SUM(2) FROM t GROUP BY b HAVING MAX(a) > 1");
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
}

} // namespace
