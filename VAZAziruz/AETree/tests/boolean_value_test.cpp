// Tests of a predicate standing as a bit value.
#include "AETreeTestPredicates.h"

#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"

using namespace AETreeTest;

namespace {

// Adds nothing to the TypeRules fixture except a name to group these tests under.
class BooleanValues : public TypeRulesTest::TypeRules
{
};

// A wrapped predicate whose type a test can take away.
class UntypableBooleanValue : public AEBooleanValueExpr
{
public:
    using AEBooleanValueExpr::AEBooleanValueExpr;
    // Clears the type the base class set when the node was built, a state that lets the second
    // check in Validate be reached.
    void DropType() { m_typeMetadata.Clear(); }
};

class BooleanValueVisits : public AENodeVisitor
{
public:
    void VisitBooleanValue(AEBooleanValueExpr* in_node) override { m_visited = in_node; }
    AEBooleanValueExpr* m_visited = nullptr;
};

} // namespace

TEST_F(BooleanValues, APredicateStandsAsABitValue)
{
    // Raised when the labelled condition is destroyed, so the test can see when its owner lets it
    // go.
    int destroyed = 0;
    SharedPtr<AEValueExpr> value(new AEBooleanValueExpr(Condition("p", &destroyed)));
    // This reference is good only until value.Reset() below; nothing after that may use node.
    AEBooleanValueExpr& node = *value->GetAsBooleanValueExpr();
    EXPECT_EQ(AE_NT_VX_BOOLEANVALUE, node.GetNodeType());
    EXPECT_EQ("AEBooleanValueExpr", Text(node.GetLogString()));
    EXPECT_TRUE(node.IsValueExpr());
    EXPECT_EQ(SQL_BIT, node.GetMetadata()->GetSqlType());
    ASSERT_EQ(1u, node.GetChildCount());
    EXPECT_EQ("p", LabelOf(node.GetChild(0)));
    EXPECT_EQ(&node, node.GetChild(0)->GetParent());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node.GetChild(1); }));
    EXPECT_NO_THROW(node.Validate());
    BooleanValueVisits visitor;
    node.AcceptVisitor(visitor);
    EXPECT_EQ(&node, visitor.m_visited);
    EXPECT_TRUE(ThrowsInvalidOperation([&] { value->GetAsColumn(); }, "GetAsColumn"));
    value.Reset();
    EXPECT_EQ(1, destroyed) << "the value takes its predicate with it";
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEBooleanValueExpr(AutoPtr<AEBooleanExpr>()); }));
}

TEST_F(BooleanValues, ReplacingThePredicateDeletesTheOldOneOnly)
{
    int destroyed = 0;
    AEBooleanValueExpr node(Condition("old", &destroyed));
    AEBooleanExpr* held = node.GetBooleanExpr();
    // Hands the node the pointer it already owns. Deleting the old predicate without comparing
    // first would leave the node holding a destroyed one.
    node.ReplaceBooleanExpr(AutoPtr<AEBooleanExpr>(held));
    EXPECT_EQ(0, destroyed) << "the predicate already held stays";
    EXPECT_EQ(held, node.GetBooleanExpr());
    EXPECT_EQ(&node, held->GetParent());
    node.ReplaceBooleanExpr(Condition("new", &destroyed));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ("new", LabelOf(node.GetChild(0)));
    EXPECT_EQ(&node, node.GetChild(0)->GetParent());
    // The type is BIT whatever predicate is inside, so a replacement leaves it alone.
    EXPECT_EQ(SQL_BIT, node.GetMetadata()->GetSqlType());

    // Null is accepted here although the constructor refuses it. The node is then empty: reading
    // child 0 is an invalid operation and Validate reports a malformed tree.
    node.ReplaceBooleanExpr(AutoPtr<AEBooleanExpr>());
    EXPECT_EQ(2, destroyed);
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.GetChild(0); }, "GetChild"));
    EXPECT_EQ("InvalidAET", ThrownBy([&] { node.Validate(); }).m_key);

    // Here the predicate is present and only the type is missing, so Validate has to check for
    // both.
    UntypableBooleanValue untyped(Condition("p"));
    untyped.DropType();
    EXPECT_EQ("InvalidAET", ThrownBy([&] { untyped.Validate(); }).m_key);
}

TEST_F(BooleanValues, ACloneHoldsItsOwnCopyOfThePredicate)
{
    // An AND with two conditions gives the tree a second level, so a clone that copied just the
    // top predicate would be caught.
    AEBooleanValueExpr source(AutoPtr<AEBooleanExpr>(new AEAnd(Condition("a"), Condition("b"))));
    SharedPtr<AEValueExpr> copy(source.Clone());
    AEBooleanExpr* copiedAnd = copy->GetChild(0)->GetAsBooleanExpr();
    EXPECT_NE(source.GetChild(0), copiedAnd);
    EXPECT_EQ(copy.Get(), copiedAnd->GetParent());
    EXPECT_EQ(AE_NT_BX_AND, copiedAnd->GetNodeType());
    EXPECT_NE(source.GetChild(0)->GetChild(0), copiedAnd->GetChild(0));
    EXPECT_EQ(copiedAnd, copiedAnd->GetChild(0)->GetParent());
    // The clone has type metadata of its own, so it doesn't depend on the source staying alive.
    EXPECT_NE(source.GetMetadata(), copy->GetMetadata());
    EXPECT_EQ(SQL_BIT, copy->GetMetadata()->GetSqlType());
    EXPECT_TRUE(copy->IsEquivalent(&source));
}
