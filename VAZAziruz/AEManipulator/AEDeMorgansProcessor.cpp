// The De Morgan rewrite: the double-negation pass, then the push-down of
// the remaining negations.
#include "VAZAziruz/AEManipulator/AEDeMorgansProcessor.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Removes NOTs from a tree's boolean expressions or moves them down to single predicates, in two
// walks that rewrite the tree in place. AEDupNotVisitor goes first and cancels pairs of NOT.
// AEDeMorgansVisitor then hands the operand of a remaining NOT to AENegateVisitor, which turns it
// into its negation, and drops the NOT. The two visitors refer to each other, because a NOT met
// while negating cancels out and what stood under it is walked as plain tree.
const char* const AE_DEMORGANS_UNIT = "AEManipulator/AEDeMorgansProcessor";

void VisitChildren(AENode* in_node, AENodeVisitor& in_visitor)
{
    // The child is fetched by index at each turn, since a visit may put another node into its
    // slot.
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AENode* child = in_node->GetChild(i);
        if (nullptr != child)
        {
            child->AcceptVisitor(in_visitor);
        }
    }
}

// NOT NOT p becomes p, everywhere in the tree.
class AEDupNotVisitor : public AENodeVisitor
{
public:
    void DefaultVisit(AENode* in_node) override { VisitChildren(in_node, *this); }

    void VisitNot(AENot* in_node) override
    {
        AEBooleanExpr* operand = in_node->GetOperand();
        TOLVA_ASSERT(operand);
        if (AE_NT_BX_NOT != operand->GetNodeType())
        {
            operand->AcceptVisitor(*this);
            return;
        }
        AutoPtr<AEBooleanExpr> inner = operand->GetAsNot()->TakeOperand();
        // The walk goes on from the kept operand, as in_node has left the tree: NOT NOT NOT p
        // first becomes NOT p, whose own operand is then checked.
        AEBooleanExpr* kept = inner.Get();
        AETreeManipulator::FindAndReplaceFilter(in_node, std::move(inner));
        kept->AcceptVisitor(*this);
    }
};

class AEDeMorgansVisitor;

// Turns the visited boolean node into its negation, in its place.
class AENegateVisitor : public AENodeVisitor
{
public:
    explicit AENegateVisitor(AEDeMorgansVisitor& in_deMorgans) : m_deMorgans(in_deMorgans) {}

    void VisitAnd(AEAnd* in_node) override { NegateBinary(in_node, false); }
    void VisitOr(AEOr* in_node) override { NegateBinary(in_node, true); }
    void VisitNot(AENot* in_node) override;
    void VisitComparison(AEComparison* in_node) override
    {
        // With a NaN operand both x < 1 and x >= 1 are false, so NOT (x < 1) is true where the
        // opposite comparison is not: the NOT has to stay.
        const SqlTypeMetadata* type = in_node->GetMetadata();
        // A comparison without a type (a row value) keeps its NOT as well.
        if ((nullptr == type) || type->IsApproximateNumericType())
        {
            AETreeManipulator::AddNotAbove(in_node);
            return;
        }
        in_node->Negate();
    }
    void DefaultVisit(AENode* in_node) override
    {
        if (!in_node->IsBooleanExpr())
        {
            SETHROW_INVALID_ARG(AE_DEMORGANS_UNIT);
        }
        AETreeManipulator::AddNotAbove(in_node->GetAsBooleanExpr());
    }

private:
    // NOT (l AND r) is NOT l OR NOT r, and the other way round.
    template <typename NodeT>
    void NegateBinary(NodeT* in_node, bool in_toAnd)
    {
        // The operands are negated while still attached, as a negation may replace the node in its
        // parent; pointers taken earlier would miss the replacement.
        in_node->GetLeftOperand()->AcceptVisitor(*this);
        in_node->GetRightOperand()->AcceptVisitor(*this);
        AutoPtr<AEBooleanExpr> left = in_node->TakeLeftOperand();
        AutoPtr<AEBooleanExpr> right = in_node->TakeRightOperand();
        AutoPtr<AEBooleanExpr> negated;
        if (in_toAnd)
        {
            negated = new AEAnd(std::move(left), std::move(right));
        }
        else
        {
            negated = new AEOr(std::move(left), std::move(right));
        }
        AETreeManipulator::FindAndReplaceFilter(in_node, std::move(negated));
    }

    AEDeMorgansVisitor& m_deMorgans;
};

// Pushes each remaining NOT down into its operand.
class AEDeMorgansVisitor : public AENodeVisitor
{
public:
    AEDeMorgansVisitor() : m_negate(*this) {}

    void DefaultVisit(AENode* in_node) override { VisitChildren(in_node, *this); }
    void VisitAnd(AEAnd* in_node) override { VisitOperands(in_node); }
    void VisitOr(AEOr* in_node) override { VisitOperands(in_node); }
    void VisitNot(AENot* in_node) override
    {
        TOLVA_ASSERT(in_node->GetOperand());
        in_node->GetOperand()->AcceptVisitor(m_negate);
        // Taken only now, as the negation may have put another node here. Where it added a NOT
        // above a predicate, that NOT is the operand and survives this one.
        AutoPtr<AEBooleanExpr> negated = in_node->TakeOperand();
        AETreeManipulator::FindAndReplaceFilter(in_node, std::move(negated));
    }

private:
    // Right first: a rewrite of the right operand leaves the left in place.
    template <typename NodeT>
    void VisitOperands(NodeT* in_node)
    {
        in_node->GetRightOperand()->AcceptVisitor(*this);
        in_node->GetLeftOperand()->AcceptVisitor(*this);
    }

    AENegateVisitor m_negate;
};

// NOT (a = 1 AND NOT b = 2) comes here for its right side: the inner NOT goes and b = 2 stays,
// giving a <> 1 OR b = 2. The kept operand is not negated but may hold further NOTs, so the other
// visitor takes it.
void AENegateVisitor::VisitNot(AENot* in_node)
{
    AutoPtr<AEBooleanExpr> operand = in_node->TakeOperand();
    AEBooleanExpr* kept = operand.Get();
    AETreeManipulator::FindAndReplaceFilter(in_node, std::move(operand));
    kept->AcceptVisitor(m_deMorgans);
}

} // namespace

void AEDeMorgansProcessor::apply(DSIExtDataEngineContext&, AENode* io_node)
{
    TOLVA_ASSERT(io_node);
    AEDupNotVisitor dupNot;
    // Both passes start from the same pointer, so io_node must be a node the first does not
    // replace: a statement, not a NOT.
    io_node->AcceptVisitor(dupNot);
    AEDeMorgansVisitor deMorgans;
    io_node->AcceptVisitor(deMorgans);
}
