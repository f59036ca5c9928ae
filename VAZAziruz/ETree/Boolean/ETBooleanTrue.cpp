// The condition that always holds.
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Presents the condition to a visitor as a leaf of the tree, which has no operand to hand out as a
// child.
void ETBooleanTrue::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitBooleanTrue(this);
}

ETNode* ETBooleanTrue::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Boolean/ETBooleanTrue", "GetChild");
}
