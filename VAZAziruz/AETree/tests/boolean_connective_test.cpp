// Tests of AND, OR and NOT: ownership, clones and equivalence.
#include "AETreeTestPredicates.h"

#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"

#include <functional>

using namespace AETreeTest;

namespace {

// Types made by the process's metadata factory.
class BooleanConnectives : public TypeRulesTest::TypeRules
{
};

// The visit operation each node was handed to.
class BooleanVisits : public AENodeVisitor
{
public:
    // Each override only records its name, in the order of the calls. Comparing the whole list
    // then also shows a node that was handed on twice or went to another of these four.
    void VisitAnd(AEAnd*) override { m_visits.push_back("And"); }
    void VisitOr(AEOr*) override { m_visits.push_back("Or"); }
    void VisitNot(AENot*) override { m_visits.push_back("Not"); }
    void VisitBooleanTrue(AEBooleanTrue*) override { m_visits.push_back("BooleanTrue"); }
    std::vector<std::string> m_visits;
};

// Takes over both conditions and returns the node as its base type, so that the tests can nest and
// compare the connectives freely. A null condition is passed on as it is, for the constructor to
// refuse.
AutoPtr<AEBooleanExpr> And(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
{
    return AutoPtr<AEBooleanExpr>(new AEAnd(in_left, in_right));
}

AutoPtr<AEBooleanExpr> Or(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
{
    return AutoPtr<AEBooleanExpr>(new AEOr(in_left, in_right));
}

AutoPtr<AEBooleanExpr> Not(AutoPtr<AEBooleanExpr> in_operand)
{
    return AutoPtr<AEBooleanExpr>(new AENot(in_operand));
}

// Each cast of the boolean family by the name it refuses with.
const std::vector<std::pair<std::string, std::function<void(AEBooleanExpr&)> > >& BooleanCasts()
{
    // Built once, on the first call. The lambdas drop the result, since only the refusal matters
    // here. Each name is compared with the operation named in the exception, so it has to be
    // spelled exactly like the method.
    static const std::vector<std::pair<std::string, std::function<void(AEBooleanExpr&)> > > casts = {
        {"GetAsAnd", [](AEBooleanExpr& n) { n.GetAsAnd(); }},
        {"GetAsBooleanTrue", [](AEBooleanExpr& n) { n.GetAsBooleanTrue(); }},
        {"GetAsComparison", [](AEBooleanExpr& n) { n.GetAsComparison(); }},
        {"GetAsExistsPredicate", [](AEBooleanExpr& n) { n.GetAsExistsPredicate(); }},
        {"GetAsInPredicate", [](AEBooleanExpr& n) { n.GetAsInPredicate(); }},
        {"GetAsLikePredicate", [](AEBooleanExpr& n) { n.GetAsLikePredicate(); }},
        {"GetAsNot", [](AEBooleanExpr& n) { n.GetAsNot(); }},
        {"GetAsNullPredicate", [](AEBooleanExpr& n) { n.GetAsNullPredicate(); }},
        {"GetAsOr", [](AEBooleanExpr& n) { n.GetAsOr(); }},
        {"GetAsQuantifiedComparison", [](AEBooleanExpr& n) { n.GetAsQuantifiedComparison(); }},
        {"GetAsBinaryBooleanExpr", [](AEBooleanExpr& n) { n.GetAsBinaryBooleanExpr(); }},
    };
    return casts;
}

} // namespace

// Kind, log text, family answers, children, visit and the one cast each
// connective answers; every other cast refuses, naming itself.
TEST_F(BooleanConnectives, EachClassAnswersForItselfOnly)
{
    struct Case
    {
        std::function<AutoPtr<AEBooleanExpr>()> m_make;
        AENodeType m_kind;
        const char* m_log;
        size_t m_children;
        bool m_binary;
        const char* m_ownCast;
    };
    const Case cases[] = {
        {[] { return And(Condition("a"), Condition("b")); }, AE_NT_BX_AND, "AEAnd", 2, true, "GetAsAnd"},
        {[] { return Or(Condition("a"), Condition("b")); }, AE_NT_BX_OR, "AEOr", 2, true, "GetAsOr"},
        {[] { return Not(Condition("a")); }, AE_NT_BX_NOT, "AENot", 1, false, "GetAsNot"},
        {[] { return AutoPtr<AEBooleanExpr>(new AEBooleanTrue()); }, AE_NT_BX_BOOLEANTRUE, "AEBooleanTrue", 0, false,
         "GetAsBooleanTrue"},
    };
    // Runs parallel to cases and is read with the same index, so a new case needs its visit name
    // at the same position.
    const char* visits[] = {"And", "Or", "Not", "BooleanTrue"};
    for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c)
    {
        AutoPtr<AEBooleanExpr> node = cases[c].m_make();
        SCOPED_TRACE(cases[c].m_log);
        EXPECT_EQ(cases[c].m_kind, node->GetNodeType());
        EXPECT_EQ(cases[c].m_log, Text(node->GetLogString()));
        EXPECT_TRUE(node->IsBooleanExpr());
        EXPECT_EQ(node.Get(), node->GetAsBooleanExpr());
        EXPECT_FALSE(node->IsPredicate());
        EXPECT_EQ(cases[c].m_binary, node->IsBinaryBooleanExpr());
        EXPECT_EQ(nullptr, node->GetMetadata());
        EXPECT_EQ(nullptr, node->GetColumnMetadata());
        EXPECT_FALSE(node->HasBeenOptimized());
        EXPECT_EQ(cases[c].m_children, node->GetChildCount());
        // Every child, whichever side it is on, has to name the connective as its parent.
        for (size_t i = 0; i < cases[c].m_children; ++i)
        {
            EXPECT_EQ(node.Get(), node->GetChild(i)->GetParent());
        }
        // The child count is the first index out of range: 2 for AND and OR, 1 for NOT, and 0 for
        // the true condition, which therefore has no valid index.
        EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(cases[c].m_children); }));
        BooleanVisits visitor;
        node->AcceptVisitor(visitor);
        EXPECT_EQ(std::vector<std::string>{visits[c]}, visitor.m_visits);
        for (const auto& cast : BooleanCasts())
        {
            // AND and OR answer two casts, their own and the one to their common binary base. NOT
            // and the true condition answer one, which leaves ten refusals out of the eleven
            // casts.
            const bool own = (cast.first == cases[c].m_ownCast) ||
                             (cases[c].m_binary && (cast.first == "GetAsBinaryBooleanExpr"));
            if (own)
            {
                EXPECT_NO_THROW(cast.second(*node)) << cast.first;
            }
            else
            {
                EXPECT_TRUE(ThrowsInvalidOperation([&] { cast.second(*node); }, cast.first)) << cast.first;
            }
        }
    }
    // An accepted cast returns the node itself and not a copy, and children 0 and 1 are the left
    // and the right operand.
    AutoPtr<AEBooleanExpr> both = And(Condition("a"), Condition("b"));
    EXPECT_EQ(both.Get(), both->GetAsAnd());
    EXPECT_EQ(both.Get(), both->GetAsBinaryBooleanExpr());
    EXPECT_EQ(both->GetChild(0), both->GetAsBinaryBooleanExpr()->GetLeftOperand());
    EXPECT_EQ(both->GetChild(1), both->GetAsBinaryBooleanExpr()->GetRightOperand());
}

TEST_F(BooleanConnectives, AMissingConditionReleasesTheOtherOne)
{
    struct Case
    {
        const char* m_what;
        std::function<void(AutoPtr<AEBooleanExpr>)> m_make;
    };
    // The condition that is present goes in by value, so ownership leaves the test with the call.
    // The missing one is on either side for AND, because a constructor could fail before or after
    // it has taken the other.
    const Case cases[] = {
        {"AND right", [](AutoPtr<AEBooleanExpr> in) { And(in, AutoPtr<AEBooleanExpr>()); }},
        {"AND left", [](AutoPtr<AEBooleanExpr> in) { And(AutoPtr<AEBooleanExpr>(), in); }},
        {"OR right", [](AutoPtr<AEBooleanExpr> in) { Or(in, AutoPtr<AEBooleanExpr>()); }},
    };
    for (const Case& c : cases)
    {
        // A new counter for each case. It must read 1 after the throw: 0 would mean that the
        // condition leaked or was still held by given.
        int destroyed = 0;
        AutoPtr<AEBooleanExpr> given = Condition("given", &destroyed);
        EXPECT_TRUE(ThrowsInvalidArgument([&] { c.m_make(given); })) << c.m_what;
        EXPECT_EQ(1, destroyed) << c.m_what;
    }
    // NOT has a single operand, so there is no other condition to release and only the refusal is
    // tested.
    EXPECT_TRUE(ThrowsInvalidArgument([] { Not(AutoPtr<AEBooleanExpr>()); }));
}

TEST_F(BooleanConnectives, ACloneCopiesEveryLevelAndTheMarkButNotTheParent)
{
    int destroyed = 0;
    // Three levels, NOT over AND over two leaves. Both leaves report to the same counter and so do
    // their clones, which the totals at the end rely on.
    AutoPtr<AEBooleanExpr> source = Not(And(Condition("a", &destroyed), Condition("b", &destroyed)));
    // Only the top node is marked and only the AND below it gets a type. The checks can then tell
    // a copied mark from one spread over the tree, and see that a type is copied below the top
    // level too.
    source->SetHasBeenOptimized(true);
    source->GetChild(0)->GetAsBooleanExpr()->SetMetadata(MakeType(SQL_BIT).Detach());
    // One clone is put under a parent and a second is left free. The free one has no parent, and
    // the first one stays alive in holder until the end of the test.
    TestUnary holder(AutoPtr<AENode>(source->Clone()));
    AEBooleanExpr* copy = holder.GetOperand()->GetAsBooleanExpr();
    AutoPtr<AEBooleanExpr> detached(source->Clone());
    EXPECT_EQ(nullptr, detached->GetParent());

    EXPECT_TRUE(copy->HasBeenOptimized());
    EXPECT_FALSE(copy->GetChild(0)->GetAsBooleanExpr()->HasBeenOptimized());
    EXPECT_TRUE(copy->IsEquivalent(source.Get()));
    AEBooleanExpr* copiedAnd = copy->GetChild(0)->GetAsBooleanExpr();
    EXPECT_NE(source->GetChild(0), copiedAnd);
    EXPECT_EQ(copy, copiedAnd->GetParent());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(source->GetChild(0)->GetChild(i), copiedAnd->GetChild(i));
        EXPECT_EQ(copiedAnd, copiedAnd->GetChild(i)->GetParent());
    }
    ASSERT_NE(nullptr, copiedAnd->GetMetadata());
    // The types are compared by address: two objects, so that each tree can delete its own.
    EXPECT_NE(source->GetChild(0)->GetAsBooleanExpr()->GetMetadata(), copiedAnd->GetMetadata());
    // Destroys the two leaves of the source and nothing of the clones, hence 2. Clearing the free
    // clone adds its two leaves for 4; the two in holder are still alive then.
    source.Clear();
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(SQL_BIT, copiedAnd->GetMetadata()->GetSqlType()) << "the copy's type outlives its source";
    detached.Clear();
    EXPECT_EQ(4, destroyed);
}

TEST_F(BooleanConnectives, EquivalenceIsStructuralAndOrdered)
{
    AutoPtr<AEBooleanExpr> ab = And(Condition("a"), Condition("b"));
    // The temporary clone lives until the end of the full expression, so the pointer taken from it
    // is valid during the comparison.
    EXPECT_TRUE(ab->IsEquivalent(AutoPtr<AEBooleanExpr>(ab->Clone()).Get()));
    EXPECT_FALSE(ab->IsEquivalent(Or(Condition("a"), Condition("b")).Get()));
    EXPECT_FALSE(ab->IsEquivalent(Not(Condition("a")).Get()));
    // The same connective with the same right side, but a NOT around the left one: the comparison
    // has to go down into the operands to see the difference.
    AutoPtr<AEBooleanExpr> nested = And(Not(Condition("a")), Condition("b"));
    EXPECT_FALSE(ab->IsEquivalent(nested.Get()));
}

TEST_F(BooleanConnectives, SetMetadataOwnsWhatItHolds)
{
    AEBooleanTrue node;
    int destroyed = 0;
    // A copy of the INTEGER type that counts its destruction. The node takes the raw pointer over,
    // so the test never deletes it.
    CountedType* first = new CountedType(*MakeType(SQL_INTEGER), destroyed);
    node.SetMetadata(first);
    // Sets the pointer that is already held. Deleting the old type before storing the new one
    // would leave the node with a dangling pointer here, and the counter would read 1.
    node.SetMetadata(first);
    EXPECT_EQ(0, destroyed) << "the type already held stays";
    EXPECT_EQ(first, node.GetMetadata());
    // Replacing the type deletes the first one, which brings the counter to 1. Setting null
    // afterwards deletes the second and leaves the node without a type.
    node.SetMetadata(new CountedType(*MakeType(SQL_DOUBLE), destroyed));
    EXPECT_EQ(1, destroyed);
    node.SetMetadata(nullptr);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(nullptr, node.GetMetadata());

    DSIColumnMetadata* column = new DSIColumnMetadata();
    node.SetColumnMetadata(column);
    // The column metadata follows the same rule: setting the held pointer again keeps it. There is
    // no counter here, so the check is on the pointer.
    node.SetColumnMetadata(column);
    EXPECT_EQ(column, node.GetColumnMetadata());
    // The new object is made while the old one still exists, so their addresses differ. Afterwards
    // column is used only for that comparison and is not read through.
    node.SetColumnMetadata(new DSIColumnMetadata());
    EXPECT_NE(column, node.GetColumnMetadata());
}

TEST_F(BooleanConnectives, NotTradesItsConditionThroughTheOperandOperations)
{
    int destroyed = 0;
    AENot node(Condition("a", &destroyed));
    std::vector<AENode*> dependencies;
    node.GetDirectDependencies(dependencies);
    EXPECT_EQ(std::vector<AENode*>{node.GetOperand()}, dependencies);

    // SetOperand only fills an empty place. While the node has a condition it refuses, and
    // ReplaceOperand is the way to trade: it returns the old condition to the caller, who then
    // owns it.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.SetOperand(Condition("x")); }, "SetOperand"));
    AutoPtr<AEBooleanExpr> old = node.ReplaceOperand(Condition("b", &destroyed));
    EXPECT_EQ("a", LabelOf(old.Get()));
    EXPECT_EQ("b", LabelOf(node.GetOperand()));
    EXPECT_EQ(&node, node.GetOperand()->GetParent());
    old.Clear();
    // Only a has been destroyed. The b counted by the same counter is now the operand and still
    // alive.
    EXPECT_EQ(1, destroyed);

    // TakeOperand leaves the place empty and clears the parent of what it hands out. A second call
    // has nothing to give and refuses, whereas SetOperand now succeeds and sets the parent again.
    AutoPtr<AEBooleanExpr> taken = node.TakeOperand();
    EXPECT_EQ(nullptr, node.GetOperand());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { node.TakeOperand(); }, "TakeOperand"));
    node.SetOperand(taken);
    EXPECT_EQ(&node, node.GetOperand()->GetParent());

    AEAnd both(Condition("l"), Condition("r"));
    // The list still holds the operand of the NOT node, so it is emptied before the operands of
    // the AND are compared, left before right.
    dependencies.clear();
    both.GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{both.GetLeftOperand(), both.GetRightOperand()}), dependencies);
    // The binary node trades each side on its own: taking the right operand empties just that
    // place, and it can be filled again with the same condition.
    AutoPtr<AEBooleanExpr> right = both.TakeRightOperand();
    EXPECT_EQ(nullptr, both.GetRightOperand());
    both.SetRightOperand(right);
    EXPECT_EQ("r", LabelOf(both.GetRightOperand()));
}
