// The aggregation node: its lists, its children, its columns, the query
// scope it keeps, and copies.
#include "statement_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Value/AENegate.h"

using namespace StatementTest;

namespace {

// Fixture for the aggregation tests. Build makes nodes over a three-column table t, so a grouping
// count above 3 would name a column the table lacks.
class Aggregate : public StatementNodes
{
protected:
    // The caller holds the returned reference. Aggregates get the bare pointer from it, so the
    // scope must still be alive when the node is constructed.
    SharedPtr<AEQueryScope> Scope() { return AEQueryScope::CreateQueryScope(*Context()->GetDataEngine()); }

    // Groups by the first in_grouping columns of t: 2 gives a and b, 0 gives an empty list. The
    // ordinal map is {0, 1} whatever the grouping, so a test can look for it without setting it
    // up.
    AutoPtr<AEAggregate> Build(AEQueryScope* in_scope, size_t in_grouping, std::vector<SharedPtr<AEValueExpr> > in_aggr)
    {
        AutoPtr<AERelationalExpr> source = Table("t", {"a", "b", "c"});
        AutoPtr<AEValueList> grouping(new AEValueList());
        for (size_t i = 0; i < in_grouping; ++i)
        {
            // The grouping columns are made from the table while it is still held here; the
            // constructor below takes it over.
            grouping->AddNode(ColumnOf(*source, static_cast<tolva_uint16>(i)));
        }
        return AutoPtr<AEAggregate>(new AEAggregate(source, grouping, {{0, 1}}, ValueListOf(in_aggr), in_scope));
    }
};

// Checks that the output columns come from the aggregation list, and which children and
// dependencies the node reports with and without a grouping list.
TEST_F(Aggregate, ColumnsFollowTheAggregationListOnly)
{
    SharedPtr<AEQueryScope> scope = Scope();
    SharedPtr<AEValueExpr> count = NamedValue("count");
    // The three possible sources differ in size: three operand columns, two grouping columns, one
    // output. A column count of 1 can therefore come from the aggregation list alone.
    AutoPtr<AEAggregate> grouped = Build(scope.Get(), 2, {count});
    EXPECT_EQ(1, grouped->GetColumnCount());
    EXPECT_EQ(count.Get(), grouped->GetColumn(0));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { grouped->GetColumn(1); }));
    EXPECT_TRUE(grouped->HasGroupingList());
    EXPECT_EQ(3u, grouped->GetChildCount());
    EXPECT_EQ(grouped->GetGroupingList(), grouped->GetChild(2));
    EXPECT_EQ(grouped.Get(), grouped->GetGroupingList()->GetParent());
    // Two steps up: the value's parent is the aggregation list, and the list's parent is the node.
    EXPECT_EQ(grouped.Get(), count->GetParent()->GetParent());
    std::vector<AENode*> dependencies;
    grouped->GetDirectDependencies(dependencies);
    // The grouping list is a child but not a direct dependency; the operand and the aggregation
    // list are both.
    EXPECT_EQ((std::vector<AENode*>{grouped->GetOperand(), grouped->GetAggregationList()}), dependencies);
    EXPECT_EQ((std::map<size_t, size_t>{{0, 1}}), grouped->GetGroupingListOrdinalReferenceMap());
    EXPECT_EQ(scope.Get(), grouped->GetQueryScope());

    // An empty grouping list counts as none: the node has two children instead of three, and
    // asking for child 2 is refused.
    AutoPtr<AEAggregate> whole = Build(scope.Get(), 0, {NamedValue("count"), NamedValue("sum")});
    EXPECT_FALSE(whole->HasGroupingList());
    EXPECT_EQ(2u, whole->GetChildCount());
    EXPECT_EQ(2, whole->GetColumnCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { whole->GetChild(2); }));

    // Column i is the aggregation list's entry i: the columns it reads are
    // needed, not the operand's column of the same number.
    AutoPtr<AERelationalExpr> source = Table("t", {"a", "b", "c"});
    // The table moves into the node below. This reference is used to make the column in the same
    // expression and to read the marks afterwards.
    AERelationalExpr& table = *source;
    AutoPtr<AEAggregate> reading(new AEAggregate(source, AutoPtr<AEValueList>(), {},
                                                 ValueListOf({NamedValue("count"), ColumnOf(table, 2)}), scope.Get()));
    // Output 0 reads no column, so marking it leaves no trace. Output 1 reads table column 2, so
    // the one mark expected is {2, true} and not {1, true}.
    reading->SetDataNeeded(0, true);
    reading->SetDataNeeded(1, true);
    EXPECT_EQ((std::vector<std::pair<tolva_uint16, bool>>{{2, true}}), AsTestTable(table).m_needed);
    // A position of the aggregation is none of its operand.
    whole->SetDataNeeded(1, true);
    // Output 1 of this node is the plain value sum. The operand does have a column 1, which would
    // show a mark if positions were passed straight down.
    EXPECT_TRUE(AsTestTable(*whole->GetOperand()).m_needed.empty());
}

// An output needed marks what it and the groups read: the column under the
// aggregate and the grouping columns, on the operand.
TEST_F(Aggregate, NeededOutputsMarkTheColumnsTheyAndTheGroupsRead)
{
    SharedPtr<AEQueryScope> scope = Scope();
    AutoPtr<AERelationalExpr> source = Table("t", {"a", "b", "c"});
    // Bound before the table is moved into the node, so its marks can still be read.
    TestTable& table = AsTestTable(*source);
    AutoPtr<AEValueList> grouping(ValueListOf({ColumnOf(*source, 0)}));
    SharedPtr<AEValueExpr> total(new AENegate(ColumnOf(*source, 2)));
    AEAggregate grouped(std::move(source), grouping, {}, ValueListOf({NamedValue("n"), total}), scope.Get());

    // Output 1 is the negation of column 2, so column 2 is marked first and then grouping column
    // 0. The comparison fixes that order as well.
    grouped.SetDataNeeded(1, true);
    EXPECT_EQ((std::vector<std::pair<tolva_uint16, bool> >{{2, true}, {0, true}}), table.m_needed);
    table.m_needed.clear();
    // Neither call may reach the operand: the first withdraws a need, the second names position 2
    // of a two-entry list. Such a position is ignored here, while GetColumn throws for it.
    grouped.SetDataNeeded(0, false);
    grouped.SetDataNeeded(2, true);
    EXPECT_TRUE(table.m_needed.empty());
}

// A null scope and a null aggregation list are invalid arguments. A parameter marker among grouped
// outputs gets its own error, which names GROUP BY.
TEST_F(Aggregate, MissingPartsAndParametersAreRefused)
{
    SharedPtr<AEQueryScope> scope = Scope();
    EXPECT_TRUE(ThrowsInvalidArgument([&] { Build(nullptr, 0, {NamedValue("n")}); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        AEAggregate bad(Table("t", {"a"}), AutoPtr<AEValueList>(), {}, AutoPtr<AEValueList>(), scope.Get());
    }));
    TestValue* marker = new TestValue("?");
    // The node kind alone makes this value a marker; the dynamic parameter flag is left unset.
    marker->m_kind = AE_NT_VX_PARAMETER;
    // The lambda wraps the raw pointer in its first owner, so it may run just once.
    EXPECT_TRUE(Raises([&] { Build(scope.Get(), 1, {NamedValue("n"), SharedPtr<AEValueExpr>(marker)}); },
                       "DynParamNotAllowed", {"GROUP BY"}));
}

// Only a bare marker among the grouped outputs is refused, wherever it
// stands in the list: an expression over a marker takes its type from the
// expression.
TEST_F(Aggregate, OnlyABareMarkerOutputIsRefused)
{
    SharedPtr<AEQueryScope> scope = Scope();
    // A bare marker has both the parameter kind and the dynamic parameter flag.
    const auto marker = [] {
        TestValue* node = new TestValue("?");
        node->m_kind = AE_NT_VX_PARAMETER;
        node->SetDynamicParameterFlag(true);
        return SharedPtr<AEValueExpr>(node);
    };
    // Carries the flag without the parameter kind, as an expression over a marker does. That it is
    // accepted shows that the kind decides and not the flag.
    const auto overMarker = [] {
        TestValue* node = new TestValue("a + ?");
        node->SetDynamicParameterFlag(true);
        return SharedPtr<AEValueExpr>(node);
    };
    // One output list and whether building a node from it is refused; m_what labels a failed
    // check.
    struct MarkerCase
    {
        const char* m_what;
        std::vector<SharedPtr<AEValueExpr>> m_outputs;
        bool m_refused;
    };
    for (const MarkerCase& c : std::vector<MarkerCase>{
             {"a marker first", {marker(), NamedValue("n")}, true},
             {"a marker last", {NamedValue("n"), NamedValue("m"), marker()}, true},
             {"an expression over a marker", {overMarker(), NamedValue("n")}, false},
             {"no marker", {NamedValue("n")}, false},
         })
    {
        if (c.m_refused)
        {
            EXPECT_TRUE(Raises([&] { Build(scope.Get(), 1, c.m_outputs); }, "DynParamNotAllowed", {"GROUP BY"}))
                << c.m_what;
        }
        else
        {
            // An accepted list must keep its full length, and cloning the node must not refuse
            // what the constructor let through.
            AutoPtr<AEAggregate> node = Build(scope.Get(), 1, c.m_outputs);
            EXPECT_EQ(c.m_outputs.size(), static_cast<size_t>(node->GetColumnCount())) << c.m_what;
            AutoPtr<AEAggregate> copy(node->Clone());
            EXPECT_EQ(c.m_outputs.size(), static_cast<size_t>(copy->GetColumnCount())) << c.m_what;
        }
    }
}

// The node and its copy must each hold the scope themselves, although the constructor receives a
// bare pointer.
TEST_F(Aggregate, CopyKeepsTheScopeAlive)
{
    SharedPtr<AEQueryScope> scope = Scope();
    AEQueryScope* raw = scope.Get();
    AutoPtr<AEAggregate> node = Build(raw, 1, {NamedValue("n")});
    // The test gives up its own reference before cloning, so from here the scope lives through the
    // node.
    scope.Reset();
    AutoPtr<AEAggregate> copy(node->Clone());
    // With the source node gone, the copy is the last holder. IsTopMost below reads the scope
    // itself and not just its address, so it relies on the scope being alive.
    node.Clear();
    EXPECT_EQ(raw, copy->GetQueryScope());
    EXPECT_TRUE(copy->GetQueryScope()->IsTopMost());
    EXPECT_EQ(3u, copy->GetChildCount());
    EXPECT_EQ((std::map<size_t, size_t>{{0, 1}}), copy->GetGroupingListOrdinalReferenceMap());
}

} // namespace
