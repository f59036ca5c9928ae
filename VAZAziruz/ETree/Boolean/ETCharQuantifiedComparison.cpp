// A character value compared with ANY or ALL rows of a subquery under a collation.
#include "VAZAziruz/ETree/Boolean/ETCharQuantifiedComparison.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void ETCharQuantifiedComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitCharQuantifiedComparison(this);
}

tolva_wstring ETCharQuantifiedComparison::GetLogString() const
{
    return QuantifiedLogString("ETCharQuantifiedComparison", "ETree/Boolean/ETCharQuantifiedComparison");
}
