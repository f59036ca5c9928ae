// The groups of an UNPIVOT's IN list.
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinitionList.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Passes Open and Close to the groups in list order and hands the list itself to the visitor. A
// group decides for itself whether it has aliases to open or close.
void ETUnpivotGroupDefinitionList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitUnpivotGroupDefinitionList(this);
}

void ETUnpivotGroupDefinitionList::Open()
{
    for (const Support::SharedPtr<ETUnpivotGroupDefinition>& group : m_nodes)
    {
        group->Open();
    }
}

void ETUnpivotGroupDefinitionList::Close()
{
    for (const Support::SharedPtr<ETUnpivotGroupDefinition>& group : m_nodes)
    {
        group->Close();
    }
}
