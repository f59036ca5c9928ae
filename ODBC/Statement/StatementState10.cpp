// S10: data can be put, or SQLParamData moves on.
#include "ODBC/Statement/StatementState10.h"

#include "DSI/IResult.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Drives the end of a data-at-execution sequence. SQLPutData feeds pieces to the executor, and
// SQLParamData either asks for the next parameter or, when none is left, finishes the work. What
// finishing means depends on the source that started the sequence: S5, S6 and S7 just get their
// state back, while an execution is completed and its result decides between S4 and S5. Exceptions
// in either method are caught and leave through LeaveAfterFailure.
StatementStateResult StatementState10::SQLParamData(SQLPOINTER* out_value)
{
    LogEntrance("StatementState10", "SQLParamData");
    Statement& statement = GetStatement();
    try
    {
        // Both locks last until the try block is left, so they also cover the completion of the
        // execution. They are already released when the catch handler runs.
        CriticalSectionLock apdLock(statement.GetCurrentAPD()->GetCriticalSection());
        CriticalSectionLock ipdLock(statement.GetIPD()->GetCriticalSection());
        bool more = true;
        StatementState* next = NextNeedData(out_value, more);
        if (more)
        {
            return {next, SQL_NEED_DATA};
        }
        switch (GetNeedDataSource())
        {
        case NEED_DATA_FROM_EXEC_DIRECT:
        // Only these two sources go on to complete an execution; the others return above the
        // diagnostics reset.
        case NEED_DATA_FROM_EXECUTE: break;
        case NEED_DATA_FROM_S7: return {new StatementState7(&statement), SQL_SUCCESS};
        case NEED_DATA_FROM_S5: return {new StatementState5(&statement), SQL_SUCCESS};
        case NEED_DATA_FROM_S6: return {new StatementState6(&statement), SQL_SUCCESS};
        default: TOLVA_ABORT("Invalid need data source %d", static_cast<int>(GetNeedDataSource()));
        }
        statement.GetDiagManager().Clear();
        const SQLRETURN result = GetExecutor().CompleteExecution();
        // An error reported by code raises no exception, so it needs its own way out beside the
        // catch block.
        if (SQL_ERROR == result)
        {
            return LeaveAfterError();
        }
        QueryManager* queryManager = statement.GetQueryManager();
        DSI::IResult* current = queryManager->GetCurrentResult();
        // The diagnostic header follows the result as after a direct completion.
        if (nullptr != current)
        {
            statement.GetDiagManager().OnNewResult(*current);
        }
        else
        {
            statement.GetDiagManager().OnNoResult();
        }
        // Without a current result the IRD is populated from null, so that no columns of an
        // earlier result remain described.
        statement.GetIRD()->PopulateRecords((nullptr == current) ? nullptr : current->GetSelectColumns());
        // S5 needs a current result in its constructor, which this test guarantees. A row count or
        // no result leads to S4. The code is passed on unchanged, so SQL_SUCCESS_WITH_INFO
        // survives.
        if ((nullptr != current) && (DSI::RESULT_SET == current->GetResultType()))
        {
            return {new StatementState5(&statement), result};
        }
        return {new StatementState4(&statement), result};
    }
    catch (...)
    {
        return LeaveAfterFailure();
    }
}

StatementStateResult StatementState10::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    LogEntrance("StatementState10", "SQLPutData");
    try
    {
        GetExecutor().PutData(in_data, in_strLenOrInd);
        // Staying in S10 lets a long value arrive in several calls; SQLParamData ends it.
        return {nullptr, SQL_SUCCESS};
    }
    catch (...)
    {
        return LeaveAfterFailure();
    }
}

} // namespace ODBC
} // namespace Tolva
