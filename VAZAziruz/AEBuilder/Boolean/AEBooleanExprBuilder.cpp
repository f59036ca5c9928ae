/*
 * Turns the parse tree of a search condition into a boolean expression tree. AND, OR and NOT are
 * handled here by recursion through nested builders, and each kind of predicate goes to a builder
 * of its own that works in the same query scope. Operands of AND and OR may change places on the
 * way, which leaves the logical result alone but means the built tree need not follow the written
 * order.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBetweenPredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEComparisonPredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEExistsPredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEInPredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AELikePredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AENullPredicateBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_BOOLEAN_BUILDER_UNIT[] = "AEBuilder/Boolean/AEBooleanExprBuilder";

// The data type is tested first, so the non-terminal type is only asked of a node that has one.
bool AEIsAndNode(PSParseNode* in_node)
{
    return (PS_DT_PARENT == in_node->GetDataType()) && (PS_NT_AND == in_node->GetNonTerminalType());
}

} // namespace

void AEBooleanExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_AND:
    case PS_NT_OR:
        BuildBinary(in_node);
        break;
    case PS_NT_NOT:
        BuildNot(in_node);
        break;
    case PS_NT_EQUALS_OP:
    case PS_NT_NOT_EQUALS_OP:
    case PS_NT_GREATER_THAN_OP:
    case PS_NT_GREATER_THAN_OR_EQUALS_OP:
    case PS_NT_LESS_THAN_OP:
    case PS_NT_LESS_THAN_OR_EQUALS_OP:
    {
        AEComparisonPredicateBuilder builder(GetQueryScope());
        // The result is detached and wrapped again so that it is held as an AEBooleanExpr. EXISTS
        // and quantified comparisons are handed over in the same way.
        m_nodePtr = AutoPtr<AEBooleanExpr>(builder.Build(in_node).Detach());
        break;
    }
    case PS_NT_NULL:
    {
        AENullPredicateBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_BETWEEN:
    {
        AEBetweenPredicateBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_IN:
    {
        AEInPredicateBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_LIKE:
    {
        AELikePredicateBuilder builder(GetQueryScope());
        m_nodePtr = builder.Build(in_node);
        break;
    }
    case PS_NT_EXISTS:
    {
        AEExistsPredicateBuilder builder(GetQueryScope());
        m_nodePtr = AutoPtr<AEBooleanExpr>(builder.Build(in_node).Detach());
        break;
    }
    case PS_NT_QUANTIFIED_COMPARISON_PREDICATE:
    {
        AEQuantifiedComparisonPredicateBuilder builder(GetQueryScope());
        m_nodePtr = AutoPtr<AEBooleanExpr>(builder.Build(in_node).Detach());
        break;
    }
    // A node that is not a condition, such as a plain value expression, ends here as an invalid
    // parse tree.
    default:
        SETHROW_INVALID_PT(AE_BOOLEAN_BUILDER_UNIT);
    }
}

void AEBooleanExprBuilder::BuildBinary(PSNonTerminalParseNode* in_node)
{
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    TOLVA_ASSERT((PS_NT_AND == type) || (PS_NT_OR == type));
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_BOOLEAN_BUILDER_UNIT);
    }
    PSParseNode* left = GetChildOf(in_node, 0);
    PSParseNode* right = GetChildOf(in_node, 1);
    // One nested builder serves both children in turn; each result is moved into first or second
    // before anything is combined. The recursion is as deep as the condition is nested.
    AEBooleanExprBuilder builder(GetQueryScope());
    AutoPtr<AEBooleanExpr> first;
    AutoPtr<AEBooleanExpr> second;
    // Applies under OR as well as AND: (a AND b) OR c is built as OR(c, AND(a, b)). The test looks
    // at the parse node, so a BETWEEN on the left does not count, although it is built as an AND.
    if (AEIsAndNode(left))
    {
        // Keeps AND subtrees to the right: the right child goes first.
        first = builder.Build(right);
        second = builder.Build(left);
        // For (a AND b) AND (c AND d), first holds AND(c, d) and second holds AND(a, b). Taking c
        // and d out gives AND(d, AND(c, AND(a, b))), a chain that leans to the right. An AND parse
        // node is always built as an AEAnd, which is what GetAsAnd relies on.
        if ((PS_NT_AND == type) && AEIsAndNode(right))
        {
            // AND(L, AND(R1, R2)) becomes AND(R2, AND(R1, L)).
            AEAnd* rightAnd = first->GetAsAnd();
            AutoPtr<AEBooleanExpr> r1(rightAnd->TakeLeftOperand());
            AutoPtr<AEBooleanExpr> r2(rightAnd->TakeRightOperand());
            // Releases the emptied AND node. Both operands must have been taken out before this,
            // as the node would otherwise still own them.
            first.Clear();
            AutoPtr<AEBooleanExpr> inner(new AEAnd(r1, second));
            m_nodePtr = AutoPtr<AEBooleanExpr>(new AEAnd(r2, inner));
            return;
        }
    }
    else
    {
        // Without an AND on the left the written order is kept: a AND (b AND c) stays AND(a,
        // AND(b, c)).
        first = builder.Build(left);
        second = builder.Build(right);
    }
    // Also reached with swapped operands, when the left child was an AND but the right one was
    // not, or when the node itself is an OR.
    if (PS_NT_AND == type)
    {
        m_nodePtr = AutoPtr<AEBooleanExpr>(new AEAnd(first, second));
    }
    else
    {
        m_nodePtr = AutoPtr<AEBooleanExpr>(new AEOr(first, second));
    }
}

void AEBooleanExprBuilder::BuildNot(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(PS_NT_NOT == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_BOOLEAN_BUILDER_UNIT);
    }
    AEBooleanExprBuilder builder(GetQueryScope());
    // The negation stays a node above its operand and is not pushed into it, unlike NOT BETWEEN,
    // whose flag is part of the predicate. NOT (a AND b) is built as NOT(AND(a, b)).
    m_nodePtr = AutoPtr<AEBooleanExpr>(new AENot(builder.Build(GetChildOf(in_node, 0))));
}
