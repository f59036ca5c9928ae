// The builder of a native value expression: a text in the data engine's
// own language, the SQL values PASSING hands it and the SQL type RETURNING
// declares for its result. The engine does not read the text: the data
// engine makes the object that evaluates it.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENativeValueExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
public:
    explicit AENativeValueExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_NATIVE_VALUE.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildNativeValueExpr(PSNonTerminalParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
