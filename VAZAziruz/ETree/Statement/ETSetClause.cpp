// One SET clause: a target column and the value it receives.
#include "VAZAziruz/ETree/Statement/ETSetClause.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETSetClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSetClause(this);
}
