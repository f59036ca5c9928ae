/*
 * An EXISTS node with its one child present becomes a predicate over the sub-query built from that
 * child.
 */
#include "VAZAziruz/AEBuilder/Boolean/AEExistsPredicateBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AEExistsPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT("AEBuilder/Boolean/AEExistsPredicateBuilder");
    }
    // The false leaves the number of columns open, where IN and the quantified comparisons pass
    // true to ask for a single column.
    m_nodePtr = AutoPtr<AEExistsPredicate>(
        new AEExistsPredicate(BuildPredicateSubQuery(GetChildOf(in_node, 0), GetQueryScope(), false)));
}
