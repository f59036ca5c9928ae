// The condition that always holds.
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Double dispatch, copying and the log name for the constant condition: AcceptVisitor hands the
// visitor the node typed, and Clone goes through the private copy constructor.
void AEBooleanTrue::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitBooleanTrue(this);
}

AEBooleanTrue* AEBooleanTrue::Clone() const
{
    return new AEBooleanTrue(*this);
}

tolva_wstring AEBooleanTrue::GetLogString() const
{
    return tolva_wstring(L"AEBooleanTrue");
}
