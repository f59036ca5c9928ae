// The PIVOT IN list: shared pivot values in list order.
#include "VAZAziruz/AETree/AEPivotColumnList.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Gives the list of pivot items its visitor dispatch, copy, log name and a parameter search that
// asks the items in order and stops at the first hit.
void AEPivotColumnList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivotColumnList(this);
}

AEPivotColumnList* AEPivotColumnList::Clone() const
{
    return new AEPivotColumnList(*this);
}

tolva_wstring AEPivotColumnList::GetLogString() const
{
    return tolva_wstring(L"AEPivotColumnList");
}

bool AEPivotColumnList::HasDynamicParameterExpr() const
{
    for (const SharedPtr<AEPivotColumn>& value : m_nodes)
    {
        // Entries are dereferenced unchecked, so none may be null. An empty list falls through to
        // false.
        if (value->HasDynamicParameterExpr())
        {
            return true;
        }
    }
    return false;
}
