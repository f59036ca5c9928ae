// Shapes of value expressions, literals, functions, CASE forms and value
// escapes, and the interval precisions the builder checks.
#include "GrammarShapes.h"
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

using namespace ParserTest;
using namespace GrammarShapes;

namespace {

// The expression of the one select-list item of SELECT <expression> FROM t.
std::string Value(const std::string& in_expression)
{
    // Value peels the expression's shape out of a fixed wrapping, so the tests below state only
    // the part that varies. in_expression has to be a single item without an alias, because the
    // end is cut off by the length of suffix.
    const std::string shape = ShapeOf("SELECT " + in_expression + " FROM t");
    const std::string prefix = "SELECT_STATEMENT(null, null, SELECT_LIST(DERIVED_COLUMN(";
    const std::string suffix = ", null)), TABLE_REFERENCE_LIST(" + Table("t") + "), null, null, null)";
    // Any other shape comes back whole, so a failed comparison shows the full tree; a statement
    // that does not parse gives "". The size check keeps the unsigned subtraction below from
    // wrapping around.
    if ((0 != shape.find(prefix)) || (shape.size() < prefix.size() + suffix.size()))
    {
        return shape;
    }
    return shape.substr(prefix.size(), shape.size() - prefix.size() - suffix.size());
}

// Uses the same statement around the expression as Value, so a form that parses there and one that
// fails here differ only in the expression.
Failure ValueFailure(const std::string& in_expression)
{
    return ParseFailure("SELECT " + in_expression + " FROM t");
}

} // namespace

TEST(GrammarValues, OperatorsAndUnarySigns)
{
    // The sum ends up under the concatenation: || binds no tighter than +.
    EXPECT_EQ("CONCAT_SIGN(BINARY_PLUS_SIGN(" + Col("a") + ", " + Col("b") + "), " + Col("c") + ")", Value("a + b || c"));
    EXPECT_EQ("BINARY_PLUS_SIGN(" + Col("a") + ", MULTIPLICATION_SIGN(" + Col("b") + ", " + Col("c") + "))",
              Value("a + b * c"));
    // Subtraction has to group to the left: 10 - 3 - 2 is 5, while grouping to the right would
    // give 9.
    EXPECT_EQ("BINARY_MINUS_SIGN(BINARY_MINUS_SIGN(" + Col("a") + ", " + Col("b") + "), " + Col("c") + ")",
              Value("a - b - c"));
    EXPECT_EQ("UNARY_MINUS_SIGN(" + Col("a") + ")", Value("-a"));
    // A unary plus leaves no node and two adjacent minus signs cancel out, but parentheses between
    // the signs keep both nodes. The blank in "- -a" matters, since -- opens a comment in SQL.
    EXPECT_EQ(Col("a"), Value("+a"));
    EXPECT_EQ(Col("a"), Value("- -a"));
    EXPECT_EQ("UNARY_MINUS_SIGN(UNARY_MINUS_SIGN(" + Col("a") + "))", Value("-(-a)"));
    EXPECT_EQ("UNARY_MINUS_SIGN(BINARY_PLUS_SIGN(" + Col("a") + ", " + Col("b") + "))", Value("-(a + b)"));
    // The sign is not folded into the number; the literal stays 5 under a minus node.
    EXPECT_EQ("UNARY_MINUS_SIGN(lit:5)", Value("-5"));
    EXPECT_EQ("BINARY_PLUS_SIGN(" + Select(Item("MAX(null, " + Col("a") + ")"), Table("t")) + ", lit:1)",
              Value("(SELECT MAX(a) FROM t) + 1"));
}

TEST(GrammarValues, LiteralsAndTheirTypes)
{
    // root owns the tree and has to outlive the plain pointers taken from it below.
    std::unique_ptr<Tolva::VAZAziruz::PSRootParseNode> root =
        Parse("SELECT 1, 1.5, 1e3, 0xFF, 'x', null, DATE '2020-01-01' FROM t");
    // The select list is child 2, after the two null children that also stand in Value's prefix.
    Tolva::VAZAziruz::PSParseNode* list = root->GetRootNode()->GetChild(2);
    const Tolva::VAZAziruz::PSLiteralType types[] = {
        Tolva::VAZAziruz::PS_LITERAL_USINT, Tolva::VAZAziruz::PS_LITERAL_DECIMAL, Tolva::VAZAziruz::PS_LITERAL_APPROXNUM,
        Tolva::VAZAziruz::PS_LITERAL_BINARY, Tolva::VAZAziruz::PS_LITERAL_CHARSTR, Tolva::VAZAziruz::PS_LITERAL_NULL};
    // types follows the order of the select list. The seventh item is checked apart, because a
    // date literal has its own node above the string and so lies one level deeper.
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(types[i], list->GetChild(i)->GetChild(0)->GetLiteralType()) << i;
    }
    EXPECT_EQ("NULL", Utf8(list->GetChild(5)->GetChild(0)->ToString()));
    EXPECT_EQ(Tolva::VAZAziruz::PS_LITERAL_DATE, list->GetChild(6)->GetChild(0)->GetChild(0)->GetLiteralType());
    EXPECT_EQ("DATE_LITERAL(lit:'2020-01-01')", Value("DATE '2020-01-01'"));
    EXPECT_EQ("DATE_LITERAL(lit:'2020-01-01')", Value("{d '2020-01-01'}"));
    EXPECT_EQ("DATE_LITERAL(lit:'2020-01-01')", Value("{D '2020-01-01'}"));
    EXPECT_EQ("TIMESTAMP_LITERAL(lit:'2020-01-01 10:00:00')", Value("{ts '2020-01-01 10:00:00'}"));
    EXPECT_EQ("GUID_LITERAL(lit:'00000000-0000-0000-0000-000000000000')",
              Value("{guid '00000000-0000-0000-0000-000000000000'}"));
    // An unknown escape word is a parsing failure. The count is asserted first because the next
    // line indexes the parameters.
    const Failure bad = ValueFailure("{dt '2020-01-01'}");
    ASSERT_EQ(2u, bad.m_parameters.size());
    EXPECT_EQ("SyntaxError", bad.m_parameters[0]);
}

TEST(GrammarValues, IntervalLiterals)
{
    // A precision left out reads as 9: here only the fraction's 3 is written, so the leading one
    // is 9. In the next case SECOND (2, 3) sets both.
    EXPECT_EQ("ival:1/17/9/3", Value("INTERVAL '1' DAY TO SECOND (3)"));
    EXPECT_EQ("ival:10/23/2/3", Value("INTERVAL '10' SECOND (2, 3)"));
    // A minus sign before the quotes moves into the text. Blanks at either end of the text are
    // dropped, while the one between the fields stays, so - ' 1 2 ' becomes -1 2.
    EXPECT_EQ("ival:-1/11/9/9", Value("INTERVAL -'1' YEAR"));
    EXPECT_EQ("ival:-1 2/15/9/9", Value("INTERVAL - ' 1 2 ' DAY TO HOUR"));
    // YEAR TO YEAR collapses to the type number of YEAR alone, 11 as above.
    EXPECT_EQ("ival:5/11/4/9", Value("INTERVAL '5' YEAR(4) TO YEAR"));
    EXPECT_EQ("ival:5/12/9/9", Value("{INTERVAL '5' YEAR TO MONTH}"));
    // These are well-formed but out of range: a leading precision of 0 or 10 and a fractional one
    // of 10. They fail with their own keys and HY000, unlike the 42000 of a parsing failure; 9 is
    // still accepted, as the last case shows.
    for (const char* bad : {"INTERVAL '1' DAY(10)", "INTERVAL '1' DAY(0)", "INTERVAL '1' SECOND(2, 10)"})
    {
        const Failure failure = ValueFailure(bad);
        EXPECT_TRUE(failure.m_failed) << bad;
        EXPECT_EQ("HY000", failure.m_sqlState) << bad;
    }
    EXPECT_EQ("LeadingPrecisionRangeError", ValueFailure("INTERVAL '1' DAY(10)").m_key);
    EXPECT_EQ("FractionalPrecisionRangeError", ValueFailure("INTERVAL '1' MINUTE TO SECOND(10)").m_key);
    EXPECT_EQ("ival:1/22/9/9", Value("INTERVAL '1' MINUTE TO SECOND(9)"));
}

TEST(GrammarValues, FunctionCalls)
{
    // The escaped and the plain call give one tree, so code that reads the tree cannot tell which
    // was written.
    const std::string ucase = "SCALAR_OR_AGGR_FN(FUNC(fn:UCASE, PARAMETER_LIST(" + Col("a") + ")))";
    EXPECT_EQ(ucase, Value("{fn UCASE(a)}"));
    EXPECT_EQ(ucase, Value("UCASE(a)"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:NOW, null))", Value("NOW()"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CURRENT_DATE, null))", Value("CURRENT_DATE"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CURRENT_DATE, null))", Value("current_date()"));
    // POSITION is stored as LOCATE with its operands in written order, whether IN or a comma
    // separates them.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:LOCATE, PARAMETER_LIST(" + Col("a") + ", " + Col("b") + ")))",
              Value("POSITION(a IN b)"));
    EXPECT_EQ(Value("POSITION(a IN b)"), Value("POSITION(a, b)"));
    // The type name and its length become further parameters of the call, told apart by position
    // alone.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CAST, PARAMETER_LIST(" + Col("x") + ", qid:VARCHAR, lit:10)))",
              Value("CAST(x AS VARCHAR(10))"));
    // Both precisions leave the type's text and follow it, leading first: 3 for DAY, then 2 for
    // SECOND.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CAST, PARAMETER_LIST(" + Col("x") +
                  ", lit:INTERVAL DAY TO SECOND, lit:3, lit:2)))",
              Value("CAST(x AS INTERVAL DAY(3) TO SECOND(2))"));
    // An interval type without a precision gets the default 9 as a parameter, whereas a plain type
    // without a length, such as double precision below, gets none.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CAST, PARAMETER_LIST(" + Col("x") + ", lit:INTERVAL YEAR, lit:9)))",
              Value("CAST(x AS INTERVAL YEAR)"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CAST, PARAMETER_LIST(" + Col("x") + ", qid:VARCHAR, lit:10, lit:'f')))",
              Value("CAST(x AS VARCHAR(10) FORMAT 'f')"));
    // FORMAT straight after a type without a length is refused. at(0) throws if there are no
    // parameters, so an expression that unexpectedly parses fails the test cleanly.
    EXPECT_EQ("syntax error", ValueFailure("CAST(x AS VARCHAR FORMAT 'f')").m_parameters.at(0));
    // A type name of several words is one identifier: its case is kept and the run of blanks
    // shrinks to one.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CAST, PARAMETER_LIST(" + Col("x") + ", qid:double precision)))",
              Value("CAST(x AS double   precision)"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:CONVERT, PARAMETER_LIST(" + Col("x") + ", qid:SQL_INTEGER)))",
              Value("{fn CONVERT(x, SQL_INTEGER)}"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:EXTRACT, PARAMETER_LIST(lit:year, " + Col("d") + ")))",
              Value("EXTRACT(year FROM d)"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:TIMESTAMPADD, PARAMETER_LIST(lit:SQL_TSI_DAY, lit:1, " + Col("d") + ")))",
              Value("TIMESTAMPADD(SQL_TSI_DAY, 1, d)"));
    // LEFT is also a join keyword, yet before a parenthesis in a value it has to read as a
    // function name.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:LEFT, PARAMETER_LIST(" + Col("a") + ", lit:2)))", Value("LEFT(a, 2)"));
}

TEST(GrammarValues, SetFunctionsAndCustomAggregates)
{
    // COUNT(*) has the star as its only child. The other set functions have a quantifier first,
    // null when none is written, as for VAR_POP.
    EXPECT_EQ("COUNT(qid:*)", Value("COUNT(*)"));
    EXPECT_EQ("COUNT(flag:DISTINCT, " + Col("a") + ")", Value("COUNT(DISTINCT a)"));
    EXPECT_EQ("SUM(flag:ALL, " + Col("a") + ")", Value("SUM(ALL a)"));
    EXPECT_EQ("VAR_POP(null, " + Col("a") + ")", Value("VAR_POP(a)"));
    // The quantifier decides: MEDIAN with DISTINCT is a custom aggregate, while without it the
    // same name is an ordinary function call.
    EXPECT_EQ("SCALAR_OR_AGGR_FN(CUSTOM_AGGR(fn:MEDIAN, flag:DISTINCT, PARAMETER_LIST(" + Col("a") + ")))",
              Value("MEDIAN(DISTINCT a)"));
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:MEDIAN, PARAMETER_LIST(" + Col("a") + ")))", Value("MEDIAN(a)"));
}

TEST(GrammarValues, CaseFormsAndAbbreviations)
{
    EXPECT_EQ("SIMPLE_CASE(" + Col("a") + ", SIMPLE_WHEN_CLAUSE_LIST(SIMPLE_WHEN_CLAUSE(lit:1, lit:'x')), ELSE_CLAUSE(lit:'y'))",
              Value("CASE a WHEN 1 THEN 'x' ELSE 'y' END"));
    // A THEN result may itself be a comparison, and a missing ELSE leaves a null last child.
    EXPECT_EQ("SEARCHED_CASE(SEARCHED_WHEN_CLAUSE_LIST(SEARCHED_WHEN_CLAUSE(" + Eq(Col("a"), "lit:1") +
                  ", lit:2), SEARCHED_WHEN_CLAUSE(" + Eq(Col("a"), "lit:2") + ", " + Eq(Col("b"), "lit:3") + ")), null)",
              Value("CASE WHEN a = 1 THEN 2 WHEN a = 2 THEN b = 3 END"));
    EXPECT_EQ("NULLIF(" + Row(Col("a")) + ", " + Row("lit:1") + ")", Value("NULLIF(a, 1)"));
    EXPECT_EQ("IF(" + Eq(Col("a"), "lit:1") + ", lit:2, lit:3)", Value("IF(a = 1, 2, 3)"));
    EXPECT_EQ("COALESCE(COALESCE_LIST(" + Row(Col("a")) + ", " + Row(Col("b")) + ", " + Row(Col("c")) + "))",
              Value("COALESCE(a, b, c)"));
    // COALESCE with a single operand is a syntax error.
    EXPECT_EQ("syntax error", ValueFailure("COALESCE(a)").m_parameters.at(0));
}

TEST(GrammarValues, VendorEscapeOpening)
{
    // The long vendor form opens an escape just as a brace does, although it starts with the -- of
    // a comment, and it yields the tree of a plain NOW().
    EXPECT_EQ("SCALAR_OR_AGGR_FN(FUNC(fn:NOW, null))", Value("--(*vendor(microsoft),product(odbc) fn NOW()*)--"));
    const Failure failure = ValueFailure("--(*vendor(acme),product(odbc) fn NOW()*)--");
    EXPECT_EQ("ParsingFailure", failure.m_key);
    EXPECT_EQ("42000", failure.m_sqlState);
    ASSERT_EQ(2u, failure.m_parameters.size());
    // The second parameter quotes the statement with a marker where parsing stopped. It stands
    // after product(odbc), not after the unknown vendor name, so the opening is judged as a whole.
    EXPECT_NE(std::string::npos, failure.m_parameters[1].find("--(*vendor(acme),product(odbc)<<< ??? >>> fn NOW()*)--"))
        << failure.m_parameters[1];
}
