// Shapes of statements, query expressions and query specifications: LIMIT
// and TOP, ORDER BY and the top-level conversion, WITH, set operations,
// select lists, VALUES and TABLE.
#include "GrammarShapes.h"
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

using namespace ParserTest;
using namespace GrammarShapes;

TEST(GrammarQuery, StatementEndsWithOptionalSemicolons)
{
    // Semicolons at the end add nothing to the tree, whatever their number. One between two
    // statements is an error, since a parse covers a single statement.
    const std::string one = Select(Item("lit:1"));
    EXPECT_EQ(one, ShapeOf("SELECT 1"));
    EXPECT_EQ(one, ShapeOf("SELECT 1;"));
    EXPECT_EQ(one, ShapeOf("SELECT 1;;"));
    EXPECT_EQ("syntax error", ErrorKey("SELECT 1; SELECT 2"));
}

TEST(GrammarQuery, LimitAndTopForms)
{
    // LIMIT with one operand prints a null second child; the form with two uses a node of its own,
    // SELECT_LIMIT_SKIP, with the operands in the order written.
    EXPECT_EQ(Select(Item(Col("a")), Table("t"), "null", "SELECT_LIMIT(lit:5, null)"), ShapeOf("SELECT a FROM t LIMIT 5"));
    EXPECT_EQ(Select(Item(Col("a")), Table("t"), "null", "SELECT_LIMIT_SKIP(lit:5, lit:10)"),
              ShapeOf("SELECT a FROM t LIMIT 5, 10"));
    EXPECT_EQ(Select(Item(Col("a")), Table("t"), "null", "SELECT_LIMIT(lit:5, null)"),
              ShapeOf("SELECT a FROM t {LIMIT 5}"));
    // TOP yields the same SELECT_LIMIT node as LIMIT, so the spelling is lost. DISTINCT has a
    // separate slot and the two can be combined; the parentheses around the 5 vanish.
    EXPECT_EQ(Select(Item(Col("a"), "id:x"), Table("t"), "null", "SELECT_LIMIT(lit:5, null)", "flag:DISTINCT"),
              ShapeOf("SELECT DISTINCT TOP (5) a AS x FROM t"));
    // A parameter may take the place of the number, and the word after it still starts the select
    // list: TOP ? a selects column a.
    EXPECT_EQ(Select(Item(Col("a")), "null", "null", "SELECT_LIMIT(?1, null)"), ShapeOf("SELECT TOP ? a"));
    EXPECT_EQ(Select(Item(Col("a")), Table("t"), "null", "SELECT_LIMIT(?1, null)"), ShapeOf("SELECT a FROM t LIMIT ?"));

    // As both spellings fill the same slot, giving the two at once is refused with a key of its
    // own, even though either is valid alone.
    EXPECT_EQ("TopAndLimit", ErrorKey("SELECT TOP 3 a FROM t LIMIT 5"));
    // After an ORDER BY that sorts a whole UNION, LIMIT has no single SELECT to attach to. On a
    // lone SELECT the same order of clauses is accepted.
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT a FROM t UNION SELECT b FROM u ORDER BY 1 LIMIT 5"));
    // The operand has to be a whole number or a parameter. A string and a decimal such as 1.5 are
    // refused for LIMIT, and the decimal for TOP as well.
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT a FROM t LIMIT 'x'"));
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT a FROM t LIMIT 1.5"));
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT TOP 1.5 a FROM t"));
    // VALUES has no slot for a limit, so the clause is refused even though its operand is fine.
    EXPECT_EQ("SyntaxError", ErrorKey("VALUES (1) LIMIT 1"));
    // The clauses have a fixed order: ORDER BY comes before LIMIT.
    EXPECT_EQ("syntax error", ErrorKey("SELECT 1 LIMIT 1 ORDER BY 1"));
    // TOP takes no PERCENT: the word is a column here, aliased a.
    EXPECT_EQ(Select(Item(Col("PERCENT"), "id:a"), Table("t"), "null", "SELECT_LIMIT(lit:5, null)"),
              ShapeOf("SELECT TOP 5 PERCENT a FROM t"));
}

TEST(GrammarQuery, LimitMarkerPointsAtTheOperand)
{
    // The key is covered by the test above; this one checks where the marker lands. It stands in
    // front of the operand, not behind it as with an unknown escape keyword.
    const Failure failure = ParseFailure("SELECT a FROM t LIMIT 'xyz'");
    ASSERT_EQ(2u, failure.m_parameters.size());
    EXPECT_EQ("SELECT a FROM t LIMIT <<< ??? >>>'xyz'", failure.m_parameters[1]);
}

TEST(GrammarQuery, LimitBelongsToTheSimpleTableBeforeIt)
{
    // A trailing LIMIT restricts the second SELECT and not the result of the UNION: it ends up
    // inside the right operand.
    EXPECT_EQ("UNION(" + Select(Item("lit:1")) + ", " + Select(Item("lit:2"), "null", "null", "SELECT_LIMIT(lit:1, null)") +
                  ")",
              ShapeOf("SELECT 1 UNION SELECT 2 LIMIT 1"));
    // Here the LIMIT comes before UNION and stays with the left operand.
    EXPECT_EQ("UNION(" + Select(Item("lit:1"), "null", "null", "SELECT_LIMIT(lit:1, null)") + ", " + Select(Item("lit:2")) +
                  ")",
              ShapeOf("SELECT 1 LIMIT 1 UNION SELECT 2"));
}

TEST(GrammarQuery, OrderByAtTheTopAndInsideSubqueries)
{
    // The null is the direction: a sort key without ASC or DESC keeps that slot empty rather than
    // being filled with ASC.
    const std::string orderBy = "ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(" + Col("a") + ", null)))";
    // ORDER BY does not go into the SELECT_STATEMENT. It wraps it, at the top as
    // TOP_LEVEL_SELECT_STATEMENT and in a subquery, as below, as SORTED_SELECT_STATEMENT.
    EXPECT_EQ("TOP_LEVEL_SELECT_STATEMENT(" + Select(Item(Col("a")), Table("t")) + ", " + orderBy + ")",
              ShapeOf("SELECT a FROM t ORDER BY a"));
    EXPECT_EQ(Select("DERIVED_COLUMN(lit:1, null)",
                     "TABLE_REFERENCE(SORTED_SELECT_STATEMENT(" + Select(Item(Col("a")), Table("t")) + ", " + orderBy +
                         "), id:x, null)"),
              ShapeOf("SELECT 1 FROM (SELECT a FROM t ORDER BY a) x"));
    // LIMIT is written after ORDER BY, yet its node belongs to the inner SELECT, while the sort
    // list stays in the wrapper. An ordinal such as 2 remains a plain literal.
    EXPECT_EQ("TOP_LEVEL_SELECT_STATEMENT(" + Select(Item(Col("a")), Table("t"), "null", "SELECT_LIMIT(lit:2, null)") +
                  ", ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(" + Col("a") +
                  ", flag:DESC), SORT_SPECIFICATION(lit:2, flag:ASC))))",
              ShapeOf("SELECT a FROM t ORDER BY a DESC, 2 ASC LIMIT 2"));
    // Parentheses around a query leave no node, so the result is the same as without them.
    EXPECT_EQ("TOP_LEVEL_SELECT_STATEMENT(" + Select(Item("lit:1")) +
                  ", ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(lit:1, null))))",
              ShapeOf("(SELECT 1) ORDER BY 1"));
    EXPECT_EQ(Select(Item("lit:1")), ShapeOf("(SELECT 1)"));
    // A join is a table reference and not a statement, so it cannot stand alone.
    EXPECT_EQ("syntax error", ErrorKey("a CROSS JOIN b"));
}

TEST(GrammarQuery, WithClauses)
{
    // The query is the first child, ahead of its name. The two nulls are the missing column list
    // and the missing SEARCH or CYCLE clause.
    const std::string cte = "WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(" + Select(Item("lit:1")) + ", id:c, null, null))";
    // The WITH node encloses the sorted statement, so ORDER BY applies to the main query and not
    // to c. The final null is where RECURSIVE would appear.
    EXPECT_EQ("QUERY_SPEC_WITH_WITH_CLAUSE(" + cte + ", TOP_LEVEL_SELECT_STATEMENT(" +
                  Select("COLUMN_REFERENCE(null, null, null, flag:*)", Table("c")) +
                  ", ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(lit:1, null)))), null)",
              ShapeOf("WITH c AS (SELECT 1) SELECT * FROM c ORDER BY 1"));
    // SEARCH and CYCLE share one node in the last slot of the table expression. The values after
    // TO and DEFAULT, 1 and 0, follow the cycle mark m in that order.
    EXPECT_EQ("QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(" + Select(Item("lit:1")) +
                  ", id:r, COLUMN_NAME_LIST(id:n), SEARCH_OR_CYCLE_CLAUSE(SEARCH_CLAUSE(flag:DEPTH FIRST, "
                  "SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(" +
                  Col("n") + ", null)), id:s), CYCLE_CLAUSE(COLUMN_NAME_LIST(id:n), id:m, lit:1, lit:0, id:p)))), " +
                  Select(Item(Col("n")), Table("r")) + ", flag:RECURSIVE)",
              ShapeOf("WITH RECURSIVE r (n) AS (SELECT 1) SEARCH DEPTH FIRST BY n SET s CYCLE n SET m TO 1 DEFAULT 0 "
                      "USING p SELECT n FROM r"));
    // RECURSIVE right after WITH is read as the keyword, so AS comes where a name is due.
    EXPECT_EQ("syntax error", ErrorKey("WITH recursive AS (SELECT 1) SELECT 1"));
}

TEST(GrammarQuery, SetOperationsNestLeftAndIntersectBindsTighter)
{
    const std::string q1 = Select(Item("lit:1"));
    const std::string q2 = Select(Item("lit:2"));
    const std::string q3 = Select(Item("lit:3"));
    EXPECT_EQ("UNION(UNION(" + q1 + ", " + q2 + "), " + q3 + ")", ShapeOf("SELECT 1 UNION SELECT 2 UNION SELECT 3"));
    // INTERSECT takes SELECT 2 and SELECT 3 first although UNION is written before it. UNION and
    // EXCEPT share one level and nest to the left, as the ALL case below shows.
    EXPECT_EQ("UNION(" + q1 + ", INTERSECT(" + q2 + ", " + q3 + "))",
              ShapeOf("SELECT 1 UNION SELECT 2 INTERSECT SELECT 3"));
    // DISTINCT is the default of a set operation and gives the plain node; ALL changes the node's
    // name instead of adding a flag.
    EXPECT_EQ("UNION(" + q1 + ", " + q2 + ")", ShapeOf("SELECT 1 UNION DISTINCT SELECT 2"));
    EXPECT_EQ("EXCEPT_ALL(UNION_ALL(" + q1 + ", " + q2 + "), " + q3 + ")",
              ShapeOf("SELECT 1 UNION ALL SELECT 2 EXCEPT ALL SELECT 3"));
    EXPECT_EQ("INTERSECT_ALL(" + q1 + ", " + q2 + ")", ShapeOf("SELECT 1 INTERSECT ALL SELECT 2"));
    // Parentheses override the nesting to the left: without them the EXCEPT would become the left
    // operand of the UNION.
    EXPECT_EQ("EXCEPT(" + q1 + ", UNION(" + q2 + ", " + q3 + "))",
              ShapeOf("SELECT 1 EXCEPT (SELECT 2 UNION SELECT 3)"));
}

TEST(GrammarQuery, SelectListItemsValuesAndTable)
{
    // A star with a qualifier stands directly in the select list, without the DERIVED_COLUMN that
    // Item puts around other entries.
    EXPECT_EQ(Select("COLUMN_REFERENCE(null, null, id:t, flag:*)", Table("t")), ShapeOf("SELECT t.* FROM t"));
    EXPECT_EQ(Select("COLUMN_REFERENCE(id:c, id:s, id:t, flag:*)", Table("t")), ShapeOf("SELECT c.s.t.* FROM t"));
    EXPECT_EQ(Select(Item(Col("a"), "id:b") + ", " + Item(Col("c"), "id:d"), Table("t")),
              ShapeOf("SELECT a b, c AS d FROM t"));
    EXPECT_EQ("TABLE_VALUE_LIST(ROW_VALUE_LIST(lit:1, lit:2), ROW_VALUE_LIST(lit:3, flag:DEFAULT))",
              ShapeOf("VALUES (1, 2), (3, DEFAULT)"));
    // A bare value counts as a row of one, so 1 and (DEFAULT) both become rows of their own.
    // DEFAULT is a flag, not a column name.
    EXPECT_EQ("TABLE_VALUE_LIST(ROW_VALUE_LIST(lit:1), ROW_VALUE_LIST(lit:2), ROW_VALUE_LIST(flag:DEFAULT))",
              ShapeOf("VALUES 1, 2, (DEFAULT)"));
    // TABLE t is shorthand and has no node of its own; the test compares the two spellings
    // directly.
    EXPECT_EQ(ShapeOf("SELECT * FROM t"), ShapeOf("TABLE t"));
    // A comparison in parentheses may serve as a value in the select list and can take an alias.
    EXPECT_EQ(Select(Item(Col("a")) + ", " + Item("EQUALS_OP(" + Row(Col("b")) + ", " + Row("lit:1") + ")", "id:f"),
                     Table("t")),
              ShapeOf("SELECT a, (b = 1) AS f FROM t"));
    EXPECT_EQ("syntax error", ErrorKey("SELECT a FROM t WHERE"));
    // WHERE needs a FROM clause before it, though SELECT 1 without FROM is valid.
    EXPECT_EQ("syntax error", ErrorKey("SELECT a WHERE a = 1"));
}

TEST(GrammarQuery, NamesKeepTheirTextWhateverTheirLengthAndCharacters)
{
    // Short ASCII names take a shortcut into UTF-16: each side of it and its bounds.
    const std::string names[] = {"a",
                                 "_x9",
                                 std::string(63, 'n'),
                                 std::string(64, 'n'),
                                 std::string(65, 'n'),
                                 "caf\xC3\xA9",
                                 "\xE4\xB8\xAD" "a",
                                 std::string(63, 'n') + "\xC3\xA9"};
    // The lengths 63, 64 and 65 lie on both sides of a limit. The last entry has 64 characters but
    // 65 bytes, as its final letter takes two bytes in UTF-8, so counting one for the other would
    // show.
    for (const std::string& name : names)
    {
        // The loop runs the same checks for all names; the trace tells which one failed.
        SCOPED_TRACE(name);
        EXPECT_EQ(Select(Item(Col(name)), Table("t")), ShapeOf("SELECT " + name + " FROM t"));
        // Quoting lets the space into the name, which would otherwise end it and make x an alias.
        // The suffix also adds two characters, so the 63-character name becomes one of 65.
        EXPECT_EQ(Select(Item("COLUMN_REFERENCE(null, null, null, qid:" + name + " x)"), Table("t")),
                  ShapeOf("SELECT \"" + name + " x\" FROM t"));
    }
}

TEST(GrammarQuery, ParametersAreNumberedInTheOrderReduced)
{
    // Numbers follow the text from left to right: the select list takes 1 and 2, the WHERE clause
    // 3. A named parameter, as below, keeps its name and gets no number.
    EXPECT_EQ(Select(Item("?1") + ", " + Item("?2"), Table("t"), Where(Eq(Col("a"), "?3"))),
              ShapeOf("SELECT ?, ? FROM t WHERE a = ?"));
    EXPECT_EQ(Select(Item("PARAMETER(id:p)"), Table("t")), ShapeOf("SELECT :p FROM t"));
}

TEST(GrammarQuery, DeepNestingExhaustsTheStack)
{
    // The stacks grow to 10,000 entries; each parenthesis takes at least one.
    std::string sql = "SELECT ";
    // 20,000 parentheses are twice the limit, so the stack runs out before the 1 is reached and
    // the missing closing ones play no part. If the limit is raised to that size, this count must
    // grow with it.
    for (int i = 0; i < 20000; ++i)
    {
        sql += "(";
    }
    sql += "1";
    // Running out of stack has to come back as an ordinary parse error with this key, not as a
    // crash.
    EXPECT_EQ("memory exhausted", ErrorKey(sql));
}
