// Builds the PIVOT clause of a FROM item into its pivot node.
#include "VAZAziruz/AEBuilder/Relational/AEPivotBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_PIVOT_BUILDER_UNIT[] = "AEBuilder/Relational/AEPivotBuilder";

// An aggregate of the PIVOT is the PIVOT's own, also over an enclosing
// query's columns alone; those columns read what that query reads there,
// as in any sub-query: the grouping columns of one that aggregates (and no
// other column of it), else its current row. Done once the node made its
// measure columns, whose copies of the aggregates take their types from the
// columns themselves (a copy of a proxy column stands for nothing).
void ProcessOuterReferences(AEValueList& io_aggregates, const SharedPtr<AEQueryScope>& in_scope)
{
    for (size_t i = 0; i < io_aggregates.GetChildCount(); ++i)
    {
        AEValueExpr* aggregate = io_aggregates.GetNode(i);
        // BuildAggregation wraps an aggregate with an alias in a rename, so SUM(x) AS s arrives as
        // a rename over the call. The call below is what gets changed; the rename stays around it.
        if (AE_NT_VX_RENAME == aggregate->GetNodeType())
        {
            aggregate = aggregate->GetAsUnaryValueExpr()->GetOperand();
        }
        // COUNT(*) has no argument that could refer to an enclosing query.
        if (AE_NT_VX_COUNTSTAR == aggregate->GetNodeType())
        {
            continue;
        }
        AEUnaryValueExpr* call = aggregate->GetAsUnaryValueExpr();
        SharedPtr<AEValueExpr> argument(AEValueExprOuterRefProcessor::Process(*call->GetOperand(), in_scope));
        // The operand is swapped only if processing gave back another node; an argument without
        // outer references keeps its own.
        if (argument.Get() != call->GetOperand())
        {
            call->ReplaceOperand(argument);
        }
    }
}

} // namespace

AEPivotBuilder::AEPivotBuilder(SharedPtr<AEQueryScope> in_queryScope) : AEBuilderBaseT<AERelationalExpr>(in_queryScope)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_PIVOT_BUILDER_UNIT);
    }
}

// The lists are members, so a build that throws between filling them and making the pivot leaves
// them to be dropped here.
AEPivotBuilder::~AEPivotBuilder()
{
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_aggregationList);
    AEHolderTraits<AutoPtr<AEValueList> >::Drop(m_columnReferenceList);
    AEHolderTraits<AutoPtr<AEPivotColumnList> >::Drop(m_pivotColumnList);
}

// The children are the aggregates (0), the FOR columns (1), the IN items (2), the correlation name
// (3), the column name list (4) and the source (5). The source comes last in the tree but is built
// first, because the aggregates and FOR columns resolve their names against the relations it
// brings into the nested scope. Children 3 and 4 may be null.
void AEPivotBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    if ((PS_NT_PIVOT_CLAUSE != in_node->GetNonTerminalType()) || (6 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    TOLVA_ASSERT_AS(!IsNull(in_node->GetChild(5)), "!IsNull(in_node->GetChild(5))");
    // From here on two scopes are in use: m_newQueryScope for everything inside the clause, and
    // GetQueryScope(), still the enclosing one, which receives the finished pivot.
    m_newQueryScope = AEQueryScope::CreateQueryScope(GetQueryScope());
    m_newQueryScope->SetCurrentClause(AE_QS_PIVOT);
    AETableRefBuilder sourceBuilder(m_newQueryScope);
    AutoPtr<AERelationalExpr> source(sourceBuilder.Build(GetChildOf(in_node, 5)));
    // The node reads its columns through a named source: a joined table is
    // read through a derived table over it.
    const AEJoinedClauseSource joined(source, AE_QS_PIVOT, *GetQueryScope()->GetContext());
    // The pointer refers to a local of this method, so the Process and Build helpers that use it
    // may run only within this call. It is set for a named source too, where Rebase does nothing,
    // which spares the helpers a test.
    m_joinedSource = &joined;

    ProcessAggregationList(GetChildOf(in_node, 0));
    // By now source is the derived table if a join was written, and the FOR columns are checked
    // against that relation.
    ProcessColumnReferenceList(GetChildOf(in_node, 1), *source);
    std::vector<PSParseNode*> itemNodes;
    ProcessPivotColumnList(GetChildOf(in_node, 2), itemNodes);

    PSParseNode* corName = GetChildOf(in_node, 3);
    // An unnamed pivot still needs a name to be a table symbol, so the context generates a unique
    // one.
    const tolva_wstring name =
        IsNull(corName) ? GetQueryScope()->GetContext()->CreateUniqueIdentifier() : corName->ToString();
    AutoPtr<AEPivot> pivot(new AEPivot(m_newQueryScope, source, m_aggregationList, m_columnReferenceList,
                                       m_pivotColumnList, itemNodes, name));
    ProcessOuterReferences(*pivot->GetAggregationList(), m_newQueryScope);
    PSParseNode* columnNames = GetChildOf(in_node, 4);
    if (!IsNull(columnNames))
    {
        // The written names replace those the pivot gave its columns when it was constructed, so
        // this has to follow the construction.
        pivot->OverrideColumnNames(GetIdentifierList(columnNames, PS_NT_COLUMN_NAME_LIST, AE_PIVOT_BUILDER_UNIT));
    }
    // The pivot becomes a symbol of the enclosing scope, not of the nested one, so the rest of the
    // enclosing query finds the pivot while the source's relations stay inside the clause. The
    // symbol is added before Detach empties the local pointer; the object itself stays the same
    // and m_nodePtr owns it afterwards.
    GetQueryScope()->AddTableSymbol(pivot.Get());
    m_nodePtr = AutoPtr<AERelationalExpr>(pivot.Detach());
    m_joinedSource = nullptr;
}

void AEPivotBuilder::ProcessAggregationList(PSParseNode* in_list)
{
    if (IsNull(in_list) || !IsNonTerminalOf(in_list, PS_NT_AGGR_EXPRESSION_LIST))
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    m_aggregationList = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(in_list, i);
        TOLVA_ASSERT(PS_NT_AGGR_EXPRESSION == item->GetNonTerminalType());
        m_aggregationList->AddNode(BuildAggregation(item));
    }
}

// The steps are ordered: the call is checked while it is still the top node, then its columns are
// rebased, and the alias is put around it last. Renaming first would make the check refuse each
// aggregate that has an alias.
SharedPtr<AEValueExpr> AEPivotBuilder::BuildAggregation(PSParseNode* in_item)
{
    if (2 != in_item->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    AEValueExprBuilder builder(m_newQueryScope);
    SharedPtr<AEValueExpr> aggregate(builder.Build(in_item->GetChild(0)));
    ValidateAggregateFunction(*aggregate);
    // Names in the argument were resolved against the tables of the join. For SUM(b.x) over a JOIN
    // b, the column x now reads the derived table instead of b.
    m_joinedSource->Rebase(aggregate.Get());
    PSParseNode* alias = GetChildOf(in_item, 1);
    if (!IsNull(alias))
    {
        return SharedPtr<AEValueExpr>(new AERename(aggregate, alias->ToString()));
    }
    return aggregate;
}

// Only the kind of the top node is looked at: SUM(a) passes, while SUM(a) + 1 is refused although
// it contains an aggregate.
void AEPivotBuilder::ValidateAggregateFunction(const AEValueExpr& in_expr)
{
    const AENodeType kind = in_expr.GetNodeType();
    if ((AE_NT_VX_AGGR_FN != kind) && (AE_NT_VX_COUNTSTAR != kind) && (AE_NT_VX_CUSTOM_AGGR_FN != kind))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_PIVOT_ITEM_NOT_AGGR_FN)));
    }
}

void AEPivotBuilder::ProcessColumnReferenceList(PSParseNode* in_list, AERelationalExpr& in_source)
{
    if (IsNull(in_list) || !IsNonTerminalOf(in_list, PS_NT_COLUMN_REFERENCE_LIST))
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    m_columnReferenceList = AutoPtr<AEValueList>(new AEValueList());
    AEColumnBuilder builder(m_newQueryScope);
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        SharedPtr<AEValueExpr> column(builder.Build(GetChildOf(in_list, i)));
        // Rebasing has to come before the test below. With a joined source, in_source is the
        // derived table, and a column still pointing at a table of the join would be refused as
        // not found.
        m_joinedSource->Rebase(column.Get());
        // The rows are turned by the source's own columns; one of an
        // enclosing query is no FOR column.
        if ((AE_NT_VX_COLUMN != column->GetNodeType()) ||
            (column->GetAsColumn()->GetNamedRelationalExpr() != in_source.GetAsNamedRelationalExpr()))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(column->GetAsColumn()))));
        }
        m_columnReferenceList->AddNode(column);
    }
}

// Each item adds one pivot column and one parse node in the same step, so entry i of io_nodes is
// the item that column i was built from. The pivot is given both lists, and they must stay in
// step.
void AEPivotBuilder::ProcessPivotColumnList(PSParseNode* in_list, std::vector<PSParseNode*>& io_nodes)
{
    if (IsNull(in_list) || !IsNonTerminalOf(in_list, PS_NT_PIVOT_COLUMN_LIST))
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    m_pivotColumnList = AutoPtr<AEPivotColumnList>(new AEPivotColumnList());
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(in_list, i);
        TOLVA_ASSERT_AS(PS_NT_PIVOT_COLUMN == item->GetNonTerminalType(),
                        "PS_NT_PIVOT_COLUMN == listItem->GetNonTerminalType()");
        m_pivotColumnList->AddNode(BuildPivotColumn(item));
        io_nodes.push_back(item);
    }
}

// An item is a value list with an optional alias. For (1, 'x') AS q the column holds two values in
// the written order and is named q; without an alias SetName is not called and the name is left as
// the AEPivotColumn constructor set it.
SharedPtr<AEPivotColumn> AEPivotBuilder::BuildPivotColumn(PSParseNode* in_item)
{
    if (2 != in_item->GetChildCount())
    {
        SETHROW_INVALID_PT(AE_PIVOT_BUILDER_UNIT);
    }
    PSParseNode* valueList = GetChildOf(in_item, 0);
    TOLVA_ASSERT_AS(PS_NT_VALUE_LIST == valueList->GetNonTerminalType(),
                    "PS_NT_VALUE_LIST == child0->GetNonTerminalType()");
    SharedPtr<AEValueList> values(new AEValueList());
    for (size_t i = 0; i < valueList->GetChildCount(); ++i)
    {
        AEValueExprBuilder builder(m_newQueryScope);
        values->AddNode(builder.Build(valueList->GetChild(i)));
    }
    SharedPtr<AEPivotColumn> column(new AEPivotColumn(values));
    PSParseNode* alias = GetChildOf(in_item, 1);
    if (!IsNull(alias))
    {
        column->SetName(alias->ToString());
    }
    return column;
}
