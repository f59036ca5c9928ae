// Builds the UNPIVOT clause of a FROM item into its unpivot node.
#include "VAZAziruz/AEBuilder/Relational/AEUnpivotBuilder.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <algorithm>
#include <set>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_UNPIVOT_BUILDER_UNIT[] = "AEBuilder/Relational/AEUnpivotBuilder";

// A column of the label that is not of a query inside it: a label is one
// value for every row, so it may not read the operand or an enclosing query.
AEColumn* FindColumnOutsideLabel(AEValueExpr* in_label)
{
    // Two walks are needed: the first gathers every named relation inside the label, so the
    // verdict on a column does not depend on whether the walker meets it before its relation.
    std::set<const AENamedRelationalExpr*> inside;
    AETreeWalker relations(in_label);
    while (relations.HasMore())
    {
        AENode* node = relations.GetNext();
        if (node->IsRelationalExpr() && node->GetAsRelationalExpr()->IsNamed())
        {
            inside.insert(node->GetAsRelationalExpr()->GetAsNamedRelationalExpr());
        }
    }
    AETreeWalker columns(in_label);
    while (columns.HasMore())
    {
        AENode* node = columns.GetNext();
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
        // In the label (SELECT MAX(x) FROM t), x belongs to t, which was gathered, and passes. A
        // bare x of the operand belongs to no gathered relation and is returned for the error
        // message.
        if (0 == inside.count(column->GetNamedRelationalExpr()))
        {
            return column;
        }
    }
    return nullptr;
}

// An aggregate of the label itself (not of a query inside it) has no rows to
// aggregate over.
bool HasAggregateOutsideQueries(AEValueExpr* in_label)
{
    AETreeWalker walker(in_label);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            // Aggregates below a relation belong to that query: (SELECT MAX(x) FROM t) is
            // accepted, while MAX(1) standing directly in the label is found.
            walker.SkipCurSubTree();
        }
        else if ((AE_NT_VX_AGGR_FN == node->GetNodeType()) || (AE_NT_VX_CUSTOM_AGGR_FN == node->GetNodeType()))
        {
            return true;
        }
    }
    return false;
}

} // namespace

AEUnpivotBuilder::AEUnpivotBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT<AERelationalExpr>(in_queryScope), m_includeNulls(false)
{
    if (GetQueryScope().IsNull())
    {
        SETHROW_INVALID_ARG(AE_UNPIVOT_BUILDER_UNIT);
    }
}

AEUnpivotBuilder::~AEUnpivotBuilder()
{
    AEHolderTraits<AutoPtr<AEUnpivotGroupDefinitionList> >::Drop(m_groupDefinitionList);
}

void AEUnpivotBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The six children by position: 0 the nulls option, 1 the measure column names, 2 the unpivot
    // column names, 3 the group definitions, 4 the correlation name and 5 the operand. Children 0
    // and 4 may be null.
    if ((PS_NT_UNPIVOT_CLAUSE != in_node->GetNonTerminalType()) || (6 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_UNPIVOT_BUILDER_UNIT);
    }
    TOLVA_ASSERT_AS(!IsNull(in_node->GetChild(5)), "!IsNull(in_node->GetChild(5))");
    // The operand gets a scope of its own, so its tables are registered there and not in the
    // builder's scope, which receives only the finished unpivot node.
    m_newQueryScope = AEQueryScope::CreateQueryScope(GetQueryScope());
    // Set before the operand is built, because AETableRefBuilder passes the scope's current clause
    // to the sub-query nodes it creates.
    m_newQueryScope->SetCurrentClause(AE_QS_UNPIVOT);
    AETableRefBuilder sourceBuilder(m_newQueryScope);
    // Child 5 is built first although it comes last, since the column references of the group
    // definitions resolve against the tables it registers.
    AutoPtr<AERelationalExpr> source(sourceBuilder.Build(GetChildOf(in_node, 5)));
    // The node reads its columns through a named source: a joined table is
    // read through a derived table over it.
    const AEJoinedClauseSource joined(source, AE_QS_UNPIVOT, *GetQueryScope()->GetContext());
    // Points at a local, so it is usable only during this call; BuildUnpivotGroupDefinition reads
    // it to rebase columns and labels.
    m_joinedSource = &joined;

    ProcessNullsOpt(GetChildOf(in_node, 0));
    ProcessNameList(GetChildOf(in_node, 1), PS_NT_MEASURE_COLUMN_LIST, m_measureColumnList);
    ProcessNameList(GetChildOf(in_node, 2), PS_NT_UNPIVOT_COLUMN_LIST, m_unpivotColumnList);
    // Must follow the construction of the joined source, because the group columns are compared
    // with the relation that source holds after it.
    ProcessUnpivotGroupDefinitionList(GetChildOf(in_node, 3), *source);

    DSIExtDataEngineContext* context = GetQueryScope()->GetContext();
    PSParseNode* corName = GetChildOf(in_node, 4);
    // The node takes a name in either case; a clause without a correlation name gets a unique one
    // from the context.
    const tolva_wstring name = IsNull(corName) ? context->CreateUniqueIdentifier() : corName->ToString();
    ICoercionHandler* handler = context->GetCustomBehaviorProvider()->GetCoercionHandler();
    TOLVA_ASSERT(handler);
    AutoPtr<AEUnpivot> unpivot(new AEUnpivot(source, m_measureColumnList, m_unpivotColumnList, m_groupDefinitionList,
                                             *handler, m_includeNulls, name));
    // Registered while the local pointer still holds the node; the Detach below empties that
    // pointer and moves the same object into the result.
    GetQueryScope()->AddTableSymbol(unpivot.Get());
    m_nodePtr = AutoPtr<AERelationalExpr>(unpivot.Detach());
    m_joinedSource = nullptr;
}

void AEUnpivotBuilder::ProcessNullsOpt(PSParseNode* in_option)
{
    // With no option written, rows with nulls are left out, the same as for a flag other than
    // PS_FLAG_INCLUDE.
    if (IsNull(in_option))
    {
        m_includeNulls = false;
        return;
    }
    if (PS_DT_FLAG != in_option->GetDataType())
    {
        SETHROW_INVALID_PT(AE_UNPIVOT_BUILDER_UNIT);
    }
    m_includeNulls = (PS_FLAG_INCLUDE == in_option->GetFlagValue());
}

void AEUnpivotBuilder::ProcessNameList(PSParseNode* in_list, PSNonTerminalType in_type,
                                       std::vector<tolva_wstring>& io_names)
{
    // The identifiers are added after those already in io_names and keep their written order.
    const std::vector<tolva_wstring> names(GetIdentifierList(in_list, in_type, AE_UNPIVOT_BUILDER_UNIT));
    io_names.insert(io_names.end(), names.begin(), names.end());
}

void AEUnpivotBuilder::ProcessUnpivotGroupDefinitionList(PSParseNode* in_list, AERelationalExpr& in_source)
{
    // The null test comes first so that the type is asked only of a real node. Unlike the nulls
    // option and the correlation name, this list is required.
    if (IsNull(in_list) || !IsNonTerminalOf(in_list, PS_NT_GROUP_DEF_LIST))
    {
        SETHROW_INVALID_PT(AE_UNPIVOT_BUILDER_UNIT);
    }
    m_groupDefinitionList = AutoPtr<AEUnpivotGroupDefinitionList>(new AEUnpivotGroupDefinitionList());
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* group = GetChildOf(in_list, i);
        TOLVA_ASSERT_AS(PS_NT_GROUP_DEF == group->GetNonTerminalType(),
                        "PS_NT_GROUP_DEF == listItem->GetNonTerminalType()");
        m_groupDefinitionList->AddNode(BuildUnpivotGroupDefinition(group, in_source));
    }
}

SharedPtr<AEUnpivotGroupDefinition> AEUnpivotBuilder::BuildUnpivotGroupDefinition(PSParseNode* in_group,
                                                                                   AERelationalExpr& in_source)
{
    const size_t childCount = in_group->GetChildCount();
    // One child means columns alone; two means columns followed by their labels.
    if ((1 != childCount) && (2 != childCount))
    {
        SETHROW_INVALID_PT(AE_UNPIVOT_BUILDER_UNIT);
    }
    PSParseNode* columnList = GetChildOf(in_group, 0);
    TOLVA_ASSERT_AS(PS_NT_COLUMN_REFERENCE_LIST == columnList->GetNonTerminalType(),
                    "PS_NT_COLUMN_REFERENCE_LIST == colRefList->GetNonTerminalType()");
    AutoPtr<AEValueList> columns(new AEValueList());
    // Uses the inner scope, the one that knows the operand's tables; the builder's own scope does
    // not list them.
    AEColumnBuilder columnBuilder(m_newQueryScope);
    for (size_t i = 0; i < columnList->GetChildCount(); ++i)
    {
        PSParseNode* item = GetChildOf(columnList, i);
        TOLVA_ASSERT_AS(PS_NT_COLUMN_REFERENCE == item->GetNonTerminalType(),
                        "PS_NT_COLUMN_REFERENCE == item->GetNonTerminalType()");
        SharedPtr<AEValueExpr> column(columnBuilder.Build(item));
        // Has to run before the test below. With a joined operand the source is a derived table
        // over the join, so a column still tied to a table inside the join would not match it.
        m_joinedSource->Rebase(column.Get());
        // The node type is tested first, so GetAsColumn is called only on a column. A name that
        // resolves to a relation other than the operand is refused with that name in the message.
        if ((AE_NT_VX_COLUMN != column->GetNodeType()) ||
            (column->GetAsColumn()->GetNamedRelationalExpr() != in_source.GetAsNamedRelationalExpr()))
        {
            tolva_wstring name;
            column->GetName(name);
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_REFER_TO_UNPIVOT_OPERAND),
                                            std::vector<tolva_wstring>(1, name)));
        }
        columns->AddNode(column);
    }
    // Stays null for a group without labels, and the group definition is given that null and not
    // an empty list.
    AutoPtr<AEValueList> labels;
    if (2 == childCount)
    {
        PSParseNode* aliasList = GetChildOf(in_group, 1);
        TOLVA_ASSERT_AS(PS_NT_COLUMN_ALIAS_LIST == aliasList->GetNonTerminalType(),
                        "PS_NT_COLUMN_ALIAS_LIST == aliasList->GetNonTerminalType()");
        labels = AutoPtr<AEValueList>(new AEValueList());
        for (size_t i = 0; i < aliasList->GetChildCount(); ++i)
        {
            AEValueExprBuilder labelBuilder(m_newQueryScope);
            SharedPtr<AEValueExpr> label(labelBuilder.Build(aliasList->GetChild(i)));
            // Rebased like the columns, and before the checks, so they judge the label in its
            // final form.
            m_joinedSource->Rebase(label.Get());
            // Runs ahead of the aggregate test, so MAX(x) over an operand column x is reported as
            // a label that is not constant, and MAX(1) as a misplaced aggregate.
            if (AEColumn* read = FindColumnOutsideLabel(label.Get()))
            {
                std::vector<tolva_wstring> names(2);
                // The message pairs the label with the group column at its position. The number of
                // labels is not compared with the number of columns here, so the index is clamped:
                // with two columns, the label at index 2 gives min(2, 1) = 1, the last column. The
                // subtraction relies on the group having at least one column.
                columns->GetNode(std::min(i, columns->GetChildCount() - 1))->GetName(names[0]);
                read->GetName(names[1]);
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_UNPIVOT_LABEL_NOT_CONSTANT), names));
            }
            if (HasAggregateOutsideQueries(label.Get()))
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING)));
            }
            labels->AddNode(label);
        }
    }
    return SharedPtr<AEUnpivotGroupDefinition>(new AEUnpivotGroupDefinition(columns, labels));
}
