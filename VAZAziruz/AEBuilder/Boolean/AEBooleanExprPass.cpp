/*
 * A condition tree is walked by recursion through the visitor: Process lets a node accept the
 * pass, and the visit methods of AND, OR and NOT call Process again on their operands. At a
 * predicate the descent ends, and its operands go to ProcessValue or ProcessValueList, which the
 * derived pass supplies. Results are left in the tree, and the query scope is the one piece of
 * state held here.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprPass.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AEBooleanExprPass::AEBooleanExprPass(SharedPtr<AEQueryScope> in_queryScope) : m_queryScope(in_queryScope)
{
    TOLVA_ASSERT(!m_queryScope.IsNull());
}

AEBooleanExprPass::~AEBooleanExprPass()
{
}

void AEBooleanExprPass::Process(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    in_node->AcceptVisitor(*this);
}

// The left subtree is finished before the right one starts, so a AND (b AND c) is handled in the
// order a, b, c.
void AEBooleanExprPass::ProcessBinary(AEBinaryBooleanExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    Process(in_node->GetLeftOperand());
    Process(in_node->GetRightOperand());
}

void AEBooleanExprPass::VisitAnd(AEAnd* in_node)
{
    ProcessBinary(in_node);
}

void AEBooleanExprPass::VisitOr(AEOr* in_node)
{
    ProcessBinary(in_node);
}

void AEBooleanExprPass::VisitNot(AENot* in_node)
{
    TOLVA_ASSERT(in_node);
    Process(in_node->GetOperand());
}

void AEBooleanExprPass::VisitComparison(AEComparison* in_node)
{
    TOLVA_ASSERT(in_node);
    ProcessValueList(in_node->GetLeftOperand());
    ProcessValueList(in_node->GetRightOperand());
}

void AEBooleanExprPass::VisitNullPredicate(AENullPredicate* in_node)
{
    TOLVA_ASSERT(in_node);
    ProcessValueList(in_node->GetOperand());
}

// Only the tested row is handed on; the other side is a sub-query.
void AEBooleanExprPass::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    TOLVA_ASSERT(in_node);
    ProcessValueList(in_node->GetLeftOperand());
}

void AEBooleanExprPass::VisitInPredicate(AEInPredicate* in_node)
{
    TOLVA_ASSERT(in_node);
    ProcessValueList(in_node->GetLeftOperand());
    AENode* right = in_node->GetRightOperand();
    TOLVA_ASSERT(right);
    // The right side of IN is a value list or a sub-query, and only the list has operands for this
    // pass.
    if (AE_NT_VALUELIST == right->GetNodeType())
    {
        ProcessValueList(right->GetAsValueList());
    }
}

// EXISTS has no operand besides its sub-query, so there is nothing to hand on.
void AEBooleanExprPass::VisitExistsPredicate(AEExistsPredicate*)
{
}

void AEBooleanExprPass::VisitLikePredicate(AELikePredicate* in_node)
{
    TOLVA_ASSERT(in_node);
    // The local pointer holds the old expression while ProcessValue works on it, because the
    // result may be the same expression or a new one.
    SharedPtr<AEValueExpr> value(in_node->TakeLeftOperand());
    in_node->SetLeftOperand(ProcessValue(value.Get()));
    SharedPtr<AEValueExpr> pattern(in_node->TakeRightOperand());
    in_node->SetRightOperand(ProcessValue(pattern.Get()));
    // The escape character is optional, so it is taken and set back only when there is one.
    if (in_node->HasEscapeCharacter())
    {
        SharedPtr<AEValueExpr> escape(in_node->TakeEscapeCharacter());
        in_node->SetEscapeCharacter(ProcessValue(escape.Get()));
    }
}
