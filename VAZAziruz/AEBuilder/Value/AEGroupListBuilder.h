// The builder of a GROUP BY list: each item (an expression, or an ordinal
// that names a select-list item by its position) is checked and registered
// with the query scope as a grouping expression; the list holds the proxy
// of each distinct one. The ordinal reference map tells which list
// positions came from which select-list positions.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEGroupListBuilder : public AEBuilderBaseT<AEValueList>
{
public:
    // The select list (which must be given) is read from the parse tree:
    // the select list of the query is built after its GROUP BY.
    AEGroupListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, PSNonTerminalParseNode* in_selectList);

    // A PS_NT_GROUPBY_EXPRESSION_LIST.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // Grouping-list position to select-list position, both from 0.
    const std::map<uint64_t, uint64_t>& GetGroupingListOrdinalReferenceMap() const { return m_ordinalReferenceMap; }

private:
    // The expression of each select-list item up to the first star; true
    // when there is a star.
    bool PreProcessSelectList(PSNonTerminalParseNode* in_selectList);
    // Whether the item is an ordinal, and the select-list position it names.
    bool ProcessColumnNumber(AEValueExpr* in_expr, unsigned short& out_index);

    std::vector<PSParseNode*> m_selectListExprNodes;
    bool m_hasStar;
    std::map<uint64_t, uint64_t> m_ordinalReferenceMap;
};

} // namespace VAZAziruz
} // namespace Tolva
