// An indexable equality.
#include "VAZAziruz/DSIExt/AEEqualityPredicate.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds the equality form of an indexable predicate: the base class takes the kind, parent,
// relation and column, and this class adds the compared value. The value is kept as a plain
// pointer that is not deleted here.
const char* const AE_EQUALITY_PREDICATE_UNIT = "DSIExt/AEEqualityPredicate";

} // namespace

AEEqualityPredicate::AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                                         tolva_uint16 in_column, AEValueExpr* in_value)
    : AEIndexablePredicate(INDEXABLE_EQUALITY, in_parent, in_relation, in_column), m_comparisonValue(in_value)
{
    if (nullptr == in_value)
    {
        SETHROW_INVALID_ARG(AE_EQUALITY_PREDICATE_UNIT);
    }
}

