// The DEFAULT of INSERT and UPDATE values: it only marks the request.
#include "VAZAziruz/ETree/Value/ETDefault.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETDefault::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitDefault(this);
}

ETNode* ETDefault::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/ETDefault", "GetChild");
}
