// The results of one execution as the statement walks them.
#include "ODBC/QueryManager/ExecutionResults.h"

#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/QueryManager/OutputParamSetIter.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Gathers what one execution produced and serves it to the statement one result at a time. Create
// judges the parameter sets if the execution is already complete, moves leading zero row counts
// into a cache and picks the return code; GetCurrentResult and Next then serve the cache first and
// the engine's results after it. Steps into the engine go through NextEngineResult, which attaches
// the application descriptor to the output iterator for that one call. For a pending execution the
// processed count is stored when the engine runs out of results.
void ExecutionResultsLogVerdict(Statement& in_statement, const char* in_text)
{
    TOLVA_LOG_AND_TR4CE(in_statement.GetLog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "Tolva::ODBC", "QueryExecutor",
                        "CheckExecutionFailed", "%s", in_text);
}

void ExecutionResultsStoreProcessed(Statement& in_statement, const ParameterSetStatusSet& in_statusSet)
{
    SQLULEN* processed = in_statement.GetIPD()->GetHeader().m_rowsProcessedPtr;
    if (nullptr != processed)
    {
        *processed = static_cast<SQLULEN>(in_statusSet.GetParamsProcessed());
    }
}

// True when the parameter sets count as failed.
bool ExecutionResultsFailed(Statement& in_statement, ParameterSetStatusSet& in_statusSet)
{
    ExecutionResultsStoreProcessed(in_statement, in_statusSet);
    // Under ODBC 2.x a single failed set fails the execution: of three sets with one failure the
    // result is true here, while under ODBC 3.x the two successes let it pass below.
    if ((SQL_OV_ODBC2 == in_statement.GetDiagManager().GetODBCVersion()) && in_statusSet.AnyFailed())
    {
        ExecutionResultsLogVerdict(in_statement, "One or more parameter sets failed in ODBC 2.x mode, considering an error...");
        return true;
    }
    // Past this test at least one status was recorded and no set succeeded; the rest decides
    // whether that is tolerated.
    if ((0 == in_statusSet.GetStatusSetCount()) || in_statusSet.AnySucceeded())
    {
        return false;
    }
    const AttributeData* behaviour = in_statement.GetDSIStatement()->GetParentConnection()->GetProperty(
        DSI::DSI_CONN_ODBC_PARAMSET_EXECUTION_ERROR_BEHAVIOUR);
    // A missing property reads as 0, so no tolerance applies and an execution without a success
    // counts as failed.
    const tolva_uint32 bits = (nullptr == behaviour) ? 0 : behaviour->GetUInt32Value();
    const tolva_uint64 applicationSets = in_statement.GetCurrentAPD()->GetHeader().m_arraySize;
    // An application array of 1 is never multi. With an array of 5 and one recorded status, the
    // bit of value 1 decides; with two or more statuses the execution is multi whatever that bit
    // says.
    const bool multi = ((0 != (bits & 1)) || (1 < in_statusSet.GetStatusSetCount())) && (1 < applicationSets);
    if (multi)
    {
        // The bit of value 2 excuses multi executions only, the bit of value 4 below only the
        // others: with bits at 2 and an array of 1, the verdict is still failed.
        if (0 != (bits & 2))
        {
            return false;
        }
        ExecutionResultsLogVerdict(in_statement,
                                   "No parameter sets succeeded for multi-parameter-set execution, considering an error...");
        return true;
    }
    if (0 != (bits & 4))
    {
        return false;
    }
    ExecutionResultsLogVerdict(in_statement,
                               "No parameter sets succeeded for non-multi-parameter-set execution, considering an error...");
    return true;
}

} // namespace

ExecutionResults::ExecutionResults(Statement& in_statement, ParameterSetStatusSet& in_statusSet,
                                   OutputParamSetIter& in_outputs)
    : DSI::DSISimpleRowCountResult(static_cast<tolva_unsigned_native>(0)), m_statement(in_statement),
      m_statusSet(in_statusSet), m_outputs(in_outputs), m_engineCurrent(nullptr), m_engineHasCurrent(false),
      m_publishPending(false)
{}

ExecutionResults::~ExecutionResults() {}

SQLRETURN ExecutionResults::Create(Statement& in_statement, DSI::IQueryExecutor& in_executor,
                                   ParameterSetStatusSet& in_statusSet, OutputParamSetIter& in_outputs,
                                   AutoPtr<ExecutionResults>& out_results)
{
    AutoPtr<ExecutionResults> results(new ExecutionResults(in_statement, in_statusSet, in_outputs));
    DSI::IQueryExecutor::Result state = DSI::IQueryExecutor::EXECUTION_COMPLETE;
    results->m_engineResults = in_executor.GetResults(state);
    SQLRETURN code = SQL_SUCCESS;
    switch (state)
    {
    // The pending states skip the verdict on the parameter sets, as they may not all have run yet;
    // storing the processed count is put off too.
    case DSI::IQueryExecutor::EXECUTION_PENDING_SUCCESS: results->m_publishPending = true; break;
    case DSI::IQueryExecutor::EXECUTION_PENDING_WARNING:
        code = SQL_SUCCESS_WITH_INFO;
        results->m_publishPending = true;
        break;
    case DSI::IQueryExecutor::EXECUTION_COMPLETE:
        if (ExecutionResultsFailed(in_statement, in_statusSet))
        {
            // The iterator lets go of the descriptor before the error return; out_results stays
            // untouched and the AutoPtr destroys the unfinished object.
            in_outputs.UpdateAPD(nullptr);
            return SQL_ERROR;
        }
        // Sets that failed beside sets that succeeded are not a plain success.
        if (in_statusSet.AnyFailed())
        {
            code = SQL_SUCCESS_WITH_INFO;
        }
        break;
    default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(state));
    }
    // Zero row counts before the first other result are kept.
    DSI::IResult* current = results->NextEngineResult();
    while (nullptr != current)
    {
        tolva_uint64 count = 0;
        const DSI::ResultType type = current->GetResultType();
        if (DSI::ROW_COUNT == type)
        {
            // A count that GetRowCount does not supply, or one other than 0, ends the caching and
            // stays the engine's current result. Of the counts 0, 0, 7 two are cached and 7 is
            // kept.
            if (!current->GetRowCount(count) || (0 != count))
            {
                break;
            }
            // Only the SQL info needs copying, since this object was constructed with a row count
            // of 0 and can stand in for each cached entry.
            results->m_cached.push_back(current->GetExecutedSQLInfo());
            current = results->NextEngineResult();
            continue;
        }
        TOLVA_ASSERT_AS(DSI::RESULT_SET == type, "result type");
        break;
    }
    if (nullptr == current)
    {
        TOLVA_ASSERT_AS(nullptr == results->NextEngineResult(), "Should have no more results once Next() returns NULL.");
    }
    // Puts the oldest entry at the back, where Next can drop it cheaply: A, B, C becomes C, B, A
    // and A is served first.
    std::reverse(results->m_cached.begin(), results->m_cached.end());
    if (!results->m_cached.empty())
    {
        results->m_currentInfo = results->m_cached.back();
    }
    results->m_engineCurrent = current;
    results->m_engineHasCurrent = (nullptr != current);
    if (!results->m_engineHasCurrent)
    {
        if (results->m_publishPending)
        {
            results->PublishParamsProcessed();
        }
        // With no engine result left and no failed set the code becomes SQL_NO_DATA, even over the
        // one set for a pending warning. Under ODBC 2.x cached zero counts keep the earlier code.
        if (!in_statusSet.AnyFailed() &&
            !((SQL_OV_ODBC2 == in_statement.GetDiagManager().GetODBCVersion()) && !results->m_cached.empty()))
        {
            code = SQL_NO_DATA;
        }
    }
    // NextEngineResult returns early when there are no engine results, leaving the descriptor
    // attached by the iterator's constructor; this detaches it in that case as well.
    in_outputs.UpdateAPD(nullptr);
    out_results = results;
    return code;
}

void ExecutionResults::PublishParamsProcessed()
{
    m_publishPending = false;
    ExecutionResultsStoreProcessed(m_statement, m_statusSet);
}

DSI::IResult* ExecutionResults::NextEngineResult()
{
    if (m_engineResults.IsNull())
    {
        return nullptr;
    }
    AppDescriptor* apd = m_statement.GetCurrentAPD();
    // Both locks are held until return, so they cover the attaching, the engine's step and the
    // detaching. The application descriptor comes first; taking the two in the opposite order
    // elsewhere could deadlock.
    CriticalSectionLock apdLock(apd->GetCriticalSection());
    CriticalSectionLock ipdLock(m_statement.GetIPD()->GetCriticalSection());
    m_outputs.UpdateAPD(apd);
    m_statusSet.UpdateStatusArrayPtr(*m_statement.GetIPD());
    DSI::IResult* next = nullptr;
    try
    {
        next = m_engineResults->Next(m_statement.GetDiagManager(), m_outputs, m_statusSet);
    }
    catch (...)
    {
        // Detaches on failure too, while the locks are still held, so the iterator keeps no record
        // pointers beyond them.
        m_outputs.UpdateAPD(nullptr);
        throw;
    }
    m_outputs.UpdateAPD(nullptr);
    return next;
}

DSI::IResult* ExecutionResults::GetCurrentResult()
{
    if (!m_cached.empty())
    {
        // The class has two bases; the cast names the one that is handed out as a result.
        return static_cast<DSI::DSISimpleRowCountResult*>(this);
    }
    return m_engineHasCurrent ? m_engineCurrent : nullptr;
}

bool ExecutionResults::Next()
{
    if (!m_cached.empty())
    {
        // With two cached counts and an engine result waiting, the first call moves to the second
        // count and the second call uncovers the engine result. The engine is not stepped for
        // that, because Create has already fetched it.
        m_cached.pop_back();
        if (!m_cached.empty())
        {
            m_currentInfo = m_cached.back();
            return true;
        }
        return m_engineHasCurrent;
    }
    if (!m_engineHasCurrent)
    {
        return false;
    }
    m_engineCurrent = NextEngineResult();
    if (nullptr == m_engineCurrent)
    {
        // Once cleared, later calls return false at the check above and do not ask the engine
        // again.
        m_engineHasCurrent = false;
        if (m_publishPending)
        {
            PublishParamsProcessed();
        }
        return false;
    }
    return true;
}

tolva_uint16 ExecutionResults::GetResultsCount()
{
    tolva_uint64 count = 1;
    if (!m_engineResults.IsNull() && m_engineResults->GetResultsCount(count))
    {
        return static_cast<tolva_uint16>(count);
    }
    return 1;
}

bool ExecutionResults::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    return !m_engineResults.IsNull() && m_engineResults->GetSourceParameterSet(out_paramSet);
}

void ExecutionResults::Reset()
{
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR),
                                          std::vector<tolva_wstring>{tolva_wstring("Reset"),
                                                                     tolva_wstring("ExecutionResults"),
                                                                     tolva_wstring("1")}));
}

} // namespace ODBC
} // namespace Tolva
