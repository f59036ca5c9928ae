// The builder of [NOT] IN: a row value against a list of values or a
// one-column sub-query; NOT IN is the negation of IN.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEInPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AEInPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    // A PS_NT_IN: the tested row value, the IS / IS NOT flag, and a
    // PS_NT_VALUE_LIST or a query expression.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
