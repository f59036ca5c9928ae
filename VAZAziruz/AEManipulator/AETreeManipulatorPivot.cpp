// PIVOT into grouping: a derived table over an aggregation with one conditional aggregate per aggregate and IN item.
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"

#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEOptimizer/AEOptimizerUtils.h"
#include "VAZAziruz/AEOptimizer/AERelationalExprHandler.h"
#include "VAZAziruz/AETree/AEPivotColumn.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <map>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;
using Support::SharedPtr;
using Support::tolva_wstring;

namespace {

const char AE_PIVOT_CONVERSION_UNIT[] = "AEManipulator/AETreeManipulator";

// c1 = u1 AND ... AND cm = um, leaning left; an item with more values than
// FOR columns throws SEInvalidArgumentException.
AutoPtr<AEBooleanExpr> PivotCondition(DSIExtDataEngineContext& in_context, AEValueList& in_forColumns,
                                      AEValueList& in_values)
{
    AutoPtr<AEBooleanExpr> condition;
    for (size_t k = 0; k < in_values.GetChildCount(); ++k)
    {
        if (k >= in_forColumns.GetChildCount())
        {
            SETHROW_INVALID_ARG(AE_PIVOT_CONVERSION_UNIT);
        }
        AutoPtr<AEValueList> left(new AEValueList());
        left->AddNode(SharedPtr<AEValueExpr>(in_forColumns.GetNode(k)));
        AutoPtr<AEValueList> right(new AEValueList());
        right->AddNode(SharedPtr<AEValueExpr>(in_values.GetNode(k)));
        AutoPtr<AEBooleanExpr> equal(new AEComparison(&in_context, SE_COMP_EQ, std::move(left), std::move(right)));
        condition = condition.IsNull() ? std::move(equal)
                                       : AutoPtr<AEBooleanExpr>(new AEAnd(std::move(condition), std::move(equal)));
    }
    if (condition.IsNull())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_CONVERSION_UNIT);
    }
    return condition;
}

// Whether a relation (a sub-query) lies in the value.
bool HoldsSubQuery(AENode* in_value)
{
    for (AETreeWalker walker(in_value); walker.HasMore();)
    {
        if (walker.GetNext()->IsRelationalExpr())
        {
            return true;
        }
    }
    return false;
}

// Every IN value serves one condition per aggregate, every argument one
// CASE per IN item; the values are shared, not copied, and a sub-query
// shared that way would be materialized once per use over one node, which
// the execution tree cannot do. Refused as not supported, before anything
// is built.
void CheckSharedValues(AEPivot& in_pivot)
{
    AEValueList& aggregates = *in_pivot.GetAggregationList();
    AEPivotColumnList& items = *in_pivot.GetPivotColumnList();
    if (aggregates.GetChildCount() > 1)
    {
        for (size_t j = 0; j < items.GetChildCount(); ++j)
        {
            if (HoldsSubQuery(items.GetNode(j)->GetOperand()))
            {
                AEThrowFeatureNotSupported();
            }
        }
    }
    if (items.GetChildCount() > 1)
    {
        for (size_t i = 0; i < aggregates.GetChildCount(); ++i)
        {
            if (HoldsSubQuery(aggregates.GetNode(i)))
            {
                AEThrowFeatureNotSupported();
            }
        }
    }
}

// Appends f(CASE WHEN <item j's condition> THEN x END), named like the
// pivot's measure column, for every aggregate f(x) i and IN item j, i the
// outer loop: the same numbering as the pivot's columns.
void ConstructAggregationList(AEValueList& io_list, AEPivot& in_pivot, DSIExtDataEngineContext& in_context)
{
    const size_t grouping = io_list.GetChildCount();
    AEValueList& aggregates = *in_pivot.GetAggregationList();
    AEValueList& forColumns = *in_pivot.GetColumnReferenceList();
    AEPivotColumnList& items = *in_pivot.GetPivotColumnList();
    const size_t itemCount = items.GetChildCount();
    ICoercionHandler* coercion = in_context.GetCustomBehaviorProvider()->GetCoercionHandler();
    for (size_t i = 0; i < aggregates.GetChildCount(); ++i)
    {
        AEValueExpr* aggregate = aggregates.GetNode(i);
        if (AE_NT_VX_RENAME == aggregate->GetNodeType())
        {
            aggregate = aggregate->GetAsUnaryValueExpr()->GetOperand();
        }
        const AENodeType kind = aggregate->GetNodeType();
        // COUNT(*) counts the rows of each IN item: COUNT(CASE WHEN <item> THEN 1 END).
        const bool countsRows = (AE_NT_VX_COUNTSTAR == kind);
        if (!countsRows &&
            (((AE_NT_VX_AGGR_FN != kind) && (AE_NT_VX_CUSTOM_AGGR_FN != kind)) || (0 == aggregate->GetChildCount())))
        {
            SETHROW_INVALID_ARG(AE_PIVOT_CONVERSION_UNIT);
        }
        SharedPtr<AEValueExpr> argument(
            countsRows ? SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring("1"), false, true))
                       : SharedPtr<AEValueExpr>(aggregate->GetChild(0)->GetAsValueExpr()));
        for (size_t j = 0; j < itemCount; ++j)
        {
            AEValueList& values = *items.GetNode(j)->GetOperand();
            AutoPtr<AEValueList> whens(new AEValueList());
            whens->AddNode(SharedPtr<AEValueExpr>(
                new AESearchedWhenClause(PivotCondition(in_context, forColumns, values), argument)));
            SharedPtr<AEValueExpr> when(new AESearchedCase(std::move(whens), SharedPtr<AEValueExpr>(), coercion));

            tolva_wstring name;
            in_pivot.GetColumn(static_cast<tolva_uint16>(grouping + (i * itemCount) + j))->GetName(name);
            SharedPtr<AEValueExpr> renamed(new AERename(when, name));
            SharedPtr<AEValueExpr> generated;
            if (countsRows)
            {
                generated = SharedPtr<AEValueExpr>(new AEAggrFunction(SE_FUNCT_COUNT, SE_SQ_ALL, renamed, nullptr));
            }
            else if (AE_NT_VX_AGGR_FN == kind)
            {
                AEAggrFunction& function = *aggregate->GetAsAggrFunction();
                generated = SharedPtr<AEValueExpr>(
                    new AEAggrFunction(function.GetFunctionID(), function.GetSetQuantifier(), renamed, nullptr));
            }
            else
            {
                generated = SharedPtr<AEValueExpr>(
                    new AECustomAggregateFn(aggregate->GetAsCustomAggregateFn()->GetDSICustomAggrFunction(), renamed));
            }
            generated->SetName(name);
            io_list.AddNode(generated);
        }
    }
}

// in_node names in_parent as its parent again, and each node below its
// holder.
void ReattachChildren(AENode& in_node, AENode* in_parent)
{
    in_node.SetParent(in_parent);
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        if (AENode* child = in_node.GetChild(i))
        {
            ReattachChildren(*child, &in_node);
        }
    }
}

} // namespace

void AETreeManipulator::ConvertPivotToAggregate(AEPivot& in_pivot, DSIExtOperationHandlerFactory* in_opHandlerFactory)
{
    SharedPtr<AEQueryScope> scope = in_pivot.GetQueryScope();
    AENode* parent = in_pivot.GetParent();
    if (scope.IsNull() || !CanReplaceRelationalOperand(parent))
    {
        SETHROW_INVALID_ARG(AE_PIVOT_CONVERSION_UNIT);
    }
    CheckSharedValues(in_pivot);
    AutoPtr<AEValueList> groupingList(new AEValueList());
    AutoPtr<AEValueList> aggregationList(new AEValueList());
    std::vector<AEProxyColumn*> proxies;
    try
    {
        for (tolva_uint16 i = 0; i < in_pivot.GetGroupByColCount(); ++i)
        {
            SharedPtr<AEValueExpr> grouping = in_pivot.GetGroupByColumn(i);
            SharedPtr<AEValueExpr> source = grouping->GetAsProxyColumn()->GetRefColumn();
            if (source.IsNull())
            {
                SETHROW_INVALID_ARG(AE_PIVOT_CONVERSION_UNIT);
            }
            proxies.push_back(grouping->GetAsProxyColumn());
            aggregationList->AddNode(source);
            groupingList->AddNode(grouping);
        }
        ConstructAggregationList(*aggregationList, in_pivot, *scope->GetContext());
    }
    catch (...)
    {
        // The pivot stays as it was: the new lists go, and the values they
        // shared name their holders in the pivot again.
        groupingList.Clear();
        aggregationList.Clear();
        for (size_t i = 1; i < in_pivot.GetChildCount(); ++i)
        {
            ReattachChildren(*in_pivot.GetChild(i), &in_pivot);
        }
        throw;
    }

    AutoPtr<AERelationalExpr> aggregate(new AEAggregate(in_pivot.TakeOperand(), std::move(groupingList),
                                                        std::map<size_t, size_t>(), std::move(aggregationList),
                                                        scope.Get()));
    // Only the pivot's own grouping proxies: a copy of the statement made
    // from the same clause registers its proxies in this scope too, and the
    // scope keeps them after the copy is freed.
    for (AEProxyColumn* proxy : proxies)
    {
        proxy->SetRelationalExpr(aggregate.Get());
    }
    tolva_wstring name;
    in_pivot.GetTableName(name);
    AutoPtr<AESubQuery> derived(new AESubQuery(std::move(aggregate), name, false, AE_QS_PIVOT));
    // The derived table answers to the pivot's correlation name and to the
    // column names a column list gave it.
    derived->OverrideCorrelationSpec(&in_pivot);
    AESubQuery* placed = derived.Get();
    AEUpdateColumns(&in_pivot, placed);
    // Frees the pivot.
    ReplaceNodeWithExpression(AutoPtr<AERelationalExpr>(derived.Detach()), in_pivot);

    if (nullptr == in_opHandlerFactory)
    {
        return;
    }
    AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(in_opHandlerFactory).Passdown(placed);
    if (!replacement.IsNull())
    {
        ReplaceNodeWithExpression(std::move(replacement), *placed);
    }
}

} // namespace VAZAziruz
} // namespace Tolva
