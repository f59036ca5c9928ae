// The builder of EXISTS over a sub-query of any number of columns; NOT
// EXISTS is a NOT over it.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"

namespace Tolva {
namespace VAZAziruz {

class AEExistsPredicateBuilder : public AEBuilderBaseT<AEExistsPredicate>
{
public:
    explicit AEExistsPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEExistsPredicate>(in_queryScope)
    {
    }

    // A PS_NT_EXISTS over its query expression.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
