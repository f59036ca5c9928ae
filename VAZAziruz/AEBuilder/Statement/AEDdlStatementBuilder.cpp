/*
 * Turns the parse tree of one CREATE or DROP statement into a statement node left in m_nodePtr.
 * VisitNonTerminalParseNode picks a Build method by node type; that method refuses a read-only
 * connection before it looks at the tree's shape, and only then resolves names and asks the data
 * engine about the table. The file-local helpers carry the shared rules: AEReadTableName yields
 * the catalog, schema and name, and AEFindColumn matches a column under the case rule
 * AEIsCaseSensitive reads from the connection. Failures leave by exception before m_nodePtr is
 * assigned, so a node there means the checks of its method have passed.
 */
#include "VAZAziruz/AEBuilder/Statement/AEDdlStatementBuilder.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEParseNodeUtils.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Statement/AECreateIndex.h"
#include "VAZAziruz/AETree/Statement/AECreateTable.h"
#include "VAZAziruz/AETree/Statement/AECreateTableAsSelect.h"
#include "VAZAziruz/AETree/Statement/AEDropIndex.h"
#include "VAZAziruz/AETree/Statement/AEDropTable.h"
#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"

#include <algorithm>

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_DDL_BUILDER_UNIT[] = "AEBuilder/Statement/AEDdlStatementBuilder";

// The capability bits of the connection's DDL masks.
const tolva_uint32 AE_CREATE_TABLE_BIT = 0x1;
// Tested against the same DSI_CONN_CREATE_TABLE mask as bit 0x1: a mask of 0x1001 allows tables
// with constraints, while 0x1 allows only tables without them.
const tolva_uint32 AE_TABLE_CONSTRAINT_BIT = 0x1000;
// This and the next bit share the DSI_CONN_DDL_INDEX mask, so a value of 0x3 allows both creating
// and dropping an index.
const tolva_uint32 AE_CREATE_INDEX_BIT = 0x1;
const tolva_uint32 AE_DROP_INDEX_BIT = 0x2;
const tolva_uint32 AE_DROP_TABLE_BIT = 0x1;

// Being noreturn, both overloads let callers carry on after the failed test without an else. This
// one passes a single message parameter, which is a table or column name at its call sites.
[[noreturn]] void AEThrowDdlError(SESqlErrorType in_type, const tolva_wstring& in_parameter)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), std::vector<tolva_wstring>(1, in_parameter)));
}

[[noreturn]] void AEThrowDdlError(SESqlErrorType in_type)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type)));
}

// A property that is not set reads as 0, in which no capability bit is on, so the statement that
// depends on it is refused as unsupported.
tolva_uint32 AEMask(DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    const AttributeData* value = in_context.GetProperty(in_key);
    return (nullptr == value) ? 0 : value->GetUInt32Value();
}

// An unset property gives 0, which is none of the ODBC SQL_IC values (1 to 4), so names are then
// compared without regard to case.
tolva_uint16 AEIdentifierCase(DSIExtDataEngineContext& in_context, DSIConnPropertyKey in_key)
{
    const AttributeData* value = in_context.GetProperty(in_key);
    return (nullptr == value) ? 0 : value->GetUInt16Value();
}

// The rule of a name part quoted as in_isQuoted: case 3 compares exactly.
bool AEIsCaseSensitive(DSIExtDataEngineContext& in_context, bool in_isQuoted)
{
    // Quoted and unquoted names follow separate connection properties, so one statement can mix
    // both rules. With SQL_IC_UPPER for unquoted names and SQL_IC_SENSITIVE for quoted ones, the
    // unquoted form is matched loosely and the quoted form exactly.
    return SQL_IC_SENSITIVE ==
           AEIdentifierCase(in_context, in_isQuoted ? DSI_CONN_QUOTED_IDENTIFIER_CASE : DSI_CONN_IDENTIFIER_CASE);
}

// The catalog, schema and name of a PS_NT_TABLE_NAME, the qualifier fitted
// to the connection.
struct AETableNameParts
{
    tolva_wstring m_catalog;
    tolva_wstring m_schema;
    tolva_wstring m_name;
};

// Child 0 is the optional qualifier and child 1 the name. Later existence checks, table opens and
// nodes all use the adjusted parts returned here, so a caller must not go back to the parse node
// for them.
AETableNameParts AEReadTableName(PSParseNode* in_node, DSIExtDataEngineContext& in_context)
{
    TOLVA_ASSERT(in_node);
    if (!IsNonTerminalOf(in_node, PS_NT_TABLE_NAME) || (2 != in_node->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    AETableNameParts parts;
    PSParseNode* qualifier = GetChildOf(in_node, 0);
    // Without a qualifier both parts are still empty when AdjustCatalogAndSchema receives them; it
    // must run in either case, since it settles what the engine will be asked for.
    if (!IsNull(qualifier))
    {
        GetIdentifier(GetChildOf(qualifier, 0), parts.m_catalog);
        GetIdentifier(GetChildOf(qualifier, 1), parts.m_schema);
    }
    GetIdentifier(GetChildOf(in_node, 1), parts.m_name);
    AEUtils::AdjustCatalogAndSchema(&in_context, parts.m_catalog, parts.m_schema, true);
    return parts;
}

// The names of a column-name list, or none for a placeholder.
std::vector<tolva_wstring> AEReadColumnNames(PSParseNode* in_node)
{
    // A null pointer is a caller's error, whereas a placeholder node is the ordinary sign that the
    // statement has no list; the two are reported differently.
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(AE_DDL_BUILDER_UNIT);
    }
    std::vector<tolva_wstring> names;
    if (IsNull(in_node))
    {
        return names;
    }
    if (!IsNonTerminalOf(in_node, PS_NT_COLUMN_NAME_LIST))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        PSParseNode* name = GetChildOf(in_node, i);
        if (PS_DT_IDENTIFIER != name->GetDataType())
        {
            SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
        }
        // Only the text is kept, so whether a name was quoted is lost to the caller.
        names.push_back(name->ToString());
    }
    return names;
}

// The first of the columns named in_name, by the given rule; none gives
// in_columns' count.
tolva_uint16 AEFindColumn(IColumns& in_columns, const tolva_wstring& in_name, bool in_isCaseSensitive)
{
    // The count doubles as the "not found" answer because valid positions stop one short of it.
    // With columns ID and NAME, looking for name gives 1 when case is ignored, and 2, the count,
    // when it is not. Callers must compare the result with the count before they use it as an
    // index.
    for (tolva_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
    {
        tolva_wstring name;
        in_columns.GetColumn(i)->GetName(name);
        if (name.IsEqual(in_name, in_isCaseSensitive))
        {
            return i;
        }
    }
    return in_columns.GetColumnCount();
}

} // namespace

// A node type outside these five is rejected as an invalid parse tree. A branch that returns must
// have set m_nodePtr, which the closing assertion checks.
void AEDdlStatementBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TOLVA_ASSERT(in_node);
    switch (in_node->GetNonTerminalType())
    {
    case PS_NT_CREATE_INDEX_STATEMENT:
        BuildCreateIndex(in_node);
        break;
    case PS_NT_CREATE_TABLE_STATEMENT:
        BuildCreateTable(in_node);
        break;
    case PS_NT_CREATE_TABLE_AS_SELECT_STATEMENT:
        BuildCreateTableAsSelect(in_node);
        break;
    case PS_NT_DROP_INDEX_STATEMENT:
        BuildDropIndex(in_node);
        break;
    case PS_NT_DROP_TABLE_STATEMENT:
        BuildDropTable(in_node);
        break;
    default:
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    TOLVA_ASSERT(!m_nodePtr.IsNull());
}

// The capability is tested first, so a connection that lacks CREATE TABLE reports that even when
// it is also read-only. The mask comes from the caller, which needs it again for the constraint
// bit.
void AEDdlStatementBuilder::VerifyConnectionModeAndCreateTableSupport(const tolva_uint32& in_mask)
{
    if (0 == (in_mask & AE_CREATE_TABLE_BIT))
    {
        AEThrowDdlError(SE_ERR_CREATE_TABLE_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(GetDataEngine()->GetContext(), SE_CREATE_STR);
}

// Builds the columns first, then the constraints, which refer to columns by position, and finally
// packs both into one TableSpecification for the node.
void AEDdlStatementBuilder::BuildCreateTable(PSNonTerminalParseNode* in_node)
{
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    const tolva_uint32 mask = AEMask(context, DSI_CONN_CREATE_TABLE);
    VerifyConnectionModeAndCreateTableSupport(mask);
    // Child 2, the constraint list, may be a placeholder and so is not required here.
    if ((3 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)) || IsNull(GetChildOf(in_node, 1)))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    // The name is resolved before any column is made, because each column is created with the
    // adjusted catalog, schema and table.
    const AETableNameParts table(AEReadTableName(GetChildOf(in_node, 0), context));
    if (GetDataEngine()->DoesTableExist(table.m_catalog, table.m_schema, table.m_name))
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS, table.m_name);
    }
    DSIExtColumnFactory* factory = context.GetCustomBehaviorProvider()->GetColumnFactory();
    TOLVA_ASSERT(factory);
    // Held by an AutoPtr so that the columns gathered so far are released if a later definition
    // throws.
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    PSParseNode* definitions = GetChildOf(in_node, 1);
    for (size_t i = 0; i < definitions->GetChildCount(); ++i)
    {
        PSParseNode* definition = GetChildOf(definitions, i);
        AutoPtr<DSIResultSetColumn> column(
            CreateColumnDefinition(table.m_catalog, table.m_schema, table.m_name, definition, *factory));
        tolva_wstring name;
        column->GetName(name);
        // The rule comes from how the new column is written, not from how the earlier ones were.
        const bool isCaseSensitive = AEIsCaseSensitive(context, GetChildOf(definition, 0)->IsQuoted());
        // The search covers only columns already added, so the new one cannot match itself. With
        // case ignored, ID followed by id finds position 0, which is below the count of 1, and is
        // refused; a new name returns the count and passes.
        if (AEFindColumn(*columns, name, isCaseSensitive) < columns->GetColumnCount())
        {
            AEThrowDdlError(SE_ERR_NON_UNIQUE_COL_REF, name);
        }
        // Ownership of the column moves to the list here; column is empty afterwards.
        columns->AddColumn(column.Detach());
    }
    AutoVector<TableConstraint> constraints;
    PSParseNode* constraintList = GetChildOf(in_node, 2);
    if (!IsNull(constraintList))
    {
        // Checked only when constraints are present, so a connection without this capability can
        // still create plain tables.
        if (0 == (mask & AE_TABLE_CONSTRAINT_BIT))
        {
            AEThrowDdlError(SE_ERR_TABLE_CONSTRAINTS_NOT_SUPPORTED);
        }
        // This is the rule for unquoted names only; CreateTableConstraint works out the quoted
        // rule itself and chooses between them for each name.
        const bool isCaseSensitive = AEIsCaseSensitive(context, false);
        for (size_t i = 0; i < constraintList->GetChildCount(); ++i)
        {
            // Must run while columns still owns the list, since the names are looked up in it; the
            // Detach below empties that pointer.
            constraints.push_back(
                CreateTableConstraint(GetChildOf(constraintList, i), *columns, isCaseSensitive).Detach());
        }
    }
    // The positions stored in the constraints count into this same column list, so the two travel
    // together and the list's order must not change.
    SharedPtr<TableSpecification> specification(new TableSpecification(
        table.m_catalog, table.m_schema, table.m_name, constraints, AutoPtr<IColumns>(columns.Detach())));
    m_nodePtr = AutoPtr<AEStatement>(new AECreateTable(specification));
}

// Expects three children: the name, the data type and an optional NULL or NOT NULL constraint. It
// reads these and leaves the making of the column to the factory, so type names and parameters are
// not judged here.
AutoPtr<DSIResultSetColumn> AEDdlStatementBuilder::CreateColumnDefinition(const tolva_wstring& in_catalog,
                                                                          const tolva_wstring& in_schema,
                                                                          const tolva_wstring& in_table,
                                                                          PSParseNode* in_definition,
                                                                          DSIExtColumnFactory& in_factory)
{
    TOLVA_ASSERT(in_definition);
    if (!IsNonTerminalOf(in_definition, PS_NT_COLUMN_DEFINITION) || (3 != in_definition->GetChildCount()) ||
        !IsNonTerminalOf(GetChildOf(in_definition, 1), PS_NT_DATA_TYPE))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    tolva_wstring name;
    GetIdentifier(GetChildOf(in_definition, 0), name);
    tolva_wstring typeName;
    std::vector<tolva_wstring> parameters;
    // Stays unknown when no constraint is written, which lets the factory tell silence apart from
    // an explicit NULL.
    DSINullable nullable = DSI_NULLABLE_UNKNOWN;
    // The call fills typeName and parameters as well as returning the interval answer, so it has
    // to run before the factory call on either path.
    if (GetColumnType(GetChildOf(in_definition, 1), *GetDataEngine()->GetContext(), typeName, parameters))
    {
        // An interval column takes NULL whatever its constraint says.
        nullable = DSI_NULLABLE;
    }
    else
    {
        PSParseNode* constraint = GetChildOf(in_definition, 2);
        if (!IsNull(constraint))
        {
            // A constraint of the wrong kind leaves flag null, so the one test below rejects both
            // that and a child that is not a flag.
            PSParseNode* flag = IsNonTerminalOf(constraint, PS_NT_COLUMN_CONSTRAINT_DEFINITION)
                                    ? GetChildOf(constraint, 0)
                                    : nullptr;
            if ((nullptr == flag) || (PS_DT_FLAG != flag->GetDataType()))
            {
                SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
            }
            if (PS_FLAG_NULL == flag->GetFlagValue())
            {
                nullable = DSI_NULLABLE;
            }
            else if (PS_FLAG_NOT_NULL == flag->GetFlagValue())
            {
                nullable = DSI_NO_NULLS;
            }
            else
            {
                SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
            }
        }
    }
    return in_factory.CreateColumn(in_catalog, in_schema, in_table, name, typeName, parameters, nullable);
}

// Replaces the constraint's column names by their positions in in_columns, which must already hold
// all the table's columns. Child 0 tells the kind of constraint and child 1 lists the names;
// in_isCaseSensitive applies to the unquoted ones.
AutoPtr<TableConstraint> AEDdlStatementBuilder::CreateTableConstraint(PSParseNode* in_definition, IColumns& in_columns,
                                                                      bool in_isCaseSensitive)
{
    TOLVA_ASSERT(in_definition);
    if (!IsNonTerminalOf(in_definition, PS_NT_TABLE_CONSTRAINT_DEFINITION) || (2 != in_definition->GetChildCount()))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    const bool isQuotedCaseSensitive = AEIsCaseSensitive(*GetDataEngine()->GetContext(), true);
    PSParseNode* names = GetChildOf(in_definition, 1);
    std::vector<tolva_uint16> indexes;
    for (size_t i = 0; i < names->GetChildCount(); ++i)
    {
        PSParseNode* name = GetChildOf(names, i);
        const tolva_uint16 index =
            AEFindColumn(in_columns, name->ToString(), name->IsQuoted() ? isQuotedCaseSensitive : in_isCaseSensitive);
        // A position equal to the count means no column matched; letting it through would put an
        // index past the end into the constraint.
        if (index >= in_columns.GetColumnCount())
        {
            AEThrowDdlError(SE_ERR_COLUMN_NOT_FOUND, name->ToString());
        }
        // Repeats are found by position rather than by text, so two spellings of one column count
        // as the same. With case ignored, UNIQUE (ID, id) gives position 0 twice and is refused.
        if (indexes.end() != std::find(indexes.begin(), indexes.end(), index))
        {
            // The error gives the name as the table defines it, which may differ in case from the
            // spelling in the constraint.
            tolva_wstring defined;
            in_columns.GetColumn(index)->GetName(defined);
            AEThrowDdlError(SE_ERR_DUPLICATED_COL_NAME, defined);
        }
        indexes.push_back(index);
    }
    // A constraint over no columns is treated as a malformed tree, so the constraint objects below
    // receive at least one position.
    if (indexes.empty())
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    PSParseNode* kind = GetChildOf(in_definition, 0);
    if (PS_DT_FLAG == kind->GetDataType())
    {
        if (PS_FLAG_UNIQUE == kind->GetFlagValue())
        {
            return AutoPtr<TableConstraint>(new UniqueConstraint(indexes));
        }
        if (PS_FLAG_PRIMARY_KEY == kind->GetFlagValue())
        {
            return AutoPtr<TableConstraint>(new PrimaryKeyConstraint(indexes));
        }
    }
    // Reached both by a child that is not a flag and by a flag of another kind.
    SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
}

// Takes the table name, an optional column list and the query. The query has to be built before
// names are checked, because its column count and names are known only then.
void AEDdlStatementBuilder::BuildCreateTableAsSelect(PSNonTerminalParseNode* in_node)
{
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    AEUtils::CheckReadOnly(&context, SE_CREATE_STR);
    if ((3 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 0)) || IsNull(GetChildOf(in_node, 2)))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    // An empty result stands for "no list" in the rest of this method and decides both whether
    // unnamed query items are allowed and which names are checked.
    const std::vector<tolva_wstring> columnNames(AEReadColumnNames(in_node->GetChild(1)));
    const AETableNameParts table(AEReadTableName(GetChildOf(in_node, 0), context));
    if (GetDataEngine()->DoesTableExist(table.m_catalog, table.m_schema, table.m_name))
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS, table.m_name);
    }
    // The query reads in a statement scope of its own; its items need names
    // of their own unless the list names them.
    SharedPtr<AEQueryScope> scope(AEQueryScope::CreateQueryScope(*GetDataEngine()));
    scope->SetTableOpenType(TABLE_OPEN_READ_ONLY);
    scope->SetCurrentClause(AE_QS_NONE);
    scope->SetUnnamedExprsAllowedInQuerySpec(!columnNames.empty());
    AERelationalExprBuilder builder(scope, true);
    AutoPtr<AERelationalExpr> query(builder.Build(in_node->GetChild(2)));

    // One rule has to serve all the names, since neither vector records which of them were quoted.
    // An exact rule on either property therefore makes the whole comparison exact.
    const tolva_uint16 identifierCase = AEIdentifierCase(context, DSI_CONN_IDENTIFIER_CASE);
    const tolva_uint16 quotedCase = AEIdentifierCase(context, DSI_CONN_QUOTED_IDENTIFIER_CASE);
    const bool isCaseSensitive = (SQL_IC_SENSITIVE == identifierCase) || (SQL_IC_MIXED == identifierCase) ||
                                 (SQL_IC_SENSITIVE == quotedCase) || (SQL_IC_MIXED == quotedCase);
    if (!columnNames.empty())
    {
        // The list must name each query column. Two names over a three-column query fail with the
        // parameters 3 and 2, the query's count first.
        if (columnNames.size() != query->GetColumnCount())
        {
            std::vector<tolva_wstring> parameters;
            parameters.push_back(NumberConverter::ConvertUInt32ToWString(query->GetColumnCount()));
            parameters.push_back(NumberConverter::ConvertUInt64ToWString(columnNames.size()));
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_AS_CLAUSE_INVALID_NUM_COLUMNS), parameters));
        }
    }
    else
    {
        // With no list to supply them, the names to check are those of the query's own columns, so
        // two items of the same name are refused.
        std::vector<tolva_wstring> queryNames;
        for (tolva_uint16 i = 0; i < query->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            query->GetColumn(i)->GetName(name);
            queryNames.push_back(name);
        }
        AEUtils::CheckNameUniqueness(isCaseSensitive, queryNames, tolva_wstring());
    }
    // When no list was written this receives an empty vector; the query's names have been dealt
    // with above.
    AEUtils::CheckNameUniqueness(isCaseSensitive, columnNames, tolva_wstring());
    m_nodePtr = AutoPtr<AEStatement>(
        new AECreateTableAsSelect(table.m_schema, table.m_catalog, table.m_name, columnNames, query));
}

// The children are, in order, the UNIQUE flag, the index type, the index name, the table and the
// ordered columns. The table is opened here because the index columns are taken from its real
// columns, not just from the written names.
void AEDdlStatementBuilder::BuildCreateIndex(PSNonTerminalParseNode* in_node)
{
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    if (0 == (AEMask(context, DSI_CONN_DDL_INDEX) & AE_CREATE_INDEX_BIT))
    {
        AEThrowDdlError(SE_ERR_CREATE_INDEX_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_CREATE_STR);
    if ((5 != in_node->GetChildCount()) || IsNull(GetChildOf(in_node, 2)) || IsNull(GetChildOf(in_node, 3)) ||
        !IsNonTerminalOf(GetChildOf(in_node, 4), PS_NT_ORDER_COLUMN_LIST))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    PSParseNode* uniqueFlag = GetChildOf(in_node, 0);
    // A placeholder means an ordinary index; the only other value accepted is the UNIQUE flag.
    if (!IsNull(uniqueFlag) && ((PS_DT_FLAG != uniqueFlag->GetDataType()) || (PS_FLAG_UNIQUE != uniqueFlag->GetFlagValue())))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    const bool isUnique = !IsNull(uniqueFlag);
    tolva_wstring indexType;
    GetIdentifier(GetChildOf(in_node, 1), indexType);
    const tolva_wstring indexName(GetChildOf(in_node, 2)->ToString());
    const AETableNameParts table(AEReadTableName(GetChildOf(in_node, 3), context));
    if (!GetDataEngine()->DoesTableExist(table.m_catalog, table.m_schema, table.m_name))
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, table.m_name);
    }
    SharedPtr<DSIExtResultSet> opened(
        GetDataEngine()->OpenTable(table.m_catalog, table.m_schema, table.m_name, TABLE_OPEN_READ_WRITE));
    // This pointer is obtained from opened, and the index columns are made from what it yields, so
    // opened has to outlive them in this method; it is then passed to the node along with them.
    IColumns* columns = opened.IsNull() ? nullptr : opened->GetSelectColumns();
    if (nullptr == columns)
    {
        // Found, then gone: the table is not there to index.
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, table.m_name);
    }
    std::vector<DSIExtIndexColumn> indexColumns;
    PSParseNode* list = GetChildOf(in_node, 4);
    for (size_t i = 0; i < list->GetChildCount(); ++i)
    {
        PSParseNode* entry = GetChildOf(list, i);
        if (!IsNonTerminalOf(entry, PS_NT_ORDER_COLUMN) || (2 != entry->GetChildCount()))
        {
            SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
        }
        PSParseNode* name = GetChildOf(entry, 0);
        // Worked out afresh for each entry, as quoted and unquoted names can stand side by side in
        // the list.
        const bool isCaseSensitive = AEIsCaseSensitive(context, name->IsQuoted());
        const tolva_uint16 index = AEFindColumn(*columns, name->ToString(), isCaseSensitive);
        if (index >= columns->GetColumnCount())
        {
            AEThrowDdlError(SE_ERR_COLUMN_NOT_FOUND, name->ToString());
        }
        IColumn* column = columns->GetColumn(index);
        tolva_wstring columnName;
        column->GetName(columnName);
        // Compares the table's own column names, not the written ones. With case ignored, (ID, id)
        // resolves both entries to ID, and the second is refused because the first is already
        // present.
        for (DSIExtIndexColumn& present : indexColumns)
        {
            tolva_wstring presentName;
            present.GetName(presentName);
            if (presentName.IsEqual(columnName, isCaseSensitive))
            {
                AEThrowDdlError(SE_ERR_NON_UNIQUE_COL_REF, columnName);
            }
        }
        PSParseNode* order = GetChildOf(entry, 1);
        // An entry without ASC or DESC stays unset rather than becoming ascending, so the node can
        // tell an omitted order from a written one.
        ColumnSortOrder sortOrder = DSIEXT_SORT_UNSET;
        if (!IsNull(order))
        {
            if ((PS_DT_FLAG == order->GetDataType()) && (PS_FLAG_ASC == order->GetFlagValue()))
            {
                sortOrder = DSIEXT_SORT_ASCENDING;
            }
            else if ((PS_DT_FLAG == order->GetDataType()) && (PS_FLAG_DESC == order->GetFlagValue()))
            {
                sortOrder = DSIEXT_SORT_DESCENDING;
            }
            else
            {
                SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
            }
        }
        indexColumns.push_back(DSIExtIndexColumn(column, sortOrder));
    }
    m_nodePtr = AutoPtr<AEStatement>(new AECreateIndex(indexName, indexColumns, indexType, isUnique, opened));
}

// Takes the index name and its table. Only the table is verified here; the index name goes into
// the node as plain text without being looked up.
void AEDdlStatementBuilder::BuildDropIndex(PSNonTerminalParseNode* in_node)
{
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    if (0 == (AEMask(context, DSI_CONN_DDL_INDEX) & AE_DROP_INDEX_BIT))
    {
        AEThrowDdlError(SE_ERR_DROP_INDEX_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_DROP_STR);
    if (!HasPresentChildren(in_node, 2))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    const tolva_wstring indexName(GetChildOf(in_node, 0)->ToString());
    const AETableNameParts table(AEReadTableName(GetChildOf(in_node, 1), context));
    if (!GetDataEngine()->DoesTableExist(table.m_catalog, table.m_schema, table.m_name))
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, table.m_name);
    }
    SharedPtr<DSIExtResultSet> opened(
        GetDataEngine()->OpenTable(table.m_catalog, table.m_schema, table.m_name, TABLE_OPEN_READ_WRITE));
    // The table can vanish between the existence check and the open, so a null result gives the
    // same "not found" error.
    if (opened.IsNull())
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, table.m_name);
    }
    m_nodePtr = AutoPtr<AEStatement>(new AEDropIndex(indexName, opened));
}

// Unlike the index statements this does not open the table: the node carries just the three name
// parts, already adjusted to the connection.
void AEDdlStatementBuilder::BuildDropTable(PSNonTerminalParseNode* in_node)
{
    DSIExtDataEngineContext& context = *GetDataEngine()->GetContext();
    if (0 == (AEMask(context, DSI_CONN_DROP_TABLE) & AE_DROP_TABLE_BIT))
    {
        AEThrowDdlError(SE_ERR_DROP_TABLE_NOT_SUPPORTED);
    }
    AEUtils::CheckReadOnly(&context, SE_DROP_STR);
    if (!HasPresentChildren(in_node, 1))
    {
        SETHROW_INVALID_PT(AE_DDL_BUILDER_UNIT);
    }
    const AETableNameParts table(AEReadTableName(GetChildOf(in_node, 0), context));
    if (!GetDataEngine()->DoesTableExist(table.m_catalog, table.m_schema, table.m_name))
    {
        AEThrowDdlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND, table.m_name);
    }
    m_nodePtr = AutoPtr<AEStatement>(new AEDropTable(table.m_catalog, table.m_schema, table.m_name));
}
