// The builder of a VALUES list: one table constructor per row, the rows
// after the first joined to the result so far by UNION ALL.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class AETableConstructorListBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AETableConstructorListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_TABLE_VALUE_LIST of rows of one length.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    // Of several rows, a bare marker takes the type of the first value of
    // its column that has one; every value is typed before any union.
    static void TypeMarkers(Support::AutoVector<AEValueList>& io_rows);
};

} // namespace VAZAziruz
} // namespace Tolva
