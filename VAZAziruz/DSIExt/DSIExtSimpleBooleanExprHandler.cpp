// The reductions of the simple predicates to column operations.
#include "VAZAziruz/DSIExt/DSIExtSimpleBooleanExprHandler.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// The one expression of a row value, or null for a row of another length.
AEValueExpr* SingleExpr(AEValueList* in_list)
{
    // A null list also gives null, so callers can pass an operand on and test the result once.
    return ((nullptr != in_list) && (1 == in_list->GetChildCount())) ? in_list->GetNode(0) : nullptr;
}

// A literal, or a unary minus over one (out_negated then true); else null.
AELiteral* LiteralOf(AEValueExpr* in_expr, bool& out_negated)
{
    // Reset on each call, because PassdownComparison uses one flag for both sides.
    out_negated = false;
    if (AE_NT_VX_LITERAL == in_expr->GetNodeType())
    {
        return in_expr->GetAsLiteral();
    }
    // Only one minus is taken off: -5 gives the literal 5 with the flag true, while -(-5) gives
    // null because the inner node is again a negation.
    if (AE_NT_VX_NEGATE == in_expr->GetNodeType())
    {
        AEValueExpr* operand = in_expr->GetAsUnaryValueExpr()->GetOperand();
        if ((nullptr != operand) && (AE_NT_VX_LITERAL == operand->GetNodeType()))
        {
            out_negated = true;
            return operand->GetAsLiteral();
        }
    }
    return nullptr;
}

} // namespace

// Tries literal against column, then column against literal, then column against column. False
// means that the shape does not fit or that the data store's hook declined.
bool DSIExtSimpleBooleanExprHandler::PassdownComparison(AEComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetLeftOperand(), "lOperand");
    TOLVA_ASSERT_AS(in_node->GetRightOperand(), "rOperand");
    AEValueExpr* left = SingleExpr(in_node->GetLeftOperand());
    AEValueExpr* right = SingleExpr(in_node->GetRightOperand());
    // Comparisons of longer rows, such as (a, b) = (1, 2), are declined as a whole.
    if ((nullptr == left) || (nullptr == right))
    {
        return false;
    }
    bool negated = false;
    DSIExtColumnRef column;
    if (AELiteral* literal = LiteralOf(left, negated))
    {
        // The sides trade places, so the operator has to be mirrored: 5 < c is passed on as c > 5.
        // Two literals end here with false, since the right side is no column.
        return GetTableColRef(right, column) &&
               PassdownColumnToLiteral(column, literal, negated, AEComparison::GetMirroredOp(in_node->GetComparisonOp()));
    }
    if (!GetTableColRef(left, column))
    {
        return false;
    }
    if (AELiteral* literal = LiteralOf(right, negated))
    {
        // The column is already on the left, so the operator stays: c = -5 arrives as the literal
        // 5, negated, with equality.
        return PassdownColumnToLiteral(column, literal, negated, in_node->GetComparisonOp());
    }
    DSIExtColumnRef other;
    return GetTableColRef(right, other) && PassdownColumnToColumn(column, other, in_node->GetComparisonOp());
}

bool DSIExtSimpleBooleanExprHandler::PassdownInPredicate(AEInPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetRightOperand(), "in_node->GetRightOperand()");
    AEValueExpr* left = SingleExpr(in_node->GetLeftOperand());
    DSIExtColumnRef column;
    // The node type is checked before GetAsValueList is called below; a right side that is not a
    // value list is declined.
    if ((nullptr == left) || (AE_NT_VALUELIST != in_node->GetRightOperand()->GetNodeType()) ||
        !GetTableColRef(left, column))
    {
        return false;
    }
    AEValueList* values = in_node->GetRightOperand()->GetAsValueList();
    LiteralList literals;
    for (size_t i = 0; i < values->GetChildCount(); ++i)
    {
        bool negated = false;
        AELiteral* literal = LiteralOf(values->GetNode(i), negated);
        // One value that is not a literal declines the whole predicate, as a shortened list would
        // match fewer rows. For c IN (1, -2) the list becomes (1, false), (2, true).
        if (nullptr == literal)
        {
            return false;
        }
        literals.emplace_back(literal, negated);
    }
    // The list is a local passed by reference, so an override that needs it later must copy it.
    return PassdownColumnInLiterals(column, literals);
}

bool DSIExtSimpleBooleanExprHandler::PassdownNot(AENot* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEBooleanExpr* child = in_node->GetOperand();
    TOLVA_ASSERT_AS(child, "child");
    // NOT is taken only directly over a null predicate; a negated comparison or IN is declined.
    if (AE_NT_BX_NULLPREDICATE != child->GetNodeType())
    {
        return false;
    }
    AENullPredicate* nullPredicate = child->GetAsNullPredicate();
    TOLVA_ASSERT_AS(nullPredicate, "nullPredicate");
    DSIExtColumnRef column;
    AEValueExpr* operand = SingleExpr(nullPredicate->GetOperand());
    // The NOT is folded into the flag: false asks for IS NOT NULL, where PassdownNullPredicate
    // passes true.
    return (nullptr != operand) && GetTableColRef(operand, column) && PassdownColumnIsNull(column, false);
}

bool DSIExtSimpleBooleanExprHandler::PassdownNullPredicate(AENullPredicate* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT_AS(in_node->GetOperand(), "exprList");
    DSIExtColumnRef column;
    AEValueExpr* operand = SingleExpr(in_node->GetOperand());
    return (nullptr != operand) && GetTableColRef(operand, column) && PassdownColumnIsNull(column, true);
}

} // namespace VAZAziruz
} // namespace Tolva
