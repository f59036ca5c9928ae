// The builder of a VALUES list: one table constructor per row, the rows
// after the first joined to the result so far by UNION ALL.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETableConstructorListBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AETableConstructorListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_TABLE_VALUE_LIST of rows of one length.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
