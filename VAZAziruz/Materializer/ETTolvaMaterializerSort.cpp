// The ordering operations of the engine's materializer: ORDER BY, DISTINCT
// and UNION over one sort that serves them and an order asked for above,
// and TOP and LIMIT, alone or over a sort (the top-N sort).
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"
#include "VAZAziruz/ETree/Relational/ETSort.h"
#include "VAZAziruz/ETree/Relational/ETTop.h"
#include "VAZAziruz/ETree/Relational/ETUnionAll.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"
#include "VAZAziruz/Materializer/ETPushDownSort.h"

#include <sqlext.h>

#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Orders are settled in one helper that ORDER BY, DISTINCT, UNION and the top-N sort all go
// through. It offers the order to the operand as a request and builds an ETSort when the operand
// does not take it fully. The sort keys travel by reference and may come back longer than they
// went in; DISTINCT and UNION build their duplicate removal from the returned keys, so the sort
// has to be made first. TOP and LIMIT sit above either a plain operand or a sorted one.
const char* const ET_TOLVA_SORT_UNIT = "Materializer/ETTolvaMaterializerSort";

// The first key of each column, in order: a later key on a column already
// sorted on can change nothing.
void DeduplicateSortSpecs(std::vector<SESortSpec>& io_specs)
{
    std::set<tolva_uint16> seen;
    std::vector<SESortSpec> kept;
    for (const SESortSpec& spec : io_specs)
    {
        // The insert reports false for a column already seen. Keys 2 ascending, 0 descending, 2
        // descending come out as 2 ascending, 0 descending.
        if (seen.insert(spec.m_column).second)
        {
            kept.push_back(spec);
        }
    }
    io_specs.swap(kept);
}

// Checks without repairing. It guards orders that arrive from above, which are compared key by key
// and must already be free of repeats.
bool HasDuplicateSortKeys(const std::vector<SESortSpec>& in_specs)
{
    std::set<tolva_uint16> seen;
    for (const SESortSpec& spec : in_specs)
    {
        if (!seen.insert(spec.m_column).second)
        {
            return true;
        }
    }
    return false;
}

// Both operands one after the other. Neither filters nor an order pass a
// union.
AutoPtr<ETRelationalExpr> MaterializeUnionAllHelper(ETMaterializer& in_materializer, AEUnion* in_union,
                                                    IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_union, "in_union");
    ETPushDownContainer leftContainer(in_container);
    AutoPtr<ETRelationalExpr> left = in_materializer.MaterializeRelationalExpr(in_union->GetLeftOperand(), &leftContainer);
    // Each side has its own container, so what one operand records during its materialization does
    // not mix with the other's.
    ETPushDownContainer rightContainer(in_container);
    AutoPtr<ETRelationalExpr> right =
        in_materializer.MaterializeRelationalExpr(in_union->GetRightOperand(), &rightContainer);
    // Rows of both sides come out under one set of columns, so each side is brought to the union's
    // types before the two are joined up.
    ETMaterializerUtils::ConvertToSetOperationTypes(in_materializer, *in_union, *in_union->GetLeftOperand(), left);
    ETMaterializerUtils::ConvertToSetOperationTypes(in_materializer, *in_union, *in_union->GetRightOperand(), right);
    AutoPtr<IColumns> columns(in_union->CreateResultSetColumns().Detach());
    return AutoPtr<ETRelationalExpr>(new ETUnionAll(left, right, columns));
}

// The relation sorted on io_specs (empty: on every column), which come back
// as the order actually delivered.
AutoPtr<ETRelationalExpr> MaterializeSortHelper(ETMaterializer& in_materializer, AERelationalExpr* in_relation,
                                                std::vector<SESortSpec>& io_specs, tolva_uint16 in_restrictedColCount,
                                                IPushDownContainer* in_container, bool in_isUnion = false)
{
    TOLVA_ASSERT_AS(in_relation, "in_relation");
    // Has to be noted first: an empty list begins any order, so the parent's keys may fill
    // io_specs below, and the wish to sort on all columns could no longer be recognized.
    const bool sortsOnEverything = io_specs.empty();
    DeduplicateSortSpecs(io_specs);

    // Filters pass a sort; an order asked for above that begins with this
    // one is sorted here at once, so one sort serves both.
    ETPushDownContainer operandContainer(in_container);
    IPushDownSort* parentSort = (nullptr == in_container) ? nullptr : in_container->GetSort();
    if (nullptr != in_container)
    {
        operandContainer.AddFilters(in_container->GetFilters().begin(), in_container->GetFilters().end());
    }
    if (nullptr != parentSort)
    {
        TOLVA_ASSERT_AS(!HasDuplicateSortKeys(parentSort->GetSortSpecs()), "!hasDuplicateSortKeys(parentSortSpecs)");
        // With an own order of column 1 and a parent's order of 1, 0, the sort is made on 1, 0. If
        // the parent asks for 0 first, the own order stands and the parent is not served.
        if (ETPushDownSort::IsPrefix(io_specs, parentSort->GetSortSpecs()))
        {
            io_specs = parentSort->GetSortSpecs();
        }
    }
    // DISTINCT sorts on every column, the order asked for above first.
    const tolva_uint16 columnCount = in_relation->GetColumnCount();
    if (sortsOnEverything)
    {
        for (tolva_uint16 i = 0; i < columnCount; ++i)
        {
            io_specs.push_back(SESortSpec(i, true));
        }
        // Three columns under a parent's order of 2 descending give the list 2 descending, 0, 1,
        // 2, and this cuts it to 2 descending, 0, 1. The key from above wins because it comes
        // first.
        DeduplicateSortSpecs(io_specs);
    }
    ETPushDownSort request(io_specs, false, false);
    // The request lives on this stack frame, so the container's pointer to it is good until this
    // function returns and must not be kept by an operand.
    operandContainer.SetSort(&request);
    // Sorted rows are carried whole, so all columns are marked as needed, before the operand is
    // materialized.
    for (tolva_uint16 i = 0; i < columnCount; ++i)
    {
        in_relation->SetDataNeeded(i, true);
    }

    AutoPtr<ETRelationalExpr> operand;
    if (in_isUnion)
    {
        // The union to deduplicate is sorted as the union all of its operands.
        TOLVA_ASSERT_AS(AE_NT_RX_UNION == in_relation->GetNodeType(),
                        "AE_NT_RX_UNION == in_relationToSort->GetNodeType()");
        // MaterializeUnion passes its own node here. Sending it through MaterializeRelationalExpr
        // would lead back to MaterializeUnion and recurse without end.
        operand = MaterializeUnionAllHelper(in_materializer, in_relation->GetAsUnion(), &operandContainer);
        // An interim value: MaterializeUnion sets the node again once the duplicate removal stands
        // above this operand.
        in_relation->SetMaterializedExpr(operand.Get());
    }
    else
    {
        operand = in_materializer.MaterializeRelationalExpr(in_relation, &operandContainer);
    }
    // The operand already delivers the order, so no ETSort is built and the operand is returned as
    // it is.
    if (request.WasFullyPushedDown())
    {
        const std::vector<SESortSpec>* delivered = request.GetPushedDownSort();
        // The parent's request is marked when the delivered order begins with the parent's own.
        // Left unmarked, it tells the parent that it still has to sort.
        if ((nullptr != parentSort) && (nullptr != delivered) &&
            ETPushDownSort::IsPrefix(parentSort->GetSortSpecs(), *delivered))
        {
            parentSort->SetPushedDownSort(*delivered);
        }
        return operand;
    }
    // The same rule for the sort built here: an order of 1, 0 serves a parent that asked for 1,
    // but an order of 1 does not serve one that asked for 0.
    if ((nullptr != parentSort) && ETPushDownSort::IsPrefix(parentSort->GetSortSpecs(), io_specs))
    {
        parentSort->SetPushedDownSort(io_specs);
    }
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    AutoPtr<IColumns> columns(in_relation->CreateResultSetColumns().Detach());
    AutoPtr<ETSort> sort(new ETSort(context->GetMemoryContext(), operand, columns, io_specs, in_restrictedColCount,
                                    context->IsCanceled(), context->GetDataEngineContext()));
    // The context receives the address of the sort's consumer, while the sort itself goes on to be
    // owned by the returned tree.
    in_materializer.GetMaterializerContext()->AddMemConsumer(&sort->GetMemoryConsumer());
    // A sort under a correlated operand sorts again for every outer row.
    ETMaterializerUtils::InvalidateOnMovesOf(operandContainer.GetSubTreeDependencies(), *sort);
    return AutoPtr<ETRelationalExpr>(sort.Detach());
}

// A count of TOP or LIMIT, converted to the type the operator reads.
SharedPtr<ETValueExpr> MaterializeCount(ETMaterializer& in_materializer, AEValueExpr* in_count, tolva_int16 in_sqlType)
{
    TOLVA_ASSERT_AS(in_count, "in_count");
    SharedPtr<ETValueExpr> count = in_materializer.MaterializeValueExpr(in_count);
    ETMaterializerUtils::AddConversionNode(in_count, *in_materializer.MakeTreeType(in_sqlType), count,
                                           in_materializer.GetExecutorContext()->GetWarningListener(), false,
                                           in_materializer.GetConnection());
    return count;
}

// TOP or LIMIT over the relation, sorted first on in_specs when given. An
// order asked for above passes a plain TOP; filters pass neither form.
AutoPtr<ETRelationalExpr> MaterializeTopHelper(ETMaterializer& in_materializer, AERelationalExpr* in_relation,
                                               AEValueExpr* in_skip, AEValueExpr* in_count, bool in_isPercent,
                                               const std::vector<SESortSpec>* in_specs,
                                               tolva_uint16 in_restrictedColCount, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_relation, "in_relation");
    // Filters from above stay behind because they would change which rows are counted: the first
    // 10 rows and then a filter is not the same as the first 10 rows that pass it.
    ETPushDownContainer operandContainer(in_container);
    AutoPtr<ETRelationalExpr> operand;
    if (nullptr == in_specs)
    {
        if ((nullptr != in_container) && (nullptr != in_container->GetSort()))
        {
            // Without an order of its own a TOP may keep whichever rows come first, so the operand
            // is free to deliver them sorted.
            operandContainer.SetSort(in_container->GetSort());
        }
        operand = in_materializer.MaterializeRelationalExpr(in_relation, &operandContainer);
    }
    else
    {
        // A copy, because the sort helper rewrites the keys and the caller's list must stay as it
        // is. The container carries no order here, so one asked for above remains unmarked and is
        // left to the caller.
        std::vector<SESortSpec> specs = *in_specs;
        operand = MaterializeSortHelper(in_materializer, in_relation, specs, in_restrictedColCount, &operandContainer);
    }
    // A percentage can have a fraction, such as 12.5, and is read as a double; a number of rows is
    // read as a 64-bit integer.
    SharedPtr<ETValueExpr> count = MaterializeCount(in_materializer, in_count, in_isPercent ? SQL_DOUBLE : SQL_BIGINT);
    if (nullptr == in_skip)
    {
        return AutoPtr<ETRelationalExpr>(new ETTop(operand, count, in_isPercent));
    }
    SharedPtr<ETValueExpr> skip = MaterializeCount(in_materializer, in_skip, SQL_BIGINT);
    // Skip goes before count. Both have the same type, so swapping them would compile and return
    // the wrong rows.
    return AutoPtr<ETRelationalExpr>(new ETTop(operand, skip, count));
}

} // namespace

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeSort(AESort* in_node, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Works on a copy: the helper may lengthen the keys to suit an order from above, and the node
    // keeps the order it was given.
    std::vector<SESortSpec> specs = in_node->GetSortSpecs();
    AutoPtr<ETRelationalExpr> result =
        MaterializeSortHelper(*this, in_node->GetOperand(), specs, in_node->GetRestrictedColumnCount(), in_container);
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

namespace {

// Equal rows are neighbours once sorted on every column: one of each passes.
AutoPtr<ETRelationalExpr> DistinctOverSorted(ETMaterializer& in_materializer, AERelationalExpr* in_node,
                                             AutoPtr<ETRelationalExpr> in_sorted,
                                             const std::vector<SESortSpec>& in_specs, const char* in_operation)
{
    // Duplicates are found by comparing neighbours on the keys. With fewer keys than columns, rows
    // that differ in an unsorted column would count as equal and be lost, so this throws instead.
    if (in_specs.size() != in_node->GetColumnCount())
    {
        SETHROW_INVALID_OPR(ET_TOLVA_SORT_UNIT, in_operation);
    }
    // The keys keep the order of the sort, not of the columns: a sort on 2, 0, 1 gives keys 2, 0,
    // 1, and the key columns are created in that same sequence.
    std::vector<tolva_uint16> keys;
    for (const SESortSpec& spec : in_specs)
    {
        keys.push_back(spec.m_column);
    }
    AutoPtr<IColumns> keyColumns(in_node->CreateResultSetColumns(keys).Detach());
    return AutoPtr<ETRelationalExpr>(new ETDistinctMove(
        in_sorted, keyColumns, keys, *in_materializer.GetExecutorContext()->GetDataEngineContext(), false));
}

} // namespace

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeDistinct(AEDistinct* in_node,
                                                                          IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Left empty on purpose, which asks the helper to sort on all columns. The helper fills it,
    // and the filled list is what DistinctOverSorted needs.
    std::vector<SESortSpec> specs;
    AutoPtr<ETRelationalExpr> sorted = MaterializeSortHelper(*this, in_node->GetOperand(), specs, 0, in_container);
    AutoPtr<ETRelationalExpr> result = DistinctOverSorted(*this, in_node, sorted, specs, "MaterializeDistinct");
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeUnion(AEUnion* in_node,
                                                                       IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETRelationalExpr> result;
    if (in_node->IsAllOptPresent())
    {
        // UNION ALL keeps duplicates, so it needs neither a sort nor the step that removes them.
        result = MaterializeUnionAllHelper(*this, in_node, in_container);
    }
    else
    {
        std::vector<SESortSpec> specs;
        // The union node itself is the relation to sort, and the last argument tells the helper to
        // read its operands one after the other.
        AutoPtr<ETRelationalExpr> sorted = MaterializeSortHelper(*this, in_node, specs, 0, in_container, true);
        result = DistinctOverSorted(*this, in_node, sorted, specs, "MaterializeUnion");
    }
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeTop(AETop* in_node, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // The null key list chooses the form without a sort, and a null skip expression then gives a
    // plain TOP.
    AutoPtr<ETRelationalExpr> result =
        MaterializeTopHelper(*this, in_node->GetOperand(), in_node->GetSkipValueExpr().Get(),
                             in_node->GetTopValueExpr().Get(), in_node->IsPercent(), nullptr, 0, in_container);
    in_node->SetMaterializedExpr(result.Get());
    return result;
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeTopNSort(AETopNSort* in_node,
                                                                          IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Passing the address of the node's keys chooses the sorted form even if the list is empty, in
    // which case the helper would sort on all columns.
    AutoPtr<ETRelationalExpr> result = MaterializeTopHelper(
        *this, in_node->GetOperand(), in_node->GetSkipValueExpr(), in_node->GetTopValueExpr(), in_node->IsPercent(),
        &in_node->GetSortSpecs(), in_node->GetRestrictedColumnCount(), in_container);
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
