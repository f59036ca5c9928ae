// CASE expressions and their shorthands: COALESCE, NULLIF and IF become
// searched CASE nodes; an argument that a shorthand tests and returns is
// built twice, as two trees that share no node, and a marker in it is one
// parameter.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

namespace BuilderTest {
namespace {

std::string Indented(int in_level, const std::string& in_line)
{
    return std::string(static_cast<size_t>(in_level) * 4, ' ') + in_line;
}

class CaseExpressions : public TreeBuilder
{
protected:
    // The log of the only select-list item, below its generated name.
    std::string ItemTreeOf(const std::string& in_expression)
    {
        const std::string tree = TreeOf("SELECT " + in_expression + " FROM t");
        const std::string start = "AERename: EXPR_1\n";
        const size_t at = tree.find(start);
        if (std::string::npos == at)
        {
            ADD_FAILURE() << in_expression << ":\n" << tree;
            return std::string();
        }
        // The item's lines, four levels in, back to the left margin.
        std::string item;
        size_t position = at + start.size();
        while (position < tree.size())
        {
            size_t end = tree.find('\n', position);
            if (std::string::npos == end)
            {
                end = tree.size();
            }
            item += (item.empty() ? "" : "\n") + tree.substr(position + 16, end - position - 16);
            position = end + 1;
        }
        return item;
    }

    // The searched CASE of the only select-list item.
    const AESearchedCase* SearchedCaseOf(AEStatement* in_statement)
    {
        AEValueList* list = ProjectionOf(in_statement);
        const AEValueExpr* item = list->GetNode(0)->GetAsUnaryValueExpr()->GetOperand();
        EXPECT_EQ(AE_NT_VX_SEARCHEDCASE, item->GetNodeType());
        return item->GetAsSearchedCase();
    }
};

const std::string COLUMN_A = "AEColumn: \"db\".\"t\".\"a\"";

TEST_F(CaseExpressions, ShorthandsAreSearchedCases)
{
    struct ShapeCase
    {
        const char* m_expression;
        std::vector<std::string> m_tree;
    };
    const std::vector<ShapeCase> cases = {
        {"COALESCE(a, 1, a)",
         {"AESearchedCase", Indented(1, "AEValueList"), Indented(2, "AESearchedWhenClause"), Indented(3, "AENot"),
          Indented(4, "AENullPredicate"), Indented(5, "AEValueList"), Indented(6, COLUMN_A), Indented(3, COLUMN_A),
          Indented(2, "AESearchedWhenClause"), Indented(3, "AENot"), Indented(4, "AENullPredicate"),
          Indented(5, "AEValueList"), Indented(6, "AELiteral: 1; Unsigned Integer Literal"),
          Indented(3, "AELiteral: 1; Unsigned Integer Literal"), Indented(2, "AESearchedWhenClause"),
          Indented(3, "AENot"), Indented(4, "AENullPredicate"), Indented(5, "AEValueList"), Indented(6, COLUMN_A),
          Indented(3, COLUMN_A)}},
        {"NULLIF(a, 0)",
         {"AESearchedCase", Indented(1, "AEValueList"), Indented(2, "AESearchedWhenClause"),
          Indented(3, "AEComparison: EQ"), Indented(4, "AEValueList"), Indented(5, COLUMN_A),
          Indented(4, "AEValueList"), Indented(5, "AELiteral: 0; Unsigned Integer Literal"), Indented(3, "AENull"),
          Indented(1, COLUMN_A)}},
        {"IF(a > 0, 'p', 'n')",
         {"AESearchedCase", Indented(1, "AEValueList"), Indented(2, "AESearchedWhenClause"),
          Indented(3, "AEComparison: GT"), Indented(4, "AEValueList"), Indented(5, COLUMN_A),
          Indented(4, "AEValueList"), Indented(5, "AELiteral: 0; Unsigned Integer Literal"),
          Indented(3, "AELiteral: p; Character String Literal"), Indented(1, "AELiteral: n; Character String Literal")}},
        // Without ELSE there is no ELSE child; a simple CASE keeps its operand once.
        {"CASE WHEN a IS NULL THEN 1 END",
         {"AESearchedCase", Indented(1, "AEValueList"), Indented(2, "AESearchedWhenClause"),
          Indented(3, "AENullPredicate"), Indented(4, "AEValueList"), Indented(5, COLUMN_A),
          Indented(3, "AELiteral: 1; Unsigned Integer Literal")}},
        {"CASE a WHEN 1 THEN 'x' WHEN 2 THEN 'y' ELSE 'z' END",
         {"AESimpleCase", Indented(1, COLUMN_A), Indented(1, "AEValueList"), Indented(2, "AESimpleWhenClause"),
          Indented(3, "AELiteral: 1; Unsigned Integer Literal"), Indented(3, "AELiteral: x; Character String Literal"),
          Indented(2, "AESimpleWhenClause"), Indented(3, "AELiteral: 2; Unsigned Integer Literal"),
          Indented(3, "AELiteral: y; Character String Literal"), Indented(1, "AELiteral: z; Character String Literal")}},
    };
    for (const ShapeCase& c : cases)
    {
        EXPECT_EQ(Lines(c.m_tree), ItemTreeOf(c.m_expression)) << c.m_expression;
    }
    // The CASE node types itself from its results.
    EXPECT_EQ("IncompatibleColumnTypes", ErrorOf("SELECT CASE WHEN a = 1 THEN 1 ELSE 'x' END FROM t").m_key);
    EXPECT_EQ("IncompatibleColumnTypes", ErrorOf("SELECT COALESCE(a, b) FROM t").m_key);
}

// The tested and the returned argument are two trees of the same shape: the
// passes after the builder replace children in place, which a node under
// two parents would not survive.
TEST_F(CaseExpressions, ATestedArgumentIsBuiltTwice)
{
    AutoPtr<AEStatement> nullIf(Build("SELECT NULLIF(RAND(), 0.5) FROM t"));
    ASSERT_FALSE(nullIf.IsNull());
    const AESearchedCase* nullIfCase = SearchedCaseOf(nullIf.Get());
    const AENode* compared = nullIfCase->GetWhenClauseList()->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    EXPECT_NE(compared, nullIfCase->GetElseClause());
    EXPECT_EQ(nullIfCase, nullIfCase->GetElseClause()->GetParent());
    EXPECT_EQ("AEScalarFn: RAND", compared->GetLogString().GetAsUTF8());
    EXPECT_EQ("AEScalarFn: RAND", nullIfCase->GetElseClause()->GetLogString().GetAsUTF8());

    AutoPtr<AEStatement> coalesce(Build("SELECT COALESCE(RAND(), a, 2) FROM t"));
    ASSERT_FALSE(coalesce.IsNull());
    const AEValueList* clauses = SearchedCaseOf(coalesce.Get())->GetWhenClauseList();
    ASSERT_EQ(3u, clauses->GetChildCount());
    for (size_t i = 0; i < clauses->GetChildCount(); ++i)
    {
        const AENode* clause = clauses->GetChild(i);
        const AENode* tested = clause->GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
        const AENode* returned = clause->GetChild(1);
        EXPECT_NE(tested, returned) << "argument " << i + 1;
        EXPECT_EQ(clause, returned->GetParent()) << "argument " << i + 1;
        EXPECT_EQ(tested->GetLogString().GetAsUTF8(), returned->GetLogString().GetAsUTF8()) << "argument " << i + 1;
    }
}

// What SQLNumParams asks: a marker the shorthand tests and returns is one
// parameter, typed once.
TEST_F(CaseExpressions, AMarkerInATestedArgumentIsOneParameter)
{
    AutoPtr<AEStatement> tree(Build("SELECT NULLIF(?, 1), COALESCE(?, 2.5), IF(? > 1, ?, 3) FROM t"));
    ASSERT_FALSE(tree.IsNull());
    const std::vector<AEParameter*>& parameters = m_engine->GetContext()->GetParameters();
    ASSERT_EQ(4u, parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ(i + 1, parameters[i]->GetIndex());
    }
    AutoPtr<AEStatements> statements(new AEStatements());
    statements->AddStatement(tree);
    DSIExtQueryExecutor executor(statements, SharedPtr<DSIExtDataEngineContext>(m_engine->GetContext()), nullptr);
    EXPECT_EQ(4, executor.GetNumParams());
}

} // namespace
} // namespace BuilderTest
