// The NULL literal.
#include "VAZAziruz/ETree/Value/ETNull.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Routes a visitor to its NULL handler and refuses child access, since the literal is a leaf
// without operands.
void ETNull::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitNull(this);
}

ETNode* ETNull::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/ETNull", "GetChild");
}
