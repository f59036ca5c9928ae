/*
 * A LIKE node with four child positions becomes an AELikePredicate, wrapped in an AENot for NOT
 * LIKE. Value, pattern and escape character are each built as a single expression, not as a row
 * value, in the same query scope. The flag is applied only after the predicate is complete, so the
 * escape character stays with the inner LIKE.
 */
#include "VAZAziruz/AEBuilder/Boolean/AELikePredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_LIKE_PREDICATE_UNIT[] = "AEBuilder/Boolean/AELikePredicateBuilder";

} // namespace

void AELikePredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (PS_NT_LIKE != in_node->GetNonTerminalType())
    {
        SETHROW_INVALID_OPR(AE_LIKE_PREDICATE_UNIT, "VisitNonTerminalParseNode");
    }
    // The fourth position must exist but may hold a placeholder, so presence is tested for the
    // first three children only.
    if ((4 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)) || IsNull(GetChildOf(in_node, 1)) ||
        IsNull(GetChildOf(in_node, 2)))
    {
        SETHROW_INVALID_PT(AE_LIKE_PREDICATE_UNIT);
    }
    AEValueExprBuilder valueBuilder(GetQueryScope());
    SharedPtr<AEValueExpr> value(valueBuilder.Build(GetChildOf(in_node, 0)));
    AEValueExprBuilder patternBuilder(GetQueryScope());
    SharedPtr<AEValueExpr> pattern(patternBuilder.Build(GetChildOf(in_node, 2)));
    PSParseNode* flag = GetChildOf(in_node, 1);
    TOLVA_ASSERT(PS_NT_IS_OR_IS_NOT == flag->GetNonTerminalType());

    // Without an escape character this pointer stays null and is passed to the predicate that way.
    SharedPtr<AEValueExpr> escape;
    PSParseNode* escapeNode = GetChildOf(in_node, 3);
    if (!IsNull(escapeNode))
    {
        AEValueExprBuilder escapeBuilder(GetQueryScope());
        escape = escapeBuilder.Build(escapeNode);
    }
    AutoPtr<AEBooleanExpr> predicate(new AELikePredicate(GetQueryScope()->GetContext(), value, pattern, escape));
    // For example, a NOT LIKE 'x%' becomes NOT (a LIKE 'x%').
    if (PS_FLAG_NOT == flag->GetFlagValue())
    {
        predicate = AutoPtr<AEBooleanExpr>(new AENot(predicate));
    }
    m_nodePtr = predicate;
}
