// SQL text in, algebraic tree out: the query specifications of the main
// road over the two-table schema, one case a row, each written as the
// tree's log (one node a line, four blanks a level).
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AETop.h"

namespace BuilderTest {
namespace {

// Checks which algebraic tree the builder makes of a query, by comparing the tree's printed log
// with a list of expected lines. Each test passes rows of SQL and expected lines to Expect, which
// joins the lines and compares them with the log of a freshly built tree; At and the four name
// constants keep those lines short. Facts that the log does not print, such as limit counts,
// result column names or the WITH clause a reference points to, are read from the nodes of a
// statement the test builds and owns itself.
struct TreeCase
{
    const char* m_sql;
    // One entry for each node, parents before their children and children in order, so swapping
    // two operands changes the expected list.
    std::vector<std::string> m_tree;
};

// Indents a line to its depth in the tree: the root is level 0 and is written bare, and At(2,
// "AETable: db.t") puts eight blanks before the text. The level must not be negative, since the
// cast would turn it into a huge count.
std::string At(int in_level, const std::string& in_line)
{
    return std::string(static_cast<size_t>(in_level) * 4, ' ') + in_line;
}

// These four fit only tables used under their own name. With an alias the log shows the alias in
// place of the whole qualification, as in "x"."a", so such lines are spelled out in the cases.
const std::string TABLE_T = "AETable: db.t";
const std::string TABLE_U = "AETable: db.u";
const std::string COLUMN_TA = "AEColumn: \"db\".\"t\".\"a\"";
const std::string COLUMN_TB = "AEColumn: \"db\".\"t\".\"b\"";

class QuerySpecification : public TreeBuilder
{
protected:
    void Expect(const std::vector<TreeCase>& in_cases)
    {
        for (const TreeCase& c : in_cases)
        {
            // A mismatch does not end the loop, so one run reports every failing row; the SQL text
            // in the message tells which row it was.
            EXPECT_EQ(Lines(c.m_tree), TreeOf(c.m_sql)) << c.m_sql;
        }
    }
};

TEST_F(QuerySpecification, SelectListsOverOneTable)
{
    // A star is replaced by the table's columns at its own place in the list, so "t.*, b" gives a,
    // b and then b again. A plain column stands directly in the value list, while an alias wraps
    // it in an AERename.
    Expect({
        {"SELECT a FROM t", {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA)}},
        {"SELECT * FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA), At(3, COLUMN_TB)}},
        {"SELECT t.*, b FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA), At(3, COLUMN_TB),
          At(3, COLUMN_TB)}},
        // Two stars give every column twice; nothing refuses the duplicates.
        {"SELECT *, * FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA), At(3, COLUMN_TB),
          At(3, COLUMN_TA), At(3, COLUMN_TB)}},
        // Names compare without regard to case, quoted or not; db is the
        // catalog (the connection has no schemas).
        {"SELECT T.A, \"B\" FROM db.T",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA), At(3, COLUMN_TB)}},
        {"SELECT x.a FROM t AS x",
         {"AEQuery", At(1, "AEProject"), At(2, "AETable: x"), At(2, "AEValueList"), At(3, "AEColumn: \"x\".\"a\"")}},
        {"SELECT a AS total FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, "AERename: total"),
          At(4, COLUMN_TA)}},
    });
}

TEST_F(QuerySpecification, WhereStacksASelection)
{
    // The condition is the second child of an AESelect that sits between the projection and the
    // table. Each side of a comparison is a value list even when it holds a single value, which
    // accounts for the extra level above every column and literal.
    Expect({
        {"SELECT a, b FROM t WHERE a > 1 AND b = 'x'",
         {"AEQuery", At(1, "AEProject"), At(2, "AESelect"), At(3, TABLE_T), At(3, "AEAnd"),
          At(4, "AEComparison: GT"), At(5, "AEValueList"), At(6, COLUMN_TA), At(5, "AEValueList"),
          At(6, "AELiteral: 1; Unsigned Integer Literal"), At(4, "AEComparison: EQ"), At(5, "AEValueList"),
          At(6, COLUMN_TB), At(5, "AEValueList"), At(6, "AELiteral: x; Character String Literal"),
          At(2, "AEValueList"), At(3, COLUMN_TA), At(3, COLUMN_TB)}},
    });
}

TEST_F(QuerySpecification, FromListsAreLeftDeepCrossJoins)
{
    // With three items the first two are joined first: t and u at level 4 under the inner join,
    // then t2 at level 3 beside it. In the last case the same table appears twice, and t.a must
    // bind to the unaliased one although x comes first.
    Expect({
        {"SELECT c FROM t, u",
         {"AEQuery", At(1, "AEProject"), At(2, "AECrossJoin"), At(3, TABLE_T), At(3, TABLE_U),
          At(2, "AEValueList"), At(3, "AEColumn: \"db\".\"u\".\"c\"")}},
        {"SELECT t.a FROM t, u, t AS t2",
         {"AEQuery", At(1, "AEProject"), At(2, "AECrossJoin"), At(3, "AECrossJoin"), At(4, TABLE_T),
          At(4, TABLE_U), At(3, "AETable: t2"), At(2, "AEValueList"), At(3, COLUMN_TA)}},
        // A star covers the FROM items in their order.
        {"SELECT * FROM u, t",
         {"AEQuery", At(1, "AEProject"), At(2, "AECrossJoin"), At(3, TABLE_U), At(3, TABLE_T),
          At(2, "AEValueList"), At(3, "AEColumn: \"db\".\"u\".\"a\""), At(3, "AEColumn: \"db\".\"u\".\"c\""),
          At(3, COLUMN_TA), At(3, COLUMN_TB)}},
        {"SELECT t.a, x.a FROM t AS x, t",
         {"AEQuery", At(1, "AEProject"), At(2, "AECrossJoin"), At(3, "AETable: x"), At(3, TABLE_T),
          At(2, "AEValueList"), At(3, COLUMN_TA), At(3, "AEColumn: \"x\".\"a\"")}},
    });
}

TEST_F(QuerySpecification, DerivedTablesAreNamedSubQueries)
{
    // Inside the derived table columns keep the name of their real table; outside they are read
    // through the correlation name. An alias list leaves the inner tree unchanged: a and b are
    // still logged there, and only the outer reference shows p.
    Expect({
        {"SELECT x.a FROM (SELECT a FROM t) x",
         {"AEQuery", At(1, "AEProject"), At(2, "AESubQuery: x"), At(3, "AEProject"), At(4, TABLE_T),
          At(4, "AEValueList"), At(5, COLUMN_TA), At(2, "AEValueList"), At(3, "AEColumn: \"x\".\"a\"")}},
        // The alias list renames the derived table's columns.
        {"SELECT p FROM (SELECT a, b FROM t) AS x (p, q)",
         {"AEQuery", At(1, "AEProject"), At(2, "AESubQuery: x"), At(3, "AEProject"), At(4, TABLE_T),
          At(4, "AEValueList"), At(5, COLUMN_TA), At(5, COLUMN_TB), At(2, "AEValueList"),
          At(3, "AEColumn: \"x\".\"p\"")}},
        // A derived table's own FROM items do not clash with the outer ones.
        {"SELECT x.a FROM t, (SELECT a FROM t) AS x",
         {"AEQuery", At(1, "AEProject"), At(2, "AECrossJoin"), At(3, TABLE_T), At(3, "AESubQuery: x"),
          At(4, "AEProject"), At(5, TABLE_T), At(5, "AEValueList"), At(6, COLUMN_TA), At(2, "AEValueList"),
          At(3, "AEColumn: \"x\".\"a\"")}},
    });

    // Without a correlation name the derived table still gets a name of its
    // own and its columns are found.
    const std::string tree = TreeOf("SELECT a FROM (SELECT a FROM t)");
    const std::string prefix = "AEQuery\n    AEProject\n        AESubQuery: ";
    // Finding the prefix at position 0 means the log starts with it. This has to hold before the
    // name is cut out, because the next line counts from the prefix's end.
    ASSERT_EQ(0u, tree.find(prefix)) << tree;
    // The name runs from the end of the prefix to the end of that line, so its length is the
    // position of the line break less the prefix's size.
    const std::string name = tree.substr(prefix.size(), tree.find('\n', prefix.size()) - prefix.size());
    // The generated text is not known in advance, so only its form is checked: 30 characters, a
    // capital first, then capitals and digits. The length is asserted first because name[0] is
    // read next.
    ASSERT_EQ(30u, name.size());
    EXPECT_TRUE(isupper(name[0]));
    EXPECT_EQ(std::string::npos, name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    // The outer select list must use the very name generated for the sub-query, or the column
    // would refer to nothing in the tree.
    EXPECT_NE(std::string::npos, tree.find("AEColumn: \"" + name + "\".\"a\""));
}

TEST_F(QuerySpecification, WithoutFromAQueryReadsTheDummyTable)
{
    // The number in EXPR_n counts unnamed items, not positions: in "1, a, 'x'" the third item
    // becomes EXPR_2. The count starts again in the outer query, so an outer EXPR_1 can stand
    // beside a column x.EXPR_1.
    Expect({
        {"SELECT 1",
         {"AEQuery", At(1, "AEProject"), At(2, "AEDummyTable"), At(2, "AEValueList"), At(3, "AERename: EXPR_1"),
          At(4, "AELiteral: 1; Unsigned Integer Literal")}},
        // Unnamed items are named in order; a named item in between keeps its name.
        {"SELECT 1, a, 'x' FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, "AERename: EXPR_1"),
          At(4, "AELiteral: 1; Unsigned Integer Literal"), At(3, COLUMN_TA), At(3, "AERename: EXPR_2"),
          At(4, "AELiteral: x; Character String Literal")}},
        // Each query specification counts on its own.
        {"SELECT 2, x.EXPR_1 FROM (SELECT 1) AS x",
         {"AEQuery", At(1, "AEProject"), At(2, "AESubQuery: x"), At(3, "AEProject"), At(4, "AEDummyTable"),
          At(4, "AEValueList"), At(5, "AERename: EXPR_1"), At(6, "AELiteral: 1; Unsigned Integer Literal"),
          At(2, "AEValueList"), At(3, "AERename: EXPR_1"), At(4, "AELiteral: 2; Unsigned Integer Literal"),
          At(3, "AEColumn: \"x\".\"EXPR_1\"")}},
    });
}

TEST_F(QuerySpecification, ValueExpressions)
{
    // Concatenation and addition both give an AEAdd, so the operands alone tell them apart in the
    // log. A comparison used as a value is wrapped in an AEBooleanValueExpr, which a WHERE
    // condition does not have.
    Expect({
        {"SELECT a + 1, -a, b || 'x', +5, -5 FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, "AERename: EXPR_1"),
          At(4, "AEAdd"), At(5, COLUMN_TA), At(5, "AELiteral: 1; Unsigned Integer Literal"),
          At(3, "AERename: EXPR_2"), At(4, "AENegate"), At(5, COLUMN_TA), At(3, "AERename: EXPR_3"), At(4, "AEAdd"),
          At(5, COLUMN_TB), At(5, "AELiteral: x; Character String Literal"),
          // A plus sign leaves no node; the literal under a sign is signed.
          At(3, "AERename: EXPR_4"), At(4, "AELiteral: 5; Unsigned Integer Literal"), At(3, "AERename: EXPR_5"),
          At(4, "AENegate"), At(5, "AELiteral: 5; Signed Integer Literal")}},
        {"SELECT a = 1 FROM t",
         {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, "AERename: EXPR_1"),
          At(4, "AEBooleanValueExpr"), At(5, "AEComparison: EQ"), At(6, "AEValueList"), At(7, COLUMN_TA),
          At(6, "AEValueList"), At(7, "AELiteral: 1; Unsigned Integer Literal")}},
        {"SELECT {d '2020-01-02'}",
         {"AEQuery", At(1, "AEProject"), At(2, "AEDummyTable"), At(2, "AEValueList"), At(3, "AERename: EXPR_1"),
          At(4, "AELiteral: 2020-01-02; Date Literal")}},
    });
}

TEST_F(QuerySpecification, DistinctTopAndLimit)
{
    // AETop stands above AEDistinct, which stands above the projection, so the limit counts rows
    // left after duplicates are removed. TOP and LIMIT give the same node, and the log prints no
    // counts for it; the loop below reads them.
    Expect({
        {"SELECT DISTINCT a FROM t WHERE a > 1",
         {"AEQuery", At(1, "AEDistinct"), At(2, "AEProject"), At(3, "AESelect"), At(4, TABLE_T),
          At(4, "AEComparison: GT"), At(5, "AEValueList"), At(6, COLUMN_TA), At(5, "AEValueList"),
          At(6, "AELiteral: 1; Unsigned Integer Literal"), At(3, "AEValueList"), At(4, COLUMN_TA)}},
        {"SELECT ALL a FROM t", {"AEQuery", At(1, "AEProject"), At(2, TABLE_T), At(2, "AEValueList"), At(3, COLUMN_TA)}},
        {"SELECT DISTINCT TOP 2 a FROM t",
         {"AEQuery", At(1, "AETop"), At(2, "AEDistinct"), At(3, "AEProject"), At(4, TABLE_T), At(4, "AEValueList"),
          At(5, COLUMN_TA)}},
        {"SELECT a FROM t LIMIT 2, 3",
         {"AEQuery", At(1, "AETop"), At(2, "AEProject"), At(3, TABLE_T), At(3, "AEValueList"), At(4, COLUMN_TA)}},
    });
    // The counts: LIMIT skip, count.
    struct LimitCase
    {
        const char* m_sql;
        std::string m_skip;
        std::string m_count;
    };
    // In "LIMIT 2, 3" the first number is the skip and the second the count, while a single number
    // or marker is the count alone.
    for (const LimitCase& c : std::vector<LimitCase>{{"SELECT TOP 2 a FROM t", "<none>", "2"},
                                                     {"SELECT a FROM t LIMIT 2, 3", "2", "3"},
                                                     {"SELECT a FROM t LIMIT ?", "<none>", "?"}})
    {
        AutoPtr<AEStatement> statement(Build(c.m_sql));
        ASSERT_FALSE(statement.IsNull());
        // The query's first child is its topmost operator, so this chain suits only statements
        // whose outermost operator is the AETop.
        const AETop* top = statement->GetChild(0)->GetAsRelationalExpr()->GetAsTop();
        EXPECT_EQ(c.m_skip, ShapeOf(top->GetSkipValueExpr().Get())) << c.m_sql;
        EXPECT_EQ(c.m_count, ShapeOf(top->GetTopValueExpr().Get())) << c.m_sql;
        EXPECT_FALSE(top->IsPercent());
    }
}

// A HAVING without grouping filters the query's one group; it is never
// dropped. A column of the query is not grouped there.
TEST_F(QuerySpecification, HavingWithoutGroupingFilters)
{
    // HAVING becomes a second AESelect above the one made from WHERE, so it filters what WHERE
    // lets through. The constant condition 1 = 0 stays in the tree as a comparison.
    Expect({
        {"SELECT a FROM t HAVING 1 = 0",
         {"AEQuery", At(1, "AEProject"), At(2, "AESelect"), At(3, TABLE_T), At(3, "AEComparison: EQ"),
          At(4, "AEValueList"), At(5, "AELiteral: 1; Unsigned Integer Literal"), At(4, "AEValueList"),
          At(5, "AELiteral: 0; Unsigned Integer Literal"), At(2, "AEValueList"), At(3, COLUMN_TA)}},
        {"SELECT a FROM t WHERE a = 1 HAVING 1 = 0",
         {"AEQuery", At(1, "AEProject"), At(2, "AESelect"), At(3, "AESelect"), At(4, TABLE_T),
          At(4, "AEComparison: EQ"), At(5, "AEValueList"), At(6, COLUMN_TA), At(5, "AEValueList"),
          At(6, "AELiteral: 1; Unsigned Integer Literal"), At(3, "AEComparison: EQ"), At(4, "AEValueList"),
          At(5, "AELiteral: 1; Unsigned Integer Literal"), At(4, "AEValueList"),
          At(5, "AELiteral: 0; Unsigned Integer Literal"), At(2, "AEValueList"), At(3, COLUMN_TA)}},
    });
    const BuildError error = ErrorOf("SELECT a FROM t HAVING b = 'x'");
    EXPECT_EQ("NonGroupingColInSelList", error.m_key);
    // The parameter lists catalog, schema, table and column; the empty part between the two dots
    // is the schema, which this connection does not have.
    EXPECT_EQ(std::vector<std::string>({"db..t.b"}), error.m_parameters);
}

TEST_F(QuerySpecification, WithClausesAndValues)
{
    // A definition is logged once, as a named sub-query under the WITH clause, and each use is a
    // separate AECommonTableExpr. The Scope number of a use matches that of the enclosing scope
    // node, 2 for both c and d in the second case. The column list of c shows only in references
    // such as "c"."p". For VALUES, each row is a table constructor and a union joins the two.
    Expect({
        {"WITH c AS (SELECT a FROM t) SELECT a FROM c",
         {"AEQuery", At(1, "AECommonTableExprScope 1"), At(2, "AEWithClause"), At(3, "AESubQuery: c"),
          At(4, "AEProject"), At(5, TABLE_T), At(5, "AEValueList"), At(6, COLUMN_TA), At(2, "AEProject"),
          At(3, "AECommonTableExpr: c (CTE=\"c\" Scope=1)"), At(3, "AEValueList"),
          At(4, "AEColumn: \"c\".\"a\"")}},
        // A later definition reads an earlier one; the column list renames.
        {"WITH c (p) AS (SELECT a FROM t), d AS (SELECT p FROM c) SELECT p FROM d",
         {"AEQuery", At(1, "AECommonTableExprScope 2"), At(2, "AEWithClause"), At(3, "AESubQuery: c"),
          At(4, "AEProject"), At(5, TABLE_T), At(5, "AEValueList"), At(6, COLUMN_TA), At(3, "AESubQuery: d"),
          At(4, "AEProject"), At(5, "AECommonTableExpr: c (CTE=\"c\" Scope=2)"), At(5, "AEValueList"),
          At(6, "AEColumn: \"c\".\"p\""), At(2, "AEProject"), At(3, "AECommonTableExpr: d (CTE=\"d\" Scope=2)"),
          At(3, "AEValueList"), At(4, "AEColumn: \"d\".\"p\"")}},
        {"VALUES (1, 2), (3, 4)",
         {"AEQuery", At(1, "AEUnion"), At(2, "AETableConstructor"), At(3, "AEValueList"),
          At(4, "AELiteral: 1; Unsigned Integer Literal"), At(4, "AELiteral: 2; Unsigned Integer Literal"),
          At(2, "AETableConstructor"), At(3, "AEValueList"), At(4, "AELiteral: 3; Unsigned Integer Literal"),
          At(4, "AELiteral: 4; Unsigned Integer Literal")}},
    });
    // The log shows no names for the columns of VALUES, so they are read from the result set
    // columns.
    AutoPtr<AEStatement> values(Build("VALUES (1, 2), (3, 4)"));
    ASSERT_FALSE(values.IsNull());
    AutoPtr<DSIResultSetColumns> columns(values->GetAsQuery()->CreateResultSetColumns());
    // Asserted before the loop, which asks for columns 0 and 1 by index.
    ASSERT_EQ(2, columns->GetColumnCount());
    for (tolva_uint16 i = 0; i < 2; ++i)
    {
        tolva_wstring name;
        tolva_wstring label;
        columns->GetColumn(i)->GetName(name);
        columns->GetColumn(i)->GetLabel(label);
        // The index starts at 0 and the names at 1, so column 0 is EXPR_1.
        EXPECT_EQ("EXPR_" + std::to_string(i + 1), name.GetAsUTF8());
        EXPECT_EQ(name, label);
    }
}

} // namespace
} // namespace BuilderTest

namespace BuilderTest {
namespace {

// A copy of a WITH query reads the copied WITH clause, never the source's.
TEST_F(QuerySpecification, ACopiedWithQueryReadsItsOwnDefinitions)
{
    // The definition is used twice, once under an alias and once under its own name, so that both
    // kinds of reference are checked after copying.
    AutoPtr<AEStatement> source(Build("WITH c AS (SELECT a FROM t) SELECT x.a FROM c AS x, c"));
    ASSERT_FALSE(source.IsNull());
    AutoPtr<AEStatement> copy(source->Clone());
    // The statement's first child is the scope node, and the scope's first child is the WITH
    // clause.
    const AENode* copiedClause = copy->GetChild(0)->GetChild(0);
    ASSERT_EQ(AE_NT_WITHCLAUSE, copiedClause->GetNodeType());
    size_t references = 0;
    AETreeWalker walker(copy.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_COMMONTABLEEXPR == node->GetNodeType())
        {
            ++references;
            // Compares addresses, not content: a reference still tied to the source's clause would
            // print the same name and scope, so the log could not reveal it.
            EXPECT_EQ(copiedClause, &static_cast<AECommonTableExpr*>(node)->GetCTERef().GetWithClause());
        }
    }
    // Without this count the test would pass even if the walk met no reference at all.
    EXPECT_EQ(2u, references);
    // The text has to be taken before the source is cleared, since it is what the copy is compared
    // with afterwards.
    const std::string tree = AETreeLog::DumpToString(source.Get()).GetAsUTF8();
    // Destroying the source first makes the last comparison depend on the copy alone; any node
    // still shared with the source would be gone by then.
    source.Clear();
    EXPECT_EQ(tree, AETreeLog::DumpToString(copy.Get()).GetAsUTF8()) << "the copy stands on its own";
}

} // namespace
} // namespace BuilderTest
