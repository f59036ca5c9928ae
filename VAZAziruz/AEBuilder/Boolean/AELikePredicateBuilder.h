// The builder of [NOT] LIKE with its optional escape character; NOT LIKE is
// the negation of LIKE. The predicate types its operands itself.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AELikePredicateBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AELikePredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    // A PS_NT_LIKE: the value, the IS / IS NOT flag, the pattern and the
    // escape character or a placeholder.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
