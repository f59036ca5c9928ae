// The projection pass-down with a data store that projects columns only:
// what it is asked for, whether the projection goes or reads the new table,
// the names the new table carries, and a derived table that disappears.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "DSI/IColumn.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"

using namespace PassdownTest;

namespace {

FilterPolicy Projecting()
{
    FilterPolicy policy;
    policy.m_project = true;
    return policy;
}

TEST(ProjectionPassdownTest, ColumnsAreTakenAndTheRestReadsTheNewTable)
{
    struct Case
    {
        std::string list;
        std::vector<std::string> log;
        bool projectionStays;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a, c", {"column: a", "column: c", "projection: 2 columns"}, false, {"a", "c"}},
        {"c AS x, a", {"column: c as x", "column: a", "projection: 2 columns"}, false, {"x", "a"}},
        {"a, a", {"column: a", "column: a", "projection: 2 columns"}, false, {"a", "a"}},
        // The sum is refused: its columns are asked for instead.
        {"a + c, b", {"column: a", "column: c", "column: b", "projection: 3 columns"}, true, {}},
        {"5, a", {"column: a", "projection: 1 columns"}, true, {}},
        {"5", {"projection: none"}, true, {}},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true, Projecting());
        AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT " + c.list + " FROM s");
        ASSERT_FALSE(statement.IsNull()) << c.list;
        TestFactory factory(objects.m_store, Projecting(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_EQ(c.log, objects.m_log) << c.list;
        EXPECT_EQ(c.projectionStays, AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_PROJECT, statement.Get())) << c.list;
        if (!c.projectionStays)
        {
            AERelationalExpr* table = statement->GetAsQuery()->GetOperand()->GetAsRelationalExpr();
            ASSERT_EQ(AE_NT_RX_TABLE, table->GetNodeType()) << c.list;
            std::vector<std::string> names;
            for (tolva_uint16 i = 0; i < table->GetColumnCount(); ++i)
            {
                tolva_wstring name;
                table->GetColumn(i)->GetName(name);
                names.push_back(name.GetAsUTF8());
            }
            EXPECT_EQ(c.names, names) << c.list;
        }
    }
}

// A projection the store cannot take whole stays over the table of the
// columns it did take, each item reading that table's columns in the order
// they were taken.
TEST(ProjectionPassdownTest, AKeptProjectionReadsTheTakenColumns)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a + c, b", {"0 1", "2"}},
        {"5, a", {"", "0"}},
        {"c, a * a", {"0", "1 1"}},
    };
    for (const auto& c : cases)
    {
        PassdownObjects objects(true, Projecting());
        AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT " + c.first + " FROM s");
        ASSERT_FALSE(statement.IsNull()) << c.first;
        TestFactory factory(objects.m_store, Projecting(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        AENode* found = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_PROJECT);
        ASSERT_NE(nullptr, found) << c.first;
        AEProject* project = found->GetAsRelationalExpr()->GetAsProject();
        ASSERT_EQ(AE_NT_RX_TABLE, project->GetOperand()->GetNodeType()) << c.first;
        std::vector<std::string> items;
        AEValueList* list = project->GetProjectionList();
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            std::string columns;
            for (AETreeWalker walker(list->GetNode(i)); walker.HasMore();)
            {
                AENode* node = walker.GetNext();
                if (AE_NT_VX_COLUMN == node->GetNodeType())
                {
                    AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
                    EXPECT_EQ(project->GetOperand(), column->GetNamedRelationalExpr()) << c.first;
                    columns += (columns.empty() ? "" : " ") + std::to_string(column->GetColumnNum());
                }
            }
            items.push_back(columns);
        }
        EXPECT_EQ(c.second, items) << c.first;
    }
}

// The rows of the projected statements are the engine's own; a derived
// table whose query the data store takes whole becomes a table carrying
// its correlation name, which the engine can then run.
TEST(ProjectionPassdownTest, TheRowsStayAndATakenDerivedTableDisappears)
{
    PassdownObjects plain(false);
    PassdownObjects passdown(true, Projecting());
    for (const char* sql : {"SELECT a, c FROM s", "SELECT c AS x, a FROM s WHERE a > 1", "SELECT a, a FROM s",
                            "SELECT b, a FROM s WHERE b = 'x' AND c >= 30", "SELECT 5, a FROM s"})
    {
        EXPECT_EQ(plain.SortedRows(sql), passdown.SortedRows(sql)) << sql;
    }
    const std::pair<std::string, Rows> derived[] = {
        {"SELECT d.a FROM (SELECT a, b FROM s WHERE b = 'x') d WHERE d.a > 1", Rows{{"3"}}},
        {"SELECT d.y, d.x FROM (SELECT a AS x, c AS y FROM s WHERE a = 3) AS d", Rows{{"30", "3"}}},
    };
    for (const auto& c : derived)
    {
        EXPECT_EQ(c.second, passdown.SortedRows(c.first)) << c.first;
        AutoPtr<AEStatement> statement = passdown.m_sql.Build(c.first);
        TestFactory factory(passdown.m_store, Projecting(), passdown.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SUBQUERY, statement.Get())) << c.first;
    }
}

} // namespace
