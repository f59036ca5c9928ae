// Preparing, executing and catalog functions as the states drive them: the
// query managers are built and installed here, and the IRD and the
// diagnostic header follow the current result.
#include "ODBC/Statement/StatementState.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IDataEngine.h"
#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "ODBC/CatalogFunctions/CatalogFunctionUtilities.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/CatalogQueryManager.h"
#include "ODBC/QueryManager/SQLQueryManager.h"
#include "Support/TolvaAbort.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <limits>
#include <new>
#include <utility>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// A negative count other than SQL_NTS is HY090.
tolva_wstring ExecutionConvertText(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // The length is checked before the pointer, so a null text with length -5 reports the bad
    // length, not the null pointer. SQL_NTS is -3 and passes on to the converter, as does 0.
    if ((0 > in_length) && (SQL_NTS != in_length))
    {
        StatementState::ThrowStateKey(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen");
    }
    if (nullptr == in_text)
    {
        StatementState::ThrowStateKey(DIAG_INVALID_NULL_PTR, "InvalidNullPtr");
    }
    tolva_wstring text;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_text), in_length, false, text, false);
    return text;
}

// An empty text, not a null one.
bool ExecutionIsEmptyText(const tolva_wstring& in_text)
{
    return !in_text.IsNull() && in_text.IsEmpty();
}

// An attribute that is missing counts as off, and so does a value other than SQL_TRUE.
bool ExecutionAttributeIsOn(Statement& in_statement, SQLINTEGER in_attribute)
{
    const AttributeData* value = in_statement.GetAttributes()->GetAttribute(in_attribute);
    return (nullptr != value) && (SQL_TRUE == value->GetUIntNativeValue());
}

} // namespace

// Builds the manager for a query but does not install it: the caller owns the returned pointer and
// must hand it to ReplaceQueryManager. The text may first be rewritten to the data source's native
// SQL, so the engine sees the rewritten form.
SQLQueryManager* StatementState::InternalPrepare(tolva_wstring in_text, bool in_isExecDirect)
{
    Statement& statement = GetStatement();
    tolva_wstring text = std::move(in_text);
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    const AttributeData* logQuery = driver->GetProperty(DSI::DSI_DRIVER_LOG_QUERY_AT_PREPARE);
    if ((nullptr != logQuery) && (4 == logQuery->GetInt32Value()))
    {
        TOLVA_LOG_AND_TR4CE(statement.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, "Tolva::ODBC", "StatementState",
                            "InternalPrepare", "Preparing query: %s",
                            text.GetAsAnsiString(tolva_wstring::GetAppCharEncoding()).c_str());
    }
    const AttributeData* nativeFirst = driver->GetProperty(DSI::DSI_DRIVER_NATIVE_SQL_BEFORE_PREPARE);
    // Translation is opt-in: a missing property or a value other than 1 passes the text on
    // unchanged. The log entry above is written earlier and so shows the text before translation.
    if ((nullptr != nativeFirst) && (1 == nativeFirst->GetInt32Value()))
    {
        tolva_wstring native;
        statement.GetDSIStatement()->GetParentConnection()->ToNativeSQL(text, native);
        text = native;
    }
    try
    {
        DSI::IDataEngine& engine = statement.GetOrCreateDataEngine();
        // Direct execution ignores SQL_ATTR_ENABLE_AUTO_IPD; the attribute only selects between
        // the two prepare modes.
        QueryExecutor::Mode mode = QueryExecutor::MODE_EXECUTE_DIRECT;
        if (!in_isExecDirect)
        {
            mode = ExecutionAttributeIsOn(statement, SQL_ATTR_ENABLE_AUTO_IPD) ? QueryExecutor::MODE_PREPARE_AUTO_IPD
                                                                              : QueryExecutor::MODE_PREPARE;
        }
        return new SQLQueryManager(mode, engine, text, statement);
    }
    catch (const std::bad_alloc&)
    {
        ThrowStateKey(DIAG_GENERAL_ERROR, "MemAllocErr");
    }
}

// Returns SQL_ERROR only if the transaction cannot begin; bad text and a failed prepare are
// thrown.
SQLRETURN StatementState::DoPrepare(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    Statement& statement = GetStatement();
    if (!statement.GetParentConnection()->BeginTransaction(&statement))
    {
        return SQL_ERROR;
    }
    // A text that cannot be read leaves the previous query in place.
    tolva_wstring text = ExecutionConvertText(in_text, in_length);
    // The old query goes before the new one is built. If InternalPrepare throws, the statement is
    // left without a manager, and the caller has to choose a state that fits.
    statement.ReplaceQueryManager(nullptr);
    SQLQueryManager* queryManager = InternalPrepare(std::move(text), false);
    statement.ReplaceQueryManager(queryManager);
    // Set only after the new manager is in place, because SQLExecute, SQLFreeStmt and
    // SQLMoreResults use the flag to decide whether a query can be run again.
    statement.SetPreparedBySQLPrepare(true);
    return SQL_SUCCESS;
}

// Prepares and runs a text in one step. Unlike DoPrepare it drops the previous query before
// reading the new text, so unreadable text also leaves the statement without one.
SQLRETURN StatementState::DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    Statement& statement = GetStatement();
    statement.SetPreparedBySQLPrepare(false);
    statement.ReplaceQueryManager(nullptr);
    try
    {
        SQLQueryManager* queryManager = InternalPrepare(ExecutionConvertText(in_text, in_length), true);
        // Installed before execution, so the manager is reachable through the statement while the
        // query runs and stays there for SQL_NEED_DATA, where the later states fetch the executor
        // from it.
        statement.ReplaceQueryManager(queryManager);
        const SQLRETURN result = InternalExecute(*queryManager);
        if (SQL_ERROR == result)
        {
            // A failed direct query cannot be retried by SQLExecute, so its manager is not kept.
            // The catch block below does the same for exceptions and then rethrows for the caller
            // to post.
            statement.ReplaceQueryManager(nullptr);
        }
        return result;
    }
    catch (...)
    {
        ErrorException::LogCurrentException(statement.GetLog(), __FILE__, "Tolva::ODBC", "StatementState",
                                            "DoExecDirect", __LINE__);
        statement.ReplaceQueryManager(nullptr);
        throw;
    }
}

// Runs the manager's executor under the locks of both parameter descriptors, which are held until
// the results are recorded, so the bindings cannot be changed by other holders of those locks in
// between.
SQLRETURN StatementState::InternalExecute(QueryManager& io_queryManager)
{
    Statement& statement = GetStatement();
    AppDescriptor* apd = statement.GetCurrentAPD();
    // The APD is locked before the IPD. Code that takes both must keep this order, or two threads
    // could each wait for the other.
    CriticalSectionLock apdLock(apd->GetCriticalSection());
    CriticalSectionLock ipdLock(statement.GetIPD()->GetCriticalSection());
    QueryExecutor* executor = io_queryManager.GetQueryExecutor();
    TOLVA_ASSERT_AS(nullptr != executor, "queryExec");
    executor->ResetAndCheckExecuteErrors();
    // The bind offset is captured under the APD lock and before Execute, so the run works with the
    // value in force at this point.
    apd->CaptureBindOffset();
    // Last chance to stop for a cancel before the data source is asked to do work.
    statement.CheckAndThrowCanceledOperation();
    const SQLRETURN result = executor->Execute();
    CompleteExecution(io_queryManager, result);
    return result;
}

// Brings the diagnostic header and the IRD in line with the outcome, so both describe the same
// result. Success, success with info and SQL_NO_DATA are treated alike: what counts is whether a
// current result exists.
void StatementState::CompleteExecution(QueryManager& io_queryManager, SQLRETURN in_code)
{
    Statement& statement = GetStatement();
    switch (in_code)
    {
    case SQL_SUCCESS:
    case SQL_SUCCESS_WITH_INFO:
    case SQL_NO_DATA:
    {
        DSI::IResult* result = io_queryManager.GetCurrentResult();
        if (nullptr != result)
        {
            DSI::IColumns* columns = result->GetSelectColumns();
            statement.GetDiagManager().OnNewResult(*result);
            statement.GetIRD()->PopulateRecords(columns);
        }
        else
        {
            statement.GetDiagManager().OnNoResult();
            statement.GetIRD()->PopulateRecords(nullptr);
        }
        return;
    }
    // An error has no new result to describe, and with SQL_NEED_DATA the execution is not
    // finished, so header and IRD are left as they are.
    case SQL_ERROR:
    case SQL_NEED_DATA: return;
    default: TOLVA_ABORT("Unexpected return value %d", static_cast<int>(in_code));
    }
}

// Runs the installed query again. In contrast to DoExecDirect, the manager is kept on SQL_ERROR,
// so a prepared query can be executed another time.
SQLRETURN StatementState::DoExecute()
{
    QueryManager* queryManager = GetStatement().GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    return InternalExecute(*queryManager);
}

// Only a current result that is a result set opens a cursor, S5. A row count, or no result at all,
// leads to S4.
StatementState* StatementState::StateAfterExecution()
{
    QueryManager* queryManager = GetStatement().GetQueryManager();
    DSI::IResult* result = (nullptr == queryManager) ? nullptr : queryManager->GetCurrentResult();
    if ((nullptr != result) && (DSI::RESULT_SET == result->GetResultType()))
    {
        return new StatementState5(&GetStatement());
    }
    return new StatementState4(&GetStatement());
}

// Prepare metadata means the query will return columns, which is S3; without it the state is S2.
StatementState* StatementState::StateAfterPrepare()
{
    QueryManager* queryManager = GetStatement().GetQueryManager();
    if ((nullptr != queryManager) && (nullptr != queryManager->GetPrepareMetadata()))
    {
        return new StatementState3(&GetStatement());
    }
    return new StatementState2(&GetStatement());
}

// Maps the return code of a direct execution to the next state. SQL_NO_DATA takes the default
// branch like success, so an update that touched no rows still ends in S4. On SQL_ERROR the flag
// chooses between S1 and staying in the current state.
StatementStateResult StatementState::ExecDirectOutcome(SQLRETURN in_code, bool in_toAllocatedOnError)
{
    switch (in_code)
    {
        case SQL_NEED_DATA: return {new StatementState8(&GetStatement(), NEED_DATA_FROM_EXEC_DIRECT), in_code};
        case SQL_ERROR:
            return {in_toAllocatedOnError ? new StatementState1(&GetStatement()) : nullptr, in_code};
        default: return {StateAfterExecution(), in_code};
    }
}

StatementStateResult StatementState::DoExecDirectReplacing(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    try
    {
        // True, because DoExecDirect has already dropped the earlier query: after SQL_ERROR
        // nothing is left to return to, so the statement goes to S1.
        return ExecDirectOutcome(DoExecDirect(in_text, in_length), true);
    }
    catch (...)
    {
        return DiscardAfterFailure();
    }
}

StatementStateResult StatementState::DoCatalogReplacing(CatalogFunctionId in_id,
                                                        const std::vector<Variant>& in_arguments)
{
    try
    {
        DoExecuteCatalogFunction(in_id, in_arguments);
        // A catalog function produces a result set, so S5 follows without asking for the result
        // type.
        return {new StatementState5(&GetStatement()), SQL_SUCCESS};
    }
    catch (const std::bad_alloc&)
    {
        GetStatement().ReplaceQueryManager(nullptr);
        GetStatement().GetDiagManager().PostError(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, tolva_wstring("MemAllocErr"), -1, -1);
        return {new StatementState1(&GetStatement()), SQL_ERROR};
    }
    catch (...)
    {
        return DiscardAfterFailure();
    }
}

// Makes a catalog result and installs it as the statement's current query. Failures are thrown, so
// returning normally means the result, the IRD and the prepared flag are all set.
void StatementState::DoExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments)
{
    Statement& statement = GetStatement();
    const bool metadataId = ExecutionAttributeIsOn(statement, SQL_ATTR_METADATA_ID);
    CatalogFunctionId id = in_id;
    // SQLTables has three special forms that list catalogs, schemas or table types. They are
    // recognised only when the arguments are patterns, not identifiers, hence the test of
    // SQL_ATTR_METADATA_ID.
    if ((CATALOG_TABLES == id) && !metadataId && (4 <= in_arguments.size()))
    {
        const tolva_wstring& catalog = in_arguments[0].GetWStringValue();
        const tolva_wstring& schema = in_arguments[1].GetWStringValue();
        const tolva_wstring& table = in_arguments[2].GetWStringValue();
        const tolva_wstring& types = in_arguments[3].GetWStringValue();
        const tolva_wstring all("%");
        // The other names must be empty, not null: "%", "", "" lists catalogs, while "%" with a
        // null schema stays an ordinary table search. Likewise "", "", "" with type "%" lists
        // table types, but with type "TABLE" it does not.
        if ((catalog == all) && ExecutionIsEmptyText(schema) && ExecutionIsEmptyText(table))
        {
            id = CATALOG_TABLES_CATALOGS;
        }
        else if (ExecutionIsEmptyText(catalog) && (schema == all) && ExecutionIsEmptyText(table))
        {
            id = CATALOG_TABLES_SCHEMAS;
        }
        else if (ExecutionIsEmptyText(catalog) && ExecutionIsEmptyText(schema) && ExecutionIsEmptyText(table) &&
                 (types == all))
        {
            id = CATALOG_TABLES_TABLE_TYPES;
        }
    }
    // Both checks use the adjusted id and run before the old manager is dropped, so rejected
    // arguments do not reach the engine.
    CatalogFunctionUtilities::ValidateParametersForCatalogFunction(&statement, id, in_arguments, metadataId);
    CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(&statement, id, in_arguments,
                                                                               metadataId);
    const DSI::DSIMetadataTableID tableId =
        CatalogFunctionInfo::GetInstance().GetDSIMetadataTableIdForCatalogFunctionId(id);
    statement.ReplaceQueryManager(nullptr);
    DSI::IDataEngine& engine = statement.GetOrCreateDataEngine();
    Connection* connection = statement.GetParentConnection();
    const AttributeData* escape = connection->GetInfo(SQL_SEARCH_PATTERN_ESCAPE);
    const AttributeData* quote = connection->GetInfo(SQL_IDENTIFIER_QUOTE_CHAR);
    const tolva_wstring escapeText = (nullptr == escape) ? tolva_wstring() : *escape->GetWStringValue();
    const tolva_wstring quoteText = (nullptr == quote) ? tolva_wstring() : *quote->GetWStringValue();
    statement.CheckAndThrowCanceledOperation();
    AutoPtr<DSI::IResult> result;
    if (DSI::DSI_SCHEMAONLY_METADATA == tableId)
    {
        // The arguments are const, so a copy is made to put the catalog filter in first place.
        // This needs at least one argument.
        std::vector<Variant> arguments(in_arguments);
        arguments[0] = Variant(CatalogFunctionUtilities::GetFilterForNullCatalog(tableId, statement, false));
        result = engine.MakeNewMetadataResult(tableId, arguments, escapeText, quoteText, metadataId);
    }
    else
    {
        result = engine.MakeNewMetadataResult(tableId, in_arguments, escapeText, quoteText, metadataId);
    }
    // The columns are read while the result is still held here; the next line detaches it and
    // passes it to the new manager.
    statement.GetIRD()->PopulateRecords(result->GetSelectColumns());
    statement.ReplaceQueryManager(new CatalogQueryManager(result.Detach(), statement));
    // A catalog result has no prepared query behind it, so closing it must lead to S1 and
    // SQLExecute must not rerun it.
    statement.SetPreparedBySQLPrepare(false);
}

// Only the lowest bit counts: 1 and 3 turn the relaxed mode on, 2 and a missing property leave it
// off.
bool StatementState::IsRelaxedStateMachine()
{
    const AttributeData* value =
        DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_RELAXED_STATEMENT_STATE_MACHINE);
    return (nullptr != value) && (0 != (value->GetUInt32Value() & 1));
}

// Steps to the next result and picks the state for it. in_fromCursor says whether the caller had
// an open cursor, which affects both the clean-up and the state that follows.
StatementStateResult StatementState::DoMoreResults(bool in_fromCursor)
{
    Statement& statement = GetStatement();
    if (!statement.GetParentConnection()->BeginTransaction(&statement))
    {
        return {nullptr, SQL_ERROR};
    }
    QueryManager* queryManager = statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    if (in_fromCursor)
    {
        // The cursor belongs to the result being left, so it is closed before the manager moves
        // on.
        queryManager->CloseCursor();
    }
    if (!queryManager->MoveToNextResult())
    {
        statement.GetDiagManager().OnNoResult();
        if (statement.GetPreparedBySQLPrepare())
        {
            // With no results left, a prepared query returns to its prepared state: S3 when it
            // came from a cursor, since it has columns, else S2. A direct query ends in S1.
            StatementState* next = in_fromCursor ? static_cast<StatementState*>(new StatementState3(&statement))
                                                 : static_cast<StatementState*>(new StatementState2(&statement));
            return {next, SQL_NO_DATA};
        }
        return {new StatementState1(&statement), SQL_NO_DATA};
    }
    DSI::IResult* result = queryManager->GetCurrentResult();
    if (nullptr == result)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidStmtResultType")));
    }
    statement.GetIRD()->PopulateRecords(result->GetSelectColumns());
    statement.GetDiagManager().OnNewResult(*result);
    if (DSI::RESULT_SET == result->GetResultType())
    {
        return {new StatementState5(&statement), SQL_SUCCESS};
    }
    // A row count after a cursor moves to S4. Without a cursor the statement is already in the
    // executed state, so null keeps it there.
    return {in_fromCursor ? new StatementState4(&statement) : nullptr, SQL_SUCCESS};
}

// Writes the affected row count of the current result. A null pointer is accepted and ends the
// call quietly; a missing manager or result is an internal error.
void StatementState::DoRowCount(SQLLEN* out_rowCount)
{
    LogEntrance("StatementState", "SQLRowCount");
    if (nullptr == out_rowCount)
    {
        return;
    }
    Statement& statement = GetStatement();
    QueryManager* queryManager = statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    DSI::IResult* result = queryManager->GetCurrentResult();
    if (nullptr == result)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidExecResults")));
    }
    tolva_uint64 count = 0;
    // The result does not know its count, which ODBC reports as -1.
    if (!result->GetRowCount(count))
    {
        *out_rowCount = -1;
        return;
    }
    // The count is unsigned and 64 bits wide, and a plain cast could turn it negative. With a
    // 32-bit SQLLEN the limit is 2147483647, so 3000000000 gives -1 and a warning that carries the
    // real number.
    if (static_cast<tolva_uint64>(std::numeric_limits<SQLLEN>::max()) < count)
    {
        *out_rowCount = -1;
        statement.GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, tolva_wstring("SQLRowcountTruncation"),
                                               std::vector<tolva_wstring>{NumberConverter::ConvertUInt64ToWString(count)},
                                               -1, -1);
        return;
    }
    *out_rowCount = static_cast<SQLLEN>(count);
}

} // namespace ODBC
} // namespace Tolva
