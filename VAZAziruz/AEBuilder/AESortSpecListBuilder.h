// The builder of an ORDER BY list: one sort expression per key, and beside
// them one sort specification per key (the 0-based select-list position to
// sort on and the direction). A key is bound here when it names a
// select-list item (by name or alias) or gives its position; the others
// stay unbound (SE_INVALID_COLUMN_NUMBER) for the query specification to
// bind by expression or append as hidden items.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AESortSpecListBuilder : public AEBuilderBaseT<AEValueList>
{
public:
    // in_selectList is the query specification's, not owned.
    AESortSpecListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, AEValueList& in_selectList);
    ~AESortSpecListBuilder() override;

    // A PS_NT_SORT_SPECIFICATION_LIST.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // The specifications of the last build; none (not built, or taken)
    // throws SEInvalidOperationException.
    Support::AutoPtr<std::vector<SESortSpec> > TakeSortSpecs();

    // A placeholder (no ASC or DESC) and ASC are ascending; any other flag
    // descending; another node throws SEInvalidParseTreeException.
    static bool IsOrderSpecAscending(PSParseNode* in_orderSpec);
    // The 0-based position an unsigned integer literal gives; another
    // literal raises "InvalidOrderByExpression", 0 or a value beyond 16 bits
    // "OrderByPositionNumberOutOfRange".
    static tolva_uint16 DecodeColumnNumber(AEValueExpr* in_valueExpr);

private:
    // The position of the select-list item the column reference names; an
    // item that cannot be sorted raises "InvalidOrderByColumn", two items
    // that are not equivalent "NonUniqueColRef".
    bool FindColumnInSelList(PSParseNode* in_node, tolva_uint16& out_column);

    Support::AutoPtr<std::vector<SESortSpec> > m_sortSpecs;
    AEValueList& m_selectList;
};

} // namespace VAZAziruz
} // namespace Tolva
