// The base of the schema statements: one run per parameter set, no count.
#include "VAZAziruz/ETree/Statement/ETDDLStatement.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

ETNode* ETDDLStatement::GetChild(size_t)
{
    SETHROW_INVALID_ARG("ETree/Statement/ETDDLStatement");
}
