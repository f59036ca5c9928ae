// The base of the literal nodes: a value parsed once from the statement's text and written into every request.
#include "VAZAziruz/ETree/Value/ETLiteral.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETLiteral::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitLiteral(this);
}

ETNode* ETLiteral::GetChild(size_t)
{
    SETHROW_INVALID_ARG("ETree/Value/ETLiteral");
}
