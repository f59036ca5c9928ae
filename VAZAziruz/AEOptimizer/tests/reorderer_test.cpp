// The join reorderer over comma-separated FROM lists: relations linked by
// column comparisons of the WHERE condition move next to each other, the
// largest linked group first; nothing else changes.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEReorderer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

using namespace PassdownTest;

namespace {

void Names(AERelationalExpr* in_node, std::string& io_names)
{
    if (AE_NT_RX_CROSSJOIN == in_node->GetNodeType())
    {
        Names(in_node->GetAsCrossJoin()->GetLeftOperand(), io_names);
        Names(in_node->GetAsCrossJoin()->GetRightOperand(), io_names);
        return;
    }
    tolva_wstring name;
    in_node->GetAsNamedRelationalExpr()->GetTableName(name);
    io_names += (io_names.empty() ? "" : " ") + name.GetAsUTF8();
}

// The relations of the statement's cross-join tree, left to right.
std::string Order(AEStatement* in_statement)
{
    std::string names;
    AENode* join = AETreeSearcher::FindSubTreeOfType(in_statement, AE_NT_RX_CROSSJOIN);
    if (nullptr != join)
    {
        Names(join->GetAsRelationalExpr(), names);
    }
    return names;
}

TEST(ReordererTest, LinkedRelationsMoveTogetherLargestGroupFirst)
{
    PassdownObjects objects(false);
    for (const char* name : {"p", "q"})
    {
        EngineTestTable table;
        table.m_identifier = Named("<NULL>", "<NULL>", name);
        const std::string copy = name;
        table.m_open = [&objects, copy]() { return objects.m_store.Open(copy, {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}, {}); };
        objects.m_sql.m_objects.m_engine->m_tables.push_back(table);
    }
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT s.a FROM s, u, p WHERE s.a = p.x", "p s u"},
        {"SELECT s.a FROM s, u, p, q WHERE s.a = u.k AND p.x = q.x AND q.y = u.k", "p q u s"},
        {"SELECT s.a FROM s, u, p, q WHERE s.a = u.k AND p.y = q.y", "p q s u"},
        {"SELECT s.a FROM s, u, p WHERE s.a = 1 AND p.x = p.y", "s u p"},
        {"SELECT s.a FROM s, u WHERE s.a = u.k", "s u"},
        {"SELECT s.a FROM s, u, p WHERE NOT (p.x < s.c) OR u.k = 3", "p s u"},
    };
    for (const auto& c : cases)
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        AEReorderer(objects.m_sql.m_objects.m_engine->GetContext()).Optimize(statement.Get());
        EXPECT_EQ(c.second, Order(statement.Get())) << c.first;
    }
}

// The rows do not depend on the order: with the optimiser reordering the
// three relations (which the data store then joins on TRUE), every column
// still reads its own relation.
TEST(ReordererTest, TheRowsStayTheSame)
{
    FilterPolicy joining;
    joining.m_join = true;
    PassdownObjects objects(true, joining);
    EXPECT_EQ((Rows{{"3", "three", "3"}, {"4", "four", "4"}}),
              objects.SortedRows("SELECT s.a, u.v, x.a FROM s, u, s AS x WHERE x.a = u.k AND s.a = x.a AND s.c > 20"));
}

} // namespace
