// The builder of a joined table of a FROM clause: CROSS JOIN, INNER, LEFT,
// RIGHT and FULL OUTER joins with their ON conditions, and an outer join
// written inside the ODBC escape {oj ...}. The ON condition resolves its
// names through the join being built, then through the enclosing queries.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEJoinedTableBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AEJoinedTableBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildCrossJoin(PSNonTerminalParseNode* in_node);
    void BuildJoin(PSNonTerminalType in_type, PSNonTerminalParseNode* in_node);
    void BuildVSOuterJoin(PSNonTerminalParseNode* in_node);
};

// The join type of a qualified join's parse node; another kind throws
// SEInvalidArgumentException.
AEJoinType TranslateJoinType(PSNonTerminalType in_type);

} // namespace VAZAziruz
} // namespace Tolva
