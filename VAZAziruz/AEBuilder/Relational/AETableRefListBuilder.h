// The builder of a FROM clause: one relation per FROM item, the items after
// the first joined to the result so far by a cross join (a, b, c gives the
// cross join of the cross join of a and b, and c).
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETableRefListBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AETableRefListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_TABLE_REFERENCE_LIST of at least one item.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
