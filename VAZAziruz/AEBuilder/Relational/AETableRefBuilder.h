// The builder of one FROM item: a table name, a derived table, a PIVOT or
// UNPIVOT clause or a joined table, with its correlation name and column
// alias list. The named relations it builds are made visible in its scope.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETableRefBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AETableRefBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildTableReference(PSNonTerminalParseNode* in_node);
    // Names the built relation (wrapping one that cannot be named in a
    // sub-query) and makes it visible in the scope.
    void AddCorrName(PSParseNode* in_corName);
};

} // namespace VAZAziruz
} // namespace Tolva
