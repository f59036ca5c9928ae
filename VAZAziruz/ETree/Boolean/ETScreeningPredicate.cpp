// The condition with which an index scan screens its index rows.
#include "VAZAziruz/ETree/Boolean/ETScreeningPredicate.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETScreeningPredicate::ETScreeningPredicate(AutoPtr<ETBooleanExpr> in_predicate)
    : ETCacheInvalidationListener(true), m_predicate(in_predicate)
{
    if (m_predicate.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Boolean/ETScreeningPredicate");
    }
}
