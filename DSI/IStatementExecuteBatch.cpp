// IStatement::ExecuteBatch: each text runs on its own through a new data
// engine; errors it posts are kept for its entry.
#include "DSI/IStatement.h"

#include "DSI/BatchResult.h"
#include "DSI/EmptyParamSetIter.h"
#include "DSI/EmptyParamSetStatusSet.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IConnection.h"
#include "DSI/IDataEngine.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IResult.h"
#include "DSI/InterceptingWarningListener.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// What one text of the batch came to. The row count means something only with KNOWN_ROWCOUNT; the
// other two kinds leave it out of the result.
struct BatchTextOutcome
{
    enum Kind
    {
        // The values index the name table in BatchOutcomeName, so they must stay consecutive from
        // 0 and in the same order as the names there.
        KNOWN_ROWCOUNT = 0,
        UNKNOWN_ROWCOUNT = 1,
        ERRORS = 2
    };

    Kind m_kind;
    tolva_uint64 m_rowCount;
};

const char* BatchOutcomeName(BatchTextOutcome::Kind in_kind)
{
    static const char* const s_names[] = {"KNOWN_ROWCOUNT", "UNKNOWN_ROWCOUNT", "ERRORS"};
    return s_names[in_kind];
}

// Runs one text from engine to row count and accepts just one shape of outcome: no parameters, and
// exactly one result, which is a row count. Anything else is thrown, and ExecuteBatch turns the
// exception into the entry's error. Errors the data engine merely posts do not throw; they are
// noticed by comparing the listener's error count with the one taken here.
BatchTextOutcome RunBatchText(IStatement& in_statement, InterceptingWarningListener& in_listener,
                              const tolva_wstring& in_sqlText)
{
    const size_t errorsBefore = in_listener.GetInterceptedErrorCount();
    // Declared in this order so that the results go first, the engine last.
    AutoPtr<IDataEngine> dataEngine(in_statement.CreateDataEngine());
    // Set before Prepare, so that the engine already knows while preparing that the text is
    // executed directly.
    dataEngine->SetDirectExecute();
    AutoPtr<IQueryExecutor> executor(dataEngine->Prepare(in_sqlText, false));
    // A batch carries texts only, so there would be no values to bind to a parameter.
    if (0 != executor->GetNumParams())
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "ExecuteBatchParameters"));
    }

    EmptyParamSetStatusSet statuses(DSI_PARAMSET_UNUSED);
    EmptyParamSetIter inputSets;
    EmptyParamSetIter outputSets;
    const IQueryExecutor::PushedParamMode pushMode = executor->GetPushedParamMode();
    // Finalizing the pushed parameters is due even with none to push. Its place depends on the
    // mode: before Execute here, or after Execute when the executor takes parameters during
    // execution.
    if (IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE != pushMode)
    {
        executor->FinalizePushedParamData();
    }
    executor->Execute(&in_listener, &inputSets, &outputSets, &statuses);
    if (IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE == pushMode)
    {
        tolva_unsigned_native paramSet = 0;
        tolva_uint16 param = 0;
        TOLVA_ASSERT_AS(!executor->GetNextPushedParamRequested(paramSet, param),
                        "A query without parameters may not return true from "
                        "IQueryExecutor::GetNextPushedParamRequested()");
        executor->FinalizePushedParamData();
    }

    IQueryExecutor::Result executionState = IQueryExecutor::EXECUTION_COMPLETE;
    AutoPtr<IQueryExecutor::Results> results(executor->GetResults(executionState));
    TOLVA_ASSERT(!results.IsNull());
    // Next also receives the listener, so fetching a result can itself post errors; the count is
    // therefore compared after this call, not straight after Execute.
    IResult* result = results->Next(in_listener, inputSets, statuses);
    if (nullptr == result)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "ExecuteBatchNoResults"));
    }
    // A text that yields rows, such as a SELECT, ends here: a batch entry can hold a row count or
    // errors, but no result set.
    if (ROW_COUNT != result->GetResultType())
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "ExecuteBatchResultSet"));
    }

    // Starts as ERRORS and is changed only if nothing was posted since errorsBefore. With 0 errors
    // before and 1 now, the row count is not even asked for.
    BatchTextOutcome outcome{BatchTextOutcome::ERRORS, 0};
    if (in_listener.GetInterceptedErrorCount() == errorsBefore)
    {
        // A false return from GetRowCount means the count is not known, which is still a success.
        outcome.m_kind =
            result->GetRowCount(outcome.m_rowCount) ? BatchTextOutcome::KNOWN_ROWCOUNT : BatchTextOutcome::UNKNOWN_ROWCOUNT;
    }
    // Must come back null, as one text may give only one result. Errors posted by this call come
    // after the outcome was settled and do not change it.
    if (nullptr != results->Next(in_listener, inputSets, statuses))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "ExecuteBatchMultipleResults"));
    }
    TR4CE(2, "%d", static_cast<int>(statuses.GetStatus(1)));
    // The executor marked the set as failed but posted no error to explain it. Throwing gives the
    // entry an error instead of letting it pass as a row count.
    if ((DSI_PARAMSET_ERROR == statuses.GetStatus(1)) && (in_listener.GetInterceptedErrorCount() == errorsBefore))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "ExecuteBatchUnknownError"));
    }
    return outcome;
}

} // namespace

IBatchResult* IStatement::ExecuteBatch(const std::vector<tolva_wstring>& in_sqlTexts)
{
    static const char* const NS = "Tolva::DSI";
    static const char* const CLS = "IStatement";
    static const char* const FN = "ExecuteBatch";

    // Held by an AutoPtr until the end, so that an exception leaving the loop frees the partly
    // filled result.
    AutoPtr<BatchResult> batchResult(new BatchResult(in_sqlTexts.size()));
    IConnection* connection = GetParentConnection();
    const tolva_uint32 stopOnError = connection->GetProperty(DSI_CONN_STOP_ON_ERROR)->GetUInt32Value();
    IDriver* driver = connection->GetParentEnvironment()->GetParentDriver();
    const tolva_int32 nativeSqlBeforePrepare =
        driver->GetProperty(DSI_DRIVER_NATIVE_SQL_BEFORE_PREPARE)->GetInt32Value();
    const tolva_int32 logQueryAtPrepare = driver->GetProperty(DSI_DRIVER_LOG_QUERY_AT_PREPARE)->GetInt32Value();
    ILogger* log = GetLog();

    // Made once and reused by later batches; the destructor of the statement deletes it.
    if (nullptr == m_interceptingWarningListener)
    {
        m_interceptingWarningListener = new InterceptingWarningListener(*this);
    }
    InterceptingWarningListener& listener = *m_interceptingWarningListener;
    listener.Attach();
    // From Attach on, the statement's registered listener is the intercepting one. Every way out
    // of this block has to pass through Detach, or the statement would keep it after the batch and
    // the next Attach would fail its assertion.
    try
    {
        for (size_t index = 0; index < in_sqlTexts.size(); ++index)
        {
            tolva_wstring sqlText = in_sqlTexts[index];
            if (1 == nativeSqlBeforePrepare)
            {
                TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, NS, CLS, FN,
                                    "Query before IConnection::ToNativeSql: %s", sqlText.GetAsUTF8().c_str());
                // Reads the caller's text and writes the converted one into the local copy, so the
                // vector passed in is never altered.
                connection->ToNativeSQL(in_sqlTexts[index], sqlText);
            }
            // Placed after the conversion, so the log shows the text that is really run.
            if (4 == logQueryAtPrepare)
            {
                TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NS, CLS, FN, "Executing query: %s",
                                    sqlText.GetAsUTF8().c_str());
            }

            BatchTextOutcome outcome{BatchTextOutcome::ERRORS, 0};
            try
            {
                outcome = RunBatchText(*this, listener, sqlText);
            }
            catch (...)
            {
                // An exception never went through the listener, so it is added by hand. It lands
                // behind the errors the text had already posted, and the entry reports them all
                // together.
                listener.Intercept(ErrorException::GetCurrentExceptionAsErrorException(0));
                // Nothing was assigned if RunBatchText threw, but setting the outcome again keeps
                // this path independent of how it was initialised.
                outcome = BatchTextOutcome{BatchTextOutcome::ERRORS, 0};
            }
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, NS, CLS, FN, "Result for statement %d is %s(%llu)",
                                static_cast<int>(index), BatchOutcomeName(outcome.m_kind),
                                static_cast<unsigned long long>(outcome.m_rowCount));

            // Each text that is run adds exactly one entry, errors or row count, so entry
            // positions match text positions.
            if (BatchTextOutcome::ERRORS == outcome.m_kind)
            {
                std::vector<ErrorException> errors;
                // Emptying the list here keeps this text's errors out of the next text's entry.
                listener.TakeInterceptedErrors(errors);
                batchResult->AddErrors(errors);
            }
            else
            {
                batchResult->AddRowCount(outcome.m_rowCount, BatchTextOutcome::KNOWN_ROWCOUNT == outcome.m_kind);
            }
            // What arrived after the outcome was settled belongs to the statement.
            listener.PostInterceptedErrorsToWrapped();
            // Only the lowest bit is tested: 1 or 3 stops the batch, 0 or 2 goes on. The failed
            // text already has its entry, so with a failure at index 2 of 5 the result holds 3
            // entries.
            if ((BatchTextOutcome::ERRORS == outcome.m_kind) && (0 != (stopOnError & 1)))
            {
                break;
            }
        }
    }
    catch (...)
    {
        // The statement gets its own listener back before the exception travels on, so whoever
        // handles it posts to the usual place.
        listener.Detach();
        TOLVA_RETHROW;
    }
    listener.Detach();
    // Reached after an early stop as well as after the last text.
    batchResult->Finish();
    // Gives up the AutoPtr's ownership; the caller must delete the result.
    return batchResult.Detach();
}

} // namespace DSI
} // namespace Tolva
