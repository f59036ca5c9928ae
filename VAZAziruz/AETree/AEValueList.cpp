// A list of shared value expressions.
#include "VAZAziruz/AETree/AEValueList.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Copies, compares and flags a list of value expressions, leaving the copying of the elements to
// AENodeListT. The copy constructor builds a fresh UnsafeSharedObject, so the source's reference
// count is not carried into the clone.
AEValueList::AEValueList(const AEValueList& in_other) : AENodeListT(in_other), UnsafeSharedObject()
{
}

void AEValueList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueList(this);
}

AEValueList* AEValueList::Clone() const
{
    return new AEValueList(*this);
}

tolva_wstring AEValueList::GetLogString() const
{
    return tolva_wstring(L"AEValueList");
}

bool AEValueList::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The elements are not looked at: (a) equals (b) here, but not (a, b).
    return (AE_NT_VALUELIST == in_another->GetNodeType()) && (GetChildCount() == in_another->GetChildCount());
}

bool AEValueList::HasDynamicParameterExpr() const
{
    for (const SharedPtr<AEValueExpr>& element : m_nodes)
    {
        // The first flagged element ends the search; an empty list gives false.
        if (element->HasDynamicParameterExpr())
        {
            return true;
        }
    }
    return false;
}

void AEValueList::SetDynamicParameterExpr(bool in_flag)
{
    for (const SharedPtr<AEValueExpr>& element : m_nodes)
    {
        element->SetDynamicParameterExpr(in_flag);
    }
}
