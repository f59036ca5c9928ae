// One item of a PIVOT IN list.
#include "VAZAziruz/AETree/AEPivotColumn.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Implements one pivot item over a single value list kept in the base's operand slot. Copying
// leaves the list to the base and carries the name over here; the log text and the parameter check
// read those same two parts.
AEPivotColumn::AEPivotColumn(SharedPtr<AEValueList> in_values) : Block(std::move(in_values))
{
}

// The sharing base is default-constructed instead of copied, so a clone takes over none of the
// source's sharing state.
AEPivotColumn::AEPivotColumn(const AEPivotColumn& in_other)
    : Block(in_other), UnsafeSharedObject(), m_name(in_other.m_name)
{
}

void AEPivotColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivotColumn(this);
}

AEPivotColumn* AEPivotColumn::Clone() const
{
    return new AEPivotColumn(*this);
}

tolva_wstring AEPivotColumn::GetLogString() const
{
    tolva_wstring text(L"AEPivotColumn");
    if (!m_name.IsEmpty())
    {
        text += tolva_wstring(L": ");
        text += m_name;
    }
    return text;
}

void AEPivotColumn::SetName(const tolva_wstring& in_name)
{
    if (in_name.IsEmpty())
    {
        SETHROW_INVALID_ARG("AETree/AEPivotColumn");
    }
    m_name = in_name;
}

bool AEPivotColumn::HasDynamicParameterExpr() const
{
    // An item that holds no list answers false.
    const AEValueList* values = GetOperand();
    return (nullptr != values) && values->HasDynamicParameterExpr();
}
