// The builder of a native query: text in the data store's own language,
// the values it is passed (with their names and types) and the columns of
// its result, as its COLUMNS clause declares them or, without one, as the
// data store reports them.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENativeRelationExprBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    explicit AENativeRelationExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
        : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
    {
    }

    // A PS_NT_NATIVE_QUERY: the text, the PASSING list and the COLUMNS list.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildNativeQuery(PSNonTerminalParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
