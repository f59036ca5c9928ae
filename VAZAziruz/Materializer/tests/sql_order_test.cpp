// ORDER BY, DISTINCT, TOP, LIMIT and UNION from their SQL text over the
// in-memory tables: keys, directions and NULLs, keys the select list hides, one sort
// serving a DISTINCT or UNION and the order above it, windows of rows with
// and without a sort, and sorting afresh for every parameter set.
#include "sql_test_support.h"

using namespace MaterializerTest;

namespace {

size_t CountOf(const std::string& in_text, const std::string& in_what)
{
    size_t count = 0;
    for (size_t at = in_text.find(in_what); std::string::npos != at; at = in_text.find(in_what, at + 1))
    {
        ++count;
    }
    return count;
}

TEST(SqlOrderTest, RowsComeInTheOrderOfTheKeysWithNullsLow)
{
    // t: (1, x), (2, x), (3, y), (4, x), (NULL, x).
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT a FROM t ORDER BY a", {{"<NULL>"}, {"1"}, {"2"}, {"3"}, {"4"}}},
        {"SELECT a FROM t ORDER BY a DESC", {{"4"}, {"3"}, {"2"}, {"1"}, {"<NULL>"}}},
        {"SELECT b, a FROM t ORDER BY b DESC, a",
         {{"y", "3"}, {"x", "<NULL>"}, {"x", "1"}, {"x", "2"}, {"x", "4"}}},
        // A key the select list does not show: the result keeps one column.
        {"SELECT a FROM t ORDER BY b, a DESC", {{"4"}, {"2"}, {"1"}, {"<NULL>"}, {"3"}}},
        {"SELECT a, b FROM t ORDER BY 2 DESC, 1 DESC",
         {{"3", "y"}, {"4", "x"}, {"2", "x"}, {"1", "x"}, {"<NULL>", "x"}}},
        {"SELECT a AS n FROM t WHERE b = 'x' ORDER BY n DESC", {{"4"}, {"2"}, {"1"}, {"<NULL>"}}},
        {"SELECT a FROM t ORDER BY -a", {{"<NULL>"}, {"4"}, {"3"}, {"2"}, {"1"}}},
        // A second key on a column already sorted on changes nothing.
        {"SELECT a FROM t ORDER BY a, a DESC", {{"<NULL>"}, {"1"}, {"2"}, {"3"}, {"4"}}},
        // DISTINCT: NULLs form one group, and groups come sorted.
        {"SELECT DISTINCT b FROM t", {{"x"}, {"y"}}},
        {"SELECT DISTINCT b FROM t ORDER BY b DESC", {{"y"}, {"x"}}},
        {"SELECT DISTINCT a - a FROM t", {{"<NULL>"}, {"0"}}},
        {"SELECT DISTINCT b, a FROM t WHERE a > 1 ORDER BY b DESC, a DESC", {{"y", "3"}, {"x", "4"}, {"x", "2"}}},
        {"SELECT DISTINCT * FROM t WHERE a IS NULL OR a = 3", {{"<NULL>", "x"}, {"3", "y"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        sql.Prepare(c.m_sql);
        EXPECT_EQ(c.m_rows, sql.Run());
    }
}

TEST(SqlOrderTest, OneSortServesADistinctAndTheOrderAboveIt)
{
    SqlObjects sql;
    sql.AddTable("u", {{"k", SQL_INTEGER}, {"v", SQL_VARCHAR}},
                 {{TestCell::Int(2), TestCell::Text("b")},
                  {TestCell::Int(1), TestCell::Text("b")},
                  {TestCell::Int(2), TestCell::Text("a")},
                  {TestCell::Int(1), TestCell::Text("b")},
                  {TestCell::Int(2), TestCell::Text("b")}});
    // The DISTINCT's sort takes the ORDER BY's key first, then the rest.
    sql.Prepare("SELECT DISTINCT v, k FROM u ORDER BY k DESC");
    EXPECT_EQ((Rows{{"a", "2"}, {"b", "2"}, {"b", "1"}}), sql.Run());
    const std::string log = sql.TreeLog();
    EXPECT_EQ(1u, CountOf(log, "ETSort")) << log;
    EXPECT_EQ(0u, log.find("ETQuery\n"
                           "    ETDistinctMove\n"
                           "        ETSort\n"
                           "            ETProject\n"))
        << log;
    // Over a DISTINCT of one column the two orders are the same.
    sql.Prepare("SELECT DISTINCT k FROM u ORDER BY k");
    EXPECT_EQ((Rows{{"1"}, {"2"}}), sql.Run());
    EXPECT_EQ(1u, CountOf(sql.TreeLog(), "ETSort")) << sql.TreeLog();
}

TEST(SqlOrderTest, EveryParameterSetIsSortedAfresh)
{
    SqlObjects sql;
    sql.Prepare("SELECT a FROM t WHERE a >= ? ORDER BY a DESC");
    EXPECT_EQ((Rows{{"4"}, {"3"}, {"2"}, {"4"}}), sql.RunEach({2, 4, 99}));
    EXPECT_EQ(3, sql.m_resultCount);
    sql.Prepare("SELECT DISTINCT b FROM t WHERE a <> ?");
    EXPECT_EQ((Rows{{"x"}, {"y"}, {"x"}}), sql.RunEach({1, 3}));
}

TEST(SqlOrderTest, ASortUnderACorrelatedSubQuerySortsAgainForEveryOuterRow)
{
    SqlObjects sql;
    // k: (1, one), (2, two), (3, three); the DISTINCT below reads the outer
    // row, so its sort must not serve the first outer row's groups again.
    sql.AddTable("k", {{"n", SQL_INTEGER}, {"name", SQL_VARCHAR}},
                 {{TestCell::Int(1), TestCell::Text("one")},
                  {TestCell::Int(2), TestCell::Text("two")},
                  {TestCell::Int(3), TestCell::Text("three")}});
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT n, (SELECT DISTINCT i.b FROM t AS i WHERE i.a = o.n) FROM k AS o ORDER BY n",
         {{"1", "x"}, {"2", "x"}, {"3", "y"}}},
        {"SELECT (SELECT DISTINCT o.name FROM t AS i WHERE i.a = o.n) FROM k AS o ORDER BY 1 DESC",
         {{"two"}, {"three"}, {"one"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
}

// The inner side of a nested loop is reset for every outer row: a sort whose
// rows still hold reads them again from the first.
TEST(SqlOrderTest, AnUncorrelatedSortResetUnderALoopDeliversItsRowsAgain)
{
    // Nested loops rewind the sort for every outer row.
    JoinAlgorithmSetting loop("loop");
    SqlObjects sql;
    EXPECT_EQ((Rows{{"1", "4"}, {"1", "3"}, {"2", "4"}, {"2", "3"}}),
              sql.RunOrState("SELECT x.a, y.a FROM t AS x, (SELECT TOP 2 a FROM t ORDER BY a DESC) AS y "
                             "WHERE x.a < 3 ORDER BY x.a"));
    // x: NULL and 1 (NULLs sort low); y: every row, 'y' last. NULL pairs with
    // the 'y' row only, 1 with all five.
    EXPECT_EQ((Rows{{"6"}}), sql.RunOrState("SELECT COUNT(*) FROM (SELECT TOP 2 a FROM t ORDER BY a) AS x, "
                                            "(SELECT TOP 5 b FROM t ORDER BY b) AS y WHERE y.b = 'y' OR x.a = 1"));
}

TEST(SqlOrderTest, TopAndLimitDeliverAWindowOfTheRowsInTheirOrder)
{
    // t: (1, x), (2, x), (3, y), (4, x), (NULL, x).
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT TOP 2 a FROM t ORDER BY a DESC", {{"4"}, {"3"}}},
        {"SELECT TOP 0 a FROM t ORDER BY a", {}},
        {"SELECT TOP 9 a FROM t WHERE b = 'y' ORDER BY a", {{"3"}}},
        {"SELECT TOP 3 a FROM t", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t ORDER BY a LIMIT 1, 2", {{"1"}, {"2"}}},
        {"SELECT a FROM t ORDER BY a DESC LIMIT 2", {{"4"}, {"3"}}},
        {"SELECT a FROM t ORDER BY a LIMIT 7, 2", {}},
        // A key the select list hides, and a DISTINCT below the window.
        {"SELECT TOP 2 b FROM t ORDER BY a DESC", {{"x"}, {"y"}}},
        {"SELECT DISTINCT b FROM t ORDER BY b DESC LIMIT 1", {{"y"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
    // The window's size is evaluated for every parameter set.
    SqlObjects sql;
    sql.Prepare("SELECT TOP ? a FROM t ORDER BY a DESC");
    EXPECT_EQ((Rows{{"4"}, {"4"}, {"3"}, {"2"}}), sql.RunEach({1, 3}));
    const std::string log = sql.TreeLog();
    EXPECT_EQ(0u, log.find("ETQuery\n"
                           "    ETTop\n"
                           "        ETSort\n"))
        << log;
}

TEST(SqlOrderTest, UnionAllKeepsEveryRowAndUnionOneOfEach)
{
    SqlObjects sql;
    // t: (1, x), (2, x), (3, y), (4, x), (NULL, x).
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE a < 3 UNION ALL SELECT a FROM t WHERE a > 1", {{"1"}, {"2"}, {"2"}, {"3"}, {"4"}}},
        {"SELECT a FROM t WHERE a > 9 UNION ALL SELECT a FROM t WHERE a = 4", {{"4"}}},
        // Sorted on every column: NULLs form one row.
        {"SELECT b FROM t UNION SELECT b FROM t WHERE a = 3", {{"x"}, {"y"}}},
        {"SELECT a, b FROM t WHERE a IS NULL OR a > 2 UNION SELECT a, b FROM t WHERE a IS NULL OR a = 4",
         {{"<NULL>", "x"}, {"3", "y"}, {"4", "x"}}},
        {"SELECT a FROM t WHERE a < 3 UNION SELECT a FROM t WHERE a > 1 ORDER BY 1 DESC",
         {{"4"}, {"3"}, {"2"}, {"1"}}},
        {"SELECT a FROM t WHERE a < 3 UNION ALL SELECT a FROM t WHERE a > 1 ORDER BY a DESC",
         {{"4"}, {"3"}, {"2"}, {"2"}, {"1"}}},
        // Three operands, ALL and not.
        {"SELECT b FROM t WHERE a = 1 UNION ALL SELECT b FROM t WHERE a = 2 UNION SELECT b FROM t WHERE a = 3",
         {{"x"}, {"y"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
    // The ORDER BY above a UNION is the prefix of its one sort.
    sql.Prepare("SELECT a FROM t WHERE a < 3 UNION SELECT a FROM t WHERE a > 1 ORDER BY 1 DESC");
    sql.Run();
    const std::string log = sql.TreeLog();
    EXPECT_EQ(1u, CountOf(log, "ETSort")) << log;
    EXPECT_EQ(0u, log.find("ETQuery\n"
                           "    ETDistinctMove\n"
                           "        ETSort\n"
                           "            ETUnionAll\n"))
        << log;
    // An operand of other column types is read through a conversion of its rows.
    EXPECT_EQ((Rows{{"1.0"}, {"2.0"}, {"3.0"}, {"4.0"}, {"<NULL>"}, {"1.5"}, {"3.0"}, {"4.5"}, {"6.0"}, {"<NULL>"}}),
              sql.RunOrState("SELECT a FROM t UNION ALL SELECT a * 1.5E0 FROM t"));
    EXPECT_EQ((Rows{{"1"}, {"a long text"}, {"x"}}),
              sql.RunOrState("SELECT b FROM t WHERE a < 3 UNION SELECT 'a long text' FROM t UNION SELECT '1' FROM t"));
}

} // namespace
