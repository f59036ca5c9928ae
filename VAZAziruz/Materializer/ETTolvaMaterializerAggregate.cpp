// Aggregation through the materializer: the scalar stream aggregation (no
// GROUP BY), and with GROUP BY the hash aggregation where it gives the same
// groups, else the stream aggregation over rows sorted on the keys.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AEOptimizer/AERelationalExprHandler.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/ETree/Relational/ETAggregation.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETHashAggregationRule.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

#include <set>
#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The largest column number a projection may hold.
const size_t ET_MAX_GROUPING_COLUMN = 65534;

// Whether the value reads a column or a proxy outside its sub-queries. An
// operand that mixes the aggregation's columns with outer references (a
// PIVOT's aggregate over an enclosing query's column, rewritten into a CASE
// over the FOR columns) reads the input's row as much as any other: the
// outer references are constants of the row the sub-query runs for.
bool ReadsColumns(AEValueExpr* in_expr)
{
    for (AETreeWalker walker(in_expr); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        switch (node->GetNodeType())
        {
        case AE_NT_RX_SUBQUERY:
        case AE_NT_VX_VALUESUBQUERY: walker.SkipCurSubTree(); break;
        case AE_NT_VX_COLUMN:
        case AE_NT_VX_PROXYCOLUMN: return true;
        default: break;
        }
    }
    return false;
}

// The tree under a grouped aggregation, rewritten while its operators are
// built: a projection computes every grouping expression (its first
// columns, in grouping order) and every aggregate's operand once, the
// aggregation list reads them through proxy columns, and a sort on the keys
// stands between the projection and the aggregation. COUNT(*) and
// aggregates of constants read no column. Hash aggregation reads the
// projection unsorted. Over a data-store table the (sorted) projection is
// offered to the data store, which may read it as a table of its own.
// Afterwards the tree is put back as the statement built it (a prepared
// statement is optimised and materialized again, and the pass-down must
// meet the tree it knows); the tree the operators were built from, which
// they borrow, goes to the statement.
class GroupingRewrite
{
public:
    GroupingRewrite(AEAggregate& io_node, size_t in_keyCount, bool in_sorted)
        : m_node(io_node), m_keyCount(in_keyCount), m_sorted(in_sorted), m_overTable(false), m_top(nullptr)
    {
        try
        {
            Rewrite();
        }
        catch (...)
        {
            RestoreLists();
            throw;
        }
    }

    ~GroupingRewrite()
    {
        try
        {
            if (nullptr != m_top)
            {
                Restore();
            }
        }
        catch (...)
        {
            // Unwinding already: the first error is the statement's.
        }
    }

    // The aggregation's new operand: the sort over the projection, or the
    // projection, or what the data store made of them.
    AERelationalExpr* GetTop() const { return m_top; }

    // No grouping key is long data (whose values the store's projection
    // could not be trusted to carry whole).
    bool KeysHoldNoLongData() const
    {
        std::vector<tolva_uint16> keys;
        for (size_t i = 0; i < m_keyCount; ++i)
        {
            keys.push_back(static_cast<tolva_uint16>(i));
        }
        AutoPtr<DSI::DSIResultSetColumns> columns(m_top->CreateResultSetColumns(keys));
        for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            const SqlTypeMetadata* type = columns->GetColumn(i)->GetMetadata();
            if ((nullptr != type) && type->IsLOBType())
            {
                return false;
            }
        }
        return true;
    }

    // Offers a copy of the (sorted) projection over a copy of the table to
    // the data store; what it takes stands in for the statement's own,
    // which stays aside to be put back. The copy's expressions read the
    // table's result set as the statement's do, so the store meets the
    // same columns; whatever the pass-down rewrites is the copy's. Not
    // offered when an expression holds a sub-query, whose copy would still
    // read the original's relations.
    void OfferToDataStore(DSIExtOperationHandlerFactory& in_factory)
    {
        AEProject* own = OwnProject(m_top);
        if (!m_overTable || AETreeSearcher::HoldsRelation(own->GetProjectionList()))
        {
            return;
        }
        AutoPtr<AERelationalExpr> tableCopy(own->GetOperand()->Clone());
        const AERelationalExpr* offeredTable = tableCopy.Get();
        AutoPtr<AEValueList> items(own->GetProjectionList()->Clone());
        AutoPtr<AERelationalExpr> offered(new AEProject(std::move(tableCopy), std::move(items)));
        if (m_sorted)
        {
            offered = AutoPtr<AERelationalExpr>(new AESort(std::move(offered), KeySpecs(), 0));
        }
        AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(&in_factory).Passdown(offered.Get());
        if (!replacement.IsNull())
        {
            offered = std::move(replacement);
        }
        // Taken when the projection became a table, or reads a new one.
        AERelationalExpr* projection = m_sorted ? offered->GetAsSort()->GetOperand() : offered.Get();
        const bool taken = (AE_NT_RX_TABLE == projection->GetNodeType()) ||
                           (projection->GetAsProject()->GetOperand() != offeredTable);
        if (!taken)
        {
            return;
        }
        m_own = m_node.TakeOperand();
        m_top = offered.Get();
        m_node.SetOperand(std::move(offered));
        ETMaterializerUtils::UpdateProxyColRefs(m_node.GetAggregationList(), m_top, m_node.GetQueryScope());
    }

    // Every proxy reads its column from the operator over the sort.
    void PointProxiesAt(ETRelationalExpr* in_relation)
    {
        ETMaterializerUtils::UpdateProxyColRefs(m_node.GetAggregationList(), in_relation, m_node.GetQueryScope());
    }

    // The tree as it was; the tree the operators were built from, without
    // the statement's operand.
    AutoPtr<AENode> Restore()
    {
        TOLVA_ASSERT_AS(m_top, "m_top");
        RestoreLists();
        AutoPtr<AERelationalExpr> top = m_node.TakeOperand();
        TOLVA_ASSERT_AS(top.Get() == m_top, "top.Get() == m_top");
        m_top = nullptr;
        AutoPtr<AERelationalExpr> own = m_own.IsNull() ? std::move(top) : std::move(m_own);
        m_node.SetOperand(OwnProject(own.Get())->TakeOperand());
        return AutoPtr<AENode>(top.IsNull() ? own.Detach() : top.Detach());
    }

private:
    void Rewrite()
    {
        AEValueList* aggregates = m_node.GetAggregationList();
        AEQueryScope* scope = m_node.GetQueryScope();
        AutoPtr<AEValueList> projection(new AEValueList());
        std::set<AEAggrFunction*> seen;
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
                if (!seen.insert(function).second || !ReadsColumns(function->GetOperand()))
                {
                    continue;
                }
                SharedPtr<AEValueExpr> operand(function->GetOperand());
                SharedPtr<AEValueExpr> proxy = ProxyIntoProjection(*projection, operand, scope);
                function->ReplaceOperand(proxy);
                m_operands.push_back(std::make_pair(function, operand));
                continue;
            }
            // A grouping expression: read whole from the projection.
            SharedPtr<AEValueExpr> proxy = ProxyIntoProjection(*projection, entry, scope);
            aggregates->ReplaceNode(i, proxy);
            m_entries.push_back(std::make_pair(i, entry));
        }
        TOLVA_ASSERT_AS(projection->GetChildCount() >= m_keyCount, "projection->GetChildCount() >= m_keyCount");
        m_overTable = AE_NT_RX_TABLE == m_node.GetOperand()->GetNodeType();
        AutoPtr<AERelationalExpr> project(new AEProject(m_node.TakeOperand(), projection));
        AutoPtr<AERelationalExpr> sort;
        if (m_sorted)
        {
            sort = AutoPtr<AERelationalExpr>(new AESort(project, KeySpecs(), 0));
        }
        else
        {
            sort = std::move(project);
        }
        m_top = sort.Get();
        m_node.SetOperand(std::move(sort));
        ETMaterializerUtils::UpdateProxyColRefs(aggregates, m_top, scope);
    }

    // Ascending on each key, in grouping order.
    AutoPtr<std::vector<SESortSpec>> KeySpecs() const
    {
        AutoPtr<std::vector<SESortSpec>> specs(new std::vector<SESortSpec>());
        for (size_t i = 0; i < m_keyCount; ++i)
        {
            specs->push_back(SESortSpec(static_cast<tolva_uint16>(i), true));
        }
        return specs;
    }

    // The projection of a top the rewrite built.
    AEProject* OwnProject(AERelationalExpr* in_top) const
    {
        AERelationalExpr* project = m_sorted ? in_top->GetAsSort()->GetOperand() : in_top;
        TOLVA_ASSERT_AS(AE_NT_RX_PROJECT == project->GetNodeType(), "AE_NT_RX_PROJECT == project->GetNodeType()");
        return project->GetAsProject();
    }

    // Every entry and operand the rewrite replaced, back in its place.
    void RestoreLists()
    {
        AEValueList* aggregates = m_node.GetAggregationList();
        for (const std::pair<size_t, SharedPtr<AEValueExpr>>& entry : m_entries)
        {
            aggregates->ReplaceNode(entry.first, entry.second);
        }
        for (const std::pair<AEAggrFunction*, SharedPtr<AEValueExpr>>& operand : m_operands)
        {
            operand.first->ReplaceOperand(operand.second);
        }
        m_entries.clear();
        m_operands.clear();
    }

    // A proxy for in_expr read from the projection's next column.
    SharedPtr<AEValueExpr> ProxyIntoProjection(AEValueList& io_projection, SharedPtr<AEValueExpr> in_expr,
                                               AEQueryScope* in_scope)
    {
        const size_t column = io_projection.GetChildCount();
        if (column > ET_MAX_GROUPING_COLUMN)
        {
            ETMaterializerUtils::ThrowNotSupported();
        }
        io_projection.AddNode(in_expr);
        SharedPtr<AEValueExpr> proxy(new AEProxyColumn(in_expr, in_scope, nullptr, static_cast<tolva_uint16>(column)));
        return proxy;
    }

    AEAggregate& m_node;
    const size_t m_keyCount;
    const bool m_sorted;
    // The aggregation's operand was a data-store table.
    bool m_overTable;
    std::vector<std::pair<size_t, SharedPtr<AEValueExpr>>> m_entries;
    std::vector<std::pair<AEAggrFunction*, SharedPtr<AEValueExpr>>> m_operands;
    AERelationalExpr* m_top;
    // The rewrite's own (sorted) projection while the data store's stands
    // in for it.
    AutoPtr<AERelationalExpr> m_own;
};

} // namespace

// Without GROUP BY the aggregation reads its whole input and yields one
// row, also over no rows. With GROUP BY, where the keys and aggregates allow
// it, a hash aggregation folds the projection of keys and operands into one
// state per group (spilling sorted runs when memory runs short); otherwise
// it is a stream aggregation: the projection sorted on the keys, under a
// distinct move that yields one row per group (NULL keys forming one) and
// tells the aggregation of each of the group's rows. No group, no row. The
// input takes no filter or order from above: a filter over an aggregate
// (HAVING) reads the aggregate's values.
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
    const ETHashAggregationRule::Choice choice = ETHashAggregationRule::ReadChoice();
    const bool hashed = (ETHashAggregationRule::STREAM != choice) && ETHashAggregationRule::Allows(*in_node, *context);
    GroupingRewrite rewrite(*in_node, keyCount, !hashed);
    const bool noLongKeys = rewrite.KeysHoldNoLongData();
    DSIExtOperationHandlerFactory* factory = context->GetOperationHandlerFactory();
    if (noLongKeys && (nullptr != factory))
    {
        rewrite.OfferToDataStore(*factory);
    }
    AERelationalExpr* operand = rewrite.GetTop();
    ETPushDownContainer operandContainer(in_container);
    AutoPtr<ETRelationalExpr> input = MaterializeRelationalExpr(operand, &operandContainer);
    ETMaterializerContext* materializerContext = GetMaterializerContext();
    TOLVA_ASSERT_AS(materializerContext, "materializerContext");
    AutoPtr<ETRelationalExpr> result;
    if (hashed)
    {
        // The keys and hash-aggregate wrappers of the list read the
        // projection's current row while the input is folded in.
        rewrite.PointProxiesAt(input.Get());
        AutoPtr<ETValueList> values = MaterializeValueList(aggregates);
        std::vector<SharedPtr<ETValueExpr>> keys;
        std::vector<SharedPtr<ETValueExpr>> functions;
        for (size_t i = 0; i < values->GetChildCount(); ++i)
        {
            SharedPtr<ETValueExpr> item(values->GetItem(i));
            (i < keyCount ? keys : functions).push_back(item);
        }
        // The output columns describe the list as the statement built it.
        materializerContext->KeepNode(rewrite.Restore());
        AutoPtr<DSI::IColumns> columns(in_node->CreateResultSetColumns().Detach());
        DSIExtCustomBehaviorProvider* provider = context->GetDataEngineContext()->GetCustomBehaviorProvider();
        ETHashAggregation* aggregation = new ETHashAggregation(
            context->GetMemoryContext(), context->IsCanceled(), std::move(input), std::move(columns), keys, functions,
            (ETHashAggregationRule::HASH_SPILL == choice) ? ETHashAggregationRule::SPILL_BUFFER_BYTES : 0,
            provider->GetSortKeyGetterFactory());
        result = AutoPtr<ETRelationalExpr>(aggregation);
        materializerContext->AddMemConsumer(&aggregation->GetMemoryConsumer());
    }
    else
    {
        std::vector<tolva_uint16> keys;
        for (size_t i = 0; i < keyCount; ++i)
        {
            keys.push_back(static_cast<tolva_uint16>(i));
        }
        AutoPtr<DSI::IColumns> keyColumns(operand->CreateResultSetColumns(keys).Detach());
        AutoPtr<ETDistinctMove> groups(
            new ETDistinctMove(input, keyColumns, keys, *context->GetDataEngineContext(), noLongKeys));
        ETDistinctMove* distinct = groups.Get();
        rewrite.PointProxiesAt(distinct);
        AutoPtr<ETValueList> values = MaterializeValueList(aggregates);
        AutoPtr<ETAggregation> aggregation(new ETAggregation(AutoPtr<ETRelationalExpr>(groups.Detach()), values,
                                                             aggregates, context->IsCanceled(), true));
        distinct->SetRowListener(aggregation->GetRowListener());
        result = AutoPtr<ETRelationalExpr>(aggregation.Detach());
        materializerContext->KeepNode(rewrite.Restore());
    }
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
