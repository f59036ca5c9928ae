// The builder of a select list: one value expression per output column, a
// star or a qualified star expanded into the columns of the scope's
// relations, an item with an alias wrapped in a rename.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AEBuilder/AEColumnIterator.h"
#include "VAZAziruz/AETree/AEValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AESelectListBuilder : public AEBuilderBaseT<AEValueList>
{
public:
    explicit AESelectListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_SELECT_LIST of derived columns and star references.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildStarColumns(PSParseNode* in_node);
    void ConstructColumns(AEColumnIterator in_iterator);
    void BuildSelListItem(PSParseNode* in_node);
    Support::SharedPtr<AEValueExpr> BuildDerivedColumn(PSParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
