/*
 * Turns the parse tree of a query into an AEQuery statement. Each visit opens a new query scope; a
 * query with ORDER BY goes through BuildTopLevelSelectStatement, and other nodes go straight to
 * the relational builder. The scope links the steps of a sorted query: the ORDER BY list is put in
 * before the body is built, and the sort specifications are taken out afterwards, so the two
 * cannot change places.
 */
#include "VAZAziruz/AEBuilder/Statement/AEQueryBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

void AEQueryBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(*GetDataEngine()));
    AutoPtr<AERelationalExpr> query;
    if (PS_NT_TOP_LEVEL_SELECT_STATEMENT == in_node->GetNonTerminalType())
    {
        query = BuildTopLevelSelectStatement(*in_node, scope);
    }
    else
    {
        AERelationalExprBuilder builder(scope, true);
        query = builder.Build(in_node);
    }
    // The pointer types differ, so ownership passes through Detach from the relational expression
    // to the query operation that AEQuery takes.
    m_nodePtr = AutoPtr<AEStatement>(new AEQuery(AutoPtr<AEQueryOperation>(query.Detach())));
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

AutoPtr<AERelationalExpr> AEQueryBuilder::BuildTopLevelSelectStatement(PSNonTerminalParseNode& in_node,
                                                                       const SharedPtr<AEQueryScope>& in_queryScope)
{
    TOLVA_ASSERT_AS(PS_NT_TOP_LEVEL_SELECT_STATEMENT == in_node.GetNonTerminalType(),
                    "PS_NT_TOP_LEVEL_SELECT_STATEMENT == in_node.GetNonTerminalType()");
    if (2 != in_node.GetChildCount())
    {
        SETHROW_INVALID_PT("AEBuilder/Statement/AEQueryBuilder");
    }
    PSNonTerminalParseNode* orderBy = GetNonTerminalChild(&in_node, 1, PS_NT_ORDER_BY);
    if ((nullptr == orderBy) || (1 != orderBy->GetChildCount()))
    {
        SETHROW_INVALID_PT("AEBuilder/Statement/AEQueryBuilder");
    }
    // The query specification resolves the ORDER BY while it builds.
    in_queryScope->SetPtSortSpecList(GetChildOf(orderBy, 0));
    in_queryScope->SetHasOrderBy(true);
    AERelationalExprBuilder builder(in_queryScope, false);
    PSParseNode* body = GetChildOf(&in_node, 0);
    AutoPtr<AERelationalExpr> query(builder.Build(body));
    // Null for a body that is not a plain SELECT, such as a UNION. No limit is looked for then,
    // and the whole result is sorted.
    PSNonTerminalParseNode* select = GetNonTerminalChild(&in_node, 0, PS_NT_SELECT_STATEMENT);
    if (nullptr != select)
    {
        PSParseNode* selectLimit = GetChildOf(select, 1);
        if (!IsNull(selectLimit))
        {
            // TOP or LIMIT with ORDER BY keeps the first rows of the sort.
            return AutoPtr<AERelationalExpr>(
                BuildTopNSortNode(selectLimit->GetAsNonTerminalParseNode(), query, in_queryScope).Detach());
        }
    }
    // Reached when there is no limit. The body must have been built by now, as that is what
    // resolves the ORDER BY into these specifications and settles the select item count.
    AutoPtr<std::vector<SESortSpec> > sortSpecs(in_queryScope->TakeSortSpec());
    return AutoPtr<AERelationalExpr>(new AESort(query, sortSpecs, in_queryScope->GetSelectItemCount()));
}
