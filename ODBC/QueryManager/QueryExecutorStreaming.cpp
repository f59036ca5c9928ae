// QueryExecutorStreaming: the IPD of a statement: one record per parameter marker with the parameter's SQL type.
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/QueryExecutorExecution.h"
#include "ODBC/Statement/Statement.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"


namespace Tolva {
namespace ODBC {

QueryExecutor::StreamingExecution::StreamingExecution(Statement& in_statement, DSI::IQueryExecutor& in_executor,
                                                      bool in_autoPopulated)
    : Execution(in_statement, in_executor, in_autoPopulated), m_hasPending(false), m_pendingRow(0),
      m_pendingParameter(0), m_engineRunning(false)
{}

// An execution dropped before completion leaves the engine waiting for values, so it has to be
// told to stop.
QueryExecutor::StreamingExecution::~StreamingExecution()
{
    if (m_engineRunning)
    {
        StopExecution();
    }
}

void QueryExecutor::StreamingExecution::StopExecution()
{
    // Cleared before the engine is called, so that even a failing cancel is not tried a second
    // time by the destructor.
    m_engineRunning = false;
    // The destructor comes through here, and an exception leaving it would terminate the process.
    try
    {
        m_executor.CancelExecute();
    }
    catch (...)
    {
        // Stopping is best effort: the engine's failure to stop is logged and
        // the execution is over for this layer all the same.
        TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "Tolva::ODBC",
                            "StreamingQueryExecutor", "StopExecution",
                            "IQueryExecutor::CancelExecute threw while the execution was stopped: %s",
                            tolva_getCurrentExceptionMessageNoFail(nullptr));
    }
}

bool QueryExecutor::StreamingExecution::CancelExecute(bool in_whileRunning)
{
    // The running call goes on with this execution; it ends there.
    if (in_whileRunning)
    {
        return false;
    }
    if (m_engineRunning)
    {
        StopExecution();
    }
    return true;
}

// Starts the engine before the pushed values have arrived. The iterators are placed first, so that
// the engine's earliest request can already be matched against them.
void QueryExecutor::StreamingExecution::BeginExecution()
{
    try
    {
        // Also makes sure that m_sets exists, which the mapper registration below dereferences.
        ExecutionContext& context = GetExecutionContext();
        const ParameterSets& sets = GetParameterSets();
        DiagManager::AutoMapperRegistration mapper(m_statement.GetDiagManager(), *m_sets);
        if (0 != sets.GetNumParameterSets())
        {
            const tolva_uint16 count = GetNumParams();
            m_cached.assign(count, false);
            m_iterators.clear();
            m_iterators.resize(count);
            for (tolva_uint16 k = 1; k <= count; ++k)
            {
                if (!IsPushedByExecution(k))
                {
                    // Outputs have no values at execution; the store's were asked for already.
                    m_cached[k - 1] = true;
                    continue;
                }
                std::unique_ptr<ParameterSets::Iterator> iterator(new ParameterSets::Iterator(sets, false));
                // On success the iterator already rests on the parameter's first value at
                // execution. A parameter without one keeps a null entry, which later marks a
                // request for it as invalid.
                if (FindNextDataAtExecParam(*iterator, false, k))
                {
                    m_iterators[k - 1] = std::move(iterator);
                }
            }
        }
        m_executor.Execute(&m_statement.GetDiagManager(), context.m_inputs.get(), context.m_outputs.get(),
                           context.m_statusSet.get());
        // Set only after Execute has returned, so a failed start is not followed by a cancel.
        m_engineRunning = true;
    }
    catch (...)
    {
        RethrowEngineFailure("StreamingQueryExecutor", "Execute");
    }
}

// Needs a non-null entry for the parameter. A null entry afterwards means that its values are used
// up.
void QueryExecutor::StreamingExecution::StepParameter(tolva_uint16 in_param)
{
    std::unique_ptr<ParameterSets::Iterator>& iterator = m_iterators[in_param - 1];
    if (!FindNextDataAtExecParam(*iterator, false, in_param))
    {
        iterator.reset();
    }
}

void QueryExecutor::StreamingExecution::RefuseRequest(const char* in_format, unsigned long in_value)
{
    TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "Tolva::ODBC",
                        "StreamingQueryExecutor", "LocateNextNeedDataParam", in_format, in_value);
    TOLVA_THROW(ODBCInternalException(tolva_wstring("NoDataAtExecParameter")));
}

// Matches the engine's request with the next value the application has to supply. If values exist
// in rows 1, 2 and 3 and the engine asks for row 3, the first call returns row 1 as skipped and
// remembers the request, the second returns row 2 as skipped, and the third returns row 3 to be
// pushed and clears the request.
bool QueryExecutor::StreamingExecution::LocateRequested(PushedParamCoord& out_coord, bool& out_skip)
{
    if (!m_engineRunning)
    {
        BeginExecution();
    }
    if (m_hasPending)
    {
        // Rows before the one the engine asked for are supplied in order
        // and checked, but not pushed.
        const tolva_uint16 param = m_pendingParameter;
        const std::unique_ptr<ParameterSets::Iterator>& pending = m_iterators[param - 1];
        // The requested row turned out to have no value at execution. With values in rows 1 and 4
        // and a request for row 3, row 1 is skipped and then the iterator stands at 4, past the
        // request.
        if (!pending || (pending->GetApplicationRow() > m_pendingRow))
        {
            m_hasPending = false;
            RefuseRequest("DSII requested parameter %llu of a parameter set whose value is not supplied at execution",
                          static_cast<unsigned long long>(param));
        }
        out_coord.ParameterSet = static_cast<tolva_unsigned_native>(m_iterators[param - 1]->GetApplicationRow());
        out_coord.ParameterNumber = param;
        StepParameter(param);
        // The request stays open as long as the row handed out is not the one the engine wanted.
        out_skip = (out_coord.ParameterSet != m_pendingRow);
        m_hasPending = out_skip;
        return true;
    }
    tolva_unsigned_native set = 0;
    tolva_uint16 param = 0;
    bool requested = false;
    const ParameterSets& sets = GetParameterSets();
    {
        DiagManager::AutoMapperRegistration mapper(m_statement.GetDiagManager(), *m_sets);
        requested = m_executor.GetNextPushedParamRequested(set, param);
    }
    if (!requested)
    {
        return false;
    }
    // Checked before the parameter: without parameter sets m_cached stays empty, and any set
    // number is refused here before it is indexed.
    if ((set < 1) || (set > sets.GetNumParameterSets()))
    {
        RefuseRequest("An invalid parameter set number (%llu) was returned from "
                      "IQueryExecutor::GetNextPushedParamRequested.",
                      static_cast<unsigned long long>(set));
    }
    // The range tests come first so that the index into m_cached is valid. Parameters marked there
    // are refused because their values are not pushed in this phase.
    if ((param < 1) || (param > GetNumParams()) || m_cached[param - 1])
    {
        RefuseRequest("An invalid parameter number (%llu) was returned from "
                      "IQueryExecutor::GetNextPushedParamRequested.",
                      static_cast<unsigned long long>(param));
    }
    // The iterators count application rows, so the engine's set number is translated before the
    // two are compared.
    const tolva_uint64 row =
        static_cast<tolva_uint64>(sets.MapDSIIParameterSetToApplicationParameterSet(static_cast<tolva_signed_native>(set)));
    const std::unique_ptr<ParameterSets::Iterator>& iterator = m_iterators[param - 1];
    // Iterators only move forward. A row already passed, or a parameter with no values left,
    // cannot be served again.
    if (!iterator || (iterator->GetApplicationRow() > row))
    {
        RefuseRequest("DSII requested a param set out of order for parameter %llu", static_cast<unsigned long long>(param));
    }
    const tolva_uint64 next = iterator->GetApplicationRow();
    out_coord.ParameterSet = static_cast<tolva_unsigned_native>(next);
    out_coord.ParameterNumber = param;
    out_skip = (next != row);
    if (out_skip)
    {
        m_hasPending = true;
        m_pendingRow = row;
        m_pendingParameter = param;
    }
    // Comes after the row was copied out, since stepping moves the iterator and may release it.
    StepParameter(param);
    return true;
}

// A failed request ends the whole execution: the engine is stopped, the count is written as the
// engine left it, and the original exception goes on to the caller.
bool QueryExecutor::StreamingExecution::LocateNextNeedDataParam(PushedParamCoord& out_coord, bool& out_skip)
{
    out_skip = false;
    try
    {
        return LocateRequested(out_coord, out_skip);
    }
    catch (...)
    {
        if (m_engineRunning)
        {
            StopExecution();
        }
        SetParamsProcessed();
        throw;
    }
}

// The engine may have been started already by a search for the next value, so it is started only
// if it is not running. After that, each call supplies the engine's next request or, when it has
// none, completes the execution.
SQLRETURN QueryExecutor::StreamingExecution::DoExecute(AutoPtr<ExecutionResults>& out_results)
{
    if (!m_engineRunning)
    {
        BeginExecution();
    }
    if ((0 != GetNumParams()) && (0 != GetParameterSets().GetNumParameterSets()))
    {
        if (m_converter.HasCurrent() && !m_converter.HasReceivedData())
        {
            return SQL_NEED_DATA;
        }
        if (LocateAndMakeCurrent())
        {
            return SQL_NEED_DATA;
        }
    }
    return DoCompleteExecution(out_results);
}

// Execute is not called here because BeginExecution did so; what remains is to declare the values
// complete and collect the results.
SQLRETURN QueryExecutor::StreamingExecution::DoCompleteExecution(AutoPtr<ExecutionResults>& out_results)
{
    try
    {
        m_converter.OnConversionComplete();
        m_executor.FinalizePushedParamData();
        // Follows the finalizing call on purpose: if that call throws, the engine still counts as
        // running and the destructor stops it.
        m_engineRunning = false;
        return FinishExecution(out_results);
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_statement.GetLog(), __FILE__, "Tolva::ODBC", "StreamingQueryExecutor",
                                            "DoCompleteExecution", __LINE__);
        SetParamsProcessed();
        throw;
    }
}

} // namespace ODBC
} // namespace Tolva
