/*
 * Passes an UPDATE node to its visitor and deep-copies it, with each copy validated before the
 * caller owns it.
 */
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AESearchedUpdate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpdate(this);
}

AESearchedUpdate* AESearchedUpdate::Clone() const
{
    AutoPtr<AESearchedUpdate> copy(new AESearchedUpdate(*this));
    // A throw here frees the copy.
    AECloneValidator().Validate(copy.Get());
    return copy.Detach();
}
