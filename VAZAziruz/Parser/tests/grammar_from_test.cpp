// Shapes of names, the FROM clause (table references, joins, the outer-join
// escape, PIVOT and UNPIVOT) and search conditions.
#include "GrammarShapes.h"
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

using namespace ParserTest;
using namespace GrammarShapes;

namespace {

// Parses in_from as the FROM clause of a fixed SELECT 1 and returns the inside of its
// TABLE_REFERENCE_LIST, so that a test spells out the table part alone. The text around it is cut
// off by length: the prefix must match, while the tail is assumed to be the closing parenthesis of
// the list and three nulls.
std::string From(const std::string& in_from)
{
    const std::string shape = ShapeOf("SELECT 1 FROM " + in_from);
    // This has to agree character for character with what ShapeOf prints for SELECT 1 without
    // LIMIT, TOP or DISTINCT. If that printed form changes, From falls through to the uncut shape
    // and the tests that use it fail together.
    const std::string prefix = "SELECT_STATEMENT(null, null, SELECT_LIST(DERIVED_COLUMN(lit:1, null)), TABLE_REFERENCE_LIST(";
    // A shape that does not begin with the prefix is returned whole, so a failed comparison shows
    // what came back instead of a meaningless slice.
    if (0 != shape.find(prefix))
    {
        return shape;
    }
    // The tail "), null, null, null)" is 20 characters long. Its nulls stand for the absent WHERE,
    // GROUP BY and HAVING, so in_from must not be followed by any of those clauses.
    return shape.substr(prefix.size(), shape.size() - prefix.size() - std::string("), null, null, null)").size());
}

// The counterpart of From for search conditions: it parses in_condition behind WHERE and returns
// the inside of WHERE_CLAUSE. The tail removed here has two nulls rather than three, because the
// WHERE slot is now filled.
std::string Condition(const std::string& in_condition)
{
    const std::string shape = ShapeOf("SELECT 1 FROM t WHERE " + in_condition);
    const std::string prefix = "WHERE_CLAUSE(";
    // The first match is the outer WHERE, since the select list and the plain table t printed
    // before it contain none. A subquery inside the condition may therefore have its own
    // WHERE_CLAUSE without disturbing the cut.
    const size_t start = shape.find(prefix);
    if (std::string::npos == start)
    {
        return shape;
    }
    // The length drops everything before start, the 13 characters of the prefix and the 14 of "),
    // null, null)". Only the outermost closing parentheses go; those that belong to the condition
    // stay.
    return shape.substr(start + prefix.size(), shape.size() - start - prefix.size() - std::string("), null, null)").size());
}


} // namespace

TEST(GrammarNames, KeywordsAsNamesAndQualifiedNames)
{
    EXPECT_EQ(Select(Item(Col("year")), Table("t")), ShapeOf("SELECT year FROM t"));
    // USER standing alone is a value function and prints as a flag. Behind a qualifier, as in the
    // next case, the same word is an ordinary column name.
    EXPECT_EQ(Select(Item("flag:USER"), Table("t")), ShapeOf("SELECT user FROM t"));
    EXPECT_EQ(Select(Item(Col("t", "user")), Table("t")), ShapeOf("SELECT t.user FROM t"));
    // The dot is what makes LIMIT a name here; unqualified and after a select-list item it opens a
    // clause, as the end of this test shows.
    EXPECT_EQ(Select(Item(Col("t", "limit")), Table("t")), ShapeOf("SELECT t.limit FROM t"));
    // Two dots in a row leave out the schema. The catalog c keeps its own slot and the schema slot
    // prints null, so c is not mistaken for a schema.
    EXPECT_EQ(Select(Item("COLUMN_REFERENCE(id:c, null, id:t, id:x)"), Table("t")), ShapeOf("SELECT c..t.x FROM t"));
    EXPECT_EQ("TABLE_REFERENCE(TABLE_NAME(SCHEMA_NAME(id:c, null), id:t), null, null)", From("c..t"));
    EXPECT_EQ("TABLE_REFERENCE(TABLE_NAME(SCHEMA_NAME(id:c, id:s), id:t), null, null)", From("c.s.t"));
    EXPECT_EQ(Select(Item(Col("nulls")), Table("t")), ShapeOf("SELECT nulls FROM t"));
    // LIMIT after a select-list item starts a LIMIT clause; PIVOT after a table its clause.
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT a LIMIT 'x'"));
    // Tests tell "syntax error" from "SyntaxError": the two keys are different results and
    // ErrorKey is compared exactly, so one cannot be swapped for the other.
    EXPECT_EQ("syntax error", ErrorKey("SELECT a FROM t PIVOT"));
}

TEST(GrammarFrom, TableReferencesAndCorrelationNames)
{
    // Tables separated by commas stay siblings in the list; no join node is made for them.
    EXPECT_EQ(Table("a") + ", " + Table("b"), From("a, b"));
    EXPECT_EQ("CROSS_JOIN(" + Table("a") + ", " + Table("b") + ")", From("(a CROSS JOIN b)"));
    // One expected shape serves both spellings below, because AS before a correlation name is
    // optional and leaves no trace in the tree.
    const std::string aliased = "TABLE_REFERENCE(TABLE_NAME(SCHEMA_NAME(null, null), id:t), id:x, COLUMN_NAME_LIST(id:p, id:q))";
    EXPECT_EQ(aliased, From("t x (p, q)"));
    EXPECT_EQ(aliased, From("t AS x (p, q)"));
    // A column list needs a correlation name before it: t x (p, q) parses, t (p, q) does not.
    EXPECT_EQ("syntax error", ErrorKey("SELECT 1 FROM t (p, q)"));
    // A derived table uses the same TABLE_REFERENCE node as a named one, with the query in the
    // slot where TABLE_NAME would stand.
    EXPECT_EQ("TABLE_REFERENCE(" + Select(Item("lit:2")) + ", id:s, null)", From("(SELECT 2) s"));
}

TEST(GrammarFrom, JoinsNestToTheLeft)
{
    const std::string c = Eq(Col("c"), "lit:1");
    const std::string e = Eq(Col("e"), "lit:2");
    // The first join becomes the left operand of the second, so each ON condition stays with the
    // join it was written for: c with a and b, e with d.
    EXPECT_EQ("LEFT_OUTER_JOIN(INNER_JOIN(" + Table("a") + ", " + Table("b") + ", " + c + "), " + Table("d") + ", " + e +
                  ")",
              From("a JOIN b ON c = 1 LEFT JOIN d ON e = 2"));
    // A right join prints as plain OUTER_JOIN, with the operands in their written order. It is not
    // turned into a left join with a and b exchanged.
    EXPECT_EQ("OUTER_JOIN(" + Table("a") + ", " + Table("b") + ", " + c + ")", From("a RIGHT JOIN b ON c = 1"));
    EXPECT_EQ("OUTER_JOIN(" + Table("a") + ", " + Table("b") + ", " + c + ")", From("a RIGHT OUTER JOIN b ON c = 1"));
    EXPECT_EQ("FULL_OUTER_JOIN(" + Table("a") + ", " + Table("b") + ", " + c + ")", From("a FULL JOIN b ON c = 1"));
    // Parentheses move the nested join to the right operand. The ON inside them (e = 2) belongs to
    // the inner join and the one after them (c = 1) to the outer.
    EXPECT_EQ("INNER_JOIN(" + Table("a") + ", INNER_JOIN(" + Table("b") + ", " + Table("d") + ", " + e + "), " + c + ")",
              From("a INNER JOIN (b JOIN d ON e = 2) ON c = 1"));
}

TEST(GrammarFrom, OuterJoinEscape)
{
    // The escape adds an OUTER_JOIN_VT node around the ordinary join, so it stays visible in the
    // tree. The brace form, in either case, and the vendor form must give this same shape.
    const std::string join = "OUTER_JOIN_VT(LEFT_OUTER_JOIN(" + Table("a") + ", " + Table("b") + ", " + Eq(Col("c"), "lit:1") + "))";
    EXPECT_EQ(join, From("{oj a LEFT OUTER JOIN b ON c = 1}"));
    EXPECT_EQ(join, From("{OJ a LEFT OUTER JOIN b ON c = 1}"));
    EXPECT_EQ(join, From("--(*vendor(Microsoft),product(ODBC) oj a LEFT OUTER JOIN b ON c = 1*)--"));
    EXPECT_EQ(Table("t") + ", " + join, From("t, {oj a LEFT OUTER JOIN b ON c = 1}"));
    // Another keyword is a syntax error marked behind it.
    const Failure failure = ParseFailure("SELECT 1 FROM {xj a LEFT OUTER JOIN b ON c = 1}");
    EXPECT_EQ("ParsingFailure", failure.m_key);
    EXPECT_EQ("42000", failure.m_sqlState);
    // ASSERT rather than EXPECT: with fewer than two parameters the test must stop here, before
    // the indexing below reads past the end.
    ASSERT_EQ(2u, failure.m_parameters.size());
    EXPECT_EQ("UnknownEscapeKeyword", failure.m_parameters[0]);
    EXPECT_EQ("SELECT 1 FROM {xj<<< ??? >>> a LEFT OUTER JOIN b ON c = 1}", failure.m_parameters[1]);
}

TEST(GrammarFrom, PivotAndUnpivot)
{
    // The source table is the last child of PIVOT_CLAUSE although it is written first. The IN list
    // covers three kinds of value: a bare name, which becomes id:a and not a column reference, a
    // literal with an alias, and an expression.
    EXPECT_EQ("PIVOT_CLAUSE(AGGR_EXPRESSION_LIST(AGGR_EXPRESSION(SUM(null, " + Col("x") +
                  "), null)), COLUMN_REFERENCE_LIST(" + Col("c") +
                  "), PIVOT_COLUMN_LIST(PIVOT_COLUMN(VALUE_LIST(id:a), null), PIVOT_COLUMN(VALUE_LIST(lit:'b'), id:q), "
                  "PIVOT_COLUMN(VALUE_LIST(BINARY_PLUS_SIGN(lit:1, lit:1)), null)), id:p, null, " +
                  Table("t") + ")",
              From("t PIVOT (SUM(x) FOR c IN (a, 'b' q, 1+1)) AS p"));
    // Two columns after FOR ask for two values in each IN entry. (1, 2) fits, (3) has one value
    // and triggers the error.
    EXPECT_EQ("PivotColumnValuesNumberMismatch",
              ErrorKey("SELECT 1 FROM t PIVOT (SUM(x) FOR (c1, c2) IN ((1, 2) AS p, (3) AS q))"));
    // A bare name is accepted as a pivot value, but a qualified one such as t.b is not.
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT 1 FROM t PIVOT (SUM(x) FOR c IN (a, t.b))"));

    // INCLUDE NULLS becomes the flag in the first slot. The second group has no AS part, and its
    // GROUP_DEF then has one child instead of a null in second place.
    EXPECT_EQ("UNPIVOT_CLAUSE(flag:INCLUDE, MEASURE_COLUMN_LIST(id:m1, id:m2), UNPIVOT_COLUMN_LIST(id:u), "
              "GROUP_DEF_LIST(GROUP_DEF(COLUMN_REFERENCE_LIST(" +
                  Col("c1") + ", " + Col("c2") + "), COLUMN_ALIAS_LIST(lit:1)), GROUP_DEF(COLUMN_REFERENCE_LIST(" +
                  Col("c3") + ", " + Col("c4") + "))), id:x, " + Table("t") + ")",
              From("t UNPIVOT INCLUDE NULLS ((m1, m2) FOR u IN ((c1, c2) AS 1, (c3, c4))) x"));
    // The values after AS are counted against the columns after FOR: u is one column, (1, 2) are
    // two values.
    EXPECT_EQ("UnpivotColumnNumberMismatch",
              ErrorKey("SELECT 1 FROM t UNPIVOT ((m1, m2) FOR u IN ((c1, c2) AS (1, 2), (c3, c4)))"));
    // Each group must supply as many columns as there are measures. With m1 and m2, the lone c1 is
    // one short, while (c3, c4) would fit.
    EXPECT_EQ("MeasureColumnNumberMismatch", ErrorKey("SELECT 1 FROM t UNPIVOT ((m1, m2) FOR u IN (c1, (c3, c4)))"));
}

TEST(GrammarConditions, ConnectivesAndComparisons)
{
    const std::string a1 = Eq(Col("a"), "lit:1");
    const std::string b2 = Eq(Col("b"), "lit:2");
    EXPECT_EQ(a1, Condition("a = 1"));
    // NOT binds tighter than AND, so it covers a = 1 alone. Were it looser, the tree would be
    // NOT(AND(...)).
    EXPECT_EQ("AND(NOT(" + a1 + "), " + b2 + ")", Condition("NOT a = 1 AND b = 2"));
    EXPECT_EQ("OR(OR(" + a1 + ", " + b2 + "), " + a1 + ")", Condition("a = 1 OR b = 2 OR a = 1"));
    // AND binds tighter than OR: the last two comparisons pair up although the OR comes first. The
    // case above it shows that equal operators nest to the left.
    EXPECT_EQ("OR(" + a1 + ", AND(" + b2 + ", " + a1 + "))", Condition("a = 1 OR b = 2 AND a = 1"));
    EXPECT_EQ("NOT(OR(" + a1 + ", " + b2 + "))", Condition("NOT (a = 1 OR b = 2)"));
    // A row of several values fills one ROW_VALUE_LIST per side. The cases below wrap even a
    // single operand with Row.
    EXPECT_EQ("EQUALS_OP(ROW_VALUE_LIST(" + Col("a") + ", " + Col("b") + "), ROW_VALUE_LIST(lit:1, lit:2))",
              Condition("(a, b) = (1, 2)"));
    EXPECT_EQ("NOT_EQUALS_OP(" + Row(Col("a")) + ", " + Row("lit:1") + ")", Condition("a <> 1"));
    EXPECT_EQ("LESS_THAN_OR_EQUALS_OP(" + Row(Col("a")) + ", " + Row("lit:1") + ")", Condition("a <= 1"));
    // Comparisons and LIKE do not chain, a bare column is no condition, NOT cannot be doubled
    // without parentheses, and an operator needs its right side. SOME is refused here, while ALL
    // is accepted in the Predicates test.
    for (const char* bad : {"a = b = c", "a", "NOT NOT a = 1", "a LIKE b LIKE c", "a = 1 =", "a > SOME (SELECT 1)"})
    {
        // The std::string makes the + a string concatenation, which two C strings do not have.
        // Streaming bad names the failing entry of the loop.
        EXPECT_EQ("syntax error", ErrorKey(std::string("SELECT 1 FROM t WHERE ") + bad)) << bad;
    }
}

TEST(GrammarConditions, Predicates)
{
    // The two bounds are held by an AND node, which here is a pair and not a connective. Negation
    // is a flag in the predicate itself; no NOT node is put around it.
    EXPECT_EQ("BETWEEN(" + Row(Col("a")) + ", flag:NOT, AND(" + Row("lit:1") + ", " + Row("lit:2") + "))",
              Condition("a NOT BETWEEN 1 AND 2"));
    // The positive form carries flag:IS where the negated one has flag:NOT, so this slot is filled
    // either way. LIKE takes its operand bare, unlike BETWEEN and IN, which wrap it in a row.
    EXPECT_EQ("LIKE(" + Col("a") + ", flag:IS, lit:'x%', null)", Condition("a LIKE 'x%'"));
    EXPECT_EQ("LIKE(" + Col("a") + ", flag:NOT, lit:'x%', lit:'!')", Condition("a NOT LIKE 'x%' ESCAPE '!'"));
    EXPECT_EQ("IN(" + Row(Col("a")) + ", flag:IS, VALUE_LIST(lit:1))", Condition("a IN (1)"));
    // A subquery is the third child itself, without the VALUE_LIST that surrounds listed values.
    EXPECT_EQ("IN(ROW_VALUE_LIST(" + Col("a") + ", " + Col("b") + "), flag:NOT, " + Select(Item(Col("x")) + ", " + Item(Col("y")), Table("u")) + ")",
              Condition("(a, b) NOT IN (SELECT x, y FROM u)"));
    EXPECT_EQ("NULL(" + Row(Col("a")) + ", flag:NOT)", Condition("a IS NOT NULL"));
    // The quantifier sits outside the comparison, as the second child of the predicate. The
    // subquery is the right operand directly, not inside a row.
    EXPECT_EQ("QUANTIFIED_COMPARISON_PREDICATE(GREATER_THAN_OP(" + Row(Col("a")) + ", " +
                  Select(Item(Col("b")), Table("u")) + "), flag:ALL)",
              Condition("a > ALL (SELECT b FROM u)"));
    EXPECT_EQ("EXISTS(" + Select(Item("lit:1")) + ")", Condition("EXISTS (SELECT 1)"));
    // In the vendor predicate, AND is an argument and prints as a flag between the columns; it
    // does not join two conditions.
    EXPECT_EQ("VS_PRED_LIST(" + Col("a") + ", flag:AND, " + Col("b") + ")",
              Condition("--(*vendor(Microsoft),product(ODBC) pred a, AND, b*)--"));
    const Failure unknown = ParseFailure("SELECT 1 FROM t WHERE --(*vendor(Microsoft),product(ODBC) xpred a, b*)--");
    EXPECT_EQ("42000", unknown.m_sqlState);
    ASSERT_EQ(2u, unknown.m_parameters.size());
    EXPECT_EQ("SELECT 1 FROM t WHERE --(*vendor(Microsoft),product(ODBC) xpred<<< ??? >>> a, b*)--", unknown.m_parameters[1]);
}

// The ODBC escape clause of LIKE, in braces or the vendor form, is the
// ESCAPE clause; a brace that opens a LIMIT escape after a pattern is not.
TEST(GrammarConditions, LikeEscapeClause)
{
    // The shape is the one that a plain ESCAPE '!' would give, so later stages need not know which
    // spelling was used.
    const std::string escaped = "LIKE(" + Col("a") + ", flag:IS, lit:'x!%', lit:'!')";
    EXPECT_EQ(escaped, Condition("a LIKE 'x!%' {escape '!'}"));
    EXPECT_EQ(escaped, Condition("a LIKE 'x!%' { ESCAPE '!' }"));
    EXPECT_EQ(escaped, Condition("a LIKE 'x!%' --(*vendor(Microsoft),product(ODBC) escape '!'*)--"));
    EXPECT_EQ("LIKE(" + Col("a") + ", flag:NOT, lit:'x%', lit:'!')", Condition("a NOT LIKE 'x%' {escape '!'}"));
    // The brace after the pattern must not be taken for an escape clause before its keyword is
    // known. Whether the statement parses is all that is checked here.
    EXPECT_FALSE(ParseFailure("SELECT 1 FROM t WHERE a LIKE 'x%' {LIMIT 5}").m_failed);
    // As a select-list item the escape keyword has no meaning and the statement fails. Only the
    // SQLSTATE is pinned down, not the key or the marker.
    EXPECT_EQ("42000", ParseFailure("SELECT {escape 'x'} FROM t").m_sqlState);
}

TEST(GrammarConditions, GroupByAndHaving)
{
    // GROUP BY accepts a comparison as a grouping expression. The star of COUNT(*) prints as a
    // quoted identifier, qid:*, unlike the flag:* of a select list.
    EXPECT_EQ(Select(Item(Col("a")), Table("t"), "null", "null", "null",
                     "GROUP_BY(GROUPBY_EXPRESSION_LIST(" + Col("a") + ", " + Eq(Col("b"), "lit:1") + "))",
                     "HAVING(GREATER_THAN_OP(" + Row("COUNT(qid:*)") + ", " + Row("lit:1") + "))"),
              ShapeOf("SELECT a FROM t GROUP BY a, b = 1 HAVING COUNT(*) > 1"));
}
