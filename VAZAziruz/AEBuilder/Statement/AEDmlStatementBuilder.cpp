/*
 * Turns the parse tree of a statement that changes rows into a statement node left in m_nodePtr.
 * DELETE, INSERT and UPDATE share one path: refuse a read-only connection, check the tree's shape,
 * create a read-write scope, build the target table in it, then build the columns, values and
 * conditions that refer to the target. The target has to come first, since the later builders work
 * in the same scope. A caller that passes an IUseQueryScope is handed this scope once the
 * statement node exists.
 */
#include "VAZAziruz/AEBuilder/Statement/AEDmlStatementBuilder.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AEInsertionTableBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableNameBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEColumnBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AEValueExprBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_DML_BUILDER_UNIT[] = "AEBuilder/Statement/AEDmlStatementBuilder";

} // namespace

// Passes null for the scope callback, since a statement visited directly has nobody waiting for
// its scope.
void AEDmlStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_DELETE_STATEMENT_SEARCHED:
        BuildDelete(in_node, nullptr);
        break;
    case PS_NT_INSERT_STATEMENT:
        BuildInsert(in_node, nullptr);
        break;
    case PS_NT_MERGE_STATEMENT:
        BuildMerge(*in_node);
        break;
    case PS_NT_RETURN_ESCAPE:
        BuildModifiedRows(*in_node);
        break;
    case PS_NT_UPDATE_STATEMENT_SEARCHED:
        BuildUpdate(in_node, nullptr);
        break;
    case PS_NT_UPSERT_STATEMENT_SEARCHED:
        BuildUpsert(in_node);
        break;
    default:
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

void AEDmlStatementBuilder::CheckReadOnly(const tolva_wstring& in_operation) const
{
    AEUtils::CheckReadOnly(GetDataEngine()->GetContext(), in_operation);
}

// Tables opened through this scope are meant to be written, so it suits the target; BuildInsert
// makes a separate read-only scope for its source.
SharedPtr<AEQueryScope> AEDmlStatementBuilder::CreateStatementScope() const
{
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(*GetDataEngine()));
    scope->SetTableOpenType(TABLE_OPEN_READ_WRITE);
    scope->SetCurrentClause(AE_QS_NONE);
    return scope;
}

// Accepts only a plain table name. The name builder returns a general relational expression, so
// the node type is tested before the result is treated as a table.
AutoPtr<AETable> AEDmlStatementBuilder::BuildTarget(PSParseNode* in_tableName, SharedPtr<AEQueryScope> in_scope)
{
    TOLVA_ASSERT(in_tableName);
    if (!IsNonTerminalOf(in_tableName, PS_NT_TABLE_NAME))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    AETableNameBuilder builder(in_scope, false);
    AutoPtr<AERelationalExpr> target(builder.Build(in_tableName));
    if (AE_NT_RX_TABLE != target->GetNodeType())
    {
        AETHROW_INVALID_AET(AE_DML_BUILDER_UNIT);
    }
    // Ownership passes from target to the returned pointer in this one expression; the type test
    // must stay ahead of it, because after Detach nothing else would release the object.
    return AutoPtr<AETable>(target.Detach()->GetAsTable());
}

// A missing WHERE becomes a condition that is true, so the statement nodes get a condition object
// either way: DELETE without WHERE selects each row. A present node must already be a WHERE
// clause, which the callers verify before they come here.
AutoPtr<AEBooleanExpr> AEDmlStatementBuilder::BuildSearchCondition(PSParseNode* in_where,
                                                                   SharedPtr<AEQueryScope> in_scope)
{
    TOLVA_ASSERT(in_where);
    if (IsNull(in_where))
    {
        return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
    }
    TOLVA_ASSERT(IsNonTerminalOf(in_where, PS_NT_WHERE_CLAUSE));
    // The scope has to know it is in the WHERE clause before the builder starts to work in it.
    in_scope->SetCurrentClause(AE_QS_WHERE);
    AEWhereSearchCondBuilder builder(in_scope);
    return builder.Build(in_where);
}

// Takes the table name and an optional WHERE.
void AEDmlStatementBuilder::BuildDelete(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope)
{
    TOLVA_ASSERT(PS_NT_DELETE_STATEMENT_SEARCHED == in_node->GetNonTerminalType());
    CheckReadOnly(SE_DELETE_STR);
    if ((2 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    PSParseNode* where = GetChildOf(in_node, 1);
    if (!IsNull(where) && !IsNonTerminalOf(where, PS_NT_WHERE_CLAUSE))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    SharedPtr<AEQueryScope> scope(CreateStatementScope());
    AutoPtr<AETable> target(BuildTarget(GetChildOf(in_node, 0), scope));
    AutoPtr<AEBooleanExpr> condition(BuildSearchCondition(where, scope));
    // Set while the target is still held here, before it is passed to the statement node.
    target->SetIsDelete();
    m_nodePtr = AutoPtr<AEStatement>(new AESearchedDelete(target, condition));
    // Comes last so that the callback sees the scope only after the target and condition have been
    // built in it.
    if (nullptr != in_useQueryScope)
    {
        in_useQueryScope->Use(scope);
    }
}

// The insert list comes in two forms: a childless DEFAULT flag, or a parent of two children, the
// column list and the source. The first yields AEInsertDefaults; the second yields AEInsert, whose
// source is either rows of values or a query.
void AEDmlStatementBuilder::BuildInsert(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope)
{
    TOLVA_ASSERT(PS_NT_INSERT_STATEMENT == in_node->GetNonTerminalType());
    CheckReadOnly(SE_INSERT_STR);
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    PSParseNode* insertList = GetChildOf(in_node, 1);
    if (PS_NT_INSERT_LIST != insertList->GetNonTerminalType())
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    const bool isDefaultValues = (PS_DT_FLAG == insertList->GetDataType()) && (0 == insertList->GetChildCount()) &&
                                 (PS_FLAG_DEFAULT == insertList->GetFlagValue());
    // Anything that is neither form is refused here, so the code below can read both children
    // without testing again.
    if (!isDefaultValues && ((PS_DT_PARENT != insertList->GetDataType()) || (2 != insertList->GetChildCount())))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }

    SharedPtr<AEQueryScope> scope(CreateStatementScope());
    AutoPtr<AETable> target(BuildTarget(GetChildOf(in_node, 0), scope));
    if (isDefaultValues)
    {
        m_nodePtr = AutoPtr<AEStatement>(new AEInsertDefaults(target));
    }
    else
    {
        // Built in the target's scope, as these names are columns of the target.
        AutoPtr<AEValueList> columns(BuildColumnList(*GetChildOf(insertList, 0), scope));
        // The source's own scope: it reads its tables and cannot see the target.
        SharedPtr<AEQueryScope> sourceScope(AEQueryScope::CreateQueryScope(*GetDataEngine()));
        sourceScope->SetTableOpenType(TABLE_OPEN_READ_ONLY);
        sourceScope->SetCurrentClause(AE_QS_NONE);
        PSParseNode* source = GetChildOf(insertList, 1);
        AutoPtr<AERelationalExpr> built;
        // Value rows need to know the columns they are meant for, while a query brings columns of
        // its own; hence the two builders.
        if (IsNonTerminalOf(source, PS_NT_TABLE_VALUE_LIST))
        {
            AutoPtr<DSIResultSetColumns> targetColumns;
            // With no list written, the values are matched to the target's full set of columns.
            if (0 == columns->GetChildCount())
            {
                targetColumns = target->CreateResultSetColumns();
            }
            else
            {
                // Keeps the order in which the columns were written. If (C, A) names the columns
                // numbered 2 and 0, numbers is {2, 0}, so the first value of a row is paired with
                // C.
                std::vector<tolva_uint16> numbers;
                for (size_t i = 0; i < columns->GetChildCount(); ++i)
                {
                    numbers.push_back(columns->GetNode(i)->GetAsColumn()->GetColumnNum());
                }
                targetColumns = target->CreateResultSetColumns(numbers);
            }
            // The column set is given over to the rows builder; targetColumns is empty from here
            // on.
            AEInsertionTableBuilder rowsBuilder(sourceScope, AutoPtr<IColumns>(targetColumns.Detach()));
            built = AutoPtr<AERelationalExpr>(rowsBuilder.Build(source).Detach());
        }
        else
        {
            AERelationalExprBuilder queryBuilder(sourceScope, true);
            built = queryBuilder.Build(source);
        }
        m_nodePtr = AutoPtr<AEStatement>(new AEInsert(target, columns, built, GetDataEngine()->GetContext()));
    }
    if (nullptr != in_useQueryScope)
    {
        in_useQueryScope->Use(scope);
    }
}

// Takes the table name, the SET list and an optional WHERE.
void AEDmlStatementBuilder::BuildUpdate(PSNonTerminalParseNode* in_node, IUseQueryScope* in_useQueryScope)
{
    TOLVA_ASSERT(PS_NT_UPDATE_STATEMENT_SEARCHED == in_node->GetNonTerminalType());
    CheckReadOnly(SE_UPDATE_STR);
    if ((3 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)) || IsNull(GetChildOf(in_node, 1)))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    PSParseNode* where = GetChildOf(in_node, 2);
    if (!IsNull(where) && !IsNonTerminalOf(where, PS_NT_WHERE_CLAUSE))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    SharedPtr<AEQueryScope> scope(CreateStatementScope());
    AutoPtr<AETable> target(BuildTarget(GetChildOf(in_node, 0), scope));
    // The same scope serves both sides of each assignment, so a value can refer to the target's
    // columns, as in SET A = A + 1.
    AutoPtr<AESetClauseList> setClauses(BuildSetClauseList(*GetChildOf(in_node, 1), scope, scope));
    AutoPtr<AEBooleanExpr> condition(BuildSearchCondition(where, scope));
    target->SetIsUpdate();
    // Read from setClauses before that list is passed to the statement node on the next line.
    target->SetUpdatedColumnIndexes(UpdatedColumns(*setClauses));
    m_nodePtr = AutoPtr<AEStatement>(new AESearchedUpdate(target, setClauses, condition));
    if (nullptr != in_useQueryScope)
    {
        in_useQueryScope->Use(scope);
    }
}

// Builds each assignment with its column in one scope and its value in another, which may be the
// same one. An empty or absent list is an invalid tree, so the result holds at least one
// assignment.
AutoPtr<AESetClauseList> AEDmlStatementBuilder::BuildSetClauseList(PSParseNode& in_node,
                                                                   SharedPtr<AEQueryScope> in_columnScope,
                                                                   SharedPtr<AEQueryScope> in_valueScope)
{
    if (IsNull(&in_node) || (0 == in_node.GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
    }
    AEColumnBuilder columnBuilder(in_columnScope);
    AEValueExprBuilder valueBuilder(in_valueScope);
    AutoPtr<AESetClauseList> list(new AESetClauseList());
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        PSParseNode* clause = GetChildOf(&in_node, i);
        TOLVA_ASSERT(PS_NT_EQUALS_OP == clause->GetNonTerminalType());
        SharedPtr<AEValueExpr> column(columnBuilder.Build(clause->GetChild(0)));
        // The left side is built as a value expression, and one that is not a plain column is
        // refused before it is cast to AEColumn.
        if (AE_NT_VX_COLUMN != column->GetNodeType())
        {
            AETHROW_INVALID_AET(AE_DML_BUILDER_UNIT);
        }
        SharedPtr<AEValueExpr> value(valueBuilder.Build(clause->GetChild(1)));
        list->AddNode(SharedPtr<AESetClause>(new AESetClause(SharedPtr<AEColumn>(column->GetAsColumn()), value)));
    }
    list->Validate();
    // A value of a type its column cannot take is refused now, before any
    // row is read.
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    // Runs as a second pass, after the list as a whole has been validated, and compares each value
    // with the metadata of the column it is assigned to.
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        AESetClause& clause = *list->GetNode(i);
        AEInsertValueTyping::CheckWritable(*clause.GetValue(), *clause.GetColumn()->GetMetadata(), context);
    }
    return list;
}

// Being a set, the result drops the order of the SET list and any repeats: assignments to columns
// 4 and 1 give {1, 4}.
std::set<tolva_uint16> AEDmlStatementBuilder::UpdatedColumns(const AESetClauseList& in_setClauses)
{
    std::set<tolva_uint16> columns;
    for (size_t i = 0; i < in_setClauses.GetChildCount(); ++i)
    {
        columns.insert(in_setClauses.GetNode(i)->GetColumn()->GetColumnNum());
    }
    return columns;
}

// A placeholder gives an empty list, which BuildInsert takes to mean that no columns were named.
// Otherwise the nodes keep the written order, on which the pairing with values depends.
AutoPtr<AEValueList> AEDmlStatementBuilder::BuildColumnList(PSParseNode& in_node, SharedPtr<AEQueryScope> in_scope)
{
    AutoPtr<AEValueList> list(new AEValueList());
    if (IsNull(&in_node))
    {
        return list;
    }
    TOLVA_ASSERT(PS_NT_COLUMN_NAME_LIST == in_node.GetNonTerminalType());
    AEColumnBuilder builder(in_scope);
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        PSParseNode* name = in_node.GetChild(i);
        // The child is fetched directly and may be null, so that is tested before its data type is
        // read.
        if ((nullptr == name) || (PS_DT_IDENTIFIER != name->GetDataType()))
        {
            SETHROW_INVALID_PT(AE_DML_BUILDER_UNIT);
        }
        list->AddNode(builder.Build(name));
    }
    return list;
}
