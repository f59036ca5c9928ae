// Three-valued NOT: true and false swap, unknown stays unknown.
#include "VAZAziruz/ETree/Boolean/ETNot.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETNot::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitNot(this);
}
