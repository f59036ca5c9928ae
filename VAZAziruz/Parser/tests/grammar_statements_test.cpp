// Shapes of data types, schema statements, data-changing statements,
// procedure calls, GRANT and REVOKE, native escapes and return escapes.
#include "GrammarShapes.h"
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

using namespace ParserTest;
using namespace GrammarShapes;

namespace {

// Spells an unqualified name as schema, data-changing and grant statements hold their target: the
// bare TABLE_NAME node, without the TABLE_REFERENCE that a FROM clause puts around it.
std::string TableName(const std::string& in_name)
{
    return "TABLE_NAME(SCHEMA_NAME(null, null), id:" + in_name + ")";
}


} // namespace

TEST(GrammarStatements, SchemaStatementsAndDataTypes)
{
    // Columns and table constraints are sorted into two lists. NOT NULL belongs to its column
    // definition, while PRIMARY KEY (a) goes to the second list, which is null when there are no
    // table constraints.
    EXPECT_EQ("CREATE_TABLE_STATEMENT(" + TableName("t") +
                  ", COLUMN_DEFINITION_LIST(COLUMN_DEFINITION(id:a, DATA_TYPE(qid:INTEGER, null), "
                  "COLUMN_CONSTRAINT_DEFINITION(flag:NOT NULL)), COLUMN_DEFINITION(id:b, DATA_TYPE(qid:VARCHAR, "
                  "DATA_TYPE_ATTRIBUTE_LIST(lit:10)), null)), TABLE_CONSTRAINT_DEFINITION_LIST("
                  "TABLE_CONSTRAINT_DEFINITION(flag:PRIMARY KEY, COLUMN_NAME_LIST(id:a))))",
              ShapeOf("CREATE TABLE t (a INTEGER NOT NULL, b VARCHAR(10), PRIMARY KEY (a))"));
    // Table constraints have to follow the columns; the same parts in the other order are refused.
    EXPECT_EQ("syntax error", ErrorKey("CREATE TABLE t (PRIMARY KEY (a), a INTEGER)"));
    // Interval types are printed in a normalized form. SECOND(2, 5) shows its second number, the
    // 5, and YEAR TO YEAR shrinks to a single YEAR field with a precision of 9 that the statement
    // does not mention.
    EXPECT_EQ("CREATE_TABLE_STATEMENT(" + TableName("t") +
                  ", COLUMN_DEFINITION_LIST(COLUMN_DEFINITION(id:d, DATA_TYPE(itype:INTERVAL DAY(3) TO SECOND(6), null), "
                  "null), COLUMN_DEFINITION(id:s, DATA_TYPE(itype:INTERVAL SECOND(5), null), null), COLUMN_DEFINITION("
                  "id:y, DATA_TYPE(itype:INTERVAL YEAR(9), null), null)), null)",
              ShapeOf("CREATE TABLE t (d INTERVAL DAY(3) TO SECOND(6), s INTERVAL SECOND(2, 5), y INTERVAL YEAR TO YEAR)"));
    EXPECT_EQ("CREATE_TABLE_AS_SELECT_STATEMENT(" + TableName("t") + ", null, " + Select(Item("lit:1")) + ")",
              ShapeOf("CREATE TABLE t AS SELECT 1"));
    // A view may keep the ORDER BY of its query, which is wrapped just as it would be in a
    // statement of its own.
    EXPECT_EQ("CREATE_VIEW_STATEMENT(" + TableName("v") + ", COLUMN_NAME_LIST(id:x), TOP_LEVEL_SELECT_STATEMENT(" +
                  Select(Item("lit:1")) + ", ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(lit:1, null)))))",
              ShapeOf("CREATE VIEW v (x) AS SELECT 1 ORDER BY 1"));
    EXPECT_EQ("CREATE_INDEX_STATEMENT(flag:UNIQUE, null, id:i, " + TableName("t") +
                  ", ORDER_COLUMN_LIST(ORDER_COLUMN(id:a, flag:DESC), ORDER_COLUMN(id:b, null)))",
              ShapeOf("CREATE UNIQUE INDEX i ON t (a DESC, b)"));
    // Flags without a printed name appear by number, so this expectation depends on the numbering:
    // inserting a flag before this one changes the text.
    EXPECT_EQ("DROP_VIEW_STATEMENT(" + TableName("v") + ", flag#7)", ShapeOf("DROP VIEW v CASCADE"));
    // DROP VIEW insists on a word such as CASCADE at its end, whereas DROP TABLE below goes
    // without one.
    EXPECT_EQ("syntax error", ErrorKey("DROP VIEW v"));
    EXPECT_EQ("DROP_TABLE_STATEMENT(" + TableName("t") + ")", ShapeOf("DROP TABLE t"));
    EXPECT_EQ("DROP_INDEX_STATEMENT(id:i, " + TableName("t") + ")", ShapeOf("DROP INDEX i ON t"));
    // COLUMN is optional after ADD; both spellings must give the same tree.
    EXPECT_EQ(ShapeOf("ALTER TABLE t ADD c INT"), ShapeOf("ALTER TABLE t ADD COLUMN c INT"));
}

TEST(GrammarStatements, DataChangingStatements)
{
    // DEFAULT VALUES replaces the whole INSERT_LIST with a flag.
    EXPECT_EQ("INSERT_STATEMENT(" + TableName("t") + ", flag:DEFAULT)", ShapeOf("INSERT INTO t DEFAULT VALUES"));
    EXPECT_EQ("INSERT_STATEMENT(" + TableName("t") +
                  ", INSERT_LIST(COLUMN_NAME_LIST(id:a, id:b), TABLE_VALUE_LIST(ROW_VALUE_LIST(lit:1, lit:2))))",
              ShapeOf("INSERT INTO t (a, b) VALUES (1, 2)"));
    // Without a column list the first child of INSERT_LIST is null; the source of the rows, VALUES
    // or a query, is the second.
    EXPECT_EQ("INSERT_STATEMENT(" + TableName("t") + ", INSERT_LIST(null, " + Select(Item(Col("a")), Table("u")) + "))",
              ShapeOf("INSERT INTO t SELECT a FROM u"));
    // Assignments reuse EQUALS_OP, but the target is a bare identifier and the sides are not
    // wrapped in rows, unlike the comparison c = 0 in the WHERE clause. Code that walks the tree
    // must tell them apart by their parent.
    EXPECT_EQ("UPDATE_STATEMENT_SEARCHED(" + TableName("t") +
                  ", SET_CLAUSE_LIST(EQUALS_OP(id:a, flag:DEFAULT), EQUALS_OP(id:b, BINARY_PLUS_SIGN(" + Col("b") +
                  ", lit:1))), " + Where(Eq(Col("c"), "lit:0")) + ")",
              ShapeOf("UPDATE t SET a = DEFAULT, b = b + 1 WHERE c = 0"));
    EXPECT_EQ("UPDATE_STATEMENT_SEARCHED(" + TableName("t") + ", SET_CLAUSE_LIST(EQUALS_OP(id:a, lit:1)), null)",
              ShapeOf("UPDATE t SET a = 1"));
    EXPECT_EQ("DELETE_STATEMENT_SEARCHED(" + TableName("t") + ", null)", ShapeOf("DELETE FROM t"));
    // The statement gives NOT MATCHED first, yet the tree puts the matched clause in front, so the
    // order of writing does not matter. The null in the insert part is its missing column list.
    EXPECT_EQ("MERGE_STATEMENT(" + TableName("t") + ", null, " + Table("s") + ", EQUALS_OP(" +
                  Row(Col("t", "k")) + ", " + Row(Col("s", "k")) +
                  "), MERGE_OPERATION_SPECIFICATION(MERGE_WHEN_MATCHED_CLAUSE(SET_CLAUSE_LIST(EQUALS_OP(id:a, " +
                  Col("s", "a") + "))), MERGE_WHEN_NOT_MATCHED_CLAUSE(null, " + Row(Col("s", "a")) + ")))",
              ShapeOf("MERGE INTO t USING s ON t.k = s.k WHEN NOT MATCHED THEN INSERT VALUES (s.a) WHEN MATCHED THEN "
                      "UPDATE SET a = s.a"));
    // The operand is parsed as an expression: -5 is a minus sign applied to the literal 5, not a
    // negative literal.
    EXPECT_EQ("SET_SCHEMA(UNARY_MINUS_SIGN(lit:5))", ShapeOf("SET SCHEMA -5"));
    EXPECT_EQ("SET_CATALOG(lit:'c')", ShapeOf("SET CATALOG 'c'"));
}

TEST(GrammarStatements, ProcedureCalls)
{
    const std::string name = "PROCEDURE_NAME(SCHEMA_NAME(null, null), id:p)";
    // A call without parentheses has null for its parameters, and one with empty parentheses has
    // an empty PARAMETER_LIST; the two remain distinguishable.
    EXPECT_EQ("PROCEDURE_CALL(null, PROCEDURE(" + name + ", null))", ShapeOf("{CALL p}"));
    EXPECT_EQ("PROCEDURE_CALL(null, PROCEDURE(" + name + ", PARAMETER_LIST))", ShapeOf("{CALL p()}"));
    // The marker for the return value comes first in the text and takes number 1. The argument
    // left out between the commas keeps its place as ?default, so 3 is still the third argument.
    EXPECT_EQ("PROCEDURE_CALL(?1, PROCEDURE(" + name + ", PARAMETER_LIST(lit:1, ?default, lit:3)))",
              ShapeOf("{? = CALL p(1, , 3)}"));
    // One comma separates two arguments, both left out, so the list has two entries and not one or
    // none.
    EXPECT_EQ("PROCEDURE_CALL(null, PROCEDURE(" + name + ", PARAMETER_LIST(?default, ?default)))",
              ShapeOf("{CALL p(,)}"));
    EXPECT_EQ(ShapeOf("{CALL s.p(1)}"), ShapeOf("--(*vendor(Microsoft),product(ODBC) CALL s.p(1) *)--"));
}

TEST(GrammarStatements, GrantRevokeAndNativeEscapes)
{
    // A privilege with columns gets an action node, one without is just a flag. PUBLIC is a flag
    // too, while a named user is wrapped in GRANTEE. WITH GRANT OPTION adds nothing to the
    // expected shape.
    EXPECT_EQ("GRANT_STATEMENT(ACTION_LIST(flag:SELECT, INSERT_ACTION(COLUMN_NAME_LIST(id:a))), " + TableName("t") +
                  ", GRANTEE_LIST(flag#23, GRANTEE(id:u)))",
              ShapeOf("GRANT SELECT, INSERT (a) ON TABLE t TO PUBLIC, u WITH GRANT OPTION"));
    // The accepted statement below differs from this one by GRANT OPTION FOR at the start and
    // RESTRICT at the end.
    EXPECT_EQ("syntax error", ErrorKey("REVOKE ALL PRIVILEGES ON t FROM u"));
    EXPECT_EQ("REVOKE_STATEMENT(flag#1, " + TableName("t") + ", GRANTEE_LIST(GRANTEE(id:u)), flag#25)",
              ShapeOf("REVOKE GRANT OPTION FOR ALL PRIVILEGES ON t FROM u RESTRICT"));
    // The native text is held without its quotes, unlike the string literals elsewhere in these
    // shapes, which print with theirs.
    EXPECT_EQ("NATIVE_QUERY(lit:db.c.find(), null, COLUMN_DEFINITION_LIST(COLUMN_DEFINITION(id:a, DATA_TYPE(qid:INT, "
              "null), null)))",
              ShapeOf("{NATIVE 'db.c.find()' COLUMNS (a INT)}"));
    // The outer quotes are removed and each doubled one becomes single: '''q''' yields 'q'. An
    // empty COLUMNS list gives null, not an empty list node.
    EXPECT_EQ("NATIVE_QUERY(lit:'q', null, null)", ShapeOf("{NATIVE '''q''' COLUMNS ()}"));
    // Name and value change places: a : VARCHAR AS p is stored as p, then the column, then the
    // type.
    EXPECT_EQ(Select(Item("NATIVE_VALUE(lit:x, PASSING_CLAUSE_LIST(PASSING_CLAUSE_DEFINITION(id:p, " + Col("a") +
                          ", DATA_TYPE(qid:VARCHAR, null))), RETURNING_CLAUSE(DATA_TYPE(qid:INT, null)))")),
              ShapeOf("SELECT {NATIVE 'x' PASSING (a : VARCHAR AS p) RETURNING INT}"));
    // A type in PASSING may not carry a length: VARCHAR passes above, VARCHAR(10) fails here.
    EXPECT_EQ("SyntaxError", ErrorKey("SELECT {NATIVE 'x' PASSING (a : VARCHAR(10) AS p) RETURNING INT}"));
}

TEST(GrammarStatements, ReturnEscapeParsesItsStatementWithFreshParameters)
{
    Tolva::VAZAziruz::PSTestConnection connection;
    // The RETURN escape depends on this connection setting, so it is made before the first parse
    // and the same connection is handed to all three calls below.
    connection.SetLimit(Tolva::VAZAziruz::PS_CONN_RETURN_ESCAPE_CLAUSE, 0x1);
    // Quotes are undone twice. The outer string turns ''x''''y'' into 'x''y', which the inner
    // parse reads as the value x'y. The inner statement numbers its own parameters, hence ?1.
    EXPECT_EQ("RETURN_ESCAPE(COLUMN_NAME_LIST(id:id), INSERT_STATEMENT(" + TableName("t") +
                  ", INSERT_LIST(null, TABLE_VALUE_LIST(ROW_VALUE_LIST(?1, lit:'x'y')))))",
              ShapeOf("{RETURN id FROM 'INSERT INTO t VALUES (?, ''x''''y'')'}", connection));

    const Failure nested = ParseFailure("{RETURN id FROM 'INSERT INTO t VALUES (1, FROM)'}", connection);
    ASSERT_EQ(2u, nested.m_parameters.size());
    // An error inside the string is reported against the inner statement: the marked text starts
    // at INSERT and has nothing of the escape around it.
    EXPECT_EQ("INSERT INTO t VALUES (1, FROM<<< ??? >>>)", nested.m_parameters[1]);

    // A RETURN escape may not contain another. The inner text is unquoted first, so ''DELETE FROM
    // t'' appears below with single quotes, and the marker stands before its opening brace.
    const Failure twice = ParseFailure("{RETURN id FROM '{RETURN id FROM ''DELETE FROM t''}'}", connection);
    EXPECT_EQ("ParsingFailure", twice.m_key);
    ASSERT_EQ(2u, twice.m_parameters.size());
    // Without a message source the key stands for its text.
    EXPECT_EQ("NestedReturnEscape", twice.m_parameters[0]);
    EXPECT_EQ("<<< ??? >>>{RETURN id FROM 'DELETE FROM t'}", twice.m_parameters[1]);
    EXPECT_EQ("42000", twice.m_sqlState);
}
