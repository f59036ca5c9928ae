/*
 * Gives several builders their common steps for turning parse-tree parts into algebraic tree
 * nodes. The top-N, sub-query and PASSING functions each take a query scope, run value or
 * relational builders in it, and wrap or append what comes back. The scope carries state into
 * these steps: the top-N function takes the sort keys out of it and changes its current clause, so
 * the keys must be there before the call. Input of the wrong shape is refused with an
 * invalid-parse-tree exception, while what the parser guarantees is only asserted.
 */
#include "VAZAziruz/AEBuilder/AEBuilderUtilities.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_BUILDER_UTILITIES_UNIT[] = "AEBuilder/AEBuilderUtilities";

// The SQL type a PASSING definition declares: an interval by its own code,
// any other type by its name (0 for a name the data engine does not know).
tolva_int16 AEDeclaredSqlType(PSParseNode* in_dataType, DSIExtDataEngineContext& in_context)
{
    // A declared type arrives either as a bare interval node or as a parent whose first child
    // names the type. Unwrapping the parent first lets one interval test serve both forms.
    PSParseNode* typeNode = in_dataType;
    if (PS_DT_PARENT == in_dataType->GetDataType())
    {
        typeNode = GetChildOf(in_dataType, 0);
    }
    if (PS_DT_INTERVAL_DATATYPE == typeNode->GetDataType())
    {
        return static_cast<const PSIntervalDataTypeParseNode*>(typeNode)->GetSqlType();
    }
    return in_context.GetSqlTypeForTypeName(typeNode->ToString());
}

} // namespace

tolva_wstring Tolva::VAZAziruz::GetCatalogNameSeparator(DSIExtDataEngineContext& in_context)
{
    const AttributeData* value = in_context.GetProperty(DSI_CONN_CATALOG_NAME_SEPARATOR);
    // The property itself or its wide string may be missing, and both cases count as no separator.
    // The order matters, since the second test reads through the pointer the first one checks.
    if ((nullptr == value) || (nullptr == value->GetWStringValue()))
    {
        return tolva_wstring();
    }
    return *value->GetWStringValue();
}

AutoPtr<AETopNSort> Tolva::VAZAziruz::BuildTopNSortNode(PSNonTerminalParseNode* in_selLimitNode,
                                                        AutoPtr<AERelationalExpr> in_relExpr,
                                                        SharedPtr<AEQueryScope> in_queryScope)
{
    TOLVA_ASSERT_AS(in_selLimitNode, "in_selLimitNode");
    TOLVA_ASSERT_AS(!in_relExpr.IsNull(), "!in_relExpr.IsNull()");
    TOLVA_ASSERT_AS(!in_queryScope.IsNull(), "!in_queryScope.IsNull()");
    const PSNonTerminalType type = in_selLimitNode->GetNonTerminalType();
    // This test stands before the first change to the scope, so a refused limit node leaves the
    // current clause and the sort keys as they were.
    if ((PS_NT_SELECT_LIMIT != type) && (PS_NT_SELECT_LIMIT_SKIP != type))
    {
        SETHROW_INVALID_PT(AE_BUILDER_UTILITIES_UNIT);
    }
    // The limit values are built as part of no clause, so this must come before the value builders
    // run. The earlier clause is not put back here, and a caller that still needs it must set it
    // again.
    in_queryScope->SetCurrentClause(AE_QS_NONE);
    if (PS_NT_SELECT_LIMIT == type)
    {
        AEValueExprBuilder countBuilder(in_queryScope);
        SharedPtr<AEValueExpr> rowCount(countBuilder.Build(in_selLimitNode->GetChild(0)));
        // The second child is a placeholder or a flag. Only PS_FLAG_20 makes the count a
        // percentage; without that flag, TOP 10 gives a row count of 10 and isPercent false.
        PSParseNode* percent = GetChildOf(in_selLimitNode, 1);
        const bool isPercent =
            !IsNull(percent) && (PS_DT_FLAG == percent->GetDataType()) && (PS_FLAG_20 == percent->GetFlagValue());
        // The keys are taken only after the count has been built, so an exception from the count
        // leaves them in the scope. Once taken they belong to the new node.
        AutoPtr<std::vector<SESortSpec> > sortSpecs(in_queryScope->TakeSortSpec());
        return AutoPtr<AETopNSort>(
            new AETopNSort(in_relExpr, rowCount, isPercent, sortSpecs, in_queryScope->GetSelectItemCount()));
    }
    // Child 0 is the skip and child 1 the count: LIMIT 5, 10 gives skip 5 and rowCount 10. This
    // constructor takes the skip ahead of the count, unlike the one above, where the count comes
    // first, so swapped arguments would still compile.
    AEValueExprBuilder skipBuilder(in_queryScope);
    SharedPtr<AEValueExpr> skip(skipBuilder.Build(in_selLimitNode->GetChild(0)));
    AEValueExprBuilder countBuilder(in_queryScope);
    SharedPtr<AEValueExpr> rowCount(countBuilder.Build(in_selLimitNode->GetChild(1)));
    AutoPtr<std::vector<SESortSpec> > sortSpecs(in_queryScope->TakeSortSpec());
    return AutoPtr<AETopNSort>(
        new AETopNSort(in_relExpr, skip, rowCount, sortSpecs, in_queryScope->GetSelectItemCount()));
}

AutoPtr<AERelationalExpr> Tolva::VAZAziruz::BuildPredicateSubQuery(PSParseNode* in_query,
                                                                   SharedPtr<AEQueryScope> in_queryScope,
                                                                   bool in_isOneColumn)
{
    AERelationalExprBuilder builder(in_queryScope, true);
    AutoPtr<AERelationalExpr> query(builder.Build(in_query));
    // Whether the query is correlated is asked of the builder after Build has run, because the
    // names are resolved during the build. The builder must therefore outlive this statement.
    AutoPtr<AERelationalExpr> subQuery(
        new AESubQuery(query, tolva_wstring(L""), builder.IsQueryCorrelated(), AESubQuery::NO_CLAUSE));
    if (in_isOneColumn)
    {
        // The check works on the finished node. If it throws, subQuery still owns the tree and
        // frees it.
        AESemantics::RejectSQWithMultiExprs(subQuery.Get());
    }
    return subQuery;
}

void Tolva::VAZAziruz::BuildNativePassingClause(PSParseNode& in_passingClause, SharedPtr<AEQueryScope> in_queryScope,
                                                AEValueList& io_values, AutoVector<SqlTypeMetadata>& io_metadata,
                                                std::vector<tolva_wstring>& io_names)
{
    TOLVA_ASSERT(PS_NT_PASSING_CLAUSE_LIST == in_passingClause.GetNonTerminalType());
    TOLVA_ASSERT(!in_queryScope.IsNull());
    DSIExtDataEngineContext* context = in_queryScope->GetContext();
    TOLVA_ASSERT(context);
    // One builder serves all definitions. Each Build drops the builder's previous result, but the
    // values handed out are shared references, so the earlier ones stay alive.
    AEValueExprBuilder valueBuilder(in_queryScope);
    for (size_t i = 0; i < in_passingClause.GetChildCount(); ++i)
    {
        PSParseNode* definition = GetChildOf(&in_passingClause, i);
        TOLVA_ASSERT(PS_NT_PASSING_CLAUSE_DEFINITION == definition->GetNonTerminalType());
        // The children are name, value and data type, in that order. An absent name or type is a
        // placeholder child, so the count stays 3.
        TOLVA_ASSERT(3 == definition->GetChildCount());

        PSParseNode* name = GetChildOf(definition, 0);
        if (!IsNull(name) && (PS_DT_IDENTIFIER != name->GetDataType()))
        {
            SETHROW_INVALID_PT(AE_BUILDER_UTILITIES_UNIT);
        }
        SharedPtr<AEValueExpr> value(valueBuilder.Build(definition->GetChild(1)));

        PSParseNode* dataType = GetChildOf(definition, 2);
        AutoPtr<SqlTypeMetadata> metadata;
        if (IsNull(dataType))
        {
            // A value without a type of its own passes none; the native
            // node's builder refuses it.
            if (nullptr != value->GetMetadata())
            {
                // The metadata list owns its entries, so it gets a copy and the value keeps its
                // own.
                metadata = AEUtils::CloneMetadata(value->GetMetadata());
            }
        }
        else
        {
            // The node kind is tested first, so the non-terminal type counts only for a parent
            // node. A bare interval is the one other form let through.
            const bool isDataType =
                (PS_DT_PARENT == dataType->GetDataType()) && (PS_NT_DATA_TYPE == dataType->GetNonTerminalType());
            if (!isDataType && (PS_DT_INTERVAL_DATATYPE != dataType->GetDataType()))
            {
                SETHROW_INVALID_PT(AE_BUILDER_UTILITIES_UNIT);
            }
            // Only the type comes from the declaration; its sizes are the
            // type's defaults.
            metadata = AutoPtr<SqlTypeMetadata>(
                SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
                    AEDeclaredSqlType(dataType, *context), false, TDW_BUFFER_OWNED));
        }
        // The three lists grow together, so entry i of each describes the same definition if they
        // were equally long on entry. Null metadata is pushed too, to keep that alignment: with
        // only the second of three values untyped, the list holds a type, null, a type. A
        // definition refused above adds nothing, but those before it remain in the lists.
        io_names.push_back(IsNull(name) ? tolva_wstring(L"") : name->ToString());
        io_metadata.push_back(metadata.Detach());
        io_values.AddNode(value);
    }
}
