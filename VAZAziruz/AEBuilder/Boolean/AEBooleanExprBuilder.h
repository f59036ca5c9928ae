// The builder of a search condition: AND, OR and NOT are built here (AND
// subtrees kept to the right), every predicate by the builder of its kind.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExprBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AEBooleanExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildBinary(PSNonTerminalParseNode* in_node);
    void BuildNot(PSNonTerminalParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
