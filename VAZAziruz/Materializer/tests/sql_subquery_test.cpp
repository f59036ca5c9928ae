// Sub-queries from statement text: EXISTS, IN and quantified comparisons in
// three-valued logic, uncorrelated (computed once into a cache) and
// correlated (run again for every outer row), derived tables, and sub-queries
// nested two levels deep.
#include "sql_test_support.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// t as always (a: 1, 2, 3, 4, NULL; b: x x y x x), and u (k, c): (1, x),
// (2, y), (2, z), (3, y).
using PredicateSubQueryObjects = SubQueryTables;

struct SubQueryCase
{
    const char* m_sql;
    Rows m_rows;
};

void RunSubQueryCases(const std::vector<SubQueryCase>& in_cases)
{
    for (const SubQueryCase& c : in_cases)
    {
        SCOPED_TRACE(c.m_sql);
        PredicateSubQueryObjects sql;
        // Without ORDER BY the order is the join algorithm's: rows compare as a set.
        Rows expected = c.m_rows;
        Rows actual = sql.RunOrState(c.m_sql);
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(expected, actual);
    }
}

const Rows ALL_ROWS_OF_T = {{"1"}, {"2"}, {"3"}, {"4"}, {"<NULL>"}};

} // namespace

TEST(SqlSubQueryTest, ExistsIsTrueForARowAndNeverUnknown)
{
    RunSubQueryCases({
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t AS o WHERE NOT EXISTS (SELECT * FROM u AS i WHERE i.k = o.a)", {{"4"}, {"<NULL>"}}},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE k = 3)", ALL_ROWS_OF_T},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM t AS w WHERE w.a = o.a)", {{"1"}, {"2"}, {"3"}, {"4"}}},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE k = 9)", {}},
        {"SELECT a FROM t WHERE NOT EXISTS (SELECT * FROM u WHERE k = 9) AND a < 3", {{"1"}, {"2"}}},
        // A sub-query's NULL row is a row.
        {"SELECT a FROM t WHERE a = 1 AND EXISTS (SELECT a FROM t WHERE a IS NULL)", {{"1"}}},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a AND i.c = o.b) OR a = 4",
         {{"1"}, {"3"}, {"4"}}},
        // Under CASE, in an ON condition, and over a derived table that reads the outer row.
        {"SELECT CASE WHEN EXISTS (SELECT * FROM u AS i WHERE i.k = o.a) THEN 1 ELSE 0 END FROM t AS o",
         {{"1"}, {"1"}, {"1"}, {"0"}, {"0"}}},
        {"SELECT o.a FROM t AS o JOIN u AS i ON i.k = o.a AND EXISTS (SELECT * FROM u AS w WHERE w.c = o.b)",
         {{"1"}, {"2"}, {"2"}, {"3"}}},
        {"SELECT o.a FROM t AS o WHERE EXISTS (SELECT * FROM (SELECT k FROM u AS i WHERE i.k = o.a) AS d)",
         {{"1"}, {"2"}, {"3"}}},
    });
}

TEST(SqlSubQueryTest, InOverASubQueryFollowsThreeValuedLogicWithNullsOnEitherSide)
{
    RunSubQueryCases({
        {"SELECT a FROM t WHERE a IN (SELECT k FROM u)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE a NOT IN (SELECT k FROM u)", {{"4"}}},
        // A NULL in the list: IN is true where found, else unknown.
        {"SELECT a FROM t WHERE a IN (SELECT a FROM t WHERE a >= 3 OR a IS NULL)", {{"3"}, {"4"}}},
        {"SELECT a FROM t WHERE a NOT IN (SELECT a FROM t WHERE a >= 3 OR a IS NULL)", {}},
        {"SELECT a FROM t WHERE NOT (a NOT IN (SELECT a FROM t WHERE a >= 3 OR a IS NULL))", {{"3"}, {"4"}}},
        // Over no row IN is false and NOT IN true, also for a NULL value.
        {"SELECT a FROM t WHERE a IN (SELECT k FROM u WHERE k < 0)", {}},
        {"SELECT a FROM t WHERE a NOT IN (SELECT k FROM u WHERE k < 0)", ALL_ROWS_OF_T},
        {"SELECT a FROM t AS o WHERE o.b IN (SELECT i.c FROM u AS i WHERE i.k = o.a)", {{"1"}, {"3"}}},
        {"SELECT a FROM t AS o WHERE o.b NOT IN (SELECT i.c FROM u AS i WHERE i.k = o.a)",
         {{"2"}, {"4"}, {"<NULL>"}}},
        // The sub-query's column read in the predicate's type.
        {"SELECT a FROM t WHERE CAST(a AS DOUBLE) IN (SELECT k FROM u)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE a IN (SELECT CAST(k AS VARCHAR(4)) FROM u)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE a IN (SELECT k, c FROM u)", {{"42000"}}},
    });
}

TEST(SqlSubQueryTest, QuantifiedComparisonsOverRowsNullsAndNoRows)
{
    RunSubQueryCases({
        {"SELECT a FROM t WHERE a > ALL (SELECT k FROM u)", {{"4"}}},
        {"SELECT a FROM t WHERE a >= ALL (SELECT k FROM u WHERE k <= 2)", {{"2"}, {"3"}, {"4"}}},
        {"SELECT a FROM t WHERE a = ANY (SELECT k FROM u)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE a <> ALL (SELECT k FROM u)", {{"4"}}},
        // ALL over no row is true, ANY false, also for a NULL value.
        {"SELECT a FROM t WHERE a > ALL (SELECT k FROM u WHERE k < 0)", ALL_ROWS_OF_T},
        {"SELECT a FROM t WHERE a < ANY (SELECT k FROM u WHERE k < 0)", {}},
        {"SELECT a FROM t WHERE NOT (a < ANY (SELECT k FROM u WHERE k < 0))", ALL_ROWS_OF_T},
        // A NULL row: unknown unless another row decides.
        {"SELECT a FROM t WHERE a <> ALL (SELECT a FROM t WHERE a >= 3 OR a IS NULL)", {}},
        {"SELECT a FROM t WHERE a < ANY (SELECT a FROM t WHERE a >= 3 OR a IS NULL)", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE NOT (a > ANY (SELECT a FROM t WHERE a >= 3 OR a IS NULL))", {}},
        {"SELECT a FROM t AS o WHERE o.b = ANY (SELECT i.c FROM u AS i WHERE i.k = o.a)", {{"1"}, {"3"}}},
        {"SELECT a FROM t AS o WHERE o.b < ALL (SELECT i.c FROM u AS i WHERE i.k = o.a)",
         {{"2"}, {"4"}, {"<NULL>"}}},
    });
}

TEST(SqlSubQueryTest, DerivedTablesAreReadWhereTheyStandAndJoinWithTables)
{
    RunSubQueryCases({
        {"SELECT d.k FROM (SELECT k FROM u WHERE c = 'y') AS d", {{"2"}, {"3"}}},
        {"SELECT o.a, d.c FROM t AS o JOIN (SELECT k, c FROM u WHERE k > 1) AS d ON d.k = o.a",
         {{"2", "y"}, {"2", "z"}, {"3", "y"}}},
        {"SELECT d.n FROM (SELECT COUNT(*) AS n FROM u) AS d", {{"4"}}},
        {"SELECT v.n FROM (SELECT a FROM t) AS v(n) WHERE v.n > 2", {{"3"}, {"4"}}},
        // VALUES rows of several types, read in the table's.
        {"SELECT n, s FROM (VALUES (1, 'a'), (2.5, 'bc'), (3, NULL)) AS v(n, s)",
         {{"1.0", "a"}, {"2.5", "bc"}, {"3.0", "<NULL>"}}},
        {"SELECT v.n, o.b FROM (VALUES (1), (3)) AS v(n) JOIN t AS o ON o.a = v.n", {{"1", "x"}, {"3", "y"}}},
        {"SELECT d.k FROM (SELECT k FROM u) AS d WHERE d.k > 1 ORDER BY d.k DESC", {{"3"}, {"2"}, {"2"}}},
        {"SELECT e.k FROM (SELECT d.k FROM (SELECT k FROM u WHERE k > 1) AS d WHERE d.k < 3) AS e",
         {{"2"}, {"2"}}},
        {"SELECT a FROM t WHERE a IN (SELECT d.k FROM (SELECT k FROM u WHERE c = 'y') AS d)", {{"2"}, {"3"}}},
    });
}

TEST(SqlSubQueryTest, SubQueriesNestTwoLevelsDeepReadingEitherEnclosingRow)
{
    RunSubQueryCases({
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a AND i.c IN "
         "(SELECT v.c FROM u AS v WHERE v.k = o.a + 1))",
         {{"2"}}},
        {"SELECT a FROM t AS o WHERE a IN (SELECT i.k FROM u AS i WHERE EXISTS "
         "(SELECT * FROM u AS v WHERE v.k = i.k AND v.c = 'z'))",
         {{"2"}}},
        {"SELECT a FROM t AS o WHERE a > ALL (SELECT i.k FROM u AS i WHERE i.c IN "
         "(SELECT w.b FROM t AS w WHERE w.a = o.a))",
         {{"2"}, {"4"}, {"<NULL>"}}},
    });
}

TEST(SqlSubQueryTest, AnUncorrelatedSubQueryIsCachedACorrelatedOneRunsAgain)
{
    struct TreeCase
    {
        const char* m_sql;
        const char* m_operator;
        Rows m_rows;
    };
    const TreeCase cases[] = {
        {"SELECT a FROM t WHERE a IN (SELECT k FROM u)", "ETRelationalCache", {{"1"}, {"2"}, {"3"}}},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE k = 1) AND a = 1", "ETRelationalCache", {{"1"}}},
        {"SELECT a FROM t WHERE a = ANY (SELECT k FROM u WHERE k = 1)", "ETRelationalCache", {{"1"}}},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a) AND a = 1", "ETSubQuery",
         {{"1"}}},
        {"SELECT d.k FROM (SELECT k FROM u WHERE k = 1) AS d", "ETSubQuery", {{"1"}}},
    };
    for (const TreeCase& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        PredicateSubQueryObjects sql;
        sql.Prepare(c.m_sql);
        // A second execution computes the cache again.
        for (int run = 0; run < 2; ++run)
        {
            EXPECT_EQ(c.m_rows, sql.Run());
        }
        EXPECT_NE(std::string::npos, sql.TreeLog().find(c.m_operator)) << sql.TreeLog();
    }
}

TEST(SqlSubQueryTest, EveryCorrelatedPredicateSubQueryHasAMemoryScope)
{
    struct ScopeCase
    {
        const char* m_sql;
        const char* m_scopes;
    };
    const ScopeCase cases[] = {
        {"SELECT a FROM t WHERE a IN (SELECT k FROM u)", "()"},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a)", "(())"},
        {"SELECT a FROM t AS o WHERE o.b IN (SELECT i.c FROM u AS i WHERE i.k = o.a) AND "
         "o.a > ALL (SELECT i.k FROM u AS i WHERE i.c = o.b)",
         "(()())"},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a AND i.c IN "
         "(SELECT v.c FROM u AS v WHERE v.k = o.a + 1))",
         "((()))"},
    };
    for (const ScopeCase& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        PredicateSubQueryObjects sql;
        EXPECT_EQ(c.m_scopes, sql.MemoryScopes(c.m_sql));
    }
}

TEST(SqlSubQueryTest, AnUncorrelatedSubQueryReadsItsTableOnceACorrelatedOneForEveryOuterRow)
{
    struct ReadCase
    {
        const char* m_sql;
        size_t m_rowCount;
        // Moves over u (four rows and the one that finds none) per execution.
        int m_uReads;
    };
    const ReadCase cases[] = {
        {"SELECT a FROM t WHERE a IN (SELECT k FROM u)", 3, 5},
        {"SELECT a FROM t WHERE a NOT IN (SELECT k FROM u)", 1, 5},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE k = 3)", 5, 5},
        {"SELECT a FROM t WHERE a > ALL (SELECT k FROM u)", 1, 5},
        {"SELECT a FROM t AS o WHERE NOT EXISTS (SELECT * FROM u AS i WHERE i.k = o.a + 10)", 5, 25},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        PredicateSubQueryObjects sql;
        sql.Prepare(c.m_sql);
        for (int run = 1; run <= 2; ++run)
        {
            EXPECT_EQ(c.m_rowCount, sql.Run().size());
            EXPECT_EQ(run * c.m_uReads, sql.RowReads("u"));
        }
    }
}

TEST(SqlSubQueryTest, ASubQueryReadsAnEnclosingTableByItsOwnName)
{
    RunSubQueryCases({
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.k = t.a AND u.c = t.b)", {{"1"}, {"3"}}},
        {"SELECT a FROM t WHERE t.b IN (SELECT u.c FROM u WHERE u.k = t.a)", {{"1"}, {"3"}}},
        {"SELECT a FROM t WHERE t.a > ALL (SELECT k FROM u WHERE u.c = t.b)", {{"2"}, {"4"}}},
        {"SELECT t.a, (SELECT COUNT(*) FROM u WHERE u.k = t.a) FROM t WHERE t.a < 4",
         {{"1", "1"}, {"2", "2"}, {"3", "1"}}},
        // The nearer of two tables of one name is the one meant.
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM t WHERE t.a = 9)", {}},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE EXISTS (SELECT * FROM t WHERE t.a = u.k + 2)) "
         "AND a = 1",
         {{"1"}}},
    });
}

TEST(SqlSubQueryTest, AScalarSubQueryOfTwoRowsFailsWhereverItStands)
{
    RunSubQueryCases({
        {"SELECT a FROM t AS o WHERE o.b = (SELECT i.c FROM u AS i WHERE i.k = o.a)", {{"21000"}}},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.c = (SELECT w.c FROM u AS w WHERE w.k = o.a))",
         {{"21000"}}},
        {"SELECT a FROM t WHERE a IN (SELECT (SELECT i.c FROM u AS i WHERE i.k = w.k) FROM u AS w)", {{"21000"}}},
        {"SELECT d.x FROM (SELECT (SELECT i.c FROM u AS i WHERE i.k = o.a) AS x FROM t AS o) AS d", {{"21000"}}},
        // One row, or none, for every outer row is no error.
        {"SELECT a FROM t AS o WHERE o.b = (SELECT i.c FROM u AS i WHERE i.k = o.a AND i.c <> 'z')", {{"1"}, {"3"}}},
    });
}

// A scalar sub-query read by a conditional or an IN list: the value of the
// one run, however many parents open it (a simple CASE's operand is opened
// by the CASE and by every comparison with a WHEN value).
TEST(SqlSubQueryTest, AScalarSubQueryKeepsItsValueUnderEveryParent)
{
    RunSubQueryCases({
        {"SELECT COALESCE((SELECT MIN(k) FROM u), 7) FROM t WHERE a = 1", {{"1"}}},
        {"SELECT NULLIF((SELECT COUNT(*) FROM u), 0) FROM t WHERE a = 1", {{"4"}}},
        {"SELECT COUNT(*) FROM t WHERE (SELECT MIN(k) FROM u) IN (3, 1)", {{"5"}}},
        {"SELECT CASE (SELECT MIN(k) FROM u) WHEN 0 THEN 'zero' WHEN 1 THEN 'one' ELSE 'other' END FROM t "
         "WHERE a = 1",
         {{"one"}}},
        {"SELECT CASE (SELECT MAX(k) FROM u) WHEN a THEN 'max' END FROM t", {{"<NULL>"}, {"<NULL>"}, {"max"}, {"<NULL>"}, {"<NULL>"}}},
        // Correlated: run again for each outer row, also under COALESCE.
        {"SELECT COALESCE((SELECT MIN(i.c) FROM u AS i WHERE i.k = o.a), '-') FROM t AS o",
         {{"x"}, {"y"}, {"y"}, {"-"}, {"-"}}},
    });
}

// A correlated scalar sub-query opened by several parents (an IN list's
// comparisons, a simple CASE's operand and its WHEN comparisons) under the
// operators that take memory or open their input again: its memory scope,
// whose join, sort or DISTINCT takes memory too, is dealt out again at
// every opening, never while its operators hold it.
TEST(SqlSubQueryTest, ACorrelatedScalarSubQueryReadBySeveralParentsRunsUnderEveryOperator)
{
    // By o.a = 1, 2, 3, 4, NULL: x, y, y, NULL, NULL.
    const std::string lowest = "(SELECT MIN(i.c) FROM u AS i JOIN u AS w ON w.c = i.c WHERE i.k = o.a)";
    const std::string first = "(SELECT i.c FROM u AS i WHERE i.k = o.a ORDER BY i.c LIMIT 1)";
    // x, y, y, NULL, NULL.
    const std::string distinct = "(SELECT DISTINCT i.c FROM u AS i WHERE i.k = o.a AND i.c <> 'z')";
    // 1, 4, 1, 0, 0.
    const std::string pairs = "(SELECT COUNT(*) FROM u AS i JOIN u AS w ON w.k = i.k WHERE i.k = o.a)";
    const std::vector<std::pair<std::string, Rows>> cases = {
        {"SELECT o.a FROM t AS o WHERE " + lowest + " IN ('y', 'z') ORDER BY 1", {{"2"}, {"3"}}},
        {"SELECT o.a FROM t AS o WHERE " + first + " IN ('x', 'q') ORDER BY 1", {{"1"}}},
        {"SELECT CASE " + pairs + " WHEN 1 THEN 'one' WHEN 4 THEN 'four' END FROM t AS o ORDER BY 1",
         {{"<NULL>"}, {"<NULL>"}, {"four"}, {"one"}, {"one"}}},
        {"SELECT DISTINCT CASE " + distinct + " WHEN 'x' THEN 1 WHEN 'y' THEN 2 END FROM t AS o",
         {{"<NULL>"}, {"1"}, {"2"}}},
        {"SELECT o.b, COUNT(*) FROM t AS o WHERE " + pairs + " IN (1, 4) GROUP BY o.b", {{"x", "2"}, {"y", "1"}}},
        {"SELECT d.n, COUNT(*) FROM (SELECT CASE " + pairs +
             " WHEN 0 THEN 'none' ELSE 'some' END AS n FROM t AS o) AS d GROUP BY d.n",
         {{"none", "2"}, {"some", "3"}}},
        {"SELECT o.a FROM t AS o WHERE " + lowest + " IN ('x', 'y') UNION SELECT k FROM u", {{"1"}, {"2"}, {"3"}}},
        {"SELECT o.a, w.c FROM t AS o JOIN u AS w ON w.k = o.a WHERE " + pairs + " IN (4, 5)",
         {{"2", "y"}, {"2", "z"}}},
        {"SELECT w.c, o.a FROM u AS w LEFT JOIN t AS o ON CASE " + first + " WHEN w.c THEN 1 ELSE 0 END = 1",
         {{"x", "1"}, {"y", "2"}, {"y", "2"}, {"y", "3"}, {"y", "3"}, {"z", "<NULL>"}}},
    };
    std::vector<SubQueryCase> table;
    for (const auto& c : cases)
    {
        table.push_back({c.first.c_str(), c.second});
    }
    RunSubQueryCases(table);
}

// A scalar sub-query over a marker is typed again once the marker is bound:
// its stored value has the type its column has then.
TEST(SqlSubQueryTest, AScalarSubQueryOverAMarkerTakesTheBoundType)
{
    const std::pair<const char*, Rows> cases[] = {
        {"SELECT (SELECT 12 + ? FROM u WHERE c = 'x') FROM t WHERE a = 1", {{"15"}, {"100012"}}},
        {"SELECT a FROM t WHERE a < (SELECT MIN(k) + ? FROM u)", {{"1"}, {"2"}, {"3"}, {"1"}, {"2"}, {"3"}, {"4"}}},
        {"SELECT x FROM (SELECT ? + 1 AS x FROM t WHERE a = 1) AS d UNION SELECT 2 FROM t WHERE a = 1",
         {{"2"}, {"4"}, {"100001"}, {"2"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        PredicateSubQueryObjects sql;
        sql.Prepare(c.first);
        Rows expected = c.second;
        Rows actual = sql.RunEach({3, 100000});
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(expected, actual);
    }
}

// A cancel while a correlated sub-query reads its rows ends the statement at
// the sub-query's next move, with no cache or sort above it to notice.
TEST(SqlSubQueryTest, ACancelStopsACorrelatedSubQueryAtItsNextRow)
{
    for (const char* sql : {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM u AS i WHERE i.k = o.a AND i.c = 'z')",
                            "SELECT a FROM t AS o WHERE o.a IN (SELECT k FROM u AS i WHERE i.c <> o.b)"})
    {
        SCOPED_TRACE(sql);
        PredicateSubQueryObjects objects;
        objects.Prepare(sql);
        *objects.m_onRead.at("u") = [&objects] {
            if (3 == objects.RowReads("u"))
            {
                objects.m_executor->CancelExecute();
            }
        };
        Rows rows;
        try
        {
            rows = objects.Run();
        }
        catch (const ErrorException& e)
        {
            rows = Rows{{EngineStateOf(e)}};
        }
        if ((Rows{{"HY008"}} != rows) && (nullptr != objects.m_statuses) &&
            (DSI_PARAMSET_ERROR == objects.m_statuses->m_statuses[0]))
        {
            rows = Rows{{LastErrorState(objects.m_objects.m_warnings)}};
        }
        EXPECT_EQ(Rows{{"HY008"}}, rows);
        // At most the scan of u under way goes on (u has four rows); the
        // sub-query is not read again for the later rows of t.
        EXPECT_GE(3 + 5, objects.RowReads("u"));
    }
}
