// The node base: kinds, family tests and casts, the child iterator, roots,
// equality and validation.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "VAZAziruz/AETree/AEValueList.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace {

// The numbers are written out as literals, so renumbering one of the listed kinds fails here even
// when the code still builds. SUBTRACT, at 57, closes the value kinds, far from ADD at 32.
TEST(AETreeNode, KindNumbersAreFixedAndOneIsUnused)
{
    // One kind of each family's edges and the out-of-order end of the values.
    const std::pair<AENodeType, int> kinds[] = {
        {AE_NT_BX_AND, 0},           {AE_NT_BX_BOOLEANTRUE, 2},        {AE_NT_BX_QUANTIFIEDCOMPARISON, 10},
        {AE_NT_RX_AGGREGATE, 11},    {AE_NT_RX_TABLE, 26},             {AE_NT_RX_UNPIVOT, 31},
        {AE_NT_VX_ADD, 32},          {AE_NT_VX_VALUESUBQUERY, 56},     {AE_NT_VX_SUBTRACT, 57},
        {AE_NT_VALUELIST, 58},       {AE_NT_SORT, 61},                 {AE_NT_WITHCLAUSE, 67},
        {AE_NT_STMT_ALTERTABLE, 68}, {AE_NT_STMT_QUERY, 82},           {AE_NT_STMT_SETSCHEMA, 88},
    };
    for (const auto& kind : kinds)
    {
        EXPECT_EQ(kind.second, static_cast<int>(kind.first));
    }
}

// Every family cast of a node of no family refuses, naming the operation.
TEST(AETreeNode, FamilyCastsOfAnotherFamilyThrowNamingTheOperation)
{
    TestLeaf leaf;
    // The list below switches between leaf and constLeaf so that both the const and the non-const
    // casts are used.
    const AENode& constLeaf = leaf;
    const std::pair<const char*, std::function<void()> > casts[] = {
        {"GetAsBooleanExpr", [&] { leaf.GetAsBooleanExpr(); }},
        {"GetAsQueryOperation", [&] { constLeaf.GetAsQueryOperation(); }},
        {"GetAsRelationalExpr", [&] { leaf.GetAsRelationalExpr(); }},
        {"GetAsSetClause", [&] { constLeaf.GetAsSetClause(); }},
        {"GetAsSetClauseList", [&] { leaf.GetAsSetClauseList(); }},
        {"GetAsStatement", [&] { constLeaf.GetAsStatement(); }},
        {"GetAsUnpivotGroupDefinition", [&] { leaf.GetAsUnpivotGroupDefinition(); }},
        {"GetAsValueExpr", [&] { constLeaf.GetAsValueExpr(); }},
        {"GetAsValueList", [&] { leaf.GetAsValueList(); }},
        {"GetAsWithClause", [&] { constLeaf.GetAsWithClause(); }},
    };
    for (const auto& cast : casts)
    {
        // The name paired with each cast is the operation the exception must carry, so a cast that
        // reports another one's name fails.
        EXPECT_TRUE(ThrowsInvalidOperation(cast.second, cast.first, "AETree/AENode")) << cast.first;
    }
    // Joined with ||, so a single family test that answers true is enough to fail the check.
    EXPECT_FALSE(leaf.IsBooleanExpr() || leaf.IsQueryOperation() || leaf.IsRelationalExpr() || leaf.IsStatement() ||
                 leaf.IsValueExpr());
}

// Each family base answers its own test and cast with itself, both forms,
// and refuses the others.
TEST(AETreeNode, FamilyBasesAnswerTheirOwnCastsOnly)
{
    // Held as a plain AENode, so the tests and casts are called through the base class, as a tree
    // walk would call them.
    AutoPtr<AENode> value(new TestValue());
    EXPECT_TRUE(value->IsValueExpr());
    // Converting back to AENode* compares like with like: the cast has to lead to the same node.
    EXPECT_EQ(static_cast<AENode*>(value->GetAsValueExpr()), value.Get());
    EXPECT_EQ(static_cast<const AENode*>(static_cast<const AENode&>(*value).GetAsValueExpr()), value.Get());
    EXPECT_FALSE(value->IsStatement());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { value->GetAsStatement(); }, "GetAsStatement"));

    AutoPtr<AENode> table(new TestTable("t", {"a"}));
    // A table belongs to two families at once, being a relational expression and a query
    // operation, and both casts lead back to the same node.
    EXPECT_TRUE(table->IsRelationalExpr() && table->IsQueryOperation());
    EXPECT_EQ(static_cast<AENode*>(table->GetAsRelationalExpr()), table.Get());
    EXPECT_EQ(static_cast<AENode*>(table->GetAsQueryOperation()), table.Get());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { table->GetAsValueExpr(); }, "GetAsValueExpr"));

    AutoPtr<AENode> statement(new TestStatement(Leaf("x")));
    EXPECT_TRUE(statement->IsStatement());
    EXPECT_EQ(static_cast<AENode*>(statement->GetAsStatement()), statement.Get());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { statement->GetAsRelationalExpr(); }, "GetAsRelationalExpr"));

    AutoPtr<AENode> list(new AEValueList());
    EXPECT_EQ(static_cast<AENode*>(list->GetAsValueList()), list.Get());
    // A value list has a cast of its own but is not a value expression, though it holds such
    // expressions.
    EXPECT_FALSE(list->IsValueExpr());
}

TEST(AETreeNode, IteratorGivesTheChildrenInOrderThenRefuses)
{
    TestBinary node(Leaf("a"), Leaf("b"));
    AENodeIterator children = node.GetChildren();
    std::vector<std::string> labels;
    while (children.HasMore())
    {
        labels.push_back(LabelOf(children.GetNext()));
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), labels);
    // Going past the end throws and doesn't return null, so a loop must ask HasMore before each
    // GetNext.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { children.GetNext(); }, "GetNext"));

    TestLeaf leaf;
    AENodeIterator none = leaf.GetChildren();
    EXPECT_FALSE(none.HasMore());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { none.GetNext(); }, "GetNext"));
    // A null node is refused when the iterator is made, not at the first step.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AENodeIterator iterator(nullptr); }));
}

// The count is asked anew: a child added after the iterator was made is
// still handed out.
TEST(AETreeNode, IteratorSeesAListThatGrows)
{
    AEValueList list;
    list.AddNode(Value("a"));
    AENodeIterator children = list.GetChildren();
    // The one child present so far has now been handed out; an iterator that had stored the count
    // 1 would be finished here.
    EXPECT_EQ("a", LabelOf(children.GetNext()));
    list.AddNode(Value("b"));
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ("b", LabelOf(children.GetNext()));
}

TEST(AETreeNode, RootIsTheTopmostParentOrTheNodeItself)
{
    TestLeaf detached;
    EXPECT_EQ(&detached, detached.GetRoot());

    // Three levels, with the unary node over the binary one over two leaves, so the root of b is
    // not simply its parent.
    TestUnary root(AutoPtr<AENode>(new TestBinary(Leaf("a"), Leaf("b"))));
    AENode* binary = root.GetChild(0);
    AENode* b = binary->GetChild(1);
    EXPECT_EQ(binary, b->GetParent());
    EXPECT_EQ(&root, binary->GetParent());
    EXPECT_EQ(&root, b->GetRoot());
    EXPECT_EQ(nullptr, root.GetParent());
}

TEST(AETreeNode, EqualComparesTheNodeAndEquivalentTheSubtree)
{
    struct Case
    {
        const char* m_name;
        // Functions and not nodes, so each case gets new trees that its own AutoPtr deletes.
        std::function<AENode*()> m_left;
        std::function<AENode*()> m_right;
        bool m_equal;
        bool m_equivalent;
    };
    // The first pair differs in its labels and still counts as equal, as these nodes are compared
    // by kind. In the second pair a leaf's kind differs, which only the comparison of the whole
    // subtree notices.
    const Case cases[] = {
        {"same shape", [] { return new TestBinary(Leaf("a"), Leaf("b")); },
         [] { return new TestBinary(Leaf("c"), Leaf("d")); }, true, true},
        {"another kind below", [] { return new TestBinary(Leaf("a"), Leaf("b")); },
         [] { return new TestBinary(Leaf("a"), Leaf("b", AE_NT_BX_NOT)); }, true, false},
        {"another kind on top", [] { return new TestBinary(Leaf("a"), Leaf("b")); },
         [] { return new TestBinary(Leaf("a"), Leaf("b"), "or", AE_NT_BX_OR); }, false, false},
    };
    for (const Case& test : cases)
    {
        AutoPtr<AENode> left(test.m_left());
        AutoPtr<AENode> right(test.m_right());
        EXPECT_EQ(test.m_equal, left->IsEqual(right.Get())) << test.m_name;
        EXPECT_EQ(test.m_equivalent, left->IsEquivalent(right.Get())) << test.m_name;
    }

    // Same kind, different child counts: equal but not equivalent.
    AEValueList two;
    two.AddNode(Value());
    two.AddNode(Value());
    TestUnary one(Leaf("a"));
    // Gives the unary node the list's kind, so that the child counts, one against two, are the
    // difference left to find.
    one.m_kind = AE_NT_VALUELIST;
    // The qualified call runs the base class's comparison directly, passing over any override.
    EXPECT_TRUE(one.AENode::IsEqual(&two));
    EXPECT_FALSE(one.IsEquivalent(&two));
}

TEST(AETreeNode, ValidateReachesEveryChild)
{
    // Raw pointers are kept to read the counters later. The tree owns the leaves, so the pointers
    // are good while root lives.
    TestLeaf* a = new TestLeaf("a");
    TestLeaf* b = new TestLeaf("b");
    TestUnary root(AutoPtr<AENode>(new TestBinary(AutoPtr<AENode>(a), AutoPtr<AENode>(b))));
    root.Validate();
    // Exactly 1: each leaf, two levels below the root, is reached and is not validated twice.
    EXPECT_EQ(1, a->m_validated);
    EXPECT_EQ(1, b->m_validated);
}

TEST(AETreeNode, CloneIsDetachedAndDeep)
{
    TestUnary root(AutoPtr<AENode>(new TestBinary(Leaf("a"), Leaf("b"))));
    // Cloning starts in the middle of a tree, where the source has a parent, so the copy's null
    // parent shows that the link was not copied along.
    AENode* binary = root.GetChild(0);
    AutoPtr<AENode> copy(binary->Clone());
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_NE(binary->GetChild(0), copy->GetChild(0));
    EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
    // The source's children must still point to the source; a clone that moved them over would
    // fail here.
    EXPECT_EQ(binary, binary->GetChild(0)->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(binary));
}

TEST(AETreeNode, DependenciesAreTheOperandsInChildOrder)
{
    TestLeaf leaf;
    std::vector<AENode*> dependencies;
    leaf.GetDirectDependencies(dependencies);
    EXPECT_TRUE(dependencies.empty());

    TestBinary node(Leaf("a"), Leaf("b"));
    // The vector is filled in by the call and is still empty from the leaf, so it holds this
    // node's two operands and nothing else.
    node.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{node.GetChild(0), node.GetChild(1)}), dependencies);
}

} // namespace
