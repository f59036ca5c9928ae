// Aggregation through the materializer: the scalar stream aggregation (no
// GROUP BY) and the grouped stream aggregation over rows sorted on the keys.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETAggregation.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The largest column number a projection may hold.
const size_t ET_MAX_GROUPING_COLUMN = 65534;

// A proxy for io_expr read from the projection's next column.
SharedPtr<AEValueExpr> ProxyIntoProjection(AEValueList& io_projection, SharedPtr<AEValueExpr> in_expr,
                                           AEQueryScope* in_scope)
{
    const size_t column = io_projection.GetChildCount();
    if (column > ET_MAX_GROUPING_COLUMN)
    {
        ETMaterializerUtils::ThrowNotSupported();
    }
    io_projection.AddNode(in_expr);
    return SharedPtr<AEValueExpr>(new AEProxyColumn(in_expr, in_scope, nullptr, static_cast<tolva_uint16>(column)));
}

// Whether the aggregation's operand is the sorted projection an earlier
// materialization of the same tree built: then every grouping entry of the
// aggregation list is a proxy reading it.
bool IsRewritten(AEAggregate& in_node, size_t in_keyCount)
{
    AERelationalExpr* operand = in_node.GetOperand();
    if ((nullptr == operand) || (AE_NT_SORT != operand->GetNodeType()))
    {
        return false;
    }
    AEValueList* aggregates = in_node.GetAggregationList();
    for (size_t i = 0; i < in_keyCount; ++i)
    {
        AEValueExpr* entry = aggregates->GetNode(i);
        if ((AE_NT_VX_PROXYCOLUMN != entry->GetNodeType()) ||
            (entry->GetAsProxyColumn()->GetRelationalExpr() != operand))
        {
            return false;
        }
    }
    return true;
}

// Rewrites the tree under a grouped aggregation: a projection computes
// every grouping expression (its first columns, in grouping order) and
// every aggregate's operand once; the aggregation list reads them through
// proxy columns; a sort on the keys stands between the projection and the
// aggregation. COUNT(*) and aggregates of constants read no column.
void SortProjectionOnKeys(AEAggregate& io_node, size_t in_keyCount)
{
    AEValueList* aggregates = io_node.GetAggregationList();
    AEQueryScope* scope = io_node.GetQueryScope();
    AutoPtr<AEValueList> projection(new AEValueList());
    std::vector<AEProxyColumn*> proxies;
    for (size_t i = 0; i < aggregates->GetChildCount(); ++i)
    {
        SharedPtr<AEValueExpr> entry(aggregates->GetNode(i));
        const AENodeType type = entry->GetNodeType();
        if ((AE_NT_VX_COUNTSTAR == type) || (AE_NT_VX_CUSTOM_AGGR_FN == type))
        {
            continue;
        }
        if (AE_NT_VX_AGGR_FN == type)
        {
            AEAggrFunction* function = entry->GetAsAggrFunction();
            TOLVA_ASSERT_AS(function, "function");
            if (nullptr == AESemantics::FindUniqueQueryScope(function, false))
            {
                continue;
            }
            SharedPtr<AEValueExpr> operand = function->TakeOperand();
            SharedPtr<AEValueExpr> proxy = ProxyIntoProjection(*projection, operand, scope);
            proxies.push_back(proxy->GetAsProxyColumn());
            function->SetOperand(proxy);
            continue;
        }
        // A grouping expression: read whole from the projection.
        SharedPtr<AEValueExpr> proxy = ProxyIntoProjection(*projection, entry, scope);
        proxies.push_back(proxy->GetAsProxyColumn());
        aggregates->ReplaceNode(i, proxy);
    }
    TOLVA_ASSERT_AS(projection->GetChildCount() >= in_keyCount, "projection->GetChildCount() >= in_keyCount");
    AutoPtr<AERelationalExpr> project(new AEProject(io_node.TakeOperand(), projection));
    AutoPtr<std::vector<SESortSpec>> specs(new std::vector<SESortSpec>());
    for (size_t i = 0; i < in_keyCount; ++i)
    {
        specs->push_back(SESortSpec(static_cast<tolva_uint16>(i), true));
    }
    AutoPtr<AERelationalExpr> sort(new AESort(project, specs, 0));
    AERelationalExpr* sorted = sort.Get();
    io_node.SetOperand(std::move(sort));
    for (AEProxyColumn* proxy : proxies)
    {
        proxy->SetRelationalExpr(sorted);
    }
}

// Points every proxy of the list that reads in_relation at its execution
// operator, however deep in the list it stands.
void PointProxiesAt(AENode* in_node, AERelationalExpr* in_relation, ETRelationalExpr* in_materialized)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (AE_NT_VX_PROXYCOLUMN == in_node->GetNodeType())
    {
        AEProxyColumn* proxy = in_node->GetAsValueExpr()->GetAsProxyColumn();
        if (proxy->GetRelationalExpr() == in_relation)
        {
            proxy->SetMaterializedRelationalExpr(in_materialized);
        }
        return;
    }
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        AENode* child = in_node->GetChild(i);
        if (nullptr != child)
        {
            PointProxiesAt(child, in_relation, in_materialized);
        }
    }
}

} // namespace

// Without GROUP BY the aggregation reads its whole input and yields one
// row, also over no rows. With GROUP BY it is a stream aggregation: the
// projection of keys and operands, sorted on the keys, under a distinct
// move that yields one row per group (NULL keys forming one) and tells the
// aggregation of each of the group's rows; no group, no row. The input
// takes no filter or order from above: a filter over an aggregate (HAVING)
// reads the aggregate's values.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeAggregate(AEAggregate* in_node,
                                                                           IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueList* aggregates = in_node->GetAggregationList();
    TOLVA_ASSERT_AS(aggregates, "in_node->GetAggregationList()");
    DSIExtExecutorContext* context = GetExecutorContext();
    TOLVA_ASSERT(context);
    if (!in_node->HasGroupingList())
    {
        AutoPtr<ETRelationalExpr> input = MaterializeRelationalExpr(in_node->GetOperand(), nullptr);
        AutoPtr<ETValueList> values = MaterializeValueList(aggregates);
        AutoPtr<ETRelationalExpr> aggregation(
            new ETAggregation(input, values, aggregates, context->IsCanceled(), false));
        in_node->SetMaterializedExpr(aggregation.Get());
        return aggregation;
    }

    const size_t keyCount = in_node->GetGroupingList()->GetChildCount();
    TOLVA_ASSERT_AS((keyCount > 0) && (keyCount <= aggregates->GetChildCount()),
                    "(keyCount > 0) && (keyCount <= aggregates->GetChildCount())");
    if (keyCount > ET_MAX_GROUPING_COLUMN)
    {
        ETMaterializerUtils::ThrowNotSupported();
    }
    // A prepared statement runs its tree again: the rewrite is made once.
    if (!IsRewritten(*in_node, keyCount))
    {
        SortProjectionOnKeys(*in_node, keyCount);
    }
    AERelationalExpr* sorted = in_node->GetOperand();
    ETPushDownContainer operandContainer(in_container);
    AutoPtr<ETRelationalExpr> input = MaterializeRelationalExpr(sorted, &operandContainer);

    std::vector<tolva_uint16> keys;
    for (size_t i = 0; i < keyCount; ++i)
    {
        keys.push_back(static_cast<tolva_uint16>(i));
    }
    AutoPtr<DSI::IColumns> keyColumns(sorted->CreateResultSetColumns(keys).Detach());
    AutoPtr<ETDistinctMove> groups(
        new ETDistinctMove(input, keyColumns, keys, *context->GetDataEngineContext(), false));
    ETDistinctMove* distinct = groups.Get();
    PointProxiesAt(aggregates, sorted, distinct);
    AutoPtr<ETValueList> values = MaterializeValueList(aggregates);
    AutoPtr<ETAggregation> aggregation(
        new ETAggregation(AutoPtr<ETRelationalExpr>(groups.Detach()), values, aggregates, context->IsCanceled(), true));
    distinct->SetRowListener(aggregation->GetRowListener());
    in_node->SetMaterializedExpr(aggregation.Get());
    return AutoPtr<ETRelationalExpr>(aggregation.Detach());
}
