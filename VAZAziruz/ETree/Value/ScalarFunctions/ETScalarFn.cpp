// The base of every built-in scalar function node.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Sends a visitor to its scalar function callback and refuses access to children, in line with the
// child count of zero.
void ETScalarFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitScalarFn(this);
}

ETNode* ETScalarFn::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/ScalarFunctions/ETScalarFn", "GetChild");
}
