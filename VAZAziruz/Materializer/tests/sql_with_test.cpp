// Queries with a WITH clause from statement text: each reference to a
// definition read as a derived table over the definition's query, renamed
// columns, definitions reading earlier ones, a definition read twice, under
// sub-queries, correlated to an enclosing query, and with parameters.
#include "sql_test_support.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IQueryExecutor.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// t (a, b): (1, x), (2, x), (3, y), (4, x), (NULL, x); u (k, c): (1, x),
// (2, y), (2, z), (3, y). The tables report the names they are opened by,
// as the data store's do: a second reference to a definition opens its
// tables again.
struct WithCase
{
    const char* m_sql;
    Rows m_rows;
};

void RunWithCases(const std::vector<WithCase>& in_cases)
{
    for (const WithCase& c : in_cases)
    {
        SCOPED_TRACE(c.m_sql);
        SubQueryTables sql(true);
        // Without ORDER BY the order is the operators': rows compare as a set.
        Rows expected = c.m_rows;
        Rows actual = sql.RunOrState(c.m_sql);
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(expected, actual);
    }
}

} // namespace

TEST(SqlWithTest, AReferenceReadsTheDefinitionsRowsUnderItsOwnNames)
{
    RunWithCases({
        {"WITH c AS (SELECT a FROM t WHERE a > 2) SELECT a FROM c", {{"3"}, {"4"}}},
        {"WITH c AS (SELECT * FROM u) SELECT * FROM c WHERE k = 2", {{"2", "y"}, {"2", "z"}}},
        // The column list renames; the definition's own names are gone.
        {"WITH c (n, m) AS (SELECT a, b FROM t WHERE a < 3) SELECT m, n FROM c", {{"x", "1"}, {"x", "2"}}},
        {"WITH c (n) AS (SELECT a + 10 FROM t) SELECT x.n FROM c AS x WHERE x.n > 13", {{"14"}}},
        {"WITH c (n) AS (SELECT a FROM t) SELECT a FROM c", {{"42S22"}}},
        // Grouping inside and outside the definition.
        {"WITH c AS (SELECT k, COUNT(*) AS n FROM u GROUP BY k) SELECT k FROM c WHERE n > 1", {{"2"}}},
        {"WITH c AS (SELECT b FROM t) SELECT b, COUNT(*) FROM c GROUP BY b", {{"x", "4"}, {"y", "1"}}},
        {"WITH c AS (SELECT DISTINCT c FROM u) SELECT COUNT(*) FROM c", {{"3"}}},
        // A definition nothing reads costs nothing and changes nothing.
        {"WITH c AS (SELECT k FROM u) SELECT a FROM t WHERE a = 1", {{"1"}}},
        {"WITH c AS (SELECT k FROM u WHERE k > 5) SELECT k FROM c", {}},
    });
}

TEST(SqlWithTest, DefinitionsReadEarlierOnesAndReferencesReadTheSameRowsEachTime)
{
    RunWithCases({
        {"WITH c1 AS (SELECT k, c FROM u WHERE k >= 2), c2 AS (SELECT k FROM c1 WHERE c = 'y') SELECT k FROM c2",
         {{"2"}, {"3"}}},
        // Three levels, the last reading both earlier ones.
        {"WITH p AS (SELECT a FROM t WHERE a IS NOT NULL), q AS (SELECT a * 2 AS d FROM p), "
         "r AS (SELECT p.a, q.d FROM p JOIN q ON q.d = p.a) SELECT a, d FROM r",
         {{"2", "2"}, {"4", "4"}}},
        // Self-join: two references, each its own operator.
        {"WITH c AS (SELECT k, c FROM u) SELECT x.k, x.c, y.c FROM c AS x JOIN c AS y ON x.k = y.k AND x.c < y.c",
         {{"2", "y", "z"}}},
        {"WITH c AS (SELECT k FROM u WHERE k = 2) SELECT COUNT(*) FROM c AS x, c AS y", {{"4"}}},
        // Grouped, limited and filtered by a sub-query: each reference reads its own operators.
        {"WITH c AS (SELECT k, COUNT(*) AS n FROM u GROUP BY k) SELECT x.k, y.n FROM c AS x JOIN c AS y ON x.k = y.k",
         {{"1", "1"}, {"2", "2"}, {"3", "1"}}},
        {"WITH c AS (SELECT TOP 2 k FROM u ORDER BY k DESC) SELECT k FROM c", {{"3"}, {"2"}}},
        // An ordered definition on the inner side of a nested loop: read again for every outer row.
        {"WITH c AS (SELECT TOP 2 k FROM u ORDER BY k DESC) SELECT x.k, y.k FROM c AS x, c AS y",
         {{"2", "2"}, {"2", "3"}, {"3", "2"}, {"3", "3"}}},
        {"WITH c AS (SELECT a FROM t WHERE a IN (SELECT k FROM u)) SELECT x.a FROM c AS x JOIN c AS y ON x.a = y.a",
         {{"1"}, {"2"}, {"3"}}},
        {"WITH c AS (SELECT k FROM u) SELECT a FROM t WHERE EXISTS (SELECT * FROM c WHERE c.k = t.a) AND a NOT IN "
         "(SELECT k FROM c WHERE k > 1)",
         {{"1"}}},
        {"WITH v (n) AS (SELECT * FROM (VALUES (1), (2)) AS r (n)) SELECT x.n, y.n FROM v AS x, v AS y WHERE x.n < y.n",
         {{"1", "2"}}},
        {"WITH c AS (SELECT k FROM u WHERE k <> 2) SELECT k FROM c UNION ALL SELECT k FROM c",
         {{"1"}, {"1"}, {"3"}, {"3"}}},
        {"WITH c AS (SELECT k FROM u) SELECT k FROM c UNION SELECT a FROM t WHERE a < 5", {{"1"}, {"2"}, {"3"}, {"4"}}},
        // An outer join keeps the rows the reference has no partner for.
        {"WITH c AS (SELECT k FROM u WHERE k = 1) SELECT t.a, c.k FROM t LEFT JOIN c ON c.k = t.a",
         {{"1", "1"}, {"2", "<NULL>"}, {"3", "<NULL>"}, {"4", "<NULL>"}, {"<NULL>", "<NULL>"}}},
        {"WITH c AS (SELECT k FROM u WHERE k = 1) SELECT t.a, c.k FROM c RIGHT JOIN t ON c.k = t.a WHERE t.a < 3",
         {{"1", "1"}, {"2", "<NULL>"}}},
    });
}

TEST(SqlWithTest, ReferencesUnderSubQueriesAndDefinitionsReadingTheEnclosingRow)
{
    RunWithCases({
        // The body's sub-queries read the definitions.
        {"WITH c AS (SELECT k FROM u) SELECT a FROM t WHERE a IN (SELECT k FROM c)", {{"1"}, {"2"}, {"3"}}},
        {"WITH c AS (SELECT k, c FROM u) SELECT a FROM t WHERE EXISTS (SELECT * FROM c WHERE c.k = t.a AND c.c = t.b)",
         {{"1"}, {"3"}}},
        {"WITH c AS (SELECT k FROM u) SELECT a, (SELECT COUNT(*) FROM c WHERE c.k = t.a) FROM t WHERE a <= 2",
         {{"1", "1"}, {"2", "2"}}},
        // A WITH clause inside a sub-query and a derived table.
        {"SELECT a FROM t WHERE a IN (WITH c AS (SELECT k FROM u WHERE k > 1) SELECT k FROM c)", {{"2"}, {"3"}}},
        {"SELECT d.k FROM (WITH c AS (SELECT k FROM u WHERE c = 'z') SELECT k FROM c) AS d", {{"2"}}},
        // An inner definition hides an outer one of the same name.
        {"WITH c AS (SELECT a AS k FROM t) SELECT a FROM t WHERE a IN (WITH c AS (SELECT k FROM u WHERE k = 3) "
         "SELECT k FROM c)",
         {{"3"}}},
        // Definitions that read the enclosing row run again for each one,
        // also when read only through a later definition.
        {"SELECT a FROM t AS o WHERE EXISTS (WITH c AS (SELECT k FROM u WHERE u.k = o.a) SELECT * FROM c)",
         {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t AS o WHERE EXISTS (WITH c AS (SELECT k FROM u WHERE u.k = o.a), d AS (SELECT k FROM c) "
         "SELECT * FROM d)",
         {{"1"}, {"2"}, {"3"}}},
        {"SELECT a, (WITH c AS (SELECT k FROM u WHERE u.k = o.a) SELECT COUNT(*) FROM c) FROM t AS o",
         {{"1", "1"}, {"2", "2"}, {"3", "1"}, {"4", "0"}, {"<NULL>", "0"}}},
        {"SELECT a FROM t AS o WHERE 2 = (WITH c AS (SELECT k, c FROM u WHERE u.k = o.a) "
         "SELECT COUNT(*) FROM c AS x, c AS y WHERE x.k = y.k AND x.c <> y.c)",
         {{"2"}}},
    });
}

// A sub-query reading a reference that an outer join of the body has put
// on its null-supplying side: the column reads the join built by then, and
// the operators of the sub-query that mark the columns they read (DISTINCT,
// UNION, a sort) mark the reference's own column, not its place in the join
// (past the reference's columns), under every join.
TEST(SqlWithTest, SubQueriesReadAReferenceOnTheInnerSideOfAnOuterJoin)
{
    const char* const with = "WITH w AS (SELECT a, b FROM t), w3 AS (SELECT a, b, 0.00 AS z FROM t) ";
    const WithCase cases[] = {
        {"SELECT v.k FROM u AS v LEFT JOIN w AS x ON 1 = 1 WHERE v.k IN (SELECT DISTINCT x.a FROM u AS s)",
         {{"1"}, {"2"}, {"2"}, {"3"}}},
        {"SELECT v.k FROM u AS v FULL JOIN w AS x ON 1 = 1 WHERE v.k IN (SELECT DISTINCT x.a FROM u AS s)",
         {{"1"}, {"2"}, {"2"}, {"3"}}},
        {"SELECT v.k FROM u AS v LEFT JOIN w AS x ON 1 = 1 WHERE v.k IN (SELECT x.a FROM u AS s UNION SELECT 9 FROM u)",
         {{"1"}, {"2"}, {"2"}, {"3"}}},
        {"SELECT v.k FROM u AS v LEFT JOIN w AS x ON 1 = 1 WHERE v.k = (SELECT TOP 1 x.a FROM u AS s ORDER BY s.k)",
         {{"1"}, {"2"}, {"2"}, {"3"}}},
        {"SELECT v.k FROM u AS v LEFT JOIN w AS x ON x.a = v.k WHERE v.c IN (SELECT DISTINCT x.b FROM u AS s)",
         {{"1"}, {"3"}}},
        // Read twice, the sub-query reading the second reference.
        {"SELECT y.k FROM w3 AS p LEFT JOIN u AS y ON 1 = 1 FULL JOIN w3 AS q ON 1 = 1 WHERE y.k IN "
         "(SELECT DISTINCT CASE WHEN q.z <> s.k THEN 3 END FROM u AS r LEFT JOIN u AS s ON 1 = 1)",
         Rows(25, {"3"})},
    };
    for (const char* algorithm : {"loop", "hash", "block"})
    {
        SCOPED_TRACE(algorithm);
        JoinAlgorithmSetting join(algorithm);
        for (const WithCase& c : cases)
        {
            SCOPED_TRACE(c.m_sql);
            SubQueryTables sql(true);
            EXPECT_EQ(SortedRows(c.m_rows), SortedRows(sql.RunOrState(std::string(with) + c.m_sql)));
        }
    }
}

TEST(SqlWithTest, OrderAndLimitOverAReferenceAreTheBodys)
{
    SubQueryTables sql(true);
    EXPECT_EQ((Rows{{"3", "y"}, {"2", "z"}, {"2", "y"}, {"1", "x"}}),
              sql.RunOrState("WITH c AS (SELECT k, c FROM u) SELECT k, c FROM c ORDER BY k DESC, c DESC"));
    EXPECT_EQ((Rows{{"1"}, {"2"}}),
              sql.RunOrState("WITH c AS (SELECT a FROM t WHERE a IS NOT NULL) SELECT TOP 2 a FROM c ORDER BY a"));
}

TEST(SqlWithTest, TheResultColumnsAreNamedByTheColumnList)
{
    SubQueryTables sql(true);
    sql.Prepare("WITH c (n, m) AS (SELECT a, b FROM t) SELECT * FROM c");
    const IColumns* columns = sql.m_executor->GetPrepareMetadata();
    ASSERT_NE(nullptr, columns);
    ASSERT_EQ(2, columns->GetColumnCount());
    std::vector<std::string> labels;
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        tolva_wstring label;
        const_cast<IColumns*>(columns)->GetColumn(i)->GetLabel(label);
        labels.push_back(label.GetAsUTF8());
    }
    EXPECT_EQ((std::vector<std::string>{"n", "m"}), labels);
    EXPECT_EQ((Rows{{"1", "x"}, {"2", "x"}, {"3", "y"}, {"4", "x"}, {"<NULL>", "x"}}), sql.Run());
}

// A prepared statement runs a copy of its tree per execution: the copy's
// references must read the copy's definitions, which hold the parameters.
TEST(SqlWithTest, ParametersInDefinitionsAndBodyAreBoundForEverySet)
{
    {
        SubQueryTables sql(true);
        sql.Prepare("WITH c AS (SELECT k FROM u WHERE k >= ?) SELECT x.k FROM c AS x JOIN c AS y ON x.k = y.k");
        // k >= 3: the one pair (3, 3); k >= 2: four pairs of 2 and (3, 3).
        Rows rows = sql.RunEach({3, 2});
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ((Rows{{"2"}, {"2"}, {"2"}, {"2"}, {"3"}, {"3"}}), rows);
        EXPECT_EQ((Rows{{"3"}}), sql.RunEach({3}));
        EXPECT_EQ(Rows(), sql.RunEach({9}));
    }
    {
        SubQueryTables sql(true);
        sql.Prepare("WITH c AS (SELECT k FROM u), d AS (SELECT k FROM c WHERE k < ?) SELECT k FROM d ORDER BY k");
        EXPECT_EQ((Rows{{"1"}, {"1"}, {"2"}, {"2"}}), sql.RunEach({2, 3}));
    }
    {
        SubQueryTables sql(true);
        sql.Prepare("SELECT a FROM t AS o WHERE EXISTS (WITH c AS (SELECT k FROM u WHERE u.k = o.a AND u.k <> ?) "
                    "SELECT * FROM c) ORDER BY a");
        EXPECT_EQ((Rows{{"1"}, {"3"}, {"1"}, {"2"}}), sql.RunEach({2, 3}));
    }
}

TEST(SqlWithTest, RefusedDefinitionsNameTheirFault)
{
    RunWithCases({
        // The same name twice, a column list of the wrong length, a recursive clause.
        {"WITH c AS (SELECT a FROM t), c AS (SELECT k FROM u) SELECT * FROM c", {{"42000"}}},
        {"WITH c (n, m) AS (SELECT a FROM t) SELECT * FROM c", {{"42000"}}},
        {"WITH RECURSIVE c (n) AS (SELECT 1 FROM t) SELECT n FROM c", {{"42000"}}},
        // A definition sees those before it, not itself nor later ones.
        {"WITH c AS (SELECT * FROM d), d AS (SELECT k FROM u) SELECT * FROM c", {{"42S02"}}},
        // Read once an UNPIVOT definition runs; a second reader would need a
        // copy of it, which is not supported.
        {"WITH p AS (SELECT k, m FROM u UNPIVOT (m FOR q IN (c)) AS v) SELECT k, m FROM p WHERE k = 1", {{"1", "x"}}},
        {"WITH p AS (SELECT k, m FROM u UNPIVOT (m FOR q IN (c)) AS v) SELECT x.k FROM p AS x, p AS y", {{"HYC00"}}},
    });
}
