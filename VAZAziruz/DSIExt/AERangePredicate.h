// An indexable range: a column of one relation between bounds, either open.
#pragma once

#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

namespace Tolva {
namespace VAZAziruz {

// A lower end, an upper end, or both.
class AERangePredicate : public AEIndexablePredicate
{
public:
    // Copies the ends given; neither throws SEInvalidArgumentException. The
    // parents are the ends' comparisons, the minimum's first.
    AERangePredicate(AERelationalExpr* in_relation, tolva_uint16 in_column, const RangePredicateEndpoint* in_minimum,
                     const RangePredicateEndpoint* in_maximum);

    const AERangePredicate* GetAsRangePredicate() const override { return this; }
    using AEIndexablePredicate::GetAsRangePredicate;
    // Null where that end is open.
    const RangePredicateEndpoint* GetMinimum() const { return m_minimum.Get(); }
    const RangePredicateEndpoint* GetMaximum() const { return m_maximum.Get(); }

private:
    Support::AutoPtr<RangePredicateEndpoint> m_minimum;
    Support::AutoPtr<RangePredicateEndpoint> m_maximum;
};

} // namespace VAZAziruz
} // namespace Tolva
