// The builder of IS [NOT] NULL. For a row of several values IS NOT NULL
// holds when every value is not null: it is the conjunction of NOT (v IS
// NULL) over the values, not the negation of the row's IS NULL (which holds
// when every value is null).
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENullPredicateBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AENullPredicateBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    // A PS_NT_NULL: the tested row value and the IS / IS NOT flag.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
