// PIVOT: the measure columns named by the generator, the implicit
// grouping columns, the refusals, replacing the operand and copies.
#include "statement_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <memory>

using namespace StatementTest;

namespace {

// Builds PIVOT nodes by hand, without a parser, and checks the columns they expose, the errors
// they raise and what holds after a copy or a change of operand. Build creates the scope, source
// table, aggregates, FOR column and IN items, together with parse nodes carrying the item texts,
// and passes them to the pivot. The fixture keeps the latest scope and the parse nodes, so a test
// may build several pivots in turn. In the default table, column 0 is neither summed nor used by
// FOR in these tests, which makes it the implicit grouping column.
const ColumnTypes SALES = {{"k", SQL_INTEGER}, {"year", SQL_INTEGER}, {"amount", SQL_INTEGER}};

class Pivot : public StatementNodes
{
protected:
    // The scope keeps the grouping columns registered with it, and they keep
    // the scope: the list goes once the test is done with it, as it goes to
    // the aggregation the optimiser makes of a PIVOT.
    void TearDown() override { ReleaseScope(); }

    // Takes the list out and drops it before letting go of the scope, in that order, because the
    // list can't be reached once the scope pointer is reset. A null scope or one without a list is
    // accepted, so this may run before the first Build and again at tear-down.
    void ReleaseScope()
    {
        if (!m_scope.IsNull() && (nullptr != m_scope->GetAggrList()))
        {
            m_scope->TakeAggrList();
        }
        m_scope.Reset();
    }

    struct Aggregate
    {
        // Zero-based position in the source table: 2 is amount in SALES.
        tolva_uint16 m_column;
        // Null leaves the SUM as it is; otherwise the SUM is wrapped in a rename.
        const char* m_alias;
    };
    struct Item
    {
        // Texts of unsigned integer literals; they go into both the value expressions and the
        // parse nodes.
        std::vector<const char*> m_values;
        const char* m_alias;
    };

    // PIVOT (SUM(column) [AS alias], ... FOR year IN (items)) AS p over a
    // table of the given columns.
    AutoPtr<AEPivot> Build(const std::vector<Aggregate>& in_aggregates, const std::vector<Item>& in_items,
                           const ColumnTypes& in_source = SALES, tolva_uint16 in_for = 1,
                           const tolva_wstring& in_corName = tolva_wstring("p"))
    {
        // A second Build in one test overwrites m_scope, so the earlier scope has to be untangled
        // first or its cycle would keep it alive.
        ReleaseScope();
        m_scope = AEQueryScope::CreateQueryScope(*Context()->GetDataEngine());
        m_scope->SetCurrentClause(AE_QS_PIVOT);
        AutoPtr<AETable> table = Target(in_source);
        // The reference stays usable after the AutoPtr is detached below: the pivot receives this
        // same table, so the columns bound to it here end up reading the pivot's own operand.
        AETable& source = *table;
        AutoPtr<AEValueList> aggregates(new AEValueList());
        for (const Aggregate& aggregate : in_aggregates)
        {
            SharedPtr<AEValueExpr> sum(
                new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, ColumnOf(source, aggregate.m_column), &Handler()));
            if (nullptr != aggregate.m_alias)
            {
                sum = SharedPtr<AEValueExpr>(new AERename(sum, tolva_wstring(aggregate.m_alias)));
            }
            aggregates->AddNode(sum);
        }
        AutoPtr<AEValueList> forColumns(new AEValueList());
        forColumns->AddNode(ColumnOf(source, in_for));
        AutoPtr<AEPivotColumnList> items(new AEPivotColumnList());
        // One entry per IN item, in the order of the items; the pointers are owned by
        // m_parseNodes.
        std::vector<PSParseNode*> nodes;
        for (const Item& item : in_items)
        {
            std::vector<SharedPtr<AEValueExpr> > values;
            // An item is described twice: as value expressions inside the pivot column, and as a
            // parse subtree of a pivot column node over a value list over literals. Both are
            // filled in the same loop, so their values stay in step.
            PSNonTerminalParseNode* valueList = Keep(new PSNonTerminalParseNode(PS_NT_VALUE_LIST));
            for (const char* value : item.m_values)
            {
                values.push_back(Literal(PS_LITERAL_USINT, value));
                valueList->AddChild(Keep(new PSLiteralParseNode(tolva_wstring(value), PS_LITERAL_USINT)));
            }
            SharedPtr<AEPivotColumn> column(new AEPivotColumn(SharedPtr<AEValueList>(ValueListOf(values).Detach())));
            if (nullptr != item.m_alias)
            {
                column->SetName(tolva_wstring(item.m_alias));
            }
            items->AddNode(column);
            PSNonTerminalParseNode* itemNode = Keep(new PSNonTerminalParseNode(PS_NT_PIVOT_COLUMN));
            itemNode->AddChild(valueList);
            nodes.push_back(itemNode);
        }
        return AutoPtr<AEPivot>(new AEPivot(m_scope, AutoPtr<AERelationalExpr>(table.Detach()), aggregates,
                                            forColumns, items, nodes, in_corName));
    }

    // Gives the node to the fixture and returns the same pointer, so that it can be created and
    // linked to its parent in one expression.
    template <typename NodeT>
    NodeT* Keep(NodeT* in_node)
    {
        m_parseNodes.emplace_back(in_node);
        return in_node;
    }

    SharedPtr<AEQueryScope> m_scope;
    // Not emptied by Build, so the nodes of an earlier pivot remain valid until the fixture itself
    // is destroyed.
    std::vector<std::unique_ptr<PSParseNode> > m_parseNodes;
};

// Two aggregates over three items give 2 x 3 = 6 measures, and k comes before them, so columns run
// from 0 to 6. The aggregate is the outer loop: the names ending in _s are complete before the
// first one ending in _t. The third item shows its alias x in place of 2022.
TEST_F(Pivot, GroupingColumnsThenMeasuresAggregateFirst)
{
    AutoPtr<AEPivot> pivot = Build({{2, "s"}, {2, "t"}}, {{{"2020"}, nullptr}, {{"2021"}, nullptr}, {{"2022"}, "x"}});
    EXPECT_EQ((std::vector<std::string>{"k", "2020_s", "2021_s", "x_s", "2020_t", "2021_t", "x_t"}),
              ColumnNames(*pivot));
    EXPECT_EQ(1, pivot->GetGroupByColCount());
    EXPECT_EQ(6, pivot->GetPivotMeasureColumns().GetColumnCount());
    // Four fixed children and then the grouping columns, so child 4 is the first grouping column
    // and 5 is out of range. The pivot without grouping columns further down has just the four.
    EXPECT_EQ(5u, pivot->GetChildCount());
    EXPECT_EQ(pivot->GetGroupByColumn(0).Get(), pivot->GetChild(4));
    // A grouping column is a proxy with two links: it belongs to the pivot, and it refers to a
    // column of the operand, from which its type follows.
    const AEProxyColumn* proxy = pivot->GetGroupByColumn(0)->GetAsProxyColumn();
    EXPECT_EQ(pivot.Get(), proxy->GetRelationalExpr());
    EXPECT_EQ(pivot->GetOperand(), proxy->GetRefColumn()->GetAsColumn()->GetNamedRelationalExpr());
    EXPECT_EQ(pivot->GetOperand()->GetColumn(0)->GetMetadata()->GetSqlType(),
              pivot->GetColumn(0)->GetMetadata()->GetSqlType());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { pivot->GetColumn(7); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { pivot->GetChild(5); }));
    EXPECT_EQ("AEPivot: p", Text(pivot->GetLogString()));
    std::vector<AENode*> dependencies;
    pivot->GetDirectDependencies(dependencies);
    EXPECT_EQ(4u, dependencies.size());
    EXPECT_EQ("Pivot", VisitedBy(*pivot));
    EXPECT_EQ(pivot.Get(), pivot->GetAsPivot());
    // A copy of a statement that holds a PIVOT holds a PIVOT over its own
    // operand, whose grouping proxies read it at the same positions.
    AEQuery query(AutoPtr<AEQueryOperation>(pivot->Clone()));
    AutoPtr<AEQuery> statementCopy(query.Clone());
    AEPivot* copied = statementCopy->GetOperand()->GetAsRelationalExpr()->GetAsPivot();
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(ColumnNames(*pivot), ColumnNames(*copied));
    const AEProxyColumn* copiedProxy = copied->GetGroupByColumn(0)->GetAsProxyColumn();
    EXPECT_EQ(copied, copiedProxy->GetRelationalExpr());
    EXPECT_EQ(proxy->GetColNum(), copiedProxy->GetColNum());
    EXPECT_EQ(copied->GetOperand(), copiedProxy->GetRefColumn()->GetAsColumn()->GetNamedRelationalExpr());

    // Every column a FOR column or aggregated: no grouping column.
    AutoPtr<AEPivot> bare = Build({{1, nullptr}}, {{{"1"}, nullptr}}, {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}, 0);
    EXPECT_EQ(0, bare->GetGroupByColCount());
    EXPECT_EQ(4u, bare->GetChildCount());
    EXPECT_EQ((std::vector<std::string>{"1"}), ColumnNames(*bare));
}

// An unaliased aggregate leaves the item name bare. Two of them over item 1 would both produce the
// name 1, hence the refusal; one beside an aggregate called s gives 1 and 1_s, which can be told
// apart.
TEST_F(Pivot, NamesMustBeUniqueAndAtMostOneAggregateUnaliased)
{
    EXPECT_TRUE(Raises([&] { Build({{2, nullptr}, {2, nullptr}}, {{{"1"}, nullptr}}); }, "AggrFunctionAliasInPivot"));
    Build({{2, nullptr}, {2, "s"}}, {{{"1"}, nullptr}});
    // The second item's alias 1 collides with the name the first item takes from its value. The
    // error carries the column name and the correlation name.
    EXPECT_TRUE(Raises([&] { Build({{2, nullptr}}, {{{"1"}, nullptr}, {{"2"}, "1"}}); }, "DuplicatedColumnName",
                       {"1", "p"}));
    // The name of a source column, in any letter case.
    EXPECT_TRUE(Raises([&] { Build({{2, nullptr}}, {{{"1"}, "YEAR"}}); }, "DuplicatedColumnName", {"YEAR", "p"}));
    // K meets the grouping column k. With an empty correlation name, the message puts PIVOT Clause
    // in its place.
    EXPECT_TRUE(Raises([&] { Build({{2, nullptr}}, {{{"1"}, "K"}}, SALES, 1, tolva_wstring()); },
                       "DuplicatedColumnName", {"K", "PIVOT Clause"}));
}

// A pivot's operand is exchanged through ReplaceOperand, which points the grouping columns at the
// new table and hands the old one back. SetOperand throws instead.
TEST_F(Pivot, ReplacedOperandTakesTheGroupingColumns)
{
    AutoPtr<AEPivot> pivot = Build({{2, nullptr}}, {{{"1"}, nullptr}});
    EXPECT_TRUE(ThrowsInvalidOperation([&] { pivot->SetOperand(AutoPtr<AERelationalExpr>(Target(SALES).Detach())); },
                                       "SetOperand"));
    // Holding the old operand keeps its address in use, so the comparison on the next line can't
    // be misled by a new table at the same place.
    AutoPtr<AERelationalExpr> old = pivot->ReplaceOperand(AutoPtr<AERelationalExpr>(Target(SALES).Detach()));
    EXPECT_NE(old.Get(), pivot->GetOperand());
    const AEColumn* grouping = pivot->GetGroupByColumn(0)->GetAsProxyColumn()->GetRefColumn()->GetAsColumn();
    EXPECT_EQ(pivot->GetOperand(), grouping->GetNamedRelationalExpr());
    EXPECT_EQ(0, grouping->GetColumnNum());
}

// Cloning gives the copy an operand, grouping proxies and measure columns of its own, while the
// query scope is shared with the original.
TEST_F(Pivot, CopyHasItsOwnGroupingColumnsAndTheSameMeasures)
{
    AutoPtr<AEPivot> pivot = Build({{2, "s"}}, {{{"1"}, nullptr}, {{"2"}, nullptr}});
    AutoPtr<AEPivot> copy(pivot->Clone());
    EXPECT_EQ(ColumnNames(*pivot), ColumnNames(*copy));
    EXPECT_EQ(1, copy->GetGroupByColCount());
    const AEColumn* grouping = copy->GetGroupByColumn(0)->GetAsProxyColumn()->GetRefColumn()->GetAsColumn();
    EXPECT_EQ(copy->GetOperand(), grouping->GetNamedRelationalExpr());
    EXPECT_EQ(copy.Get(), copy->GetGroupByColumn(0)->GetAsProxyColumn()->GetRelationalExpr());
    EXPECT_NE(pivot->GetColumn(1), copy->GetColumn(1));
    EXPECT_EQ(m_scope.Get(), copy->GetQueryScope().Get());
    // The original goes first, so reading the name afterwards shows that the copy's measure does
    // not lean on it. Column 1 is the first measure, after k.
    pivot.Clear();
    EXPECT_EQ("1_s", ColumnName(copy->GetColumn(1)));
}

} // namespace
