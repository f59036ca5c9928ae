// The selection: the rows of its operand for which its search condition is true.
#include "VAZAziruz/AETree/Relational/AESelect.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Keeps two owned children, a relational operand in the base and a boolean condition here, and
// passes questions about columns and indexes straight on to the operand. A rewrite of the
// condition goes in two steps: TakeSelectCond empties the slot, and SetSelectCond fills it again
// but refuses to replace a condition still held. Wherever a condition enters the node it is also
// attached to it, and the destructor drops it.
const char AE_SELECT_UNIT[] = "AETree/Relational/AESelect";

} // namespace

AESelect::AESelect(AutoPtr<AERelationalExpr> in_operand, AutoPtr<AEBooleanExpr> in_condition)
    : AEUnaryRelationalExpr(in_operand), m_selectCond(in_condition)
{
    // A throw here skips ~AESelect, because the object is not yet complete; the base and
    // m_selectCond are already built and are still destroyed.
    if (m_selectCond.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SELECT_UNIT);
    }
    AEAttachOperand(m_selectCond, this);
}

AESelect::AESelect(const AESelect& in_other)
    : AEUnaryRelationalExpr(in_other), m_selectCond(AECloneOperand(in_other.m_selectCond))
{
    // The clone is attached to the new node, while in_other keeps its own condition.
    AEAttachOperand(m_selectCond, this);
}

AESelect::~AESelect()
{
    // Runs in the destructor's body because m_selectCond still exists here; members are destroyed
    // after it.
    AEDropOperand(m_selectCond, this);
}

void AESelect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSelect(this);
}

AESelect* AESelect::Clone() const
{
    return new AESelect(*this);
}

AENode* AESelect::GetChild(size_t in_index)
{
    // The cast to const picks the const overload, so the index mapping stands in one place;
    // without it this method would call itself without end.
    return const_cast<AENode*>(static_cast<const AESelect*>(this)->GetChild(in_index));
}

const AENode* AESelect::GetChild(size_t in_index) const
{
    switch (in_index)
    {
    case 0:
        return GetOperand();
    case 1:
        return m_selectCond.Get();
    default:
        SETHROW_INVALID_ARG(AE_SELECT_UNIT);
    }
}

const AERelationalExpr& AESelect::Operand() const
{
    const AERelationalExpr* operand = GetOperand();
    // The operand may be missing while it is taken. GetChild(0) then answers null, but the column
    // and index questions have no answer and throw.
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET(AE_SELECT_UNIT);
    }
    return *operand;
}

tolva_uint16 AESelect::GetColumnCount() const
{
    return Operand().GetColumnCount();
}

DSI::IColumn* AESelect::GetColumn(tolva_uint16 in_column) const
{
    return Operand().GetColumn(in_column);
}

const IIndexMetadataList& AESelect::GetIndexes() const
{
    return Operand().GetIndexes();
}

AutoPtr<AEBooleanExpr> AESelect::TakeSelectCond()
{
    if (m_selectCond.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SELECT_UNIT, "TakeSelectCond");
    }
    return AETakeOperand(m_selectCond, this);
}

void AESelect::SetSelectCond(AutoPtr<AEBooleanExpr> in_condition)
{
    // The argument is tested before the state, so a null condition gives the invalid-argument
    // error even when a condition is already present.
    if (in_condition.IsNull())
    {
        SETHROW_INVALID_ARG(AE_SELECT_UNIT);
    }
    if (!m_selectCond.IsNull())
    {
        SETHROW_INVALID_OPR(AE_SELECT_UNIT, "SetSelectCond");
    }
    m_selectCond = in_condition;
    // Must follow the assignment, since it is the member that gets attached.
    AEAttachOperand(m_selectCond, this);
}
