// The tree walker and the visitor's defaults; trees far deeper than the
// call stack could recurse are walked and freed.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace {

// (a AND b) OR c
AutoPtr<AENode> AndOrTree()
{
    AutoPtr<AENode> conjunction(new TestBinary(Leaf("a"), Leaf("b"), "AND", AE_NT_BX_AND));
    return AutoPtr<AENode>(new TestBinary(conjunction, Leaf("c"), "OR", AE_NT_BX_OR));
}

// The whole walk; after each node listed in in_skipAfter the subtree is skipped.
std::vector<WalkStep> Walk(AENode* in_root, const std::set<std::string>& in_skipAfter = {})
{
    std::vector<WalkStep> steps;
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        const size_t level = walker.GetNextLevel();
        EXPECT_EQ(walker.PeekNext(), walker.PeekNext());
        AENode* node = walker.GetNext();
        steps.push_back(WalkStep{LabelOf(node), level});
        if (in_skipAfter.count(steps.back().m_label))
        {
            walker.SkipCurSubTree();
        }
    }
    return steps;
}

TEST(AETreeWalker, PreOrderWithLevels)
{
    AutoPtr<AENode> tree = AndOrTree();
    EXPECT_EQ((std::vector<WalkStep>{{"OR", 0}, {"AND", 1}, {"a", 2}, {"b", 2}, {"c", 1}}), Walk(tree.Get()));
}

TEST(AETreeWalker, SkippingLeavesOutTheSubtreeOnly)
{
    AutoPtr<AENode> tree = AndOrTree();
    struct Case
    {
        std::set<std::string> m_skipAfter;
        std::vector<WalkStep> m_steps;
    };
    const Case cases[] = {
        {{"AND"}, {{"OR", 0}, {"AND", 1}, {"c", 1}}},
        // After a leaf nothing changes.
        {{"a"}, {{"OR", 0}, {"AND", 1}, {"a", 2}, {"b", 2}, {"c", 1}}},
        {{"b"}, {{"OR", 0}, {"AND", 1}, {"a", 2}, {"b", 2}, {"c", 1}}},
        {{"OR"}, {{"OR", 0}}},
        {{"c"}, {{"OR", 0}, {"AND", 1}, {"a", 2}, {"b", 2}, {"c", 1}}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(test.m_steps, Walk(tree.Get(), test.m_skipAfter)) << *test.m_skipAfter.begin();
    }
}

TEST(AETreeWalker, OneNodeThenNothing)
{
    TestLeaf leaf("only");
    AETreeWalker walker(&leaf);
    EXPECT_TRUE(ThrowsInvalidOperation([&] { walker.SkipCurSubTree(); }, "SkipCurSubTree"));
    EXPECT_EQ(0u, walker.GetNextLevel());
    EXPECT_EQ(&leaf, walker.GetNext());
    EXPECT_FALSE(walker.HasMore());
    EXPECT_EQ(nullptr, walker.PeekNext());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { walker.GetNext(); }, "GetNext"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { walker.GetNextLevel(); }, "GetNextLevel"));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AETreeWalker none(nullptr); }));
}

TEST(AETreeWalker, EmptySlotsArePassedOver)
{
    TestBinary node(AutoPtr<AENode>(new TestUnary(Leaf("gone"), "hollow")), Leaf("right"));
    static_cast<TestUnary*>(node.GetLeftOperand())->TakeOperand();
    EXPECT_EQ((std::vector<WalkStep>{{"binary", 0}, {"hollow", 1}, {"right", 1}}), Walk(&node));
    // Skipping a node whose only slot is empty keeps the next node.
    EXPECT_EQ((std::vector<WalkStep>{{"binary", 0}, {"hollow", 1}, {"right", 1}}), Walk(&node, {"hollow"}));
}

// A value shared by two lists names the list that attached it last.
// Skipping the first list must still skip the value, whatever its link says.
TEST(AETreeWalker, SkipIgnoresTheParentLinkOfASharedChild)
{
    SharedPtr<AEValueList> first(new AEValueList());
    SharedPtr<AEValueList> second(new AEValueList());
    SharedPtr<AEValueExpr> shared = Value("shared");
    first->AddNode(shared);
    second->AddNode(shared);
    AEPivotColumnList pivots;
    pivots.AddNode(SharedPtr<AEPivotColumn>(new AEPivotColumn(first)));
    pivots.AddNode(SharedPtr<AEPivotColumn>(new AEPivotColumn(second)));
    pivots.GetNode(0)->SetName(tolva_wstring("p"));
    EXPECT_EQ(second.Get(), shared->GetParent());

    // Skipping each value list leaves the shared value out both times.
    EXPECT_EQ((std::vector<WalkStep>{{"AEPivotColumnList", 0},
                                     {"p", 1},
                                     {"AEValueList", 2},
                                     {"AEPivotColumn", 1},
                                     {"AEValueList", 2}}),
              Walk(&pivots, {"AEValueList"}));
    EXPECT_EQ(7u, Walk(&pivots).size());
}

// Depth costs heap, not stack: building, walking and freeing a chain of a
// hundred thousand nodes recurses nowhere.
TEST(AETreeWalker, VeryDeepTreesAreWalkedAndFreed)
{
    const size_t depth = 100000;
    AutoPtr<AENode> chain(new TestLeaf("bottom"));
    for (size_t i = 0; i < depth; ++i)
    {
        chain = AutoPtr<AENode>(new TestUnary(chain));
    }
    AETreeWalker walker(chain.Get());
    size_t count = 0;
    size_t deepest = 0;
    while (walker.HasMore())
    {
        deepest = walker.GetNextLevel();
        walker.GetNext();
        ++count;
    }
    EXPECT_EQ(depth + 1, count);
    EXPECT_EQ(depth, deepest);
    chain.Clear();

    // The same for shared value operands released through their counts.
    SharedPtr<AEValueExpr> values = Value("bottom");
    for (size_t i = 0; i < depth; ++i)
    {
        values = SharedPtr<AEValueExpr>(new TestUnaryValue(values));
    }
    values.Reset();
}

TEST(AETreeWalker, BranchingChainsAreWalkedWhole)
{
    // A chain of sums with a second operand each: all of it is walked.
    SharedPtr<AEValueExpr> top = Value("top");
    for (int level = 0; level < 2000; ++level)
    {
        top = SharedPtr<AEValueExpr>(new TestBinaryValue(top, Value("side")));
    }
    AETreeWalker walker(top.Get());
    size_t count = 0;
    while (walker.HasMore())
    {
        walker.GetNext();
        ++count;
    }
    EXPECT_EQ(4001u, count);
}

// Records what reaches the default.
class RecordingVisitor : public AENodeVisitor
{
public:
    void DefaultVisit(AENode* in_node) override { m_visited.push_back(in_node); }
    std::vector<AENode*> m_visited;
};

class ScalarVisitor : public RecordingVisitor
{
public:
    void VisitScalarFn(AEScalarFn*) override { ++m_scalar; }
    int m_scalar = 0;
};

// Every visit operation reaches the default, except CAST, which is a
// scalar function to a pass that does not tell it apart.
TEST(AETreeVisitor, EveryVisitGoesToTheDefault)
{
    RecordingVisitor recorder;
    size_t operations = 0;
#define AE_TEST_VISIT(name, cls)                                                                            \
    recorder.Visit##name(static_cast<cls*>(nullptr));                                                       \
    ++operations;
    AE_NODE_VISIT_ROWS(AE_TEST_VISIT)
#undef AE_TEST_VISIT
    EXPECT_EQ(88u, operations);
    EXPECT_EQ(88u, recorder.m_visited.size());

    ScalarVisitor scalar;
    scalar.VisitCastFn(nullptr);
    EXPECT_EQ(1, scalar.m_scalar);
    EXPECT_TRUE(scalar.m_visited.empty());
}

TEST(AETreeVisitor, NodesCallTheirOwnVisitAndTheDefaultRefuses)
{
    AEValueList list;
    SharedPtr<AEValueList> values(new AEValueList());
    AEPivotColumn pivot(values);
    AEPivotColumnList pivots;
    AEUnpivotGroupDefinition group(AutoPtr<AEValueList>(new AEValueList()), AutoPtr<AEValueList>());
    AEUnpivotGroupDefinitionList groups;
    AENode* const nodes[] = {&list, &pivot, &pivots, &group, &groups};

    RecordingVisitor recorder;
    for (AENode* node : nodes)
    {
        node->AcceptVisitor(recorder);
    }
    EXPECT_EQ(std::vector<AENode*>(std::begin(nodes), std::end(nodes)), recorder.m_visited);

    AENodeVisitor plain;
    for (AENode* node : nodes)
    {
        EXPECT_TRUE(ThrowsInvalidOperation([&] { node->AcceptVisitor(plain); }, "DefaultVisit"));
    }
}

} // namespace
