// Joined tables: each join kind and its ON condition, the ODBC outer-join
// escape, the outer-join marks of the operands, and the names an ON
// condition can see (the join's own operands, then enclosing queries).
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"

namespace BuilderTest {
namespace {

class JoinedTables : public TreeBuilder
{
protected:
    // The first join of the text's tree: its kind, its operands' outer-join
    // marks and its condition, as "LEFT t* u* EQ(a, a)".
    std::string JoinOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return std::string();
        }
        AETreeWalker walker(statement.Get());
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if ((AE_NT_RX_JOIN != node->GetNodeType()) && (AE_NT_RX_CROSSJOIN != node->GetNodeType()))
            {
                continue;
            }
            static const char* const s_kinds[] = {"INNER", "LEFT", "RIGHT", "FULL"};
            AERelationalExpr* join = node->GetAsRelationalExpr();
            std::string text = (AE_NT_RX_CROSSJOIN == node->GetNodeType()) ? "CROSS"
                                                                           : s_kinds[join->GetAsJoin()->GetJoinType()];
            for (size_t i = 0; i < 2; ++i)
            {
                AERelationalExpr* operand = join->GetChild(i)->GetAsRelationalExpr();
                text += " " + operand->GetLogString().GetAsUTF8() + (operand->IsOuterJoinExpr() ? "*" : "");
            }
            if (AE_NT_RX_JOIN == node->GetNodeType())
            {
                text += " " + ShapeOf(join->GetAsJoin()->GetJoinCond());
            }
            return text;
        }
        ADD_FAILURE() << in_sql << ": no join";
        return std::string();
    }
};

TEST_F(JoinedTables, EachKindWithItsConditionAndMarks)
{
    struct JoinCase
    {
        const char* m_from;
        const char* m_join;
    };
    for (const JoinCase& c : std::vector<JoinCase>{
             {"t JOIN u ON t.a = u.a", "INNER AETable: db.t AETable: db.u EQ(a, a)"},
             {"t INNER JOIN u ON t.a = u.a AND u.c > 1", "INNER AETable: db.t AETable: db.u AND(EQ(a, a), GT(c, 1))"},
             {"t LEFT OUTER JOIN u ON t.a = u.a", "LEFT AETable: db.t* AETable: db.u* EQ(a, a)"},
             {"t RIGHT OUTER JOIN u ON t.a = u.a", "RIGHT AETable: db.t* AETable: db.u* EQ(a, a)"},
             {"t FULL OUTER JOIN u ON t.a = u.a", "FULL AETable: db.t* AETable: db.u* EQ(a, a)"},
             {"t CROSS JOIN u", "CROSS AETable: db.t AETable: db.u"},
             // The escape builds the join written inside it.
             {"{oj t LEFT OUTER JOIN u ON t.a = u.a}", "LEFT AETable: db.t* AETable: db.u* EQ(a, a)"},
             {"{oj t RIGHT OUTER JOIN u ON b = 'x'}", "RIGHT AETable: db.t* AETable: db.u* EQ(b, x)"},
             // Names in the condition resolve through the join's correlation names.
             {"t AS x LEFT JOIN u AS y ON x.a = y.a", "LEFT AETable: x* AETable: y* EQ(a, a)"},
         })
    {
        EXPECT_EQ(c.m_join, JoinOf(std::string("SELECT 1 FROM ") + c.m_from)) << c.m_from;
    }
}

TEST_F(JoinedTables, TheEscapeBuildsTheSameTreeAsTheJoinItHolds)
{
    const std::string plain = TreeOf("SELECT t.a, u.c FROM t LEFT OUTER JOIN u ON t.a = u.a "
                                     "LEFT OUTER JOIN t AS t2 ON t2.a = u.a");
    EXPECT_EQ(plain, TreeOf("SELECT t.a, u.c FROM {oj t LEFT OUTER JOIN u ON t.a = u.a "
                            "LEFT OUTER JOIN t AS t2 ON t2.a = u.a}"));
    EXPECT_EQ(Lines({"AEQuery", "    AEProject", "        AEJoin: AE_LEFT_OUTER_JOIN",
                     "            AEJoin: AE_LEFT_OUTER_JOIN", "                AETable: db.t",
                     "                AETable: db.u", "                AEComparison: EQ",
                     "                    AEValueList", "                        AEColumn: \"db\".\"t\".\"a\"",
                     "                    AEValueList", "                        AEColumn: \"db\".\"u\".\"a\"",
                     "            AETable: t2", "            AEComparison: EQ", "                AEValueList",
                     "                    AEColumn: \"t2\".\"a\"", "                AEValueList",
                     "                    AEColumn: \"db\".\"u\".\"a\"", "        AEValueList",
                     "            AEColumn: \"db\".\"t\".\"a\"", "            AEColumn: \"db\".\"u\".\"c\""}),
              plain);
}

// An ON condition sees the operands of its own join; a FROM item beside
// the join is not among them, nor are later joins'.
TEST_F(JoinedTables, TheConditionSeesItsOwnOperands)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"SELECT t.a FROM t, u JOIN t AS t2 ON t.a = t2.a", "MultiPartColNameNotBound", {"t.a"}},
             {"SELECT t.a FROM t JOIN u ON t.a = z", "ColumnNotFound", {"z"}},
             {"SELECT t.a FROM t JOIN u ON t.a = u.b", "ColumnNotFound", {"u.b"}},
             // A bare name both operands have is ambiguous, as in WHERE.
             {"SELECT t.a FROM t JOIN u ON a = 1", "NonUniqueColRef", {"a"}},
             {"SELECT t.a FROM t JOIN u ON 1 = 1 JOIN t AS t2 ON b = 'x'", "NonUniqueColRef", {"b"}},
             {"SELECT t.a FROM t JOIN u ON t.a = SUM(u.a)", "AggrFunctionInOn", {}},
             {"SELECT t.a FROM (t JOIN u ON t.a = t2.a) JOIN t AS t2 ON 1 = 1", "MultiPartColNameNotBound", {"t2.a"}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
    // The select list sees every operand of the FROM clause.
    EXPECT_EQ("CROSS AEJoin: AE_INNER_JOIN AETable: t2", JoinOf("SELECT t.a, u.c, t2.b FROM t JOIN u ON t.b = 'x', t AS t2"));
}

// Inside a sub-query an ON condition reaches out to the enclosing query,
// which marks the sub-query correlated.
TEST_F(JoinedTables, AConditionOfASubQueryReachesTheEnclosingQuery)
{
    AutoPtr<AEStatement> statement(
        Build("SELECT a FROM t WHERE a = (SELECT u.a FROM u JOIN t AS t2 ON t2.b = t.b AND u.a = t2.a)"));
    ASSERT_FALSE(statement.IsNull());
    const AEValueSubQuery* subQuery = nullptr;
    AETreeWalker walker(statement.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_VALUESUBQUERY == node->GetNodeType())
        {
            subQuery = static_cast<const AEValueSubQuery*>(node);
        }
    }
    ASSERT_NE(nullptr, subQuery);
    EXPECT_TRUE(subQuery->IsCorrelated());
    EXPECT_EQ("ColumnNotFound", ErrorOf("SELECT a FROM t WHERE a = (SELECT u.a FROM u JOIN t AS t2 ON z = 1)").m_key);
}

} // namespace
} // namespace BuilderTest
