#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AESearchedUpsert::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpsert(this);
}

AESearchedUpsert* AESearchedUpsert::Clone() const
{
    // A plain copy would leave the copied references reading the source
    // tree's table.
    AutoPtr<AESearchedUpsert> copy(new AESearchedUpsert(*this));
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}
