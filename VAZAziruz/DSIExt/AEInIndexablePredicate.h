// An indexable IN list: a column of one relation IN listed values.
#pragma once

#include "VAZAziruz/DSIExt/AEIndexablePredicate.h"

namespace Tolva {
namespace VAZAziruz {

// column IN (values).
class AEInIndexablePredicate : public AEIndexablePredicate
{
public:
    // The parent is the IN predicate, the values its right-hand list; a
    // right side that is no value list throws SEInvalidArgumentException.
    AEInIndexablePredicate(AEInPredicate* in_inPredicate, AERelationalExpr* in_relation, tolva_uint16 in_column);

    const AEInIndexablePredicate* GetAsInPredicate() const override { return this; }
    using AEIndexablePredicate::GetAsInPredicate;
    // Every value of the list, in list order.
    std::vector<AEValueExpr*> GetComparisonValues() const { return m_comparisonValues; }

private:
    std::vector<AEValueExpr*> m_comparisonValues;
};

} // namespace VAZAziruz
} // namespace Tolva
