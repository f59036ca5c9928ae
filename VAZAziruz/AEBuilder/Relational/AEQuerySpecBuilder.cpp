// The builder of one query specification: SELECT, FROM, WHERE, GROUP BY and HAVING.
#include "VAZAziruz/AEBuilder/Relational/AEQuerySpecBuilder.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEBuilderErrors.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/AESortSpecListBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "VAZAziruz/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefListBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEGroupListBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AESelectListBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprComposer.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AEDummyTable.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_QUERY_SPEC_BUILDER_UNIT[] = "AEBuilder/Relational/AEQuerySpecBuilder";

} // namespace

// A null scope has to be stopped here because Scope() dereferences the pointer without a check,
// and the destructor goes through it too. When the constructor throws, the destructor does not
// run, so it can rely on a scope being there.
AEQuerySpecBuilder::AEQuerySpecBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_QUERY_SPEC_BUILDER_UNIT);
    }
}

AEQuerySpecBuilder::~AEQuerySpecBuilder()
{
    // Registered expressions refer to the scope that holds them: a list the
    // aggregation node did not take (a failed build) would keep the scope
    // alive for ever.
    AEValueList* registered = Scope().GetAggrList();
    // ConstructNodesInMiddle takes this list for the aggregation node, so after that step there is
    // nothing left here to drop. A null or empty list is skipped.
    if ((nullptr != registered) && (0 != registered->GetChildCount()))
    {
        AutoPtr<AEValueList> list(Scope().TakeAggrList());
        AEHolderTraits<AutoPtr<AEValueList> >::Drop(list);
    }
    // Lists that went into tree nodes are no longer held by these members. What remains is
    // m_sortKeys, which no node takes, or whatever a throw left between being built and being
    // stacked.
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_groupingList);
    AEHolderTraits<AutoPtr<AEBooleanExpr> >::Drop(m_havingCondition);
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_selectList);
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_sortKeys);
}

// The children, from 0, are the set quantifier, select limit, select list, FROM, WHERE, GROUP BY
// and HAVING. They are handled in the order 3, 4, 5, 6, 0, 2, 1, because later steps read what
// earlier ones left: the select list needs the grouping and the DISTINCT flag, and m_nodePtr grows
// from the bottom of the tree upwards.
void AEQuerySpecBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if ((PS_NT_SELECT_STATEMENT != in_node->GetNonTerminalType()) || (7 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    AEQueryScope& scope = Scope();
    scope.SetCurrentClause(AE_QS_FROM);
    PSParseNode* from = GetChildOf(in_node, 3);
    if (IsNull(from))
    {
        // A query without FROM, such as SELECT 1, still needs an operand under its projection, and
        // the dummy table serves as that bottom node.
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEDummyTable());
    }
    else
    {
        AETableRefListBuilder fromBuilder(GetQueryScope());
        m_nodePtr = fromBuilder.Build(from);
    }

    PSParseNode* where = GetChildOf(in_node, 4);
    if (!IsNull(where))
    {
        ProcessWhere(where);
    }
    PSParseNode* groupBy = GetChildOf(in_node, 5);
    if (!IsNull(groupBy))
    {
        // The select list goes along as a parse node, since it is not built yet and a GROUP BY
        // ordinal has to be looked up in it.
        ProcessGroupBy(groupBy, GetChildOf(in_node, 2));
        TOLVA_ASSERT(!m_groupingList.IsNull());
    }
    PSParseNode* having = GetChildOf(in_node, 6);
    if (!IsNull(having))
    {
        // This builds the condition but does not stack it. It belongs above the aggregation, which
        // cannot be made before the select list and ORDER BY have been processed.
        ProcessHaving(having);
    }
    PSParseNode* quantifier = GetChildOf(in_node, 0);
    // This has to be set before ProcessSelectList, because ResolveSortSpec asks for it when
    // deciding whether a sort key may become a hidden item.
    scope.SetHasDistinct(!IsNull(quantifier) && (PS_DT_FLAG == quantifier->GetDataType()) &&
                         (PS_FLAG_DISTINCT == quantifier->GetFlagValue()));
    ProcessSelectList(GetChildOf(in_node, 2));
    ConstructNodesInMiddle();
    // This has to run while the projection is still the top node, since it looks at m_nodePtr
    // alone; under a DISTINCT or TOP node the items would stay unnamed.
    NameUnnamedExpressions();
    if (scope.HasDistinct())
    {
        // Duplicates are judged on the projected items, so the node goes above the projection. It
        // goes below TOP, so that a limit counts distinct rows.
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEDistinct(m_nodePtr));
    }
    PSParseNode* selectLimit = GetChildOf(in_node, 1);
    if (!IsNull(selectLimit))
    {
        ProcessSelectLimit(selectLimit);
    }
}

// The selection is stacked on the FROM tree at once, before an aggregation exists, so rows are
// filtered before they are grouped.
void AEQuerySpecBuilder::ProcessWhere(PSParseNode* in_where)
{
    TOLVA_ASSERT(in_where);
    TOLVA_ASSERT(!IsNull(in_where));
    if ((PS_DT_PARENT != in_where->GetDataType()) || (PS_NT_WHERE_CLAUSE != in_where->GetNonTerminalType()))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    Scope().SetCurrentClause(AE_QS_WHERE);
    AEWhereSearchCondBuilder builder(GetQueryScope());
    AutoPtr<AEBooleanExpr> condition(builder.Build(in_where));
    // The top-most scope has no enclosing query, so there can be no outer references to process.
    if (!Scope().IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*condition, GetQueryScope());
    }
    m_nodePtr = AutoPtr<AERelationalExpr>(new AESelect(m_nodePtr, condition));
}

// The outcome is kept in m_groupingList and m_ordinalReferenceMap and leaves m_nodePtr alone;
// ConstructNodesInMiddle makes the node later.
void AEQuerySpecBuilder::ProcessGroupBy(PSParseNode* in_groupBy, PSParseNode* in_selectList)
{
    TOLVA_ASSERT(in_groupBy);
    TOLVA_ASSERT(in_selectList);
    TOLVA_ASSERT(m_groupingList.IsNull());
    if (IsNull(in_selectList) || (PS_DT_PARENT != in_groupBy->GetDataType()) ||
        (PS_NT_GROUP_BY != in_groupBy->GetNonTerminalType()) || (1 != in_groupBy->GetChildCount()) ||
        (nullptr == GetNonTerminalChild(in_groupBy, 0, PS_NT_GROUPBY_EXPRESSION_LIST)))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    PSParseNode* list = GetChildOf(in_groupBy, 0);
    AESemantics::RejectDynParamsInList(list, tolva_wstring(L"GROUP BY"));
    Scope().SetCurrentClause(AE_QS_GROUP_BY);
    AEGroupListBuilder builder(GetQueryScope(), in_selectList->GetAsNonTerminalParseNode());
    m_groupingList = builder.Build(list);
    // The map leads from an index in the grouping list to an index in the select list, both from
    // 0. For SELECT a, b + 1 ... GROUP BY 2 it holds 0 -> 1. It is filled by Build, so it has to
    // be read afterwards.
    m_ordinalReferenceMap = builder.GetGroupingListOrdinalReferenceMap();
}

void AEQuerySpecBuilder::ProcessHaving(PSParseNode* in_having)
{
    TOLVA_ASSERT(in_having);
    if ((PS_DT_PARENT != in_having->GetDataType()) || (PS_NT_HAVING != in_having->GetNonTerminalType()) ||
        !HasPresentChildren(in_having, 1))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    AEQueryScope& scope = Scope();
    scope.SetCurrentClause(AE_QS_HAVING);
    AEBooleanExprBuilder builder(GetQueryScope());
    m_havingCondition = builder.Build(GetChildOf(in_having, 0));
    if (!scope.IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*m_havingCondition, GetQueryScope());
    }
    // HAVING reads the query's groups (one group without GROUP BY): its
    // aggregates are registered, a column of the query outside them and
    // outside the grouping is refused.
    AEBooleanExprProcessor::Process(*m_havingCondition, GetQueryScope());
}

// The steps depend on their order. Items are built and counted first, then ORDER BY may append
// hidden items, and after that the outer reference and aggregate passes run over the whole list,
// so that hidden items are processed like the shown ones.
void AEQuerySpecBuilder::ProcessSelectList(PSParseNode* in_selectList)
{
    TOLVA_ASSERT(in_selectList);
    if (IsNull(in_selectList))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    AEQueryScope& scope = Scope();
    scope.SetCurrentClause(AE_QS_SELECT_LIST);
    AESelectListBuilder builder(GetQueryScope());
    m_selectList = builder.Build(in_selectList);
    // The count is taken before ORDER BY is processed, so it covers the shown items alone. SELECT
    // a ... ORDER BY b gives 1 here although the list may grow to 2.
    const size_t colCount = m_selectList->GetChildCount();
    if (colCount > SE_MAX_COLUMN_NUMBER)
    {
        // Column numbers are 16-bit: more items than that cannot be output.
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED)));
    }
    scope.SetSelectItemCount(static_cast<tolva_uint16>(colCount));
    scope.SetProjectionNeeded();
    // The list is there when BuildSortedSelectStatement put the ORDER BY of a sub-query into the
    // scope, for instance. It is handled before HasAggregation is asked, so that an aggregate
    // found in a sort key counts as well.
    if (nullptr != scope.GetPtSortSpecList())
    {
        ProcessOrderBy(scope.GetPtSortSpecList());
    }
    if (!scope.IsTopMost())
    {
        AEValueExprOuterRefProcessor::Process(*m_selectList, GetQueryScope());
    }
    if (scope.HasAggregation())
    {
        // A reference registered before a later sub-query's aggregate made
        // this query aggregate: there is no grouping it could read.
        RejectSubQueryColRefs();
        // This comes before Compose, so that Compose meets the grouping proxies and not the select
        // list's own copies of those expressions.
        ReadOrdinalItemsFromGrouping();
        AEValueExprComposer::Compose(*m_selectList, GetQueryScope());
        return;
    }
    AEColumn* column = nullptr;
    // No aggregation has been recorded in the scope, so the select list itself decides. The same
    // refusal and composing follow as above, without the ordinal step.
    if (1 == AESemantics::DetermineExprType(m_selectList.Get(), &scope, column))
    {
        RejectSubQueryColRefs();
        AEValueExprComposer::Compose(*m_selectList, GetQueryScope());
    }
}

void AEQuerySpecBuilder::RejectSubQueryColRefs()
{
    const std::vector<AEColumn*>& outerReferences = Scope().GetSelListSubQueryColRefs();
    if (!outerReferences.empty())
    {
        // The message names the first reference collected, even if there are several.
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                        std::vector<tolva_wstring>(1, AEUtils::GetQColString(outerReferences[0]))));
    }
}

void AEQuerySpecBuilder::ReadOrdinalItemsFromGrouping()
{
    // A select-list item that GROUP BY names by its position was built for
    // GROUP BY already: the item reads that grouping column rather than
    // computing its expression a second time.
    AEQueryScope& scope = Scope();
    // With the entry 0 -> 1 from GROUP BY 2, the proxy of grouping column 0 takes the place of the
    // second select item. An empty map leaves the list as it is.
    for (const std::pair<const uint64_t, uint64_t>& entry : m_ordinalReferenceMap)
    {
        TOLVA_ASSERT(!m_groupingList.IsNull() && (entry.first < m_groupingList->GetChildCount()));
        AEProxyColumn* grouping = m_groupingList->GetNode(entry.first)->GetAsProxyColumn();
        SharedPtr<AEValueExpr> proxy(scope.ProxyGroupingExpr(grouping->GetRefVal()));
        TOLVA_ASSERT(!proxy.IsNull());
        TOLVA_ASSERT(entry.second < m_selectList->GetChildCount());
        AEValueExpr* item = m_selectList->GetNode(entry.second);
        if (AE_NT_VX_RENAME == item->GetNodeType())
        {
            // The rename node stays in the list and just its operand is exchanged, so an item such
            // as b + 1 AS c keeps the name c.
            AEUnaryValueExpr* rename = item->GetAsUnaryValueExpr();
            rename->TakeOperand();
            rename->SetOperand(proxy);
        }
        else
        {
            m_selectList->ReplaceNode(entry.second, proxy);
        }
    }
}

// The select list has to be built already, because the sort keys are bound to its positions. A key
// the sort builder could not bind arrives with SE_INVALID_COLUMN_NUMBER and is resolved here, so
// the scope receives sort specs that all have a column.
void AEQuerySpecBuilder::ProcessOrderBy(PSParseNode* in_sortSpecList)
{
    TOLVA_ASSERT(in_sortSpecList);
    if ((PS_DT_PARENT != in_sortSpecList->GetDataType()) ||
        (PS_NT_SORT_SPECIFICATION_LIST != in_sortSpecList->GetNonTerminalType()))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    Scope().SetCurrentClause(AE_QS_ORDER_BY);
    AESortSpecListBuilder builder(GetQueryScope(), *m_selectList);
    AutoPtr<AEValueList> keys(builder.Build(in_sortSpecList));
    AutoPtr<std::vector<SESortSpec> > sortSpecs(builder.TakeSortSpecs());
    TOLVA_ASSERT(!sortSpecs.IsNull());
    TOLVA_ASSERT(sortSpecs->size() == keys->GetChildCount());
    // Specs and keys run in parallel: key i is the expression of spec i.
    for (size_t i = 0; i < sortSpecs->size(); ++i)
    {
        SESortSpec& sortSpec = (*sortSpecs)[i];
        if (SE_INVALID_COLUMN_NUMBER == sortSpec.m_column)
        {
            ResolveSortSpec(sortSpec, SharedPtr<AEValueExpr>(keys->GetNode(i)));
            TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != sortSpec.m_column);
        }
    }
    Scope().SetSortSpec(sortSpecs);
    // Kept until the tree is stacked: a key bound to an equivalent item is
    // not used, but its sub-queries registered proxies and column
    // references with this scope.
    m_sortKeys = keys;
}

// Positions count from 0. For SELECT a, b + 1 AS c, the key b + 1 matches behind the rename and
// gets column 1, while a key d matches nothing, is appended and gets column 2. The search includes
// hidden items, so a second key d finds column 2 again and adds nothing.
void AEQuerySpecBuilder::ResolveSortSpec(SESortSpec& io_sortSpec, SharedPtr<AEValueExpr> in_key)
{
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER == io_sortSpec.m_column);
    TOLVA_ASSERT(!in_key.IsNull());
    for (size_t i = 0; i < m_selectList->GetChildCount(); ++i)
    {
        AENode* item = m_selectList->GetNode(i);
        if (AE_NT_VX_RENAME == item->GetNodeType())
        {
            // The key is a bare expression, so the comparison has to look below the alias.
            item = item->GetChild(0);
        }
        if (item->IsEquivalent(in_key.Get()))
        {
            io_sortSpec.m_column = static_cast<tolva_uint16>(i);
            return;
        }
    }
    AEQueryScope& scope = Scope();
    // A hidden column would take part in the comparison of rows, and rows equal in their shown
    // items would no longer count as duplicates.
    if (scope.HasDistinct())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_DIST)));
    }
    // A hidden item would give this operand one column more than the other operand of the set
    // operation has.
    if (scope.HasSetOperation())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_LIST)));
    }
    // Sorted on, not shown: the sort above shows the select items only.
    const size_t position = m_selectList->GetChildCount();
    TOLVA_ASSERT(position < SE_MAX_COLUMN_NUMBER);
    m_selectList->AddNode(in_key);
    io_sortSpec.m_column = static_cast<tolva_uint16>(position);
    scope.SetProjectionNeeded();
}

// With aggregation the stack, from the bottom, is aggregation, HAVING selection, projection;
// without it, HAVING selection and projection. Ownership of the lists and conditions passes to the
// nodes, so this can run just once for a build.
void AEQuerySpecBuilder::ConstructNodesInMiddle()
{
    AEQueryScope& scope = Scope();
    if (scope.HasAggregation())
    {
        std::map<size_t, size_t> ordinals(m_ordinalReferenceMap.begin(), m_ordinalReferenceMap.end());
        AutoPtr<AEValueList> aggregates(scope.TakeAggrList());
        // The grouping list is null when the query aggregates without a GROUP BY.
        m_nodePtr = AutoPtr<AERelationalExpr>(
            new AEAggregate(m_nodePtr, std::move(m_groupingList), ordinals, std::move(aggregates), &scope));
        // The proxies of the query, its sub-queries' among them, read the
        // aggregation's columns from now on.
        AERelationalExpr* aggregation = m_nodePtr.Get();
        for (AEProxyColumn* proxy : scope.GetProxyColumns())
        {
            proxy->SetRelationalExpr(aggregation);
        }
        if (!m_havingCondition.IsNull())
        {
            m_nodePtr = AutoPtr<AERelationalExpr>(new AESelect(m_nodePtr, m_havingCondition));
        }
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEProject(m_nodePtr, m_selectList));
        return;
    }
    // A HAVING without grouping filters the one group the query is: its
    // condition (constants, parameters, outer references) holds for every
    // row or for none.
    if (!m_havingCondition.IsNull())
    {
        m_nodePtr = AutoPtr<AERelationalExpr>(new AESelect(m_nodePtr, m_havingCondition));
    }
    if (scope.IsProjectionNeeded())
    {
        m_nodePtr = AutoPtr<AERelationalExpr>(new AEProject(m_nodePtr, m_selectList));
    }
}

void AEQuerySpecBuilder::NameUnnamedExpressions()
{
    // Without a projection on top there is no item list of this query to name.
    if (AE_NT_RX_PROJECT != m_nodePtr->GetNodeType())
    {
        return;
    }
    AEQueryScope& scope = Scope();
    AEValueList* list = m_nodePtr->GetAsProject()->GetProjectionList();
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        AEValueExpr* item = list->GetNode(i);
        if (!item->IsUnnamed())
        {
            continue;
        }
        if (!scope.GetUnnamedExprsAllowedInQuerySpec())
        {
            TOLVA_THROW(SESqlErrorException(
                SESqlError(SE_ERR_NO_COL_NAME_SPECIFIED_RELATION_NAME_UNKNOWN),
                std::vector<tolva_wstring>(1, NumberConverter::ConvertUInt64ToWString(i + 1))));
        }
        // The rename takes its share of the item before ReplaceNode gives up the list's, so the
        // item stays alive while it changes place.
        SharedPtr<AEValueExpr> renamed(new AERename(SharedPtr<AEValueExpr>(item), scope.GetNextExprColumnName()));
        list->ReplaceNode(i, renamed);
    }
}

// The limit becomes a TOP node over everything stacked so far. The two parse forms differ in their
// children: PS_NT_SELECT_LIMIT has the row count and an optional percent flag,
// PS_NT_SELECT_LIMIT_SKIP the rows to skip and then the row count.
void AEQuerySpecBuilder::ProcessSelectLimit(PSParseNode* in_selectLimit)
{
    TOLVA_ASSERT(in_selectLimit);
    if (IsNull(in_selectLimit) || (PS_DT_PARENT != in_selectLimit->GetDataType()) ||
        ((PS_NT_SELECT_LIMIT != in_selectLimit->GetNonTerminalType()) &&
         (PS_NT_SELECT_LIMIT_SKIP != in_selectLimit->GetNonTerminalType())))
    {
        SETHROW_INVALID_PT(AE_QUERY_SPEC_BUILDER_UNIT);
    }
    AEQueryScope& scope = Scope();
    // With an ORDER BY the caller makes a top-N sort of the limit, unless
    // the limit belongs to the first operand of a set operation: the sort
    // above a set operation keeps every row.
    if (scope.HasOrderBy() && !scope.HasSetOperation())
    {
        return;
    }
    scope.SetCurrentClause(AE_QS_NONE);
    AEValueExprBuilder builder(GetQueryScope());
    if (PS_NT_SELECT_LIMIT == in_selectLimit->GetNonTerminalType())
    {
        SharedPtr<AEValueExpr> rowCount(builder.Build(in_selectLimit->GetChild(0)));
        PSParseNode* percent = GetChildOf(in_selectLimit, 1);
        const bool isPercent =
            !IsNull(percent) && (PS_DT_FLAG == percent->GetDataType()) && (PS_FLAG_20 == percent->GetFlagValue());
        m_nodePtr = AutoPtr<AERelationalExpr>(new AETop(m_nodePtr, rowCount, isPercent));
        return;
    }
    // The order matters here: the skip count is child 0 and also comes before the row count in
    // this AETop constructor.
    SharedPtr<AEValueExpr> skip(builder.Build(in_selectLimit->GetChild(0)));
    SharedPtr<AEValueExpr> rowCount(builder.Build(in_selectLimit->GetChild(1)));
    m_nodePtr = AutoPtr<AERelationalExpr>(new AETop(m_nodePtr, skip, rowCount));
}
