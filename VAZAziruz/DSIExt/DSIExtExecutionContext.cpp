// One Execute of a query executor: it walks the parameter sets, runs each through the result factory's execution.
#include "VAZAziruz/DSIExt/DSIExtExecutionContext.h"

#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "DSI/IParameterSetIter.h"
#include "DSI/IParameterSetStatusSet.h"
#include "DSI/IParameterSource.h"
#include "DSI/IStatement.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/IWarningListener.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETResults.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// ODBC 2 applications, and connections whose stop-on-error bit 0x2 is set,
// stop at the first failed set.
bool ExecutionContinuesAfterError(DSIExtDataEngineContext& in_context)
{
    // Decides alone for ODBC 2: the connection's property is not consulted.
    if (in_context.IsODBC2())
    {
        return false;
    }
    const AttributeData* stopOnError = in_context.GetProperty(DSI_CONN_STOP_ON_ERROR);
    // Only bit 0x2 counts: a value of 0x1 or a missing property lets execution continue, while 0x3
    // stops it.
    return (nullptr == stopOnError) || (0 == (stopOnError->GetUInt32Value() & 0x2));
}

// Set numbers serve directly as row numbers, so set 3 gives row 3. A number beyond the signed
// range gives -2 instead of wrapping.
tolva_signed_native ExecutionRowOf(size_t in_parameterSet)
{
    return (in_parameterSet > static_cast<size_t>(std::numeric_limits<tolva_signed_native>::max()))
               ? -2
               : static_cast<tolva_signed_native>(in_parameterSet);
}

} // namespace

DSIExtExecutionContext::DSIExtExecutionContext(
    DSIExtExecutorContext& in_executorContext, IParameterSetIter& in_inputSets, IParameterSetIter& in_outputSets,
    std::optional<DSIExtParameterCacheManager::ParameterCacheReference> in_cacheReference,
    IParameterSetStatusSet* in_statuses, ETResultFactory* in_resultFactory, IWarningListener* in_warningListener)
    : m_continueAfterError(ExecutionContinuesAfterError(*in_executorContext.GetDataEngineContext())),
      m_isCanceled(in_executorContext.GetDataEngineContext()->IsCanceled()),
      m_setCount(in_statuses->GetStatusSetCount()),
      m_dataEngine(*in_executorContext.GetDataEngineContext()->GetDataEngine()), m_statuses(in_statuses),
      m_inputSets(in_inputSets), m_outputSets(in_outputSets), m_cacheReference(std::move(in_cacheReference)),
      m_warningListener(in_warningListener), m_resultFactory(in_resultFactory), m_listener(nullptr), m_currentSet(0),
      m_results(new ETResults()), m_waitingSet(0), m_pushedData(nullptr)
{
    TOLVA_ASSERT(m_warningListener);
    // With no sets the engine is never told of a beginning and m_execution stays null. Execute and
    // the destructor test m_setCount for the same reason, so no completion is reported either.
    if (0 == m_setCount)
    {
        return;
    }
    TOLVA_ASSERT(m_resultFactory);
    // From here on OnExecutionComplete is owed. The catch below pays it, because the destructor
    // does not run for an object whose constructor throws.
    m_dataEngine.OnBeginExecution(*this);
    try
    {
        m_inputSets.GetParameterSet()->GetParamSources(m_inputSources);
        m_outputSets.GetParameterSet()->GetParamSources(m_outputSources);
        // The output iterator runs one step ahead: it stands on the first set before anything
        // executes and moves again after each set. The input iterator moves only when a set
        // starts.
        MoveIterator(m_outputSets, false, true);
        bool bindingsChanged = false;
        for (IParameterSource* source : m_inputSources)
        {
            // One changed binding on either side is enough; once one is found, the remaining
            // sources are not asked.
            bindingsChanged = bindingsChanged || source->HasBindingChanged();
        }
        for (IParameterSource* source : m_outputSources)
        {
            bindingsChanged = bindingsChanged || source->HasBindingChanged();
        }
        // The execution receives this object while its constructor is still running, so the
        // members its callbacks use must be initialised above; m_execution itself is not yet set.
        m_execution = m_resultFactory->Execute(m_setCount, bindingsChanged, *this);
        TOLVA_ASSERT(!m_execution.IsNull());
    }
    catch (...)
    {
        m_dataEngine.OnExecutionComplete();
        TOLVA_RETHROW;
    }
}

DSIExtExecutionContext::~DSIExtExecutionContext()
{
    // Still waiting for pushed data: the execution never completed.
    if (!m_results.IsNull() && (0 != m_setCount))
    {
        // An exception leaving a destructor would end the process, so it is swallowed and only
        // traced when tracing is on.
        try
        {
            m_dataEngine.OnExecutionComplete();
        }
        catch (...)
        {
            if (0 != tolva_trace_mode)
            {
                tolva_trace(1, __func__, __FILE__, __LINE__, "Exception swallowed in ~DSIExtExecutionContext");
            }
        }
    }
}

void DSIExtExecutionContext::MoveIterator(IParameterSetIter& io_iterator, bool in_isInput, bool in_isAfterExecution)
{
    const bool moved = io_iterator.Next();
    // An input move goes to the current set, an output move to the one after it. With 3 sets,
    // output moves at m_currentSet 0, 1 and 2 must find a set, and the one at 3 must find none.
    const bool expected = in_isInput ? (m_setCount >= m_currentSet) : (m_setCount >= m_currentSet + 1);
    if (moved != expected)
    {
        TOLVA_ABORT("%s parameter set iterator unexpectedly %s another parameter set "
                    "(ParamSet=%u,NumSets=%u,IsAfterExec=%s)",
                    in_isInput ? "Input" : "Output", moved ? "had" : "didn't have",
                    static_cast<unsigned>(m_currentSet), static_cast<unsigned>(m_setCount),
                    in_isAfterExecution ? "True" : "False");
    }
}

void DSIExtExecutionContext::FinishSet(size_t in_parameterSet)
{
    // Having no listener is fine, but a listener that answers anything except OK aborts.
    if ((nullptr != m_listener) && (Listener::OK != m_listener->OnParameterSetComplete(in_parameterSet)))
    {
        TOLVA_ABORT("Assertion Failed: %s", "Listener::OK == OnParameterSetComplete");
    }
}

DSIExtExecutionContext::NextSetOutcome DSIExtExecutionContext::MoveToNextParameterSet()
{
    // Zero means no set has started, so there is nothing to close on the first call.
    if (0 != m_currentSet)
    {
        // Comes before FinishSet so that the listener hears of a set's failure before its
        // completion.
        ReportFailedSets();
        // The status set keeps a failure recorded for the set; an outcome
        // that cannot be told stays untold.
        if (DSI_PARAMSET_DIAG_UNAVAILABLE != m_statuses->GetStatus(m_currentSet))
        {
            m_statuses->SetStatus(m_currentSet, DSI_PARAMSET_SUCCESS);
        }
        FinishSet(m_currentSet);
    }
    if (m_currentSet == m_setCount)
    {
        return SETS_FINISHED;
    }
    ++m_currentSet;
    // Tested after the increment, so the cancellation is charged to the set that would have run:
    // canceled after set 1 of 3, set 2 gets the error. The listener is not told that set 2 began.
    if (m_isCanceled)
    {
        return SET_CANCELED;
    }
    if (nullptr != m_listener)
    {
        m_listener->OnNewParameterSet(m_currentSet);
    }
    return SET_READY;
}

// Returns false when the set needs pushed data that has not arrived; the same set is then resumed
// by a later call.
bool DSIExtExecutionContext::ExecuteCurrentParameterSet()
{
    // The input iterator already moved to this set before the wait, so a resumed set must not move
    // it again.
    const bool isResuming = (0 != m_waitingSet);
    const PushedParamDataMap* pushedData = nullptr;
    if (isResuming)
    {
        pushedData = m_pushedData;
    }
    else
    {
        MoveIterator(m_inputSets, true, false);
        if (m_cacheReference)
        {
            DSIExtParameterCacheManager::ParameterCache& cache = m_cacheReference->GetParameterCache();
            DSIExtParameterCacheManager::ParameterCache::const_iterator found = cache.find(m_currentSet);
            // A set without a cache entry runs with null pushed data; with a cache the call does
            // not wait.
            pushedData = (cache.end() == found) ? nullptr : &found->second;
        }
        else
        {
            m_neededParameters.clear();
            for (IParameterSource* source : m_inputSources)
            {
                if (source->IsPushedValue())
                {
                    m_neededParameters.push_back(source->GetParameterNumber());
                }
            }
            if (!m_neededParameters.empty())
            {
                // Marks the set as begun but not executed, which is what makes the next call
                // resume it.
                m_waitingSet = m_currentSet;
                return false;
            }
        }
    }
    // If this throws, the three steps after it are skipped and Execute's error handling makes up
    // for them.
    m_execution->ExecuteCurrentParameterSet(m_currentSet, m_inputSources, m_outputSources, pushedData);
    m_waitingSet = 0;
    m_pushedData = nullptr;
    MoveIterator(m_outputSets, false, true);
    return true;
}

// May be called several times: an empty pointer asks for pushed data, and the next call goes on
// with the waiting set. Once it has returned results or thrown, it must not be called again.
AutoPtr<IResults> DSIExtExecutionContext::Execute()
{
    TOLVA_ASSERT_AS(!m_results.IsNull(), "Execute() called after it already returned results or threw!");
    if (0 == m_setCount)
    {
        return AutoPtr<IResults>(m_results.Detach());
    }
    try
    {
        bool finished = false;
        std::optional<ErrorException> stopError;
        for (;;)
        {
            // A waiting set is still unfinished, so moving on here would close it as a success
            // without running it.
            if (0 == m_waitingSet)
            {
                const NextSetOutcome next = MoveToNextParameterSet();
                if (SETS_FINISHED == next)
                {
                    finished = true;
                    break;
                }
                if (SET_CANCELED == next)
                {
                    // HY008, or HYT00 for a call that ran out of time.
                    try
                    {
                        CheckAndThrowIfCanceled(m_isCanceled);
                        // Covers the case where the check above returns without throwing. Either
                        // exception is caught at once and becomes a diagnostic of the set instead
                        // of leaving Execute.
                        ThrowOperationCanceled();
                    }
                    catch (const ErrorException& e)
                    {
                        PostError(m_currentSet, e);
                    }
                    break;
                }
            }
            DiagState failure = DIAG_INVALID;
            std::optional<ErrorException> error;
            try
            {
                if (!ExecuteCurrentParameterSet())
                {
                    // m_results is kept and completion is not reported, so the execution stays
                    // open for the next call, or for the destructor if none comes.
                    return AutoPtr<IResults>();
                }
                continue;
            }
            catch (const ErrorException& e)
            {
                error.emplace(e);
            }
            catch (...)
            {
                // Other exceptions are turned into an ErrorException so that both kinds share the
                // handling below.
                error.emplace(ErrorException::GetCurrentExceptionAsErrorException(0));
            }
            failure = error->GetStateKey();
            if (m_stopRequested)
            {
                // The statement fails with it once its work is wound up.
                if (DSI_PARAMSET_DIAG_UNAVAILABLE != m_statuses->GetStatus(m_currentSet))
                {
                    // Marks the set as failed without posting the error, which is thrown after the
                    // results are gathered.
                    NotifyError(m_currentSet);
                }
                error->SetRowNumber(ExecutionRowOf(m_currentSet), true);
                stopError = error;
            }
            else
            {
                PostError(m_currentSet, *error);
            }
            // Without this reset, a set that failed after waiting would be executed again instead
            // of being passed over.
            m_waitingSet = 0;
            m_pushedData = nullptr;
            // A cancellation ends the run even where other errors would let it continue.
            if ((DIAG_OPER_CANCELED != failure) && m_continueAfterError && !m_stopRequested)
            {
                // The failed set did not reach its output move; the next set's
                // outputs are the iterator's next ones.
                MoveIterator(m_outputSets, false, true);
                continue;
            }
            // Leaving the loop bypasses MoveToNextParameterSet, which otherwise completes the set
            // for the listener.
            FinishSet(m_currentSet);
            break;
        }
        // Checked only after a full run, since one that stopped at set 2 of 5 rightly leaves input
        // sets unread.
        if (finished && m_continueAfterError)
        {
            TOLVA_ASSERT_AS(!m_inputSets.Next(),
                            "Input parameter set iterator had another parameter set at the end of execution.");
        }
        // The listener must know of the remaining failures before the results are built.
        ReportFailedSets();
        m_results->AddResults(m_resultFactory->GetResults(m_execution, *m_statuses));
        m_results->Reset();
        if (stopError)
        {
            // Thrown inside the try, so the handler below does the clean-up and reports completion
            // once.
            TOLVA_THROW(*stopError);
        }
    }
    catch (...)
    {
        ReportFailedSets();
        // An empty m_results marks the execution as over: the destructor will not report
        // completion again, and a further Execute stops at its assertion.
        m_results.Clear();
        m_dataEngine.OnExecutionComplete();
        TOLVA_RETHROW;
    }
    m_dataEngine.OnExecutionComplete();
    return AutoPtr<IResults>(m_results.Detach());
}

void DSIExtExecutionContext::PostCopy(size_t in_parameterSet, const ErrorException& in_exception, bool in_isError)
{
    // The row and column are set on a copy, so the caller's exception stays unchanged.
    ErrorException copy(in_exception);
    copy.SetRowNumber(ExecutionRowOf(in_parameterSet), true);
    copy.SetColumnNumber(-1, true);
    if (in_isError)
    {
        m_warningListener->PostError(copy);
    }
    else if (copy.HasCustomState())
    {
        m_warningListener->PostWarning(copy, copy.GetCustomState());
    }
    else
    {
        m_warningListener->PostWarning(copy, copy.GetStateKey());
    }
}

void DSIExtExecutionContext::PostError(size_t in_parameterSet, const ErrorException& in_error)
{
    // When execution continues after errors, an earlier set may still be blamed: at set 4, sets 1
    // to 4 are accepted. Otherwise only set 4 is; set 5 is refused either way.
    if ((in_parameterSet > m_currentSet) || (!m_continueAfterError && (in_parameterSet != m_currentSet)))
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtExecutionContext");
    }
    PostCopy(in_parameterSet, in_error, true);
    NotifyError(in_parameterSet);
}

void DSIExtExecutionContext::NotifyError(size_t in_parameterSet)
{
    // A second error on the same set changes nothing, so its failure is queued once.
    if (DSI_PARAMSET_ERROR == m_statuses->GetStatus(in_parameterSet))
    {
        return;
    }
    m_statuses->SetStatus(in_parameterSet, DSI_PARAMSET_ERROR);
    if (m_failedSets.end() == std::find(m_failedSets.begin(), m_failedSets.end(), in_parameterSet))
    {
        m_failedSets.push_back(in_parameterSet);
    }
}

void DSIExtExecutionContext::NotifyOutcomeUnknown(size_t in_parameterSet)
{
    if (in_parameterSet > m_currentSet)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtExecutionContext");
    }
    // A known error outranks an unknown outcome and is not overwritten.
    if (DSI_PARAMSET_ERROR != m_statuses->GetStatus(in_parameterSet))
    {
        m_statuses->SetStatus(in_parameterSet, DSI_PARAMSET_DIAG_UNAVAILABLE);
    }
}

void DSIExtExecutionContext::PostWarning(size_t in_parameterSet, const ErrorException& in_warning)
{
    // Unlike PostError, this accepts an earlier set even when execution stops at the first error,
    // and it queues no failure.
    if (in_parameterSet > m_currentSet)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtExecutionContext");
    }
    m_statuses->SetStatus(in_parameterSet, DSI_PARAMSET_SUCCESS_WITH_INFO);
    PostCopy(in_parameterSet, in_warning, false);
}

// Holds one listener at a time and does not own it, so it must be unregistered before it is
// destroyed.
void DSIExtExecutionContext::RegisterListener(Listener& in_listener)
{
    if (nullptr != m_listener)
    {
        SETHROW_INVALID_OPR("DSIExt/DSIExtExecutionContext", "RegisterListener");
    }
    m_listener = &in_listener;
}

void DSIExtExecutionContext::UnregisterListener(Listener& in_listener)
{
    // Also throws when no listener is registered, since the address of a reference never equals
    // null.
    if (&in_listener != m_listener)
    {
        SETHROW_INVALID_OPR("DSIExt/DSIExtExecutionContext", "UnregisterListener");
    }
    m_listener = nullptr;
}

void DSIExtExecutionContext::ReportFailedSets()
{
    if (nullptr != m_listener)
    {
        while (!m_failedSets.empty())
        {
            // Taken off the list before the call, so a listener that throws does not get the same
            // set twice. The latest failure goes first: sets 2 and 5 are reported as 5, then 2.
            const size_t failed = m_failedSets.back();
            m_failedSets.pop_back();
            m_listener->OnParameterSetFailed(failed);
        }
    }
    // Without a listener the failures are simply forgotten; the statuses still hold them.
    m_failedSets.clear();
}

// With parameters 1 and 3 pushed in set 2, this gives 1 and 3 and returns 2. A return of 0 means
// nothing is waiting, and the list may then still hold the numbers of an earlier wait, so test the
// result first.
size_t DSIExtExecutionContext::GetNextNeededParams(std::vector<tolva_uint16>& out_parameters) const
{
    out_parameters = m_neededParameters;
    return m_waitingSet;
}
