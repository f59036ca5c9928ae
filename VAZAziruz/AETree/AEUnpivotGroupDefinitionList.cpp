// The UNPIVOT IN list: shared column groups in list order.
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Gives the list node its visitor call, its log name and its clone, made by the private copy
// constructor, which leaves the copying of the groups to AENodeListT.
void AEUnpivotGroupDefinitionList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivotGroupDefinitionList(this);
}

AEUnpivotGroupDefinitionList* AEUnpivotGroupDefinitionList::Clone() const
{
    return new AEUnpivotGroupDefinitionList(*this);
}

tolva_wstring AEUnpivotGroupDefinitionList::GetLogString() const
{
    return tolva_wstring(L"AEUnpivotGroupDefinitionList");
}
