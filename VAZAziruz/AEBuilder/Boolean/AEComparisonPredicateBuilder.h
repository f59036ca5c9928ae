// The builder of a comparison: its two row values compared by the operator
// of the node's kind.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"

namespace Tolva {
namespace VAZAziruz {

class AEComparisonPredicateBuilder : public AEBuilderBaseT<AEComparison>
{
public:
    explicit AEComparisonPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEComparison>(in_queryScope)
    {
    }

    // One of the six comparison-operator kinds over two PS_NT_ROW_VALUE_LIST.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
