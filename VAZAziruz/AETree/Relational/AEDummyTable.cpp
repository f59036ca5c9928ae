// The relation of a query specification without FROM: one row, no columns.
#include "VAZAziruz/AETree/Relational/AEDummyTable.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// A leaf without state that stands in where a query has no FROM, so that the tree still has a
// relation there. Having no columns, it needs only its node type for comparison.
void AEDummyTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDummyTable(this);
}

AEDummyTable* AEDummyTable::Clone() const
{
    return new AEDummyTable(*this);
}

bool AEDummyTable::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    return AE_NT_RX_DUMMYTABLE == in_another->GetNodeType();
}

DSI::IColumn* AEDummyTable::GetBaseColumn(tolva_uint16) const
{
    // The column count is 0, so no argument can be valid.
    TOLVA_ASSERT_AS(false, "Should never be called");
    return nullptr;
}
