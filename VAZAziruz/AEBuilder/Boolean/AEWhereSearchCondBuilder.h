// The builder of a WHERE clause: its one condition, built by the boolean
// expression builder.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEWhereSearchCondBuilder : public AEBuilderBaseT<AEBooleanExpr>
{
public:
    explicit AEWhereSearchCondBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AEBooleanExpr>(in_queryScope)
    {
    }

    // A PS_NT_WHERE_CLAUSE with one present child.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
