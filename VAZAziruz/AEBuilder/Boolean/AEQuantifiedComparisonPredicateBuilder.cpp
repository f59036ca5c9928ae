/*
 * A quantified comparison is assembled from two levels of the parse tree. The outer node holds the
 * comparison node and the quantifier, and the comparison node in turn holds the tested row and the
 * sub-query. Both levels are checked before anything is built, then the row is built ahead of the
 * sub-query.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_QUANTIFIED_UNIT[] = "AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder";

} // namespace

void AEQuantifiedComparisonPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_QUANTIFIED_COMPARISON_PREDICATE == in_node->GetNonTerminalType());
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_QUANTIFIED_UNIT);
    }
    PSParseNode* comparison = GetChildOf(in_node, 0);
    // The row value list is checked here by kind as well as by presence; a child of another kind
    // is reported as an invalid parse tree.
    if (!HasPresentChildren(comparison, 2) ||
        (nullptr == GetNonTerminalChild(comparison, 0, PS_NT_ROW_VALUE_LIST)))
    {
        SETHROW_INVALID_PT(AE_QUANTIFIED_UNIT);
    }
    PSParseNode* quantifier = GetChildOf(in_node, 1);
    TOLVA_ASSERT(PS_NT_QUANTIFIER == quantifier->GetNonTerminalType());

    AERowValueListBuilder leftBuilder(GetQueryScope());
    AutoPtr<AEValueList> left(leftBuilder.Build(GetChildOf(comparison, 0)));
    // The true asks for a sub-query of one column.
    AutoPtr<AERelationalExpr> subQuery(BuildPredicateSubQuery(GetChildOf(comparison, 1), GetQueryScope(), true));
    // For a > ALL (SELECT b FROM t) the quantifier flag gives ALL, while the kind of the inner
    // comparison node gives the greater-than operator.
    const SEQuantifierType quantifierType = AEUtils::TranslatePTQuantifierFlag(quantifier->GetFlagValue());
    const SEComparisonType op = AEUtils::TranslatePTComparisonType(comparison->GetNonTerminalType());
    m_nodePtr = AutoPtr<AEQuantifiedComparison>(
        new AEQuantifiedComparison(GetQueryScope()->GetContext(), op, quantifierType, left, subQuery));
}
