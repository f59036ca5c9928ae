// The value-expression simplifier: COUNT over a literal becomes COUNT(*) at
// the same position of the aggregation list; other aggregates stay.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AEOptimizer/AEValueExprSimplifier.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"

using namespace PassdownTest;

namespace {

// The kinds of the aggregation list's entries, in order.
std::vector<int> AggregationKinds(AEStatement* in_statement)
{
    std::vector<int> kinds;
    AENode* node = AETreeSearcher::FindSubTreeOfType(in_statement, AE_NT_RX_AGGREGATE);
    if (nullptr == node)
    {
        return kinds;
    }
    AEValueList* list = node->GetAsRelationalExpr()->GetAsAggregate()->GetAggregationList();
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        kinds.push_back(list->GetNode(i)->GetNodeType());
    }
    return kinds;
}

TEST(ValueExprSimplifierTest, CountOverALiteralCountsEveryRow)
{
    const int aggr = AE_NT_VX_AGGR_FN;
    const int star = AE_NT_VX_COUNTSTAR;
    const int column = AE_NT_VX_COLUMN;
    const std::pair<std::string, std::vector<int>> cases[] = {
        {"SELECT b, COUNT(1) FROM s GROUP BY b", {column, star}},
        {"SELECT COUNT('x'), SUM(a) FROM s", {star, aggr}},
        {"SELECT COUNT(DISTINCT 1) FROM s", {aggr}},
        {"SELECT COUNT(NULL) FROM s", {aggr}},
        {"SELECT COUNT(a) FROM s", {aggr}},
        {"SELECT COUNT(1 + 1) FROM s", {aggr}},
        {"SELECT SUM(1) FROM s", {aggr}},
    };
    PassdownObjects objects(false);
    for (const auto& c : cases)
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        AEValueExprSimplifier().Optimize(statement.Get());
        std::vector<int> kinds = AggregationKinds(statement.Get());
        EXPECT_EQ(c.second, kinds) << c.first;
    }
}

// The COUNT(*) put in place keeps the COUNT's unsigned BIGINT: a UNION over
// it was typed by it, and a copy of the tree types the UNION again.
TEST(ValueExprSimplifierTest, TheCountOfEveryRowKeepsTheTypeOfTheCountItReplaces)
{
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT COUNT('x') FROM s");
    ASSERT_FALSE(statement.IsNull());
    AEAggregate* aggregate =
        AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_AGGREGATE)->GetAsRelationalExpr()->GetAsAggregate();
    const AEValueExpr* count = aggregate->GetAggregationList()->GetNode(0);
    const bool wasUnsigned = count->GetMetadata()->IsUnsigned();
    const tolva_int16 type = count->GetMetadata()->GetSqlType();
    AEValueExprSimplifier().Optimize(statement.Get());
    const AEValueExpr* star = aggregate->GetAggregationList()->GetNode(0);
    ASSERT_EQ(AE_NT_VX_COUNTSTAR, star->GetNodeType());
    EXPECT_TRUE(wasUnsigned);
    EXPECT_EQ(type, star->GetMetadata()->GetSqlType());
    EXPECT_EQ(wasUnsigned, star->GetMetadata()->IsUnsigned());
}

} // namespace
