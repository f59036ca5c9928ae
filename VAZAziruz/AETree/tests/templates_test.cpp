// The operand templates: the child protocol, attaching, taking and
// replacing operands, parent links, shared and owned holders, deep copies.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/AEQuinaryExprT.h"
#include "VAZAziruz/AETree/AETernaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace {

// Three and five owned operands, the third one a replaceable condition.
class TestTernary : public AETernaryExprT<AENode, AENode, AENode, AENode>
{
public:
    // The operands are passed straight to the template, which takes ownership, checks them for
    // null and sets the parent links.
    TestTernary(AutoPtr<AENode> in_first, AutoPtr<AENode> in_second, AutoPtr<AENode> in_third)
        : AETernaryExprT(in_first, in_second, in_third)
    {
    }
    AE_TEST_NODE_COMMON(TestTernary, AE_NT_STMT_SEARCHEDUPDATE);
};

// The widest of the operand templates used here, with five slots that are each owned by the node.
class TestQuinary : public AEQuinaryExprT<AENode, AENode, AENode, AENode, AENode, AENode>
{
public:
    TestQuinary(AutoPtr<AENode> in_first, AutoPtr<AENode> in_second, AutoPtr<AENode> in_third,
                AutoPtr<AENode> in_fourth, AutoPtr<AENode> in_fifth)
        : AEQuinaryExprT(in_first, in_second, in_third, in_fourth, in_fifth)
    {
    }
    AE_TEST_NODE_COMMON(TestQuinary, AE_NT_STMT_MERGE);
};

// A list of solely owned nodes.
class TestOwningList : public AENodeListT<AENode, AENode, std::unique_ptr<AENode> >
{
public:
    TestOwningList() {}
    AE_TEST_NODE_COMMON(TestOwningList, AE_NT_WITHCLAUSE);
};

// Reading the labels through GetChildCount and GetChild checks the number and the order of the
// children in one comparison. It needs every slot filled with a labelled node.
std::vector<std::string> ChildLabels(const AENode& in_node)
{
    std::vector<std::string> labels;
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        labels.push_back(LabelOf(in_node.GetChild(i)));
    }
    return labels;
}

TEST(AETreeTemplates, ThreeAndFiveOperandsInDeclarationOrder)
{
    TestTernary update(Leaf("table"), Leaf("set"), Leaf("where"));
    EXPECT_EQ((std::vector<std::string>{"table", "set", "where"}), ChildLabels(update));
    // A filled slot refuses a new operand, so an operand cannot be lost by setting over it. It has
    // to be taken out first.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { update.SetThirdOperand(Leaf("x")); }, "SetThirdOperand"));
    AutoPtr<AENode> condition = update.TakeThirdOperand();
    EXPECT_EQ(nullptr, condition->GetParent());
    EXPECT_EQ(nullptr, update.GetThirdOperand());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { update.TakeThirdOperand(); }, "TakeThirdOperand"));
    update.SetThirdOperand(Leaf("other"));
    EXPECT_EQ(&update, update.GetThirdOperand()->GetParent());
    // The copy is made after the third operand was exchanged, so it must show the operand now in
    // place, other, and not the where given at construction.
    AutoPtr<TestTernary> copy(update.Clone());
    EXPECT_EQ((std::vector<std::string>{"table", "set", "other"}), ChildLabels(*copy));
    EXPECT_EQ(copy.Get(), copy->GetSecondOperand()->GetParent());

    TestQuinary merge(Leaf("1"), Leaf("2"), Leaf("3"), Leaf("4"), Leaf("5"));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5"}), ChildLabels(merge));
    EXPECT_EQ(&merge, merge.GetFifthOperand()->GetParent());
    // Five operands use the indexes 0 to 4, which makes 5 the first one refused.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { merge.GetChild(5); }));
    std::vector<AENode*> dependencies;
    merge.GetDirectDependencies(dependencies);
    EXPECT_EQ(5u, dependencies.size());

    // The missing third operand makes the constructor throw. The first and the fifth were already
    // handed over and must still be freed, one on each side of the gap, which gives 2.
    int destroyed = 0;
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        TestQuinary bad(AutoPtr<AENode>(new CountedLeaf("1", destroyed)), Leaf("2"), AutoPtr<AENode>(), Leaf("4"),
                        AutoPtr<AENode>(new CountedLeaf("5", destroyed)));
    }));
    EXPECT_EQ(2, destroyed);
}

TEST(AETreeTemplates, OwningListFreesAndCopiesItsElements)
{
    // The counter is shared by the elements and their clones, so it follows both lists: 1 after
    // the replacement of b, 2 once the first list is freed, and 4 after the copy has freed its own
    // a and b. The uncounted c adds nothing.
    int destroyed = 0;
    AutoPtr<TestOwningList> list(new TestOwningList());
    list->AddNode(std::unique_ptr<AENode>(new CountedLeaf("a", destroyed)));
    list->AddNode(std::unique_ptr<AENode>(new CountedLeaf("b", destroyed)));
    AutoPtr<TestOwningList> copy(list->Clone());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ChildLabels(*copy));
    EXPECT_NE(list->GetChild(0), copy->GetChild(0));
    list->ReplaceNode(1, std::unique_ptr<AENode>(new TestLeaf("c")));
    EXPECT_EQ(1, destroyed);
    list.Clear();
    EXPECT_EQ(2, destroyed);
    copy.Clear();
    EXPECT_EQ(4, destroyed);
}

TEST(AETreeTemplates, ChildIndexesOutsideTheOperandsThrow)
{
    TestLeaf terminal;
    TestUnary unary(Leaf("a"));
    TestBinary binary(Leaf("a"), Leaf("b"));
    AEValueList empty;
    // Each index equals the child count of its node, the smallest one out of range: 0 for a leaf
    // or an empty list, 1 for one operand and 2 for two.
    const std::pair<const AENode*, size_t> outside[] = {{&terminal, 0}, {&unary, 1}, {&binary, 2}, {&empty, 0}};
    for (const auto& probe : outside)
    {
        EXPECT_TRUE(ThrowsInvalidArgument([&] { probe.first->GetChild(probe.second); })) << probe.second;
        // The const and the mutable GetChild are separate overloads and are both checked. The cast
        // is allowed because the nodes themselves are not const.
        EXPECT_TRUE(ThrowsInvalidArgument([&] { const_cast<AENode*>(probe.first)->GetChild(probe.second); }));
        EXPECT_EQ(probe.second, probe.first->GetChildCount());
    }
}

TEST(AETreeTemplates, SetTakeAndReplaceFollowTheSlotRules)
{
    TestUnary node(Leaf("a"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.SetOperand(Leaf("b")); }, "SetOperand", "AETree/AEOperandsT"));

    AutoPtr<AENode> taken = node.TakeOperand();
    EXPECT_EQ("a", LabelOf(taken.Get()));
    EXPECT_EQ(nullptr, node.GetOperand());
    // An emptied slot still counts as a child: the count stays 1 and GetChild(0) returns null
    // without throwing. Code that walks the children has to expect null after a take.
    EXPECT_EQ(nullptr, node.GetChild(0));
    EXPECT_EQ(1u, node.GetChildCount());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.TakeOperand(); }, "TakeOperand"));
    // Null is refused even though the slot is free, so the only way to empty a slot is to take its
    // operand.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node.SetOperand(AutoPtr<AENode>()); }));

    node.SetOperand(Leaf("b"));
    EXPECT_EQ(&node, node.GetOperand()->GetParent());

    AENode* replacement = new TestLeaf("c");
    // Replacing returns the old operand to the caller, who then owns it, and links the new one to
    // this node in the same call.
    AutoPtr<AENode> old = node.ReplaceOperand(AutoPtr<AENode>(replacement));
    EXPECT_EQ("b", LabelOf(old.Get()));
    EXPECT_EQ(replacement, node.GetOperand());
    EXPECT_EQ(&node, replacement->GetParent());
}

// A refused replacement keeps the operand in place, so the node is never
// left half built.
TEST(AETreeTemplates, RefusedReplaceChangesNothing)
{
    TestUnary node(Leaf("a"));
    AENode* operand = node.GetOperand();
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node.ReplaceOperand(AutoPtr<AENode>()); }));
    EXPECT_EQ(operand, node.GetOperand());
    EXPECT_EQ(&node, operand->GetParent());
}

TEST(AETreeTemplates, BinaryOperandsTakeAndSetByName)
{
    TestBinary node(Leaf("a"), Leaf("b"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.SetLeftOperand(Leaf("x")); }, "SetLeftOperand"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.SetRightOperand(Leaf("x")); }, "SetRightOperand"));
    // Both operands are taken out before either is put back, as a filled slot refuses a new one.
    // They go back crossed, so a then stands on the right.
    AutoPtr<AENode> right = node.TakeRightOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.TakeRightOperand(); }, "TakeRightOperand"));
    AutoPtr<AENode> left = node.TakeLeftOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.TakeLeftOperand(); }, "TakeLeftOperand"));
    node.SetLeftOperand(right);
    node.SetRightOperand(left);
    EXPECT_EQ("b", LabelOf(node.GetLeftOperand()));
    EXPECT_EQ("a", LabelOf(node.GetRightOperand()));
    EXPECT_EQ(&node, node.GetRightOperand()->GetParent());
}

// A taken operand no longer names the node that let it go: once that node
// is freed, walking up from the operand must not reach it.
TEST(AETreeTemplates, TakenOperandForgetsItsParent)
{
    // Declared outside the block so that the operand outlives the node it came from.
    AutoPtr<AENode> taken;
    {
        AutoPtr<TestUnary> parent(new TestUnary(Leaf("a")));
        taken = parent->TakeOperand();
        EXPECT_EQ(nullptr, taken->GetParent());
    }
    // Without a parent a node is its own root. A link left over would lead this walk into the
    // freed node.
    EXPECT_EQ(taken.Get(), taken->GetRoot());

    // The value joins the list first and the sum second. A node has a single parent link and the
    // later holder sets it, so it names the sum when the operand is taken.
    AutoPtr<AENode> list(new AEValueList());
    SharedPtr<AEValueExpr> value = Value("v");
    static_cast<AEValueList&>(*list).AddNode(value);
    TestBinaryValue sum(value, Value("w"));
    SharedPtr<AEValueExpr> left = sum.TakeLeftOperand();
    // The link named the sum, which let go of it.
    EXPECT_EQ(nullptr, left->GetParent());
}

// A shared operand that outlives a parent forgets that parent, but keeps a
// link to another parent that attached it later.
TEST(AETreeTemplates, SurvivingSharedOperandForgetsOnlyTheParentFreed)
{
    // The test's own reference keeps the value alive after the first list is gone, which makes the
    // cleared link visible.
    SharedPtr<AEValueExpr> value = Value("v");
    {
        AEValueList first;
        first.AddNode(value);
        EXPECT_EQ(&first, value->GetParent());
    }
    EXPECT_EQ(nullptr, value->GetParent());

    AEValueList kept;
    {
        AEValueList dropped;
        dropped.AddNode(value);
        // The order matters: this list attaches the value last, so the link names it. When the
        // other list is freed, it must see that the link is no longer its own and leave it.
        kept.AddNode(value);
    }
    EXPECT_EQ(&kept, value->GetParent());
    EXPECT_EQ(&kept, value->GetRoot());
}

TEST(AETreeTemplates, SharedElementLivesWhileAnyListHoldsIt)
{
    int destroyed = 0;
    SharedPtr<AEValueExpr> value(new CountedValue("v", destroyed));
    AutoPtr<AEValueList> first(new AEValueList());
    AutoPtr<AEValueList> second(new AEValueList());
    first->AddNode(value);
    second->AddNode(value);
    // The test gives up its own reference, so from here the lifetime depends on the two lists
    // alone: still alive after the first is freed, destroyed with the second.
    value.Reset();
    first.Clear();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ("v", LabelOf(second->GetChild(0)));
    second.Clear();
    EXPECT_EQ(1, destroyed);
}

// A copy shares nothing: a shared operand is copied, not referenced again.
TEST(AETreeTemplates, CloneCopiesSharedOperands)
{
    int destroyed = 0;
    // The clone of a counted value reports to the same counter, so the 1 below is the copied left
    // operand, freed with the copied sum. The original is still held and still linked to its own
    // sum.
    SharedPtr<AEValueExpr> left(new CountedValue("l", destroyed));
    TestBinaryValue sum(left, Value("r"));
    AutoPtr<TestBinaryValue> copy(sum.Clone());
    EXPECT_NE(sum.GetLeftOperand(), copy->GetLeftOperand());
    EXPECT_EQ(copy.Get(), copy->GetLeftOperand()->GetParent());
    EXPECT_EQ(&sum, sum.GetLeftOperand()->GetParent());
    copy.Clear();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(&sum, left->GetParent());
}

TEST(AETreeTemplates, RefusedConstructorReleasesWhatItWasGiven)
{
    // The null operand comes second in the first attempt and first in the other, so the operand
    // that was given is released whichever check fails. The counter runs on from 1 to 2.
    int destroyed = 0;
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { TestBinary node(AutoPtr<AENode>(new CountedLeaf("a", destroyed)), AutoPtr<AENode>()); }));
    EXPECT_EQ(1, destroyed);
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { TestBinary node(AutoPtr<AENode>(), AutoPtr<AENode>(new CountedLeaf("b", destroyed))); }));
    EXPECT_EQ(2, destroyed);
    // Braces are needed here: with round brackets the line would declare a function and construct
    // nothing.
    EXPECT_TRUE(ThrowsInvalidArgument([] { TestUnary node{AutoPtr<AENode>()}; }));

    // A shared operand is released but not destroyed, because the test still holds it. The failed
    // node must also leave no parent link behind, since it no longer exists.
    int values = 0;
    SharedPtr<AEValueExpr> kept(new CountedValue("k", values));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { TestBinaryValue node(kept, SharedPtr<AEValueExpr>()); }));
    EXPECT_EQ(0, values);
    EXPECT_EQ(nullptr, kept->GetParent());
}

TEST(AETreeTemplates, ListAddsReplacesAndFinds)
{
    AEValueList list;
    EXPECT_TRUE(ThrowsInvalidArgument([&] { list.AddNode(SharedPtr<AEValueExpr>()); }));
    list.AddNode(NamedValue("a"));
    list.AddNode(NamedValue("b"));
    EXPECT_EQ(&list, list.GetChild(1)->GetParent());
    // The list holds two elements, so 2 is out of range. Replacing never extends the list; only
    // AddNode does.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { list.ReplaceNode(2, Value()); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { list.ReplaceNode(0, SharedPtr<AEValueExpr>()); }));

    int destroyed = 0;
    SharedPtr<AEValueExpr> old(new CountedValue("old", destroyed));
    // The test keeps a reference to the value it puts in, so it can see the parent link cleared
    // when the element is replaced, and then the destruction on the last release.
    list.ReplaceNode(0, old);
    EXPECT_EQ(&list, old->GetParent());
    list.ReplaceNode(0, NamedValue("c"));
    EXPECT_EQ(nullptr, old->GetParent());
    old.Reset();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ("c", LabelOf(list.GetChild(0)));

    // Test values are equivalent whatever their labels: a match is found
    // from the start position, never at or past the end.
    TestValue probe("probe");
    // The start value 99 is no valid position, so the 1 that follows must have been written by
    // FindNode.
    size_t index = 99;
    EXPECT_TRUE(list.FindNode(&probe, 1, 2, index));
    EXPECT_EQ(1u, index);
    // The end position is exclusive. Start 2 with end 2 is an empty range, and start 1 with end 0
    // is treated as empty too. A failed search leaves the index as it was, still 1.
    EXPECT_FALSE(list.FindNode(&probe, 2, 2, index));
    EXPECT_FALSE(list.FindNode(&probe, 1, 0, index));
    EXPECT_EQ(1u, index);
    // A leaf is no value expression, so it matches no element even when the whole list is
    // searched.
    TestLeaf other;
    EXPECT_FALSE(list.FindNode(&other, 0, 2, index));

    std::vector<AENode*> dependencies;
    list.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{list.GetChild(0), list.GetChild(1)}), dependencies);
}

// The suite name ends in DeathTest, which makes GoogleTest run it before the other suites.
TEST(AETreeTemplatesDeathTest, FindNodePastTheListIsABrokenInvariant)
{
    AEValueList list;
    TestValue probe;
    size_t index = 0;
    // An end position past the list is a mistake of the caller and ends the process, where a bad
    // child index throws. Here the end is 1 and the list has 0 elements, and the message must show
    // the broken condition.
    EXPECT_DEATH(list.FindNode(&probe, 0, 1, index), "in_endPos <= m_nodes.size()");
}

} // namespace
