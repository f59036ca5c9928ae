// The builder of the WHEN clauses of a CASE: a searched list (a condition
// and a result per clause) or a simple one (a value compared with the CASE
// operand and a result per clause), in order.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AEWhenClauseListBuilder : public AEBuilderBaseT<AEValueList>
{
public:
    explicit AEWhenClauseListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_SEARCHED_WHEN_CLAUSE_LIST or a PS_NT_SIMPLE_WHEN_CLAUSE_LIST.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildSearchedWhenClauseList(PSNonTerminalParseNode* in_node);
    void BuildSimpleWhenClauseList(PSNonTerminalParseNode* in_node);
    void BuildSearchedWhenClauseListItem(PSParseNode* in_node);
    void BuildSimpleWhenClauseListItem(PSParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
