// Cutting clauses, conditions and one-operand nodes out of a tree.
#include "VAZAziruz/AEManipulator/AENodeExtractor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;

namespace {

// Cuts clauses, whole conditions and one-operand relational nodes out of an algebraic tree and
// closes the gap they leave. A clause of an AND goes through ExtractFilterFromBooleanExpr, which
// takes the operand and lets ExtractAnd lift the other one into the AND's slot; a whole condition
// is exchanged for a TRUE. Relational nodes are spliced out according to the kind of their parent.
// The splices share one order: first rescue the part that stays, then empty the parent's slot,
// which frees the node cut out, then fill the slot again.
const char* const AE_NODE_EXTRACTOR_UNIT = "AEManipulator/AENodeExtractor";

// Whether ExtractAnd can put an operand in the AND's place in this parent.
void CheckAndParent(AEAnd& in_andNode)
{
    AENode* parent = in_andNode.GetParent();
    // A missing parent is given the kind OR, which the test below refuses, so GetNodeType is never
    // called through null. The accepted kinds are the ones ExtractAnd has a branch for; a new
    // branch there needs its kind added here.
    const AENodeType kind = (nullptr == parent) ? AE_NT_BX_OR : parent->GetNodeType();
    if ((nullptr == parent) ||
        ((AE_NT_RX_SELECT != kind) && (AE_NT_RX_JOIN != kind) && (AE_NT_BX_AND != kind)))
    {
        SETHROW_INVALID_OPR(AE_NODE_EXTRACTOR_UNIT, "ExtractAnd");
    }
}

// Supplies the placeholder for ExtractFilterFromRelationalExpr, so that a selection or join whose
// condition was taken does not stay without one. The mark is set before the node enters the tree.
AutoPtr<AEBooleanExpr> MarkedTrue()
{
    AutoPtr<AEBooleanExpr> isTrue(new AEBooleanTrue());
    isTrue->SetHasBeenOptimized(true);
    return isTrue;
}

} // namespace

AutoPtr<AEBooleanExpr> AENodeExtractor::ExtractFilterFromBooleanExpr(AEBooleanExpr* in_nodeToExtractFrom,
                                                                     AEBooleanExpr* in_filterToExtract)
{
    TOLVA_ASSERT_AS(in_nodeToExtractFrom, "in_nodeToExtractFrom");
    TOLVA_ASSERT_AS(in_filterToExtract, "in_filterToExtract");
    switch (in_nodeToExtractFrom->GetNodeType())
    {
    case AE_NT_BX_AND:
    {
        AEAnd* andNode = in_nodeToExtractFrom->GetAsAnd();
        // The AND's own parent is checked before an operand is taken, so a refusal leaves both
        // operands in place. ExtractAnd checks again, but by then the clause is already out.
        CheckAndParent(*andNode);
        const bool isLeft = (andNode->GetLeftOperand() == in_filterToExtract);
        TOLVA_ASSERT(isLeft || (andNode->GetRightOperand() == in_filterToExtract));
        // From here the clause belongs to filter and no longer to the AND. That has to happen
        // before ExtractAnd, which drops the AND with whatever it still holds.
        AutoPtr<AEBooleanExpr> filter = isLeft ? andNode->TakeLeftOperand() : andNode->TakeRightOperand();
        ExtractAnd(andNode, isLeft);
        return filter;
    }
    case AE_NT_BX_NOT:
    case AE_NT_BX_OR:
        // The empty pointer tells the caller that nothing was cut. Clauses of p AND q can be
        // applied one after the other, but taking p out of p OR q or out of NOT p would change
        // which rows pass.
        return AutoPtr<AEBooleanExpr>();
    default:
        SETHROW_INVALID_ARG(AE_NODE_EXTRACTOR_UNIT);
    }
}

void AENodeExtractor::ExtractAnd(AEAnd* in_andNode, bool in_leftTaken)
{
    TOLVA_ASSERT_AS(in_andNode, "in_andNode");
    CheckAndParent(*in_andNode);
    AENode* parent = in_andNode->GetParent();
    // The surviving operand is moved out before the parent's slot is emptied, because it would
    // otherwise be freed together with the AND. With a AND b as the condition and a already taken,
    // remaining holds b.
    AutoPtr<AEBooleanExpr> remaining = in_leftTaken ? in_andNode->TakeRightOperand() : in_andNode->TakeLeftOperand();
    switch (parent->GetNodeType())
    {
    case AE_NT_RX_SELECT:
    {
        AESelect* select = parent->GetAsRelationalExpr()->GetAsSelect();
        // The returned pointer is dropped on purpose: it owns the AND, which is freed here.
        // in_andNode must not be used after this line.
        select->TakeSelectCond();
        select->SetSelectCond(remaining);
        return;
    }
    case AE_NT_RX_JOIN:
    {
        AEJoin* join = parent->GetAsRelationalExpr()->GetAsJoin();
        join->TakeJoinCond();
        join->SetJoinCond(remaining);
        return;
    }
    default:
    {
        // CheckAndParent has left only an AND as parent. For (a AND b) AND c with a taken, the
        // inner AND is the left operand, so b replaces it and b AND c remains.
        AEAnd* andNode = parent->GetAsBooleanExpr()->GetAsAnd();
        if (andNode->GetLeftOperand() == in_andNode)
        {
            andNode->TakeLeftOperand();
            andNode->SetLeftOperand(remaining);
            return;
        }
        TOLVA_ASSERT_AS(andNode->GetRightOperand() == in_andNode, "andNode->GetRightOperand() == in_andNode");
        andNode->TakeRightOperand();
        andNode->SetRightOperand(remaining);
        return;
    }
    }
}

AutoPtr<AEBooleanExpr> AENodeExtractor::ExtractFilterFromRelationalExpr(AERelationalExpr* in_nodeToExtractFrom)
{
    TOLVA_ASSERT_AS(in_nodeToExtractFrom, "in_nodeToExtractFrom");
    switch (in_nodeToExtractFrom->GetNodeType())
    {
    case AE_NT_RX_JOIN:
    {
        AEJoin* join = in_nodeToExtractFrom->GetAsJoin();
        // The condition is held by the local pointer while the TRUE goes into the slot, so the
        // caller receives it intact and owns it.
        AutoPtr<AEBooleanExpr> condition = join->TakeJoinCond();
        join->SetJoinCond(MarkedTrue());
        return condition;
    }
    case AE_NT_RX_SELECT:
    {
        AESelect* select = in_nodeToExtractFrom->GetAsSelect();
        AutoPtr<AEBooleanExpr> condition = select->TakeSelectCond();
        select->SetSelectCond(MarkedTrue());
        return condition;
    }
    default:
        SETHROW_INVALID_ARG(AE_NODE_EXTRACTOR_UNIT);
    }
}

void AENodeExtractor::ExtractRelationalExprFromTree(AEUnaryRelationalExpr* in_nodeToExtract)
{
    TOLVA_ASSERT_AS(in_nodeToExtract, "in_nodeToExtract");
    AENode* parent = in_nodeToExtract->GetParent();
    if (nullptr == parent)
    {
        SETHROW_INVALID_OPR(AE_NODE_EXTRACTOR_UNIT, "ExtractRelationalExprFromTree");
    }
    switch (parent->GetNodeType())
    {
    case AE_NT_RX_AGGREGATE:
    case AE_NT_RX_DISTINCT:
    case AE_NT_RX_PROJECT:
    case AE_NT_RX_SELECT:
    case AE_NT_RX_SUBQUERY:
    case AE_NT_RX_TOP:
        // A derived table is no one-operand relational node: the cast
        // refuses it before anything changes.
        ExtractFromUnaryRelExpr(parent->GetAsRelationalExpr()->GetAsUnaryRelationalExpr(), in_nodeToExtract);
        return;
    case AE_NT_RX_CROSSJOIN:
    case AE_NT_RX_EXCEPT:
    case AE_NT_RX_INTERSECT:
    case AE_NT_RX_JOIN:
    case AE_NT_RX_UNION:
        ExtractFromBinaryRelExpr(parent->GetAsRelationalExpr()->GetAsBinaryRelationalExpr(), in_nodeToExtract);
        return;
    case AE_NT_SORT:
        ExtractFromUnaryRelExpr(parent->GetAsRelationalExpr()->GetAsUnaryRelationalExpr(), in_nodeToExtract);
        return;
    case AE_NT_STMT_QUERY:
    {
        AEQuery* query = parent->GetAsStatement()->GetAsQuery();
        // The operand is detached from the node first, since the TakeOperand on the query below
        // frees the node and everything still under it.
        AutoPtr<AERelationalExpr> operand = in_nodeToExtract->TakeOperand();
        query->TakeOperand();
        query->SetOperand(AutoPtr<AEQueryOperation>(operand.Detach()));
        return;
    }
    default:
        SETHROW_INVALID_ARG(AE_NODE_EXTRACTOR_UNIT);
    }
}

void AENodeExtractor::ExtractFromUnaryRelExpr(AEUnaryRelationalExpr* in_parent, AEUnaryRelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_parent, "in_parent");
    TOLVA_ASSERT_AS(in_node, "in_node");
    // The operand leaves in_node before in_parent lets go of in_node, which is freed by the
    // dropped result. A chain parent, node, table thus becomes parent, table.
    AutoPtr<AERelationalExpr> operand = in_node->TakeOperand();
    in_parent->TakeOperand();
    in_parent->SetOperand(operand);
}

void AENodeExtractor::ExtractFromBinaryRelExpr(AEBinaryRelationalExpr* in_parent, AEUnaryRelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_parent, "in_parent");
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<AERelationalExpr> operand = in_node->TakeOperand();
    // The operand goes back to the side the node came from, because the order of operands matters
    // for EXCEPT and outer joins. A node that is not the left operand is taken to be the right
    // one, so in_node has to be a child of in_parent.
    if (in_parent->GetLeftOperand() == in_node)
    {
        in_parent->TakeLeftOperand();
        in_parent->SetLeftOperand(operand);
        return;
    }
    in_parent->TakeRightOperand();
    in_parent->SetRightOperand(operand);
}

} // namespace VAZAziruz
} // namespace Tolva
