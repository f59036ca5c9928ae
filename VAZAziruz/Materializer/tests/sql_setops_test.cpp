// EXCEPT and INTERSECT, with and without ALL, from their SQL text: rows
// compared on every column with NULLs equal, duplicates counted for the ALL
// forms, empty operands, operands of different types, their precedence
// among UNION, and the operations under ORDER BY, in sub-queries (correlated
// ones sort again per outer row) and with parameters, also parameters whose
// bound type retypes an operand.
#include "sql_test_support.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// l and r: pairs with duplicates and NULLs.
//   l: (1,a) x3, (2,b), (NULL,c) x2, (3,NULL), (4,d)
//   r: (1,a), (NULL,c), (3,NULL) x2, (5,e), (4,e)
// With in_storeNames a WITH definition may be read twice (see SqlObjects).
struct SetTables : SubQueryTables
{
    explicit SetTables(bool in_storeNames = false) : SubQueryTables(in_storeNames)
    {
        AddTable("l", {{"k", SQL_INTEGER}, {"s", SQL_VARCHAR}},
                 {{TestCell::Int(1), TestCell::Text("a")},
                  {TestCell::Null(), TestCell::Text("c")},
                  {TestCell::Int(4), TestCell::Text("d")},
                  {TestCell::Int(1), TestCell::Text("a")},
                  {TestCell::Int(2), TestCell::Text("b")},
                  {TestCell::Int(3), TestCell::Null()},
                  {TestCell::Null(), TestCell::Text("c")},
                  {TestCell::Int(1), TestCell::Text("a")}});
        AddTable("r", {{"k", SQL_INTEGER}, {"s", SQL_VARCHAR}},
                 {{TestCell::Int(5), TestCell::Text("e")},
                  {TestCell::Int(3), TestCell::Null()},
                  {TestCell::Int(1), TestCell::Text("a")},
                  {TestCell::Null(), TestCell::Text("c")},
                  {TestCell::Int(4), TestCell::Text("e")},
                  {TestCell::Int(3), TestCell::Null()}});
        AddTable("f", {{"x", SQL_DOUBLE}, {"w", SQL_VARCHAR}},
                 {{TestCell::Double(1.0), TestCell::Text("a")},
                  {TestCell::Double(2.5), TestCell::Text("b")},
                  {TestCell::Double(4.0), TestCell::Text("zz")}});
    }
};

struct SetCase
{
    const char* m_sql;
    Rows m_rows;
};

// Without ORDER BY the order is the operators': rows compare as a multiset.
void RunSetCases(const std::vector<SetCase>& in_cases)
{
    for (const SetCase& c : in_cases)
    {
        SCOPED_TRACE(c.m_sql);
        SetTables sql;
        EXPECT_EQ(SortedRows(c.m_rows), SortedRows(sql.RunOrState(c.m_sql)));
    }
}

const char* const NUL = "<NULL>";

} // namespace

TEST(SqlSetOpsTest, TheFourFormsCountCopiesWithNullsEqual)
{
    RunSetCases({
        {"SELECT k, s FROM l EXCEPT SELECT k, s FROM r", {{"2", "b"}, {"4", "d"}}},
        {"SELECT k, s FROM l EXCEPT ALL SELECT k, s FROM r",
         {{"1", "a"}, {"1", "a"}, {"2", "b"}, {NUL, "c"}, {"4", "d"}}},
        {"SELECT k, s FROM l INTERSECT SELECT k, s FROM r", {{"1", "a"}, {NUL, "c"}, {"3", NUL}}},
        {"SELECT k, s FROM l INTERSECT ALL SELECT k, s FROM r", {{"1", "a"}, {NUL, "c"}, {"3", NUL}}},
        {"SELECT k, s FROM r EXCEPT SELECT k, s FROM l", {{"4", "e"}, {"5", "e"}}},
        {"SELECT k, s FROM r EXCEPT ALL SELECT k, s FROM l", {{"3", NUL}, {"4", "e"}, {"5", "e"}}},
        {"SELECT k, s FROM r INTERSECT ALL SELECT k, s FROM l", {{"1", "a"}, {NUL, "c"}, {"3", NUL}}},
        // One column: every column decides, so (4,d) and (4,e) now meet.
        {"SELECT k FROM l EXCEPT SELECT k FROM r", {{"2"}}},
        {"SELECT k FROM l INTERSECT ALL SELECT k FROM r", {{"1"}, {NUL}, {"3"}, {"4"}}},
        {"SELECT s FROM l EXCEPT ALL SELECT s FROM r", {{"a"}, {"a"}, {"b"}, {"c"}, {"d"}}},
        // min(m, n) copies, not one: a x3 and c x2 on both sides.
        {"SELECT s FROM l INTERSECT ALL SELECT s FROM l WHERE k = 1 OR k IS NULL",
         {{"a"}, {"a"}, {"a"}, {"c"}, {"c"}}},
        // An operand against itself.
        {"SELECT k, s FROM l INTERSECT ALL SELECT k, s FROM l",
         {{"1", "a"}, {"1", "a"}, {"1", "a"}, {"2", "b"}, {NUL, "c"}, {NUL, "c"}, {"3", NUL}, {"4", "d"}}},
        {"SELECT k, s FROM l EXCEPT ALL SELECT k, s FROM l", {}},
        {"SELECT k, s FROM l INTERSECT SELECT k, s FROM l",
         {{"1", "a"}, {"2", "b"}, {NUL, "c"}, {"3", NUL}, {"4", "d"}}},
    });
}

TEST(SqlSetOpsTest, EmptyOperands)
{
    RunSetCases({
        {"SELECT k FROM l EXCEPT SELECT k FROM r WHERE k > 99", {{"1"}, {"2"}, {NUL}, {"3"}, {"4"}}},
        {"SELECT k FROM l EXCEPT ALL SELECT k FROM r WHERE k > 99",
         {{"1"}, {"1"}, {"1"}, {"2"}, {NUL}, {NUL}, {"3"}, {"4"}}},
        {"SELECT k FROM l WHERE k > 99 EXCEPT SELECT k FROM r", {}},
        {"SELECT k FROM l INTERSECT SELECT k FROM r WHERE k > 99", {}},
        {"SELECT k FROM l WHERE k > 99 INTERSECT ALL SELECT k FROM r", {}},
        {"SELECT k FROM l WHERE k > 99 EXCEPT ALL SELECT k FROM r WHERE k > 99", {}},
    });
}

TEST(SqlSetOpsTest, OperandsMeetInTheirCommonType)
{
    RunSetCases({
        // INTEGER against DOUBLE: 1 and 1.0 are one value, 4 and 4.0 too.
        {"SELECT k FROM l INTERSECT SELECT x FROM f", {{"1"}, {"4"}}},
        {"SELECT x FROM f EXCEPT SELECT k FROM l", {{"2.5"}}},
        // Texts of different lengths.
        {"SELECT w FROM f EXCEPT SELECT s FROM l", {{"zz"}}},
        {"SELECT s FROM l INTERSECT ALL SELECT w FROM f", {{"a"}, {"b"}}},
        // Operands of different column counts are refused.
        {"SELECT k, s FROM l EXCEPT SELECT k FROM r", {{"42000"}}},
    });
}

TEST(SqlSetOpsTest, IntersectBindsTighterThanUnionAndExcept)
{
    // Keys: l {1,2,NULL,3,4}, r {1,NULL,3,4,5}.
    RunSetCases({
        // l UNION (r INTERSECT {5}); left to right it would be {5}.
        {"SELECT k FROM l UNION SELECT k FROM r INTERSECT SELECT k FROM r WHERE k = 5",
         {{"1"}, {"2"}, {NUL}, {"3"}, {"4"}, {"5"}}},
        // (l EXCEPT r) UNION {5}; a tighter UNION would give {2}.
        {"SELECT k FROM l EXCEPT SELECT k FROM r UNION SELECT k FROM r WHERE k = 5", {{"2"}, {"5"}}},
        // EXCEPT is left-associative: (l EXCEPT r) EXCEPT l.
        {"SELECT k FROM l EXCEPT SELECT k FROM r EXCEPT SELECT k FROM l", {}},
        // l EXCEPT (r INTERSECT {5}): 5 is not in l, so all of l.
        {"SELECT k FROM l EXCEPT SELECT k FROM r INTERSECT SELECT k FROM r WHERE k = 5",
         {{"1"}, {"2"}, {NUL}, {"3"}, {"4"}}},
        // UNION ALL beneath an EXCEPT ALL keeps its duplicates.
        // r twice: 5 x2, 3 x4, 1 x2, NULL x2, 4 x2; less l's copies.
        {"SELECT k FROM r UNION ALL SELECT k FROM r EXCEPT ALL SELECT k FROM l",
         {{"3"}, {"3"}, {"3"}, {"5"}, {"5"}, {"4"}}},
    });
}

TEST(SqlSetOpsTest, OrderingAndSubQueriesOverTheOperations)
{
    RunSetCases({
        {"SELECT a FROM t WHERE a IN (SELECT k FROM l EXCEPT SELECT k FROM r)", {{"2"}}},
        {"SELECT a FROM t WHERE a NOT IN (SELECT k FROM l INTERSECT SELECT k FROM r WHERE k IS NOT NULL)", {{"2"}}},
        {"SELECT COUNT(*) FROM (SELECT k, s FROM l EXCEPT ALL SELECT k, s FROM r) AS d", {{"5"}}},
        {"SELECT t.a, d.k FROM t, (SELECT k FROM l EXCEPT SELECT k FROM r) AS d WHERE t.a >= d.k",
         {{"2", "2"}, {"3", "2"}, {"4", "2"}}},
        // Correlated on either side: each outer row sorts its operand again.
        {"SELECT a FROM t WHERE EXISTS (SELECT k FROM l WHERE l.k = t.a EXCEPT SELECT k FROM r)", {{"2"}}},
        {"SELECT a FROM t WHERE EXISTS (SELECT k FROM l INTERSECT ALL SELECT k FROM r WHERE r.k = t.a)",
         {{"1"}, {"3"}, {"4"}}},
        {"SELECT a, (SELECT COUNT(*) FROM (SELECT k FROM l EXCEPT ALL SELECT k FROM r WHERE r.k <> t.a) AS d) FROM t",
         {{"1", "6"}, {"2", "5"}, {"3", "6"}, {"4", "6"}, {NUL, "8"}}},
    });
    SetTables sql;
    sql.Prepare("SELECT k, s FROM l EXCEPT ALL SELECT k, s FROM r ORDER BY k DESC, s");
    EXPECT_EQ((Rows{{"4", "d"}, {"2", "b"}, {"1", "a"}, {"1", "a"}, {NUL, "c"}}), sql.Run());
    sql.Prepare("SELECT TOP 2 k FROM (SELECT k FROM l INTERSECT ALL SELECT k FROM r) AS d ORDER BY k DESC");
    EXPECT_EQ((Rows{{"4"}, {"3"}}), sql.Run());
}

// The empty string is a value, not NULL, after a sort, a DISTINCT, a set
// operation or a top-N heap keeps it: its holder may have no buffer.
TEST(SqlSetOpsTest, AnEmptyStringStaysEmptyThroughStoredRows)
{
    RunSetCases({
        {"SELECT DISTINCT '' FROM t", {{""}}},
        {"SELECT DISTINCT s FROM (SELECT '' AS s FROM t UNION ALL SELECT NULLIF('', '') FROM l) AS d", {{""}, {NUL}}},
        {"SELECT '' FROM t UNION SELECT '' FROM l", {{""}}},
        {"SELECT '', k FROM l INTERSECT SELECT '', k FROM r WHERE k = 1", {{"", "1"}}},
        {"SELECT b, '' FROM t WHERE a < 3 UNION ALL SELECT '', b FROM t WHERE a = 3", {{"x", ""}, {"x", ""}, {"", "y"}}},
    });
    SetTables sql;
    sql.Prepare("SELECT '', a FROM t ORDER BY 2 DESC LIMIT 1");
    EXPECT_EQ((Rows{{"", "4"}}), sql.Run());
    sql.Prepare("SELECT DISTINCT '', a FROM t WHERE a < 3 ORDER BY 2");
    EXPECT_EQ((Rows{{"", "1"}, {"", "2"}}), sql.Run());
}

TEST(SqlSetOpsTest, ParametersAreBoundForEverySet)
{
    SetTables sql;
    // r keys below 4: {1,3}; below 2: {1}.
    sql.Prepare("SELECT k FROM l INTERSECT SELECT k FROM r WHERE k < ?");
    EXPECT_EQ((Rows{{"1"}, {"3"}, {"1"}}), sql.RunEach({4, 2}));
    // l keys from 2 on: {2,3,4} without r's; from 5 on: none.
    sql.Prepare("SELECT k FROM l WHERE k >= ? EXCEPT ALL SELECT k FROM r ORDER BY k");
    EXPECT_EQ((Rows{{"2"}, {"1"}, {"1"}, {"2"}}), sql.RunEach({2, 5, 1}));
    // The same prepared statement run again gives the same rows.
    EXPECT_EQ((Rows{{"1"}, {"1"}, {"2"}}), sql.RunEach({1}));
}

// A bound marker retypes the expression it is in (9 + ? is typed BIGINT at
// prepare, NUMERIC once an INTEGER is bound, DOUBLE once a DOUBLE is): the
// operation over it, the aggregates above it and every copy of it (a WITH
// definition read twice) take the new type. Each statement runs with an
// INTEGER, a DOUBLE and an INTEGER again.
TEST(SqlSetOpsTest, AMarkerThatRetypesAnOperandRetypesTheOperationAndWhatReadsIt)
{
    struct Case
    {
        const char* m_sql;
        std::vector<Rows> m_rows;
    };
    // l: k 1 x3, 2, 3, 4, NULL x2 (8 rows); r: k 5, 3 x2, 1, 4, NULL (6 rows).
    const Case cases[] = {
        {"SELECT MIN(y.c) FROM (SELECT 9 + ? AS c FROM l UNION SELECT COUNT(*) FROM r) AS y",
         {{{"6"}}, {{"6"}}, {{"6"}}}},
        {"SELECT MAX(y.c), COUNT(y.c) FROM (SELECT 9 + ? AS c FROM l UNION ALL SELECT k FROM r) AS y",
         {{{"12", "13"}}, {{"9.5", "13"}}, {{"12", "13"}}}},
        {"SELECT MIN(c), MAX(c) FROM (SELECT ? + 1 AS c FROM l INTERSECT SELECT k FROM r) AS y",
         {{{"4", "4"}}, {{NUL, NUL}}, {{"4", "4"}}}},
        {"SELECT MIN(c) FROM (SELECT 1 + ? AS c FROM l EXCEPT SELECT k FROM r) AS y",
         {{{NUL}}, {{"1.5"}}, {{NUL}}}},
        {"SELECT y.c, COUNT(*) FROM (SELECT 9 - ? AS c FROM r UNION ALL SELECT k FROM r WHERE k > 4) AS y GROUP BY y.c",
         {{{"5", "1"}, {"6", "6"}}, {{"5", "1"}, {"8.5", "6"}}, {{"5", "1"}, {"6", "6"}}}},
        // A definition read twice: the second reference reads a copy.
        {"WITH w AS (SELECT 9 + ? AS c FROM l UNION SELECT COUNT(*) FROM r) "
         "SELECT MIN(x.c), MAX(y.c) FROM w AS x JOIN w AS y ON 1 = 1",
         {{{"6", "12"}}, {{"6", "9.5"}}, {{"6", "12"}}}},
        {"WITH w AS (SELECT 9 + ? AS c FROM l UNION SELECT COUNT(*) FROM r) SELECT MIN(x.c) "
         "FROM (SELECT 9 AS d, v.c FROM l LEFT JOIN w AS v ON 1 = 1) AS e JOIN w AS x ON 1 = 1",
         {{{"6"}}, {{"6"}}, {{"6"}}}},
    };
    const double half = 0.5;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SetTables sql(true);
        sql.Prepare(c.m_sql);
        AutoPtr<TestSource> sources[] = {
            AutoPtr<TestSource>(TestSource::Int(1, 3)),
            AutoPtr<TestSource>(new TestSource(1, SQL_DOUBLE, std::string(reinterpret_cast<const char*>(&half), 8))),
            AutoPtr<TestSource>(TestSource::Int(1, 3)),
        };
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(SortedRows(c.m_rows[i]), SortedRows(sql.Run(1, IParamSourceVector{sources[i].Get()})));
            EXPECT_NE(DSI_PARAMSET_ERROR, sql.m_statuses->m_statuses[0]) << LastErrorState(sql.m_objects.m_warnings);
        }
    }
}
