// The pass-down of set operations and sub-queries: a taken UNION becomes
// one table named like its left operand; an uncorrelated sub-query's tree
// is offered before the operator holding it, a correlated one is not.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "DSI/IColumn.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"

using namespace PassdownTest;

namespace {

FilterPolicy Policy(bool in_project, bool in_union)
{
    FilterPolicy policy;
    policy.m_project = in_project;
    policy.m_union = in_union;
    return policy;
}

struct Optimized
{
    Optimized(const std::string& in_sql, const FilterPolicy& in_policy) : m_objects(true, in_policy)
    {
        m_statement = m_objects.m_sql.Build(in_sql);
        EXPECT_FALSE(m_statement.IsNull()) << in_sql;
        if (!m_statement.IsNull())
        {
            TestFactory factory(m_objects.m_store, in_policy, m_objects.m_log);
            AEPassdownOpOptimizer(&factory).Optimize(m_statement.Get());
        }
    }
    bool Has(AENodeType in_type) { return AETreeSearcher::FindNodeTypeInTree(in_type, m_statement.Get()); }

    PassdownObjects m_objects;
    AutoPtr<AEStatement> m_statement;
};

TEST(SetOperationPassdownTest, ATakenUnionIsOneTableNamedLikeItsLeftOperand)
{
    {
        Optimized optimized("SELECT a FROM s WHERE a > 2 UNION ALL SELECT k FROM u WHERE k = 1", Policy(true, true));
        ASSERT_FALSE(optimized.m_statement.IsNull());
        EXPECT_FALSE(optimized.Has(AE_NT_RX_UNION));
        AERelationalExpr* table = optimized.m_statement->GetAsQuery()->GetOperand()->GetAsRelationalExpr();
        ASSERT_EQ(AE_NT_RX_TABLE, table->GetNodeType());
        tolva_wstring name;
        table->GetColumn(0)->GetName(name);
        EXPECT_EQ("a", name.GetAsUTF8());
        EXPECT_EQ("union: 3 rows", optimized.m_objects.m_log.back());
    }
    // Refused, or no handler at all: the union stays over its tables.
    for (const FilterPolicy& policy : {Policy(true, true), Policy(true, false)})
    {
        Optimized optimized("SELECT a FROM s WHERE a > 2 UNION SELECT k FROM u WHERE k = 1", policy);
        EXPECT_TRUE(optimized.Has(AE_NT_RX_UNION));
        EXPECT_EQ("", SelectConditions(optimized.m_statement.Get()));
    }
}

TEST(SubQueryPassdownTest, UncorrelatedSubQueriesAreOfferedBeforeTheirOperator)
{
    struct Case
    {
        std::string sql;
        FilterPolicy policy;
        std::string conditions;
        bool subQueryStays;
    };
    const Case cases[] = {
        // The sub-query's selection goes; the projection stays inside it.
        {"SELECT a FROM s WHERE a IN (SELECT k FROM u WHERE k > 1) AND c > 5", Policy(false, false),
         "a IN sub-query", true},
        // Taken whole: the sub-query node is replaced by a one-column table.
        {"SELECT a FROM s WHERE a IN (SELECT k FROM u WHERE k > 1) AND c > 5", Policy(true, false),
         "a IN sub-query", false},
        // A correlated sub-query is not offered.
        {"SELECT a FROM s WHERE EXISTS (SELECT k FROM u WHERE u.k = s.a AND u.v = 'three')", Policy(true, false),
         "kind 4 | k = a AND v = three", true},
    };
    for (const Case& c : cases)
    {
        Optimized optimized(c.sql, c.policy);
        ASSERT_FALSE(optimized.m_statement.IsNull()) << c.sql;
        EXPECT_EQ(c.conditions, SelectConditions(optimized.m_statement.Get())) << c.sql;
        EXPECT_EQ(c.subQueryStays, optimized.Has(AE_NT_RX_SUBQUERY)) << c.sql;
    }
    // A scalar sub-query keeps its node; its operand is passed down.
    Optimized scalar("SELECT a, (SELECT MAX(k) FROM u WHERE k = 4) FROM s WHERE a = 2", Policy(false, false));
    EXPECT_EQ("", SelectConditions(scalar.m_statement.Get()));
    EXPECT_TRUE(scalar.Has(AE_NT_VX_VALUESUBQUERY));
}

} // namespace
