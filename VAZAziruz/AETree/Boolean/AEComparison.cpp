// A comparison of two row values under one of the six operators: a = b, a < 5, (a, b) <> (1, 2).
#include "VAZAziruz/AETree/Boolean/AEComparison.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Boolean/AEPredicateTyping.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Compares two row values and works out the type they are compared in. Construction and
// UpdateMetadata both run InitializeMetadata, which asks the data store's handler first and falls
// back on the engine's rule. A fixed table gives each operator its negation and its mirror; Negate
// uses the first, IsEquivalent the second to recognise the same comparison written the other way
// round.
const char AE_COMPARISON_UNIT[] = "AETree/Boolean/AEComparison";

struct AEComparisonOpRow
{
    SEComparisonType m_negation;
    SEComparisonType m_mirror;
};

// By operator: EQ, NE, GT, GE, LT, LE.
const AEComparisonOpRow AE_COMPARISON_OPS[] = {
    {SE_COMP_NE, SE_COMP_EQ}, {SE_COMP_EQ, SE_COMP_NE}, {SE_COMP_LE, SE_COMP_LT},
    {SE_COMP_LT, SE_COMP_LE}, {SE_COMP_GE, SE_COMP_GT}, {SE_COMP_GT, SE_COMP_GE},
};

bool AEIsComparisonOp(SEComparisonType in_op)
{
    // Guards the index into AE_COMPARISON_OPS: the operator's value is the row number, so the rows
    // must keep the order of the enumerators.
    return (SE_COMP_EQ <= in_op) && (in_op <= SE_COMP_LE);
}

} // namespace

AEComparison::AEComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op, AutoPtr<AEValueList> in_left,
                           AutoPtr<AEValueList> in_right)
    : AEBinaryExprT(std::move(in_left), std::move(in_right)), m_context(in_context), m_comparisonOp(in_op)
{
    InitializeMetadata();
}

AEComparison::AEComparison(const AEComparison& in_other)
    : AEBinaryExprT(in_other), m_context(in_other.m_context), m_comparisonOp(in_other.m_comparisonOp)
{
}

void AEComparison::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitComparison(this);
}

AEComparison* AEComparison::Clone() const
{
    return new AEComparison(*this);
}

tolva_wstring AEComparison::GetLogString() const
{
    return tolva_wstring(L"AEComparison: ") + SEGetStringForComparisonType(m_comparisonOp);
}

bool AEComparison::IsEquivalent(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // Must come before the cast below, since GetAsComparison throws for a node of another class.
    if (!IsEqual(in_another))
    {
        return false;
    }
    const AEComparison* other = in_another->GetAsBooleanExpr()->GetAsComparison();
    if ((m_comparisonOp == other->m_comparisonOp) && AENode::IsEquivalent(in_another))
    {
        return true;
    }
    // For a < b against b > a, the mirror of GT is LT, which matches this operator, so the sides
    // are then compared crosswise. For = and <> the mirror is the operator itself, so a = b also
    // gets this second try against b = a.
    if (GetMirroredOp(other->m_comparisonOp) != m_comparisonOp)
    {
        return false;
    }
    const AENode* mine[] = {GetLeftOperand(), GetRightOperand()};
    const AENode* theirs[] = {other->GetRightOperand(), other->GetLeftOperand()};
    for (size_t i = 0; i < 2; ++i)
    {
        // An empty slot of a rewrite matches only an empty slot.
        if ((nullptr == mine[i]) || (nullptr == theirs[i]))
        {
            if (mine[i] != theirs[i])
            {
                return false;
            }
        }
        else if (!mine[i]->IsEquivalent(theirs[i]))
        {
            return false;
        }
    }
    return true;
}

SEComparisonType AEComparison::Negate()
{
    m_comparisonOp = GetNegatedOp(m_comparisonOp);
    return m_comparisonOp;
}

SEComparisonType AEComparison::GetNegatedOp(SEComparisonType in_op)
{
    if (!AEIsComparisonOp(in_op))
    {
        SETHROW_INVALID_ARG(AE_COMPARISON_UNIT);
    }
    return AE_COMPARISON_OPS[in_op].m_negation;
}

SEComparisonType AEComparison::GetMirroredOp(SEComparisonType in_op)
{
    // Unlike GetNegatedOp this does not throw, so IsEquivalent can pass it whatever operator the
    // other node holds.
    return AEIsComparisonOp(in_op) ? AE_COMPARISON_OPS[in_op].m_mirror : in_op;
}

void AEComparison::InitializeMetadata()
{
    const AEValueList& leftList = *GetLeftOperand();
    const AEValueList& rightList = *GetRightOperand();
    // Only the first values take part in the typing.
    const AEValueExpr& left = *leftList.GetNode(0);
    const AEValueExpr& right = *rightList.GetNode(0);
    // Compares the lengths only: (a, b) = (1, 2) passes with 2 and 2, (a, b) = (1) is refused with
    // 2 and 1.
    AEPredicateTyping::CheckRowDegrees(leftList.GetChildCount(), rightList.GetChildCount());

    ICoercionHandler& handler = AEPredicateTyping::CoercionHandlerOf(m_context);
    AutoPtr<SqlTypeMetadata> type(
        handler.CoerceComparisonType(*left.GetMetadata(), *right.GetMetadata(), left.GetColumnSize(),
                                     right.GetColumnSize()));
    // A null from the handler means it leaves the choice to the engine. Only the engine's type is
    // then checked for whether both operands convert to it; the handler's type is taken as it
    // comes.
    if (type.IsNull())
    {
        type = AEMetadataUtils::CoerceComparisonType(&left, &right);
        AEPredicateTyping::CheckOperandsConvert(m_context, type->GetSqlType(), type->IsUnsigned(),
                                                {left.GetMetadata(), right.GetMetadata()});
    }
    // Starts as a copy of the left side's metadata and is adjusted in place, first by the engine's
    // rule, then by the handler, which so has the last word.
    AutoPtr<DSIColumnMetadata> columnMetadata(left.GetColumnMetadata().Clone());
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_COMPARE, left.GetColumnMetadata(), right.GetColumnMetadata(),
                                          *columnMetadata);
    handler.CoerceOtherColumnMetadata(left.GetColumnMetadata(), right.GetColumnMetadata(), *columnMetadata);
    // Handed over only once both objects are complete: an exception further up leaves the node
    // with the typing it had.
    SetMetadata(type.Detach());
    SetColumnMetadata(columnMetadata.Detach());
}

void AEComparison::UpdateMetadata(DSIExtDataEngineContext&)
{
    // The argument is ignored in favour of m_context. Retyping replaces the type held before, so a
    // pointer obtained earlier from GetMetadata must not be kept across this call.
    InitializeMetadata();
}
