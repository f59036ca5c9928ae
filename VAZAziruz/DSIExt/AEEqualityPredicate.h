// An indexable equality: a column of one relation equals a value.
#pragma once

#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

namespace Tolva {
namespace VAZAziruz {

// column = value.
class AEEqualityPredicate : public AEIndexablePredicate
{
public:
    // A null value throws SEInvalidArgumentException.
    AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, tolva_uint16 in_column,
                        AEValueExpr* in_value);

    const AEEqualityPredicate* GetAsEqualityPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsEqualityPredicate;
    AEValueExpr* GetComparisonValue() const { return m_comparisonValue; }

private:
    AEValueExpr* m_comparisonValue;
};

} // namespace VAZAziruz
} // namespace Tolva
