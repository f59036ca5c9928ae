// UNPIVOT from its SQL text over the in-memory tables: one row per operand
// row and group in order, INCLUDE and EXCLUDE NULLS, labels given and
// derived from the column names, several measures, whole values whatever
// the retrieval chunk size, and what the operator refuses.
#include "sql_test_support.h"

#include "DSI/DSIDriverSingleton.h"

using namespace MaterializerTest;

namespace {

const std::string LONG_TEXT(300, 'L');

SqlObjects WithWide()
{
    SqlObjects sql;
    // w: (1, L...L, NULL, z), (2, p, q, NULL), (3, NULL, NULL, NULL).
    sql.AddTable("w", {{"id", SQL_INTEGER}, {"c1", SQL_VARCHAR}, {"c2", SQL_VARCHAR}, {"c3", SQL_VARCHAR}},
                 {{TestCell::Int(1), TestCell::Text(LONG_TEXT), TestCell::Null(), TestCell::Text("z")},
                  {TestCell::Int(2), TestCell::Text("p"), TestCell::Text("q"), TestCell::Null()},
                  {TestCell::Int(3), TestCell::Null(), TestCell::Null(), TestCell::Null()}});
    sql.AddTable("e", {{"id", SQL_INTEGER}, {"c1", SQL_VARCHAR}, {"c2", SQL_VARCHAR}}, {});
    sql.AddTable("n", {{"id", SQL_INTEGER}, {"i", SQL_INTEGER}, {"d", SQL_DOUBLE}},
                 {{TestCell::Int(1), TestCell::Int(5), TestCell::Double(2.5)}});
    return sql;
}

TEST(SqlUnpivotTest, EachOperandRowGivesOneRowPerGroupInListOrder)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT id, m, q FROM w UNPIVOT INCLUDE NULLS (m FOR q IN (c1, c2, c3)) AS v",
         {{"1", LONG_TEXT, "c1"},
          {"1", "<NULL>", "c2"},
          {"1", "z", "c3"},
          {"2", "p", "c1"},
          {"2", "q", "c2"},
          {"2", "<NULL>", "c3"},
          {"3", "<NULL>", "c1"},
          {"3", "<NULL>", "c2"},
          {"3", "<NULL>", "c3"}}},
        // EXCLUDE NULLS is the default: a pair with a NULL measure is
        // dropped, and row 3 gives no row at all.
        {"SELECT id, m, q FROM w UNPIVOT (m FOR q IN (c1, c2, c3)) AS v",
         {{"1", LONG_TEXT, "c1"}, {"1", "z", "c3"}, {"2", "p", "c1"}, {"2", "q", "c2"}}},
        {"SELECT id, q FROM w UNPIVOT EXCLUDE NULLS (m FOR q IN (c2 AS 'two', c3 AS 'three')) AS v",
         {{"1", "three"}, {"2", "two"}}},
        // Two measures: a pair is kept when both are non-NULL; the label of
        // a group without one is its columns' names joined by "_".
        {"SELECT id, a, b, q FROM w UNPIVOT ((a, b) FOR q IN ((c1, c2), (c1, c3))) AS v",
         {{"1", LONG_TEXT, "z", "c1_c3"}, {"2", "p", "q", "c1_c2"}}},
        {"SELECT id, a, b, q FROM w UNPIVOT INCLUDE NULLS ((a, b) FOR q IN ((c1, c2) AS 'x', (c3, c2) AS 'y')) AS v "
         "WHERE id = 2",
         {{"2", "p", "q", "x"}, {"2", "<NULL>", "q", "y"}}},
        // The carried columns come first, then the measures and the names.
        {"SELECT * FROM w UNPIVOT (m FOR q IN (c2, c3)) AS v", {{"1", LONG_TEXT, "z", "c3"}, {"2", "p", "q", "c2"}}},
        // A filter and an order above the operator.
        {"SELECT id, q FROM w UNPIVOT (m FOR q IN (c1, c2, c3)) AS v WHERE m <> 'p' ORDER BY q DESC, id",
         {{"1", "c3"}, {"2", "c2"}, {"1", "c1"}}},
        {"SELECT COUNT(*) FROM w UNPIVOT INCLUDE NULLS (m FOR q IN (c1, c2)) AS v", {{"6"}}},
        // No operand row, no row.
        {"SELECT id, m FROM e UNPIVOT INCLUDE NULLS (m FOR q IN (c1, c2)) AS v", {}},
        {"SELECT COUNT(*) FROM e UNPIVOT (m FOR q IN (c1, c2)) AS v", {{"0"}}},
        // Measures of several types take their common type, as a UNION's
        // columns do: INTEGER and DOUBLE, INTEGER and BIGINT, with NULLs.
        {"SELECT m, q FROM n UNPIVOT (m FOR q IN (i, d)) AS v", {{"5", "i"}, {"2.5", "d"}}},
        {"SELECT q, m FROM (SELECT id, i, CAST(i AS BIGINT) * 1000000000 AS b FROM n) AS s "
         "UNPIVOT (m FOR q IN (i, b)) AS v",
         {{"i", "5"}, {"b", "5000000000"}}},
        {"SELECT id, q, m FROM (SELECT id, CAST(c1 AS VARCHAR(3)) AS s3, c3 FROM w) AS s "
         "UNPIVOT INCLUDE NULLS (m FOR q IN (s3, c3)) AS v WHERE id > 1",
         {{"2", "s3", "p"}, {"2", "c3", "<NULL>"}, {"3", "s3", "<NULL>"}, {"3", "c3", "<NULL>"}}},
        {"SELECT SUM(m), COUNT(*) FROM (SELECT i, CAST(i AS SMALLINT) AS t, d FROM n) AS s "
         "UNPIVOT (m FOR q IN (i, t, d)) AS v",
         {{"12.5", "3"}}},
        // A joined table as the source: columns of either table, named by it.
        {"SELECT id, a, q, m FROM w JOIN t ON w.id = t.a UNPIVOT (m FOR q IN (c2, t.b)) AS v",
         {{"1", "1", "b", "x"}, {"2", "2", "c2", "q"}, {"2", "2", "b", "x"}, {"3", "3", "b", "y"}}},
        {"SELECT v.id, v.q, v.m FROM (w LEFT JOIN t ON w.id = t.a + 2) UNPIVOT INCLUDE NULLS (m FOR q IN (b)) AS v",
         {{"1", "b", "<NULL>"}, {"2", "b", "<NULL>"}, {"3", "b", "x"}}},
        // Text and numbers have no common type.
        {"SELECT m FROM w UNPIVOT (m FOR q IN (id, c1)) AS v", {{"42000"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql = WithWide();
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
}

// An UNPIVOT on either side of an outer join, whatever the ON condition (an
// equality the hash join takes, or a condition only the nested loops can
// decide): the rows it does not match read NULL above the join.
TEST(SqlUnpivotTest, AnOuterJoinExtendsWithNullsOnEitherSideOfAnUnpivot)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const Case cases[] = {
        {"SELECT t.a, v.id, v.m FROM t LEFT JOIN w UNPIVOT (m FOR q IN (c2, c3)) AS v ON v.id = t.a",
         {{"1", "1", "z"}, {"2", "2", "q"}, {"3", "<NULL>", "<NULL>"}, {"4", "<NULL>", "<NULL>"},
          {"<NULL>", "<NULL>", "<NULL>"}}},
        {"SELECT t.a, v.q FROM t LEFT JOIN w UNPIVOT (m FOR q IN (c2, c3)) AS v ON v.id + 0 = t.a AND v.m <> 'q'",
         {{"1", "c3"}, {"2", "<NULL>"}, {"3", "<NULL>"}, {"4", "<NULL>"}, {"<NULL>", "<NULL>"}}},
        {"SELECT t.a, v.q FROM t LEFT JOIN w UNPIVOT (m FOR q IN (c1, c2)) AS v ON v.id > t.a WHERE v.q IS NULL",
         {{"2", "<NULL>"}, {"3", "<NULL>"}, {"4", "<NULL>"}, {"<NULL>", "<NULL>"}}},
        {"SELECT v.id, v.q, t.b FROM w UNPIVOT (m FOR q IN (c2, c3)) AS v RIGHT JOIN t ON v.id < t.a - 2",
         {{"<NULL>", "<NULL>", "x"}, {"<NULL>", "<NULL>", "x"}, {"<NULL>", "<NULL>", "y"}, {"1", "c3", "x"},
          {"<NULL>", "<NULL>", "x"}}},
        {"SELECT v.id, v.q, t.a FROM w UNPIVOT (m FOR q IN (c2, c3)) AS v FULL JOIN t ON v.id = t.a - 1",
         {{"<NULL>", "<NULL>", "1"}, {"1", "c3", "2"}, {"2", "c2", "3"}, {"<NULL>", "<NULL>", "4"},
          {"<NULL>", "<NULL>", "<NULL>"}}},
        {"SELECT COUNT(v.m), COUNT(*) FROM t LEFT JOIN w UNPIVOT (m FOR q IN (c1, c2, c3)) AS v ON v.id <> t.a",
         {{"12", "13"}}},
    };
    for (const char* algorithm : {"hash", "loop"})
    {
        JoinAlgorithmSetting setting(algorithm);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(algorithm) + ": " + c.m_sql);
            SqlObjects sql = WithWide();
            EXPECT_EQ(SortedRows(c.m_rows), SortedRows(sql.RunOrState(c.m_sql)));
        }
    }
}

TEST(SqlUnpivotTest, ExcludeNullsReturnsWholeValuesWhateverTheChunkSize)
{
    // The kept row's cells are cached; the cache once stopped at the
    // retrieval chunk size, which a test process leaves at 0.
    ASSERT_LT(DSIDriverSingleton::GetMaxRetrieveDataChunkSize(), static_cast<tolva_int32>(LONG_TEXT.size()));
    SqlObjects sql = WithWide();
    sql.Prepare("SELECT m, id FROM w UNPIVOT (m FOR q IN (c1)) AS v");
    EXPECT_EQ((Rows{{LONG_TEXT, "1"}, {"p", "2"}}), sql.Run());
    // Executed again: the operator is opened afresh.
    EXPECT_EQ((Rows{{LONG_TEXT, "1"}, {"p", "2"}}), sql.Run());
    EXPECT_NE(std::string::npos, sql.TreeLog().find("ETUnpivot")) << sql.TreeLog();
}

// A statement with parameters runs a copy of its tree for every set: the
// UNPIVOT is copied with it, inside a derived table and above a filter.
TEST(SqlUnpivotTest, ParametersReachEveryCopy)
{
    SqlObjects sql = WithWide();
    sql.Prepare("SELECT id, m, q FROM w UNPIVOT (m FOR q IN (c1, c2, c3)) AS v WHERE id = ?");
    EXPECT_EQ((Rows{{"1", LONG_TEXT, "c1"}, {"1", "z", "c3"}, {"2", "p", "c1"}, {"2", "q", "c2"}}),
              sql.RunEach({1, 2}));
    sql.Prepare("SELECT v.q, COUNT(*) FROM (SELECT id, c1, c2 FROM w WHERE id >= ?) AS d "
                "UNPIVOT INCLUDE NULLS (m FOR q IN (c1, c2)) AS v GROUP BY v.q ORDER BY v.q");
    EXPECT_EQ((Rows{{"c1", "3"}, {"c2", "3"}, {"c1", "1"}, {"c2", "1"}}), sql.RunEach({1, 3}));
}

} // namespace
