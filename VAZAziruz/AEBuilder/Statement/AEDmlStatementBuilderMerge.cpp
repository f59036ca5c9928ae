// MERGE, UPSERT and the return escape of AEDmlStatementBuilder.
#include "VAZAziruz/AEBuilder/Statement/AEDmlStatementBuilder.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/Variant.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "VAZAziruz/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableNameBuilder.h"
#include "VAZAziruz/AEBuilder/Relational/AETableRefBuilder.h"
#include "VAZAziruz/AEBuilder/Value/AERowValueListBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AEMerge.h"
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <set>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_DML_MERGE_UNIT[] = "AEBuilder/Statement/AEDmlStatementBuilder";

// The forms of the return escape a connection supports
// (DSI_CONN_RETURN_ESCAPE_CLAUSE); a form is supported when all its bits are set.
const tolva_uint32 AE_RC_INSERT_SINGLE_ANY = 0x3;
// These bits include both bits of AE_RC_INSERT_SINGLE_ANY, so a mask that supports this form
// supports the single-row form too. The reverse does not hold: 0x3 & 0xF is 0x3, which is not 0xF.
const tolva_uint32 AE_RC_INSERT_MULTIPLE_ANY = 0xF;
const tolva_uint32 AE_RC_INSERT_SELECT_ANY = 0x30;
const tolva_uint32 AE_RC_UPDATE_ANY = 0xC0;
const tolva_uint32 AE_RC_DELETE_ANY = 0x300;

// The metadata source's escape and identifier quote characters.
const tolva_wstring AE_METADATA_ESCAPE_CHAR(L"\\");
const tolva_wstring AE_METADATA_QUOTE_CHAR(L"\"");

// Column numbers count from zero, so this is the second column of the special-columns result, and
// the result needs at least two columns to be usable.
const tolva_uint16 AE_SPECIAL_COLUMNS_NAME_COLUMN = 1;

bool AESupports(tolva_uint32 in_mask, tolva_uint32 in_form)
{
    // Part of a form is not enough: mask 0x1 against form 0x3 leaves 0x1 and gives false, while
    // mask 0x7 leaves 0x3 and gives true. A mask of 0 supports none of the forms above.
    return in_form == (in_mask & in_form);
}

// The names of the columns of the table's best row identifier, as the
// data store's special-columns result reports them.
std::set<tolva_wstring> AEGetBestRowID(DSIExtSqlDataEngine& in_engine, const AETable& in_table)
{
    tolva_wstring catalog;
    tolva_wstring schema;
    tolva_wstring name;
    in_table.GetCatalogName(catalog);
    in_table.GetSchemaName(schema);
    in_table.GetTableName(name);
    // The restrictions are passed by position, with the catalog, schema and table name in the
    // second to fourth places, so the order of these calls is part of the request.
    std::vector<Variant> restrictions;
    restrictions.push_back(Variant(static_cast<tolva_uint16>(1)));
    restrictions.push_back(Variant(catalog));
    restrictions.push_back(Variant(schema));
    restrictions.push_back(Variant(name));
    restrictions.push_back(Variant(static_cast<tolva_uint16>(0)));
    restrictions.push_back(Variant(static_cast<tolva_uint16>(1)));
    AutoPtr<IResult> result(in_engine.MakeNewMetadataResult(DSI_SPECIAL_COLUMNS_METADATA, restrictions,
                                                            AE_METADATA_ESCAPE_CHAR, AE_METADATA_QUOTE_CHAR, true));
    // A null result is turned into null columns, so that one test covers both. In that test the
    // column count is checked before GetColumn is called with the name column's number, as a
    // shorter result has no such column.
    IColumns* columns = result.IsNull() ? nullptr : result->GetSelectColumns();
    if ((nullptr == columns) || (columns->GetColumnCount() <= AE_SPECIAL_COLUMNS_NAME_COLUMN) ||
        !columns->GetColumn(AE_SPECIAL_COLUMNS_NAME_COLUMN)->GetMetadata()->IsAnyCharacterType())
    {
        // The data store answered with no special-columns result.
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_DML_MERGE_UNIT, __LINE__)));
    }
    result->SetDataNeeded(AE_SPECIAL_COLUMNS_NAME_COLUMN, true);
    result->SetCursorType(DSI_FORWARD_ONLY);
    SqlDataFactory& factory = in_engine.GetStatement()->GetParentConnection()->GetSqlDataFactory();
    // One value buffer, shaped by the column's own metadata, serves all rows. Each name must
    // therefore be copied out before the next row is retrieved into it.
    AutoPtr<SqlData> value(
        factory.CreateNewSqlData(columns->GetColumn(AE_SPECIAL_COLUMNS_NAME_COLUMN)->GetMetadata()));
    std::set<tolva_wstring> names;
    while (result->Move(DSI_DIR_NEXT, 0))
    {
        result->RetrieveData(AE_SPECIAL_COLUMNS_NAME_COLUMN, value.Get(), 0, RETRIEVE_ALL_DATA);
        // A null name has no text to build a string from, so the row is skipped and adds nothing
        // to the set.
        if (!value->IsNull())
        {
            // The text is built from the buffer's length and the column's encoding, not by looking
            // for a terminator.
            names.insert(tolva_wstring(value->GetBuffer(), static_cast<tolva_int32>(value->GetLength()),
                                       value->GetMetadata()->GetEncoding()));
        }
    }
    result->CloseCursor();
    return names;
}

// Every returned column must be a column of the best row identifier.
void AECheckColumnsInBestRowID(const std::set<tolva_wstring>& in_bestRowID, AEValueList& in_columns)
{
    // A set reports a column that was returned twice only once and gives the error text a fixed
    // order. With the identifier {A} and the returned columns X, B, A, X, the set is {A, B, X} and
    // the error names "B, X".
    std::set<tolva_wstring> returned;
    for (size_t i = 0; i < in_columns.GetChildCount(); ++i)
    {
        returned.insert(in_columns.GetNode(i)->GetColumnMetadata().m_name);
    }
    tolva_wstring rejected;
    for (const tolva_wstring& name : returned)
    {
        // Names are looked up as they stand, with no folding of case here. An empty identifier set
        // rejects every returned column, while an empty column list passes.
        if (0 == in_bestRowID.count(name))
        {
            rejected += rejected.IsEmpty() ? name : tolva_wstring(L", ") + name;
        }
    }
    if (!rejected.IsEmpty())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_REC_INVALID_COLUMNS), std::vector<tolva_wstring>(1, rejected)));
    }
}

} // namespace

AutoPtr<AETable> AEDmlStatementBuilder::BuildTargetTable(PSNonTerminalParseNode& in_node,
                                                         SharedPtr<AEQueryScope> in_scope)
{
    // The target's name and its correlation name are the first two children of the MERGE node
    // itself, which is why the whole statement node is passed in. BuildMerge has already checked
    // that there are five children.
    PSParseNode* tableName = GetChildOf(&in_node, 0);
    if (!IsNonTerminalOf(tableName, PS_NT_TABLE_NAME))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    PSParseNode* corName = GetChildOf(&in_node, 1);
    const bool hasCorrelationName = !IsNull(corName);
    AETableNameBuilder builder(in_scope, hasCorrelationName);
    AutoPtr<AERelationalExpr> built(builder.Build(tableName));
    if (AE_NT_RX_TABLE != built->GetNodeType())
    {
        AETHROW_INVALID_AET(AE_DML_MERGE_UNIT);
    }
    // The node type is checked before this cast. Detach gives up ownership in the general pointer
    // as the typed one takes it, so the table has one owner throughout.
    AutoPtr<AETable> target(built.Detach()->GetAsTable());
    if (hasCorrelationName)
    {
        // The correlation name is set before the table is added to the scope, so that the scope
        // meets the table under that name.
        target->SetCorName(corName->ToString());
        in_scope->AddTableSymbol(target.Get());
    }
    // Unlike UPSERT, which marks just the columns its SET clauses write, MERGE marks them all,
    // since its insert branch may write columns that the SET list does not name. A table of three
    // columns gets {0, 1, 2}.
    target->SetIsUpdate();
    std::set<tolva_uint16> everyColumn;
    for (tolva_uint16 i = 0; i < target->GetColumnCount(); ++i)
    {
        everyColumn.insert(i);
    }
    target->SetUpdatedColumnIndexes(everyColumn);
    return target;
}

void AEDmlStatementBuilder::BuildMerge(PSNonTerminalParseNode& in_node)
{
    TOLVA_ASSERT(PS_NT_MERGE_STATEMENT == in_node.GetNonTerminalType());
    CheckReadOnly(SE_MERGE_STR);
    // The children are the target name, its correlation name, the source, the ON condition and the
    // operations. Child 1 is left out of the null tests because the correlation name is optional.
    if ((5 != in_node.GetChildCount()) || IsNull(GetChildOf(&in_node, 0)) || IsNull(GetChildOf(&in_node, 2)) ||
        IsNull(GetChildOf(&in_node, 3)) || IsNull(GetChildOf(&in_node, 4)))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    PSParseNode* source = GetChildOf(&in_node, 2);
    if (!IsNonTerminalOf(source, PS_NT_TABLE_REFERENCE))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    PSParseNode* operations = GetChildOf(&in_node, 4);
    // Both operation slots must exist, WHEN MATCHED first and WHEN NOT MATCHED second. Either may
    // be a placeholder, but not both, as the statement would then have nothing to do.
    if (!IsNonTerminalOf(operations, PS_NT_MERGE_OPERATION_SPECIFICATION) || (2 != operations->GetChildCount()) ||
        (IsNull(GetChildOf(operations, 0)) && IsNull(GetChildOf(operations, 1))))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    PSParseNode* whenMatched = GetChildOf(operations, 0);
    if (!IsNull(whenMatched) && !IsNonTerminalOf(whenMatched, PS_NT_MERGE_WHEN_MATCHED_CLAUSE))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }

    SharedPtr<AEQueryScope> scope(CreateStatementScope());
    // The target goes into the scope before anything else. The copy below must be taken while the
    // target is there and the source is not, and the open type may change only after the target
    // was opened for writing.
    AutoPtr<AETable> target(BuildTargetTable(in_node, scope));
    // SET targets and insert columns name the target alone.
    SharedPtr<AEQueryScope> targetScope(AEQueryScope::CopyQueryScope(*scope));
    // The source is read, not written.
    scope->SetTableOpenType(TABLE_OPEN_READ_ONLY);
    // The source is built before the ON condition because the condition resolves its names in this
    // same scope and has to find the columns of both tables.
    AETableRefBuilder sourceBuilder(scope);
    AutoPtr<AERelationalExpr> sourceRelation(sourceBuilder.Build(source));
    AEBooleanExprBuilder conditionBuilder(scope);
    AutoPtr<AEBooleanExpr> condition(conditionBuilder.Build(GetChildOf(&in_node, 3)));

    // The lists start empty instead of null, so an absent clause reaches AEMerge as an empty list.
    AutoPtr<AESetClauseList> setClauses(new AESetClauseList());
    if (!IsNull(whenMatched))
    {
        // In SET a = s.b, the name a is looked up in the target's scope, so a source column also
        // called a cannot make it ambiguous. The value s.b is looked up in the full scope.
        setClauses = BuildSetClauseList(*GetChildOf(whenMatched, 0), targetScope, scope);
    }
    AutoPtr<AEValueList> insertColumns(new AEValueList());
    AutoPtr<AEValueList> insertValues(new AEValueList());
    BuildWhenNotMatchedClause(*GetChildOf(operations, 1), targetScope, scope, *target, insertColumns, insertValues);
    ISupportedConversions* conversions =
        GetDataEngine()->GetContext()->GetCustomBehaviorProvider()->GetSupportedConversions();
    TOLVA_ASSERT(conversions);
    m_nodePtr = AutoPtr<AEStatement>(new AEMerge(target, sourceRelation, condition, setClauses, insertColumns,
                                                 insertValues, *conversions));
}

void AEDmlStatementBuilder::BuildWhenNotMatchedClause(PSParseNode& in_node, SharedPtr<AEQueryScope> in_targetScope,
                                                      SharedPtr<AEQueryScope> in_statementScope, AETable& in_target,
                                                      AutoPtr<AEValueList>& io_insertColumns,
                                                      AutoPtr<AEValueList>& io_insertValues)
{
    // An absent clause arrives as a placeholder node. Returning here leaves both lists as the
    // caller made them, which is empty.
    if (IsNull(&in_node))
    {
        return;
    }
    // The value list is required, but the column list is not tested for null: INSERT without
    // column names is allowed and gives an empty column list.
    if (!IsNonTerminalOf(&in_node, PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE) || (2 != in_node.GetChildCount()) ||
        IsNull(GetChildOf(&in_node, 1)))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    io_insertColumns = BuildColumnList(*GetChildOf(&in_node, 0), in_targetScope);
    AERowValueListBuilder valuesBuilder(in_statementScope);
    io_insertValues = valuesBuilder.Build(in_node.GetChild(1));
    // A row that is not matched has no target row to read.
    for (size_t i = 0; i < io_insertValues->GetChildCount(); ++i)
    {
        // A value that is itself a column is refused when its table is the target. With target t
        // and source s, VALUES (s.id, t.name) passes s.id and raises the column-not-found error
        // for t.name.
        AEValueExpr* value = io_insertValues->GetNode(i);
        if ((AE_NT_VX_COLUMN == value->GetNodeType()) &&
            in_target.IsEqual(value->GetAsColumn()->GetNamedRelationalExpr()))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_COLUMN_NOT_FOUND),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(value->GetAsColumn()))));
        }
    }
}

void AEDmlStatementBuilder::BuildUpsert(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(PS_NT_UPSERT_STATEMENT_SEARCHED == in_node->GetNonTerminalType());
    CheckReadOnly(SE_UPSERT_STR);
    // Only the third child, the WHERE clause, may be a placeholder. The target and the SET list
    // are required.
    if ((3 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)) || IsNull(GetChildOf(in_node, 1)))
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    SharedPtr<AEQueryScope> scope(CreateStatementScope());
    AutoPtr<AETable> target(BuildTarget(GetChildOf(in_node, 0), scope));
    // An upsert has one table, so the same scope serves the SET targets and their values, and a
    // value may read the target's own columns.
    AutoPtr<AESetClauseList> setClauses(BuildSetClauseList(*GetChildOf(in_node, 1), scope, scope));
    AutoPtr<AEBooleanExpr> condition;
    PSParseNode* where = GetChildOf(in_node, 2);
    if (IsNull(where))
    {
        // A TRUE condition stands in for the missing WHERE, so the statement node receives a
        // condition in either case.
        condition = AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
    }
    else
    {
        // These settings change the shared scope, so they come after the SET list was built in it
        // and before the WHERE builder uses it. Set earlier, they would also apply while the SET
        // values are resolved.
        scope->SetCurrentClause(AE_QS_WHERE);
        scope->SetIsUpsertStmt(true);
        AEWhereSearchCondBuilder builder(scope);
        condition = builder.Build(where);
    }
    target->SetIsUpsert();
    // The column numbers are read from the SET list and put on the target before both are handed
    // to the statement node.
    target->SetUpdatedColumnIndexes(UpdatedColumns(*setClauses));
    m_nodePtr = AutoPtr<AEStatement>(new AESearchedUpsert(target, setClauses, condition));
}

void AEDmlStatementBuilder::BuildModifiedRows(PSNonTerminalParseNode& in_node)
{
    TOLVA_ASSERT(PS_NT_RETURN_ESCAPE == in_node.GetNonTerminalType());
    TOLVA_ASSERT(2 == in_node.GetChildCount());

    // Resolves the returned columns in the scope that holds the target.
    class UseQueryScope : public IUseQueryScope
    {
    public:
        explicit UseQueryScope(PSParseNode& in_columnNames) : m_columnNames(in_columnNames) {}
        void Use(SharedPtr<AEQueryScope> in_queryScope) override
        {
            // BuildColumnList is a private static member of the builder. A class local to a member
            // function shares that function's access, so it can be called here without a builder
            // object.
            Columns = BuildColumnList(m_columnNames, in_queryScope);
        }
        // Stays null until the inner builder calls Use, which is what the assertion after the
        // switch relies on.
        AutoPtr<AEValueList> Columns;

    private:
        PSParseNode& m_columnNames;
    };

    // The scope that holds the target is created inside BuildInsert, BuildUpdate or BuildDelete.
    // This object is passed down to them so that the column names can be resolved there.
    UseQueryScope returned(*GetChildOf(&in_node, 0));
    const AttributeData* maskValue = GetDataEngine()->GetContext()->GetProperty(DSI_CONN_RETURN_ESCAPE_CLAUSE);
    // A connection without the property counts as supporting no form, which limits the returned
    // columns to the best row identifier for all three kinds of statement.
    const tolva_uint32 mask = (nullptr == maskValue) ? 0 : maskValue->GetUInt32Value();
    PSParseNode* inner = GetChildOf(&in_node, 1);
    if (PS_DT_PARENT != inner->GetDataType())
    {
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    PSNonTerminalParseNode* statement = inner->GetAsNonTerminalParseNode();
    bool isRowIdOnly = false;
    const AETable* target = nullptr;
    switch (statement->GetNonTerminalType())
    {
    case PS_NT_INSERT_STATEMENT:
        BuildInsert(statement, &returned);
        // BuildInsert leaves one of two node types in m_nodePtr, DEFAULT VALUES having its own,
        // and each gives its target through its own accessor.
        if (AE_NT_STMT_INSERT == m_nodePtr->GetNodeType())
        {
            target = m_nodePtr->GetAsInsert()->GetTargetTable();
        }
        else if (AE_NT_STMT_INSERTDEFAULTS == m_nodePtr->GetNodeType())
        {
            target = m_nodePtr->GetAsInsertDefaults()->GetTargetTable();
        }
        else
        {
            SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
        }
        // One supported insert form, whichever it is, lifts the limit for every INSERT. Mask 0x3
        // or 0x30 is enough, while 0xC0 lifts it for UPDATE and leaves INSERT limited.
        isRowIdOnly = !AESupports(mask, AE_RC_INSERT_MULTIPLE_ANY) && !AESupports(mask, AE_RC_INSERT_SELECT_ANY) &&
                      !AESupports(mask, AE_RC_INSERT_SINGLE_ANY);
        break;
    case PS_NT_UPDATE_STATEMENT_SEARCHED:
        BuildUpdate(statement, &returned);
        target = m_nodePtr->GetAsSearchedUpdate()->GetTargetTable();
        isRowIdOnly = !AESupports(mask, AE_RC_UPDATE_ANY);
        break;
    case PS_NT_DELETE_STATEMENT_SEARCHED:
        BuildDelete(statement, &returned);
        target = m_nodePtr->GetAsSearchedDelete()->GetTargetTable();
        isRowIdOnly = !AESupports(mask, AE_RC_DELETE_ANY);
        break;
    default:
        // MERGE and UPSERT end here too, as the escape takes only the three statements above.
        SETHROW_INVALID_PT(AE_DML_MERGE_UNIT);
    }
    TOLVA_ASSERT(target);
    TOLVA_ASSERT(!returned.Columns.IsNull());
    if (isRowIdOnly)
    {
        // The check waits until the inner statement is built, since it needs both the opened
        // target and the resolved columns. The data store is asked for the identifier only when
        // the limit applies.
        AECheckColumnsInBestRowID(AEGetBestRowID(*GetDataEngine(), *target), *returned.Columns);
    }
    // Detaching empties m_nodePtr so that it can take the wrapper, while the changed statement
    // moves under AEModifiedRows.
    AutoPtr<AERowCountStatement> changed(m_nodePtr.Detach()->GetAsRowCountStatement());
    m_nodePtr = AutoPtr<AEStatement>(new AEModifiedRows(returned.Columns, changed));
}
