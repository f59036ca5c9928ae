// An INNER, LEFT, RIGHT or FULL OUTER join with its ON condition.
#include "VAZAziruz/AETree/Relational/AEJoin.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Relational/AEJoinColumns.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_JOIN_UNIT[] = "AETree/Relational/AEJoin";

// Relies on the enumerators running without a gap from AE_INNER_JOIN (0) to AE_FULL_OUTER_JOIN
// (3), so a cast value such as -1 or 4 is refused. A type added after the last one needs this
// bound moved and a case in GetJoinTypeLogString.
bool IsJoinType(AEJoinType in_joinType)
{
    return (AE_INNER_JOIN <= in_joinType) && (in_joinType <= AE_FULL_OUTER_JOIN);
}

} // namespace

AEJoin::AEJoin(AEJoinType in_joinType, AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right)
    : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right)), m_joinType(in_joinType)
{
    if (!IsJoinType(in_joinType))
    {
        SETHROW_INVALID_ARG(AE_JOIN_UNIT);
    }
}

AEJoin::AEJoin(AEJoinType in_joinType, AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right,
               AutoPtr<AEBooleanExpr> in_joinCond)
    : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right)),
      m_joinType(in_joinType),
      m_joinCond(std::move(in_joinCond))
{
    if (!IsJoinType(in_joinType) || m_joinCond.IsNull())
    {
        SETHROW_INVALID_ARG(AE_JOIN_UNIT);
    }
    // Attached only after the checks: a constructor that throws never runs ~AEJoin, so an
    // attachment made earlier would not be dropped.
    AEAttachOperand(m_joinCond, this);
}

AEJoin::AEJoin(const AEJoin& in_other)
    : AEBinaryRelationalExpr(in_other), m_joinType(in_other.m_joinType)
{
    if (in_other.m_joinCond.IsNull())
    {
        AETHROW_INVALID_AET(AE_JOIN_UNIT);
    }
    // The copy gets a condition of its own, attached to the copy; the source keeps its condition
    // and its attachment.
    m_joinCond = AECloneOperand(in_other.m_joinCond);
    AEAttachOperand(m_joinCond, this);
}

AEJoin::~AEJoin()
{
    // The condition may be null here, when it was never set or has been taken.
    AEDropOperand(m_joinCond, this);
}

void AEJoin::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitJoin(this);
}

AEJoin* AEJoin::Clone() const
{
    return new AEJoin(*this);
}

tolva_wstring AEJoin::GetLogString() const
{
    return tolva_wstring(L"AEJoin: ") + GetJoinTypeLogString(m_joinType);
}

tolva_wstring AEJoin::GetJoinTypeLogString(AEJoinType in_joinType)
{
    switch (in_joinType)
    {
    case AE_INNER_JOIN: return tolva_wstring(L"AE_INNER_JOIN");
    case AE_LEFT_OUTER_JOIN: return tolva_wstring(L"AE_LEFT_OUTER_JOIN");
    case AE_RIGHT_OUTER_JOIN: return tolva_wstring(L"AE_RIGHT_OUTER_JOIN");
    case AE_FULL_OUTER_JOIN: return tolva_wstring(L"AE_FULL_OUTER_JOIN");
    // Reached only by a value cast into the enum. It has to throw, since no return follows the
    // switch.
    default: SETHROW_INVALID_ARG(AE_JOIN_UNIT);
    }
}

AENode* AEJoin::GetChild(size_t in_index)
{
    // Goes through the const overload so that the index mapping exists once. Casting const away is
    // valid because this object is not const.
    return const_cast<AENode*>(static_cast<const AEJoin*>(this)->GetChild(in_index));
}

const AENode* AEJoin::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0: return GetLeftOperand();
    case 1: return GetRightOperand();
    // Handed out as it is, so code that walks the three children must expect null here while the
    // join has no condition.
    case 2: return m_joinCond.Get();
    default: SETHROW_INVALID_ARG(AE_JOIN_UNIT);
    }
}

void AEJoin::Validate()
{
    // Has to come before the base call, which goes on to the children and would meet the missing
    // one there.
    if ((nullptr == GetLeftOperand()) || (nullptr == GetRightOperand()) || m_joinCond.IsNull())
    {
        AETHROW_INVALID_AET(AE_JOIN_UNIT);
    }
    AEBinaryRelationalExpr::Validate();
}

// Turns a missing operand into an exception instead of a null dereference. The column methods
// below reach their operands through Left and Right, so they work only while both are in place.
const AERelationalExpr& AEJoin::Left() const
{
    const AERelationalExpr* left = GetLeftOperand();
    if (nullptr == left)
    {
        AETHROW_INVALID_AET(AE_JOIN_UNIT);
    }
    return *left;
}

const AERelationalExpr& AEJoin::Right() const
{
    const AERelationalExpr* right = GetRightOperand();
    if (nullptr == right)
    {
        AETHROW_INVALID_AET(AE_JOIN_UNIT);
    }
    return *right;
}

tolva_uint16 AEJoin::GetColumnCount() const
{
    return AEJoinColumns::GetColumnCount(Left(), Right(), AE_JOIN_UNIT);
}

DSI::IColumn* AEJoin::GetColumn(tolva_uint16 in_column) const
{
    return AEJoinColumns::GetColumn(Left(), Right(), in_column, AE_JOIN_UNIT);
}

void AEJoin::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // Left and Right exist only in const form; this method is not const, so the casts give back
    // the write access it already has to its operands.
    AEJoinColumns::SetDataNeeded(const_cast<AERelationalExpr&>(Left()), const_cast<AERelationalExpr&>(Right()),
                                 in_column, in_needed);
}

bool AEJoin::FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                         bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info)
{
    return AEJoinColumns::FindQColumn(const_cast<AERelationalExpr&>(Left()), const_cast<AERelationalExpr&>(Right()),
                                      in_name, in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive, out_info,
                                      AE_JOIN_UNIT);
}

void AEJoin::EvaluateUseCaching()
{
    // A RIGHT OUTER join preserves its right rows, which makes the left operand the inner one;
    // INNER, LEFT and FULL take the right operand. The other operand's setting is not touched.
    AERelationalExpr& inner =
        const_cast<AERelationalExpr&>((AE_RIGHT_OUTER_JOIN == m_joinType) ? Left() : Right());
    inner.SetCanUseCache(true);
}

void AEJoin::SetJoinCond(AutoPtr<AEBooleanExpr> in_joinCond)
{
    if (in_joinCond.IsNull())
    {
        SETHROW_INVALID_ARG(AE_JOIN_UNIT);
    }
    // A condition is never overwritten silently: to replace one, call TakeJoinCond first, then
    // SetJoinCond.
    if (!m_joinCond.IsNull())
    {
        SETHROW_INVALID_OPR(AE_JOIN_UNIT, "SetJoinCond");
    }
    m_joinCond = in_joinCond;
    // Follows the assignment because the attachment is made through m_joinCond, which must already
    // hold the condition.
    AEAttachOperand(m_joinCond, this);
}

AutoPtr<AEBooleanExpr> AEJoin::TakeJoinCond()
{
    if (m_joinCond.IsNull())
    {
        SETHROW_INVALID_OPR(AE_JOIN_UNIT, "TakeJoinCond");
    }
    // Undoes the attachment to this join as ownership passes to the caller. Until SetJoinCond
    // supplies another condition, Validate and Clone throw.
    return AETakeOperand(m_joinCond, this);
}
