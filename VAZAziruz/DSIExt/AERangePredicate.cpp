// An indexable range.
#include "VAZAziruz/DSIExt/AERangePredicate.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds a range from one or two ends, deriving the parent conjuncts from those ends and keeping
// its own copies of them.
const char* const AE_RANGE_PREDICATE_UNIT = "DSIExt/AERangePredicate";

} // namespace

namespace {

// Runs while the base class is being initialised, so a range without ends is refused before
// anything is stored. For 1 < a and a < 5 the parents are both comparisons; a single end gives
// one.
std::vector<AEBooleanExpr*> RangeParents(const RangePredicateEndpoint* in_minimum,
                                         const RangePredicateEndpoint* in_maximum)
{
    if ((nullptr == in_minimum) && (nullptr == in_maximum))
    {
        SETHROW_INVALID_ARG(AE_RANGE_PREDICATE_UNIT);
    }
    std::vector<AEBooleanExpr*> parents;
    for (const RangePredicateEndpoint* end : {in_minimum, in_maximum})
    {
        if (nullptr != end)
        {
            parents.push_back(end->m_comparison);
        }
    }
    return parents;
}

} // namespace

// The copies are shallow: the comparison and value nodes they point to stay borrowed and must
// outlive this predicate.
AERangePredicate::AERangePredicate(AERelationalExpr* in_relation, tolva_uint16 in_column,
                                   const RangePredicateEndpoint* in_minimum, const RangePredicateEndpoint* in_maximum)
    : AEIndexablePredicate(INDEXABLE_RANGE, RangeParents(in_minimum, in_maximum), in_relation, in_column),
      m_minimum((nullptr == in_minimum) ? nullptr : new RangePredicateEndpoint(*in_minimum)),
      m_maximum((nullptr == in_maximum) ? nullptr : new RangePredicateEndpoint(*in_maximum))
{
}

