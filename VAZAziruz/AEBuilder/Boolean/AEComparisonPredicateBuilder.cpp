// The builder of a comparison: its two row values compared by the operator of the node's kind.
#include "VAZAziruz/AEBuilder/Boolean/AEComparisonPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Both sides are built as lists, so a single value on each side takes the same path as (a, b) =
// (1, 2).
void AEComparisonPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // This test must stay ahead of the assertions, which already read both children.
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT("AEBuilder/Boolean/AEComparisonPredicateBuilder");
    }
    TOLVA_ASSERT(PS_NT_ROW_VALUE_LIST == GetChildOf(in_node, 0)->GetNonTerminalType());
    TOLVA_ASSERT(PS_NT_ROW_VALUE_LIST == GetChildOf(in_node, 1)->GetNonTerminalType());
    AERowValueListBuilder leftBuilder(GetQueryScope());
    AutoPtr<AEValueList> left(leftBuilder.Build(GetChildOf(in_node, 0)));
    AERowValueListBuilder rightBuilder(GetQueryScope());
    AutoPtr<AEValueList> right(rightBuilder.Build(GetChildOf(in_node, 1)));
    // The operator has no child of its own: it is read from the kind of the comparison node, whose
    // two children are the sides.
    const SEComparisonType comparison = AEUtils::TranslatePTComparisonType(in_node->GetNonTerminalType());
    m_nodePtr = AutoPtr<AEComparison>(new AEComparison(GetQueryScope()->GetContext(), comparison, left, right));
}
