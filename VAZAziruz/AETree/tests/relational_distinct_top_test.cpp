// DISTINCT and TOP: their columns, the count and skip expressions, copies.
#include "relational_test_support.h"

#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AETop.h"

using namespace RelationalTest;

namespace {

// Neither node makes columns of its own: counts, columns and marks go straight through to the
// operand.
TEST_F(RelationalNodes, DistinctAndTopShowTheOperandsOwnColumns)
{
    AutoPtr<AERelationalExpr> source = Table("t", {"a", "b", "c"});
    // Bound before the DISTINCT node takes the table, to compare column addresses later.
    AERelationalExpr& table = *source;
    AEDistinct distinct(source);
    EXPECT_EQ(3, distinct.GetColumnCount());
    EXPECT_EQ(table.GetColumn(2), distinct.GetColumn(2));

    // TOP gets a clone, so the DISTINCT node above stays whole for the take and set further down.
    AETop top(AutoPtr<AERelationalExpr>(distinct.Clone()), Value("10"), false);
    EXPECT_EQ(3, top.GetColumnCount());
    EXPECT_EQ("b", ColumnName(top.GetColumn(1)));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { top.GetColumn(3); }));

    // A column passed on unchanged, through both.
    top.SetDataNeeded(2, true);
    // The path goes from TOP to the copied DISTINCT and on to its copied table. The original table
    // sees none of this mark.
    const TestTable& copiedTable = static_cast<const TestTable&>(*top.GetOperand()->GetChild(0));
    ASSERT_EQ(1u, copiedTable.m_needed.size());
    EXPECT_EQ(2, copiedTable.m_needed[0].first);

    // Between a take and a set the columns are not there to be read.
    AutoPtr<AERelationalExpr> taken = distinct.TakeOperand();
    EXPECT_TRUE(Raises([&] { distinct.GetColumnCount(); }, "InvalidAET"));
    EXPECT_TRUE(Raises([&] { distinct.GetColumn(0); }, "InvalidAET"));
    distinct.SetOperand(taken);
    EXPECT_EQ(3, distinct.GetColumnCount());
}

// The count and skip expressions have the node as their parent, yet appear among neither its
// children nor its dependencies.
TEST_F(RelationalNodes, TopKeepsItsCountsOutsideTheChildren)
{
    SharedPtr<AEValueExpr> count = Value("10");
    AETop percent(Table("t", {"a"}), count, true);
    EXPECT_TRUE(percent.IsPercent());
    EXPECT_TRUE(percent.GetSkipValueExpr().IsNull());
    EXPECT_EQ(count.Get(), percent.GetTopValueExpr().Get());
    EXPECT_EQ(&percent, count->GetParent());
    EXPECT_EQ(1u, percent.GetChildCount());
    std::vector<AENode*> dependencies;
    percent.GetDirectDependencies(dependencies);
    EXPECT_EQ(std::vector<AENode*>{percent.GetOperand()}, dependencies);

    SharedPtr<AEValueExpr> skip = Value("5");
    // With two expressions the skip comes first and the count second; this form is not a
    // percentage.
    AETop limit(Table("t", {"a"}), skip, Value("20"));
    EXPECT_FALSE(limit.IsPercent());
    EXPECT_EQ(skip.Get(), limit.GetSkipValueExpr().Get());
    EXPECT_EQ(&limit, skip->GetParent());

    AutoPtr<AETop> copy(limit.Clone());
    EXPECT_EQ(&limit, copy->GetOrigin());
    // The clone must copy both expressions explicitly, since walking the children would miss them,
    // and must make itself their parent.
    EXPECT_NE(skip.Get(), copy->GetSkipValueExpr().Get());
    EXPECT_EQ("5", LabelOf(copy->GetSkipValueExpr().Get()));
    EXPECT_EQ(copy.Get(), copy->GetSkipValueExpr()->GetParent());
    EXPECT_EQ(copy.Get(), copy->GetTopValueExpr()->GetParent());
    EXPECT_EQ("20", LabelOf(copy->GetTopValueExpr().Get()));
    EXPECT_NE(limit.GetOperand(), copy->GetOperand());
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());
}

TEST_F(RelationalNodes, DistinctAndTopRefuseMissingParts)
{
    // Raised by the CountedValue when it is destroyed.
    int destroyed = 0;
    // An operand and a count are both required. The skip may be absent in a finished node, but it
    // cannot stand in for the count.
    const std::function<void()> calls[] = {
        [] { AEDistinct bad{AutoPtr<AERelationalExpr>()}; },
        [] { AETop bad(AutoPtr<AERelationalExpr>(), Value(), false); },
        [] { AETop bad(Table("t", {"a"}), SharedPtr<AEValueExpr>(), true); },
        [&] { AETop bad(Table("t", {"a"}), SharedPtr<AEValueExpr>(new CountedValue("skip", destroyed)),
                        SharedPtr<AEValueExpr>()); },
        [] { AETop bad(Table("t", {"a"}), SharedPtr<AEValueExpr>(), Value()); },
    };
    // Just one of the calls passes a counted value, so running each once must leave the counter at
    // 1.
    for (const std::function<void()>& call : calls)
    {
        EXPECT_TRUE(ThrowsInvalidArgument(call));
    }
    // What a refused node had taken is freed.
    EXPECT_EQ(1, destroyed);
}

} // namespace
