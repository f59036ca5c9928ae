// The states that wait for data-at-execution values: S8, S9 and S10.
#include "ODBC/Statement/StatementStateNeedData.h"

#include "DSI/IStatement.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "ODBC/Statement/StatementState9.h"
#include "Support/Exceptions/ErrorException.h"

#include <new>
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Handles a statement paused for data-at-execution values, and the ways out of that pause. The
// source given at construction is passed from state to state, so that when the sequence is
// abandoned MakeNewLeaveNeedDataState can tell where to return. NextNeedData moves on to the next
// parameter, while LeaveAfterFailure and LeaveAfterError cancel the execution and leave with
// SQL_ERROR. The executor belongs to the statement's query manager, which must therefore stay
// installed during the sequence.
StatementStateNeedData::StatementStateNeedData(Statement* in_statement, NeedDataSource in_source)
    : StatementStateRefusing(in_statement), m_needDataSource(in_source)
{}

StatementState* StatementStateNeedData::MakeNewLeaveNeedDataState()
{
    Statement& statement = GetStatement();
    switch (m_needDataSource)
    {
    case NEED_DATA_FROM_EXEC_DIRECT: return new StatementState1(&statement);
    // The prepared state is worked out afresh from the metadata. A statement that was in S4 before
    // SQLExecute therefore returns to S2 or S3, not to S4.
    case NEED_DATA_FROM_EXECUTE:
    {
        QueryManager* queryManager = statement.GetQueryManager();
        if ((nullptr != queryManager) && (nullptr != queryManager->GetPrepareMetadata()))
        {
            return new StatementState3(&statement);
        }
        return new StatementState2(&statement);
    }
    case NEED_DATA_FROM_S7: return new StatementState7(&statement);
    case NEED_DATA_FROM_S5: return new StatementState5(&statement);
    case NEED_DATA_FROM_S6: return new StatementState6(&statement);
    default: TOLVA_ABORT("Invalid need data source %d", static_cast<int>(m_needDataSource));
    }
}

QueryExecutor& StatementStateNeedData::GetExecutor()
{
    QueryManager* queryManager = GetStatement().GetQueryManager();
    TOLVA_ASSERT_AS(nullptr != queryManager, "queryManager");
    QueryExecutor* executor = queryManager->GetQueryExecutor();
    TOLVA_ASSERT_AS(nullptr != executor, "queryExec");
    return *executor;
}

StatementStateResult StatementStateNeedData::LeaveAfterFailure()
{
    Statement& statement = GetStatement();
    DiagManager& diagnostics = statement.GetDiagManager();
    try
    {
        // Rethrows the exception being handled so that the clauses below can sort it by type.
        // Called outside a catch block, this would end the program.
        throw;
    }
    catch (const ErrorException& e)
    {
        diagnostics.PostError(e);
    }
    catch (const std::bad_alloc&)
    {
        diagnostics.PostError(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, tolva_wstring("MemAllocErr"), -1, -1);
    }
    catch (...)
    {
        diagnostics.PostError(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                                             std::vector<tolva_wstring>{ErrorException::GetCurrentExceptionMessage()},
                                             -1, -1));
    }
    // The caller's catch block is still active, so the original exception is current again here
    // and can be logged.
    ErrorException::LogCurrentException(statement.GetLog(), __FILE__, "Tolva::ODBC", "StatementStateNeedData",
                                        "LeaveAfterFailure", __LINE__);
    return LeaveAfterError();
}

StatementStateResult StatementStateNeedData::LeaveAfterError()
{
    QueryManager* queryManager = GetStatement().GetQueryManager();
    if ((nullptr != queryManager) && (nullptr != queryManager->GetQueryExecutor()))
    {
        // The half-finished execution is abandoned before the new state is made, so the statement
        // does not return to S1 to S7 with it pending.
        queryManager->GetQueryExecutor()->CancelExecute(false);
    }
    return {MakeNewLeaveNeedDataState(), SQL_ERROR};
}

StatementState* StatementStateNeedData::NextNeedData(SQLPOINTER* out_value, bool& out_more)
{
    out_more = true;
    SQLPOINTER pointer = GetExecutor().GetNextNeedDataPtr(out_more);
    // When no parameter is left, out_value is not written and null is returned; the caller must
    // look at out_more.
    if (!out_more)
    {
        return nullptr;
    }
    if (nullptr != out_value)
    {
        *out_value = pointer;
    }
    return new StatementState9(&GetStatement(), m_needDataSource);
}

bool StatementStateNeedData::IsNeedDataState() const
{
    return true;
}

StatementState* StatementStateNeedData::SQLCancel()
{
    LogEntrance("StatementStateNeedData", "SQLCancel");
    Statement& statement = GetStatement();
    // The statement is busy inside a call, so the cancel is only passed to the data source. The
    // state is left alone, because the running call will decide it.
    if (statement.IsInCancelableFunction())
    {
        statement.GetDSIStatement()->OnCancel();
        return nullptr;
    }
    if (nullptr != statement.GetQueryManager())
    {
        statement.GetQueryManager()->CancelOperation(false);
    }
    return MakeNewLeaveNeedDataState();
}

// No attribute can be set during the sequence; only the error differs. The special attributes on a
// prepared statement report that they cannot be set now, and everything else is a sequence error.
void StatementStateNeedData::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
{
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute) && GetStatement().GetPreparedBySQLPrepare())
    {
        ThrowStateKey(DIAG_ATTR_CANT_BE_SET, "AttrCantBeSetNow");
    }
    RefuseSequence();
}

} // namespace ODBC
} // namespace Tolva
