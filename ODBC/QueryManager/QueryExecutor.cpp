// Runs one prepared SQL statement of a statement handle through the data engine: the parameter checks.
#include "ODBC/QueryManager/QueryExecutor.h"

#include "DSI/IDataEngine.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptorPopulator.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryExecutorExecution.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// A statement is prepared through the data engine, and the resulting executor, the state of one
// execution and its results are kept as three layers, each dropped before the one it rests on. The
// constructor prepares and fills the descriptors; Execute then creates the execution if there is
// none and starts it. When data is still needed, the caller alternates GetNextNeedDataPtr and
// PutData and ends with CompleteExecution. Both ways of finishing pass through TakeResults, which
// feeds the result accessors.
QueryExecutor::QueryExecutor(Mode in_mode, DSI::IDataEngine& in_dataEngine, const tolva_wstring& in_sql,
                             Statement& in_statement)
    : m_statement(in_statement), m_autoPopulateIPD(MODE_PREPARE_AUTO_IPD == in_mode)
{
    if (MODE_EXECUTE_DIRECT == in_mode)
    {
        // The engine has to know this before Prepare is called below.
        in_dataEngine.SetDirectExecute();
    }
    m_queryExecutor = in_dataEngine.Prepare(in_sql, m_autoPopulateIPD);
    if (m_queryExecutor.IsNull())
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidExecResults")));
    }
    if (m_autoPopulateIPD)
    {
        ImplParamDescriptor& ipd = *in_statement.GetIPD();
        // Dropped even when the statement has no parameters, so that records of an earlier
        // statement don't remain.
        ipd.DropRecords();
        if (0 != m_queryExecutor->GetNumParams())
        {
            ImplParamDescriptorPopulator populator(ipd, 0);
            m_queryExecutor->PopulateParameters(&populator);
        }
    }
    if (MODE_EXECUTE_DIRECT != in_mode)
    {
        in_statement.GetIRD()->PopulateRecords(m_queryExecutor->GetPrepareMetadata());
    }
}

QueryExecutor::~QueryExecutor()
{
    // The execution was built with a reference to the query executor, so it must go before it.
    m_results = nullptr;
    m_execution = nullptr;
    m_queryExecutor = nullptr;
}

// Creates the execution on first use. The executor's mode picks the class, and the choice holds
// until the execution is dropped.
QueryExecutor::Execution& QueryExecutor::GetExecution()
{
    if (m_execution.IsNull())
    {
        const DSI::IQueryExecutor::PushedParamMode mode = m_queryExecutor->GetPushedParamMode();
        switch (mode)
        {
        case DSI::IQueryExecutor::PUSH_PARAMS_BEFORE_EXECUTE:
            m_execution = new ClassicExecution(m_statement, *m_queryExecutor, m_autoPopulateIPD);
            break;
        case DSI::IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE:
            m_execution = new StreamingExecution(m_statement, *m_queryExecutor, m_autoPopulateIPD);
            break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(mode));
        }
    }
    return *m_execution;
}

QueryExecutor::Execution* QueryExecutor::ResetAndCheckExecuteErrors()
{
    m_results = nullptr;
    if (!m_execution.IsNull())
    {
        // The old execution has to be asked before it is released, since it alone knows whether
        // the cancel state is to be cleared.
        if (m_execution->UseClearCancel())
        {
            m_queryExecutor->ClearCancel();
        }
        m_execution = nullptr;
    }
    return &GetExecution();
}

SQLRETURN QueryExecutor::TakeResults(SQLRETURN in_code, AutoPtr<ExecutionResults>& io_results)
{
    // SQL_NO_DATA also comes with results. For other codes, such as SQL_NEED_DATA or an error,
    // m_results is left as it was.
    if ((SQL_SUCCESS == in_code) || (SQL_SUCCESS_WITH_INFO == in_code) || (SQL_NO_DATA == in_code))
    {
        TOLVA_ASSERT_AS(!io_results.IsNull(), "results");
        m_results = io_results;
    }
    return in_code;
}

SQLRETURN QueryExecutor::Execute()
{
    AutoPtr<ExecutionResults> results;
    const SQLRETURN code = GetExecution().Start(results);
    return TakeResults(code, results);
}

SQLRETURN QueryExecutor::CompleteExecution()
{
    TOLVA_ASSERT_AS(!m_execution.IsNull(), "!m_execution.IsNull()");
    AutoPtr<ExecutionResults> results;
    const SQLRETURN code = m_execution->DoCompleteExecution(results);
    return TakeResults(code, results);
}

SQLPOINTER QueryExecutor::GetNextNeedDataPtr(bool& io_more)
{
    TOLVA_ASSERT_AS(!m_execution.IsNull(), "!m_execution.IsNull()");
    return m_execution->GetNextNeedDataPtr(io_more);
}

void QueryExecutor::PutData(SQLPOINTER in_data, SQLLEN in_lengthOrIndicator)
{
    TOLVA_ASSERT_AS(!m_execution.IsNull(), "!m_execution.IsNull()");
    m_execution->PutData(in_data, in_lengthOrIndicator);
}

void QueryExecutor::CancelExecute(bool in_whileRunning)
{
    // The execution decides whether it is finished by the cancel; if it is, the next Execute
    // builds a new one.
    if (!m_execution.IsNull() && m_execution->CancelExecute(in_whileRunning))
    {
        m_execution = nullptr;
    }
}

DSI::IResult* QueryExecutor::GetCurrentResult()
{
    // Null before a successful execution and after a reset.
    return m_results.IsNull() ? nullptr : m_results->GetCurrentResult();
}

bool QueryExecutor::MoveToNextResult()
{
    return !m_results.IsNull() && m_results->Next();
}

} // namespace ODBC
} // namespace Tolva
