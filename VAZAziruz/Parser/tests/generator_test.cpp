// The SQL-92 text generator: texts of statements and fragments, the row-limit
// forms, the visitor's routing and refusals, and the spellings that keep the
// text reading back as its tree.
#include "ParserTestHelpers.h"

#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeSqlVisitor.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"
#include "VAZAziruz/Parser/PSSqlSyntax.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

namespace {

// Parses statements, has PSSql92Generator write them back and compares the exact text, spaces
// included. Render takes whole statements through SetRootNode and GenerateSqlStatement, Fragment
// picks one expression out of a parsed tree for GenerateSqlFragment, and RenderFailure turns an
// exception into its key and SQLSTATE. The generator is handed raw pointers into a tree that the
// local root owns, so the root has to live until the text is made. The later tests also drive the
// visitor with nodes built by hand.
std::string Render(const std::string& in_sql, bool in_useLimit = false)
{
    std::unique_ptr<PSRootParseNode> root = Parse(in_sql);
    // The second argument picks the form of a single-number row limit, whichever form the
    // statement used: false gives TOP 10, true gives LIMIT 10.
    PSSql92Generator generator(true, in_useLimit);
    generator.SetRootNode(root.get());
    return Utf8(generator.GenerateSqlStatement());
}

// The text of the one select-list expression of SELECT <expression> FROM t, as a fragment.
std::string Fragment(const std::string& in_expression)
{
    std::unique_ptr<PSRootParseNode> root = Parse("SELECT " + in_expression + " FROM t");
    PSSql92Generator generator(true, false);
    // Child 2 of the SELECT statement is its select list, after the quantifier and the limit;
    // child 0 of that is the first item, whose child 0 is the expression and child 1 the alias. An
    // expression with a comma at its top level, such as a, b, would therefore render as its first
    // item only.
    return Utf8(generator.GenerateSqlFragment(root->GetRootNode()->GetChild(2)->GetChild(0)->GetChild(0)));
}

std::string RenderFailure(const std::string& in_sql)
{
    try
    {
        Render(in_sql);
    }
    catch (const ErrorException& e)
    {
        // Parse runs inside Render, so an error of the parser would be reported here in the same
        // way as a refusal by the generator.
        return Describe(e).m_key + " " + Describe(e).m_sqlState;
    }
    return "rendered";
}

} // namespace

TEST(Generator, SelectStatementsAndRowLimits)
{
    EXPECT_EQ("SELECT 1", Render("SELECT 1"));
    EXPECT_EQ("SELECT DISTINCT TOP 10 \"a\" FROM \"t1\" CROSS JOIN \"t2\" WHERE \"a\" = 1",
              Render("SELECT DISTINCT a FROM t1, t2 WHERE a = 1 LIMIT 10"));
    EXPECT_EQ("SELECT DISTINCT \"a\" FROM \"t1\" CROSS JOIN \"t2\" WHERE \"a\" = 1 LIMIT 10",
              Render("SELECT DISTINCT TOP 10 a FROM t1, t2 WHERE a = 1", true));
    // An offset has no place in TOP, so the two-number limit is written as LIMIT although Render
    // asks for the TOP form here.
    EXPECT_EQ("SELECT \"a\" FROM \"t\" LIMIT 5, 10", Render("SELECT a FROM t LIMIT 5, 10"));
    EXPECT_EQ("SELECT \"a\" FROM \"t\" ORDER BY \"a\" DESC LIMIT 5, 10", Render("SELECT a FROM t ORDER BY a DESC LIMIT 5, 10"));
    EXPECT_EQ("SELECT TOP 3 \"a\" FROM \"t\" ORDER BY 1", Render("SELECT a FROM t ORDER BY 1 LIMIT 3"));
    EXPECT_EQ("SELECT \"a\" FROM \"t\" ORDER BY 1 LIMIT 3", Render("SELECT a FROM t ORDER BY 1 LIMIT 3", true));
    // The implied AS of both aliases is written out. The space in COUNT(* ) belongs to the
    // generator's spelling and has to stay in the expected text.
    EXPECT_EQ("SELECT \"a\" AS \"x\", \"t\".* FROM \"t\" AS \"u\"(\"p\", \"q\") GROUP BY \"a\" HAVING COUNT(* ) > 1",
              Render("SELECT a x, t.* FROM t u (p, q) GROUP BY a HAVING COUNT(*) > 1"));
    // The omitted middle qualifier leaves both dots standing; with a single dot the text would be
    // a two-part name.
    EXPECT_EQ("SELECT \"K\"..\"T\".\"C\", * FROM \"K\"..\"T\"", Render("SELECT K..T.C, * FROM K..T"));
}

TEST(Generator, QueriesNestInParentheses)
{
    // Each operand query gets parentheses of its own, and the set operation another pair around
    // both.
    EXPECT_EQ("((SELECT \"a\" FROM \"t\") UNION (SELECT \"b\" FROM \"u\"))", Render("SELECT a FROM t UNION SELECT b FROM u"));
    // EXCEPT keeps its parentheses too, so a right-nested EXCEPT reads back as itself.
    EXPECT_EQ("((SELECT 1) EXCEPT ((SELECT 2) EXCEPT (SELECT 3)))", Render("SELECT 1 EXCEPT (SELECT 2 EXCEPT SELECT 3)"));
    EXPECT_EQ("SELECT \"a\" FROM \"t\" WHERE EXISTS (SELECT 1 FROM \"u\" ORDER BY 1 LIMIT 5, 6)",
              Render("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u ORDER BY 1 LIMIT 5, 6)"));
    // The first join is the left operand of the second, which the inner pair of parentheses shows.
    EXPECT_EQ("SELECT \"a\" FROM ((\"t\" INNER JOIN \"u\" ON \"t\".\"k\" = \"u\".\"k\" ) LEFT OUTER JOIN \"v\" ON \"x\" = 1 )",
              Render("SELECT a FROM t JOIN u ON t.k = u.k LEFT JOIN v ON x = 1"));
    // The outer join escape is kept, and the list around it stays separated by a comma, unlike a
    // list of plain tables, which turns into CROSS JOIN.
    EXPECT_EQ("SELECT 1 FROM {OJ \"t\" LEFT OUTER JOIN \"u\" ON \"x\" = 1 }, \"v\"",
              Render("SELECT 1 FROM {oj t LEFT OUTER JOIN u ON x = 1}, v"));
    EXPECT_EQ("WITH RECURSIVE \"c\"(\"n\") AS (SELECT 1) SEARCH DEPTH FIRST BY \"n\" SET \"s\" (SELECT \"n\" FROM \"c\")",
              Render("WITH RECURSIVE c (n) AS (SELECT 1) SEARCH DEPTH FIRST BY n SET s SELECT n FROM c"));
    EXPECT_EQ("WITH \"c\" AS (SELECT 1) (SELECT * FROM \"c\" ORDER BY 1)", Render("WITH c AS (SELECT 1) SELECT * FROM c ORDER BY 1"));
    // The ORDER BY belongs to the whole union, so it stands outside the outer parentheses. After
    // WITH, in the case above, it belongs to the main query and stays inside.
    EXPECT_EQ("((SELECT \"a\" FROM \"t\") UNION (SELECT \"b\" FROM \"u\")) ORDER BY 1",
              Render("SELECT a FROM t UNION SELECT b FROM u ORDER BY 1"));
    // A joined table after a set operator would not read back in parentheses of its own.
    EXPECT_EQ("((SELECT 1) EXCEPT (\"t\" INNER JOIN \"u\" ON \"a\" = 1 ) LEFT OUTER JOIN \"v\" ON \"b\" = 2 )",
              Render("SELECT 1 EXCEPT t JOIN u ON a = 1 LEFT JOIN v ON b = 2"));
    EXPECT_EQ("((SELECT 1) UNION \"t\" CROSS JOIN \"u\")", Render("SELECT 1 UNION t CROSS JOIN u"));
}

TEST(Generator, ValueExpressions)
{
    // The outer pair is not in the source: the generator puts one around the product as well as
    // around the sum.
    EXPECT_EQ("((\"a\" + \"b\") * \"c\")", Fragment("(a + b) * c"));
    // Concatenation is written with the plus sign, in parentheses to keep its grouping.
    EXPECT_EQ("((\"a\" + \"b\") * 2)", Fragment("(a || b) * 2"));
    EXPECT_EQ("-5", Fragment("-5"));
    // Without the parentheses the minus sign would apply to the first operand alone.
    EXPECT_EQ("-(\"a\" + \"b\")", Fragment("-(a + b)"));
    // Two minus signs in a row would begin a comment.
    EXPECT_EQ("-(-\"a\")", Fragment("-(-a)"));
    // The quote inside the text has to be doubled on output, or it would end the literal early.
    EXPECT_EQ("'it''s'", Fragment("'it''s'"));
    EXPECT_EQ("''", Fragment("''"));
    EXPECT_EQ("1.50E+3", Fragment("1.50E+3"));
    EXPECT_EQ("NULL", Fragment("null"));
    EXPECT_EQ("DATE '2020-01-01'", Fragment("{d '2020-01-01'}"));
    // SQL-92 has no GUID literal: the escape, which reads back.
    EXPECT_EQ("{guid '00000000-0000-0000-0000-00000000000a'}", Fragment("{GUID '00000000-0000-0000-0000-00000000000a'}"));
    EXPECT_EQ("TIMESTAMP 'it''s'", Fragment("TIMESTAMP 'it''s'"));
    EXPECT_EQ("INTERVAL '1' SECOND(2, 6)", Fragment("INTERVAL '1' SECOND(2, 6)"));
    EXPECT_EQ("INTERVAL '1-2' YEAR(3) TO MONTH", Fragment("INTERVAL '1-2' YEAR(3) TO MONTH"));
    // The sign moves inside the quotes, and the leading precision that the source leaves out is
    // written as 9.
    EXPECT_EQ("INTERVAL '-1' DAY(9)", Fragment("INTERVAL -'1' DAY"));
    EXPECT_EQ("INTERVAL 'a''b' DAY(9)", Fragment("INTERVAL 'a''b' DAY"));
    EXPECT_EQ("COUNT(* )", Fragment("COUNT(*)"));
    EXPECT_EQ("COUNT(DISTINCT \"a\")", Fragment("COUNT(DISTINCT a)"));
    EXPECT_EQ("SUM(\"a\")", Fragment("SUM(a)"));
    EXPECT_EQ("CASE \"a\" WHEN 1 THEN 'x' END", Fragment("CASE a WHEN 1 THEN 'x' END"));
    EXPECT_EQ("CASE WHEN \"a\" = 1 THEN 'x' ELSE 'y' END", Fragment("IF(a = 1, 'x', 'y')"));
    EXPECT_EQ("NULLIF(\"a\", 0)", Fragment("NULLIF(a, 0)"));
    EXPECT_EQ("COALESCE(\"a\", \"b\", 0)", Fragment("COALESCE(a, b, 0)"));
}

TEST(Generator, ScalarFunctions)
{
    EXPECT_EQ("UCASE(\"a\")", Fragment("{fn UCASE(a)}"));
    EXPECT_EQ("NOW()", Fragment("NOW()"));
    // The bare keyword comes back with an empty argument list, like the call of NOW above.
    EXPECT_EQ("CURRENT_DATE()", Fragment("CURRENT_DATE"));
    EXPECT_EQ("MEDIAN(DISTINCT \"a\")", Fragment("MEDIAN(DISTINCT a)"));
    // POSITION is rendered as LOCATE with its operands in the same order, the searched text first.
    EXPECT_EQ("LOCATE('x', \"a\")", Fragment("POSITION('x' IN a)"));
    EXPECT_EQ("TIMESTAMPADD(SQL_TSI_DAY, 1, \"d\")", Fragment("TIMESTAMPADD(SQL_TSI_DAY, 1, d)"));
    // A name that would read back as a keyword or not as a name at all stays quoted.
    EXPECT_EQ("\"max\"(\"a\")", Fragment("\"max\"(a)"));
    EXPECT_EQ("\"my func\"(\"a\")", Fragment("\"my func\"(a)"));
    EXPECT_EQ("year(\"d\")", Fragment("year(d)"));
    // In a cast the type name is quoted like an identifier, while its length and scale stay plain
    // numbers.
    EXPECT_EQ("CAST(\"a\" AS \"VARCHAR\"(10))", Fragment("CAST(a AS VARCHAR(10))"));
    EXPECT_EQ("CAST(\"a\" AS \"DECIMAL\"(10, 2))", Fragment("CAST(a AS DECIMAL(10, 2))"));
    EXPECT_EQ("CAST(\"a\" AS \"VARCHAR\"(10) FORMAT 'f')", Fragment("CAST(a AS VARCHAR(10) FORMAT 'f')"));
    EXPECT_EQ("CAST(\"a\" AS INTERVAL DAY(3) TO SECOND(2))", Fragment("CAST(a AS INTERVAL DAY(3) TO SECOND(2))"));
    // A lone SECOND holds both precisions in one pair of parentheses, whereas DAY(3) TO SECOND(2)
    // has one at each field.
    EXPECT_EQ("CAST(\"a\" AS INTERVAL SECOND(2, 5))", Fragment("CAST(a AS INTERVAL SECOND(2, 5))"));
    EXPECT_EQ("CAST(\"a\" AS \"t\"(-1))", Fragment("CAST(a AS t(-1))"));
    EXPECT_EQ("CONVERT(\"a\", \"SQL_INTEGER\")", Fragment("{fn CONVERT(a, SQL_INTEGER)}"));
    EXPECT_EQ("EXTRACT (YEAR FROM \"d\")", Fragment("EXTRACT(YEAR FROM d)"));
    // The visitor routes by the exact name: a cast in lower case is an ordinary function.
    EXPECT_EQ("\"cast\"(\"a\")", Fragment("\"cast\"(a)"));
}

TEST(Generator, Predicates)
{
    // The inequality is written as != even where the source has <>.
    EXPECT_EQ("(\"a\" = 1 AND \"b\" != 2)", Fragment("(a = 1 AND b <> 2)"));
    EXPECT_EQ("(NOT (\"a\" = 1 OR \"b\" = 2))", Fragment("(NOT (a = 1 OR b = 2))"));
    // A row of several values keeps its parentheses; a single value, as in the next case, is
    // written without them.
    EXPECT_EQ("(\"a\", \"b\") IN (SELECT \"c\", \"d\" FROM \"u\")", Fragment("(a, b) IN (SELECT c, d FROM u)"));
    EXPECT_EQ("\"a\" NOT IN (1)", Fragment("a NOT IN (1)"));
    EXPECT_EQ("\"a\" NOT LIKE 'x%' ESCAPE '!'", Fragment("a NOT LIKE 'x%' ESCAPE '!'"));
    EXPECT_EQ("\"a\" IS NOT NULL", Fragment("a IS NOT NULL"));
    EXPECT_EQ("\"a\" NOT BETWEEN 1 AND 2", Fragment("a NOT BETWEEN 1 AND 2"));
    EXPECT_EQ("\"a\" > ALL (SELECT \"b\" FROM \"u\")", Fragment("a > ALL (SELECT b FROM u)"));
    EXPECT_EQ("EXISTS (SELECT 1)", Fragment("EXISTS (SELECT 1)"));
}

TEST(Generator, StatementsItRendersAndThoseItRefuses)
{
    // Column types stand unquoted here, unlike the type name of a cast. The space before each
    // comma is part of the exact text.
    EXPECT_EQ("CREATE TABLE \"t\" (\"a\" INTEGER NOT NULL , \"b\" VARCHAR(10) , PRIMARY KEY (\"a\") )",
              Render("CREATE TABLE t (a INTEGER NOT NULL, b VARCHAR(10), PRIMARY KEY (a))"));
    // The fractional precision left out after TO SECOND is written as 6.
    EXPECT_EQ("CREATE TABLE \"t\" (\"s\" INTERVAL SECOND(2, 5) , \"d\" INTERVAL DAY(3) TO SECOND(6) )",
              Render("CREATE TABLE t (s INTERVAL SECOND(2, 5), d INTERVAL DAY(3) TO SECOND(6))"));
    EXPECT_EQ("{CALL \"p\" }", Render("{CALL p}"));
    EXPECT_EQ("{? =  CALL \"s\".\"p\" (\"a\", 2) }", Render("{?= call s.p(a, 2)}"));
    // An omitted argument stays omitted: it is no parameter marker to bind.
    EXPECT_EQ("{CALL \"p\" (1, , 3) }", Render("{CALL p(1, , 3)}"));
    // An empty argument list differs from none: the parentheses stay here, while {CALL p} above is
    // rendered without them.
    EXPECT_EQ("{CALL \"p\" () }", Render("{CALL p()}"));
    for (const char* statement :
         {"DELETE FROM t", "UPDATE t SET a = 1", "INSERT INTO t VALUES (1)", "DROP TABLE t", "SET SCHEMA 'x'"})
    {
        EXPECT_EQ("FeatureNotSupported HYC00", RenderFailure(statement)) << statement;
    }
    // The same tree is refused in two ways: as a whole statement with the key InvalidOperation,
    // and below as a fragment with SEInvalidArgumentException. That the parser accepts it is shown
    // by the Parse call that follows.
    EXPECT_EQ("InvalidOperation HY000", RenderFailure("SELECT 1 INTERSECT SELECT 2"));
    std::unique_ptr<PSRootParseNode> root = Parse("SELECT 1 INTERSECT SELECT 2");
    PSSql92Generator generator(true, false);
    EXPECT_THROW(generator.GenerateSqlFragment(root->GetRootNode()), SEInvalidArgumentException);
    // GenerateSqlStatement needs SetRootNode first. This generator never got a root, and the node
    // passed to GenerateSqlFragment does not become one.
    EXPECT_THROW(generator.GenerateSqlStatement(), SEInvalidArgumentException);
    EXPECT_THROW(generator.GenerateSqlFragment(nullptr), SEInvalidArgumentException);
}

TEST(Generator, VisitorRoutesLeavesAndRefusesWhatItCannotRender)
{
    PSSql92Generator generator(true, false);
    PSParseTreeSqlVisitor visitor(generator);
    // The cast gives the null a pointer type, so the constructor taking a pointer is tested; the
    // visitor above is built from a reference.
    EXPECT_THROW(PSParseTreeSqlVisitor(static_cast<PSSql92Generator*>(nullptr)), SEInvalidArgumentException);

    PSNullParseNode null;
    try
    {
        // Written as try and catch because the exception's parameter is checked too, which
        // EXPECT_THROW cannot do. FAIL leaves the test if nothing is thrown.
        null.AcceptVisitor(visitor);
        FAIL() << "a null node renders";
    }
    catch (const SEInvalidOperationException& e)
    {
        EXPECT_EQ("VisitNullParseNode", Describe(e).m_parameters.at(0));
    }
    // Date and GUID literals do render out of a parsed tree, as ValueExpressions shows; what is
    // refused here is a lone leaf of these types handed to the visitor.
    for (PSLiteralType refused : {PS_LITERAL_BINARY, PS_LITERAL_DATE, PS_LITERAL_TIME, PS_LITERAL_TIMESTAMP,
                                  PS_LITERAL_GUID})
    {
        PSLiteralParseNode literal(tolva_wstring(L"'x'"), refused);
        EXPECT_THROW(literal.AcceptVisitor(visitor), SEInvalidArgumentException) << refused;
    }
    // The node's text carries its outer quotes and a single quote inside. Only the inner one is
    // doubled, so 'f'g' becomes 'f''g'.
    PSLiteralParseNode format(tolva_wstring(L"'f'g'"), PS_LITERAL_FORMAT);
    format.AcceptVisitor(visitor);
    // The exact comparison also shows that the refused visits before this one left no text in the
    // visitor.
    EXPECT_EQ("'f''g'", Utf8(visitor.GetString()));
    PSNonTerminalParseNode insert(PS_NT_INSERT_STATEMENT);
    EXPECT_THROW(insert.AcceptVisitor(visitor), SEInvalidArgumentException);
    // A list without children gives empty text, whereas a node that is no list, such as the INSERT
    // statement, is refused.
    PSNonTerminalParseNode empty(PS_NT_VALUE_LIST);
    EXPECT_EQ("", Utf8(generator.ProcessList(&empty)));
    EXPECT_THROW(generator.ProcessList(&insert), SEInvalidArgumentException);
    // One quote character cannot be both the opening and the closing quote, so there is no literal
    // to write.
    PSLiteralParseNode bad(tolva_wstring(L"'"), PS_LITERAL_CHARSTR);
    EXPECT_THROW(generator.GenerateCharacterLiteral(&bad), SEInvalidArgumentException);
}

TEST(Generator, KeywordConstants)
{
    // The spellings != and + are the ones the expected texts above show for <> and ||.
    EXPECT_EQ("!=", Utf8(PS_NOTEQUALS_STR));
    EXPECT_EQ("+", Utf8(PS_CONCAT_STR));
    EXPECT_EQ("? = ", Utf8(PS_RETURNVAL_STR));
    EXPECT_EQ("\"", Utf8(PS_DOUBLEQUOTE_STR));
    EXPECT_EQ("\"\"", Utf8(PS_TWO_DOUBLEQUOTES_STR));
    EXPECT_EQ(" ", Utf8(PS_SPACE_STR));
    EXPECT_EQ("", Utf8(PS_EMPTY_STR));
    EXPECT_EQ("text", Utf8(PS_LONGVARCHAR_STR));
    // This is not the spelling of a column type in CREATE TABLE, which the test above expects as
    // INTEGER.
    EXPECT_EQ("int", Utf8(PS_INTEGER_STR));
    EXPECT_EQ("image", Utf8(PS_LONGVARBINARY_STR));
}
