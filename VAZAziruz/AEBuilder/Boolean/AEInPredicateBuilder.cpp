/*
 * An IN node with three children becomes an AEInPredicate, wrapped in an AENot when its flag says
 * so. The tested row is built first, then the right side as a value list or a sub-query, and the
 * flag is applied last. Later passes therefore meet NOT IN as a NOT with an ordinary IN below it.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEInPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_IN_PREDICATE_UNIT[] = "AEBuilder/Boolean/AEInPredicateBuilder";

} // namespace

void AEInPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // A node of another kind is reported as an invalid operation, a PS_NT_IN with missing children
    // as an invalid parse tree.
    if (PS_NT_IN != in_node->GetNonTerminalType())
    {
        SETHROW_INVALID_OPR(AE_IN_PREDICATE_UNIT, "VisitNonTerminalParseNode");
    }
    if (!HasPresentChildren(in_node, 3))
    {
        SETHROW_INVALID_PT(AE_IN_PREDICATE_UNIT);
    }
    AERowValueListBuilder leftBuilder(GetQueryScope());
    AutoPtr<AEValueList> left(leftBuilder.Build(GetChildOf(in_node, 0)));

    PSParseNode* candidates = GetChildOf(in_node, 2);
    AutoPtr<AENode> right;
    // The data type is tested first so that the non-terminal type is read only from a parent node.
    // Whatever is not a value list is built as a sub-query.
    if ((PS_DT_PARENT == candidates->GetDataType()) && (PS_NT_VALUE_LIST == candidates->GetNonTerminalType()))
    {
        // The values keep their written order: for x IN (1, 2, 3) the list receives three
        // expressions, each from a builder of its own.
        AutoPtr<AEValueList> values(new AEValueList());
        for (size_t i = 0; i < candidates->GetChildCount(); ++i)
        {
            AEValueExprBuilder valueBuilder(GetQueryScope());
            values->AddNode(valueBuilder.Build(candidates->GetChild(i)));
        }
        // Detach releases the list from its typed pointer so that both branches can leave their
        // result in the same AENode pointer.
        right = AutoPtr<AENode>(values.Detach());
    }
    else
    {
        right = AutoPtr<AENode>(BuildPredicateSubQuery(candidates, GetQueryScope(), true).Detach());
    }

    PSParseNode* flag = GetChildOf(in_node, 1);
    TOLVA_ASSERT(PS_NT_IS_OR_IS_NOT == flag->GetNonTerminalType());
    AutoPtr<AEBooleanExpr> predicate(new AEInPredicate(GetQueryScope()->GetContext(), left, right));
    // With the flag set, x NOT IN (1, 2) becomes NOT (x IN (1, 2)).
    if (PS_FLAG_NOT == flag->GetFlagValue())
    {
        predicate = AutoPtr<AEBooleanExpr>(new AENot(predicate));
    }
    m_nodePtr = predicate;
}
