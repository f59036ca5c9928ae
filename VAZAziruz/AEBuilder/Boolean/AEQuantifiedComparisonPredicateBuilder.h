// The builder of a comparison quantified by ALL or ANY (SOME) over a
// one-column sub-query.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"

namespace Tolva {
namespace VAZAziruz {

class AEQuantifiedComparisonPredicateBuilder : public AEBuilderBaseT<AEQuantifiedComparison>
{
public:
    explicit AEQuantifiedComparisonPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEQuantifiedComparison>(in_queryScope)
    {
    }

    // A PS_NT_QUANTIFIED_COMPARISON_PREDICATE: the comparison node over the
    // row value and the query expression, then the quantifier flag.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
