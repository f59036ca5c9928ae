/*
 * Runs one prepared statement over its parameter sets and feeds it the data pushed for its
 * parameters. PrepareResults comes first, since Execute needs the result factory it makes. Data
 * pushed before execution waits in the parameter cache, and Execute hands a reference to it to the
 * execution context. Data pushed during execution makes Execute stop without results:
 * GetNextPushedParamRequested then names one parameter per call, the caller pushes it, and a later
 * call resumes the run. A finished run has m_isExecuted set and no execution context; a paused one
 * still has its context.
 */
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

#include "DSI/IParameterManager.h"
#include "DSI/IParameterSource.h"
#include "DSI/IResults.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutionContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"
#include "VAZAziruz/ETree/ETResultFactory.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include <optional>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

[[noreturn]] void ThrowExecutorCanceled()
{
    TOLVA_THROW(SEVazAziruzException(DIAG_OPER_CANCELED, tolva_wstring(L"OperationCanceled")));
}

} // namespace

DSIExtQueryExecutor::DSIExtQueryExecutor(AutoPtr<AEStatements> in_statements,
                                         SharedPtr<DSIExtDataEngineContext> in_context, ILogger* in_log)
    : m_statements(in_statements), m_log(in_log), m_prepareMetadata(nullptr), m_waitingSet(0), m_parameterCount(-1),
      m_pushedParamMode(PUSH_PARAMS_BEFORE_EXECUTE), m_isExecuted(false)
{
    TOLVA_ASSERT(!m_statements.IsNull());
    TOLVA_ASSERT(!in_context.IsNull());
    m_executorContext = new DSIExtExecutorContext(in_context, this);
    // The mode is chosen once, here, and decides where pushed data is kept: m_parameterCache
    // before execution, m_streamedData during it.
    if (DSIExtIsPropertySet(in_context->GetProperty(DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS)))
    {
        m_pushedParamMode = PUSH_PARAMS_DURING_EXECUTE;
    }
    DSIExtSqlDataEngine* engine = in_context->GetDataEngine();
    m_operationHandlerFactory = engine->CreateOperationHandlerFactory();
    m_passdownInformation = engine->CreatePassdownInformation();
    m_executorContext->SetOperationHandlerFactory(m_operationHandlerFactory.Get());
    m_executorContext->SetPassdownInformation(m_passdownInformation.Get());
}

// Members go in dependency order: the execution context was built on the result factory and the
// executor context, so it is dropped before both, and the statements go last because the factory
// was made from one of them.
DSIExtQueryExecutor::~DSIExtQueryExecutor()
{
    m_streamedData.clear();
    m_parameterCache.ClearCache();
    m_passdownInformation.Clear();
    m_operationHandlerFactory.Clear();
    m_results.Clear();
    m_executionContext.Clear();
    m_prepareMetadata = nullptr;
    m_resultFactory.Clear();
    m_executorContext.Reset();
    m_statements.Clear();
}

void DSIExtQueryExecutor::PrepareResults()
{
    TOLVA_ASSERT(m_statements->GetCount() >= 1);
    if (m_statements->GetCount() > 1)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtQueryExecutor");
    }
    m_resultFactory = CreateResultFactory(*m_statements->GetStatement(0));
    TOLVA_ASSERT(!m_resultFactory.IsNull());
    // A plain pointer obtained from the factory and not deleted here; the destructor nulls it
    // before it clears the factory.
    m_prepareMetadata = m_resultFactory->GetMetadataForPrepare();
}

AutoPtr<ETResultFactory> DSIExtQueryExecutor::CreateResultFactory(AEStatement& in_statement)
{
    return ETResultFactory::Create(in_statement, *m_executorContext);
}

AutoPtr<ETMaterializer> DSIExtQueryExecutor::CreateMaterializer()
{
    return AutoPtr<ETMaterializer>(new ETTolvaMaterializer(m_executorContext.Get()));
}

const IColumns* DSIExtQueryExecutor::GetPrepareMetadata()
{
    return m_prepareMetadata;
}

tolva_uint16 DSIExtQueryExecutor::GetNumParams()
{
    // -1 means not counted yet, so the parameter list is read on the first call and later calls
    // return the stored count, even when it is 0.
    if (m_parameterCount < 0)
    {
        m_parameterCount =
            static_cast<tolva_int32>(m_executorContext->GetDataEngineContext()->GetNonDefaultParameters().size());
    }
    return static_cast<tolva_uint16>(m_parameterCount);
}

void DSIExtQueryExecutor::PopulateParameters(IParameterManager* in_parameterManager)
{
    TOLVA_ASSERT(in_parameterManager);
    for (AEParameter* parameter : m_executorContext->GetDataEngineContext()->GetNonDefaultParameters())
    {
        // Registered under the parameter's own index, not its position in the list, because
        // parameters with defaults are left out of this walk.
        IParameterSource* description = in_parameterManager->RegisterParameter(parameter->GetIndex());
        TOLVA_ASSERT(description);
        if (!parameter->IsUnnamed())
        {
            tolva_wstring name;
            parameter->GetName(name);
            description->SetName(name);
            description->SetUnnamed(false);
        }
        const SqlTypeMetadata& type = *parameter->GetMetadata();
        description->SetSQLType(type.GetSqlType());
        description->SetUnsigned(type.IsUnsigned());
        description->SetParameterType(parameter->GetParameterType());
        description->SetLength(static_cast<tolva_uint32>(type.GetLengthOrIntervalPrecision()));
        description->SetPrecision(type.GetPrecision());
        description->SetScale(type.GetScale());
        description->SetNullable(parameter->GetNullable());
    }
}

// The flag is tested and the reference taken under the lock CancelExecute holds, so a cancel is
// either seen here or comes after the reference exists.
DSIExtParameterCacheManager::ParameterCacheReference DSIExtQueryExecutor::TakeCacheReference()
{
    CriticalSectionLock lock(m_cancelLock);
    if (m_executorContext->IsCanceled())
    {
        ThrowExecutorCanceled();
    }
    return m_parameterCache.GetParameterCacheReference();
}

void DSIExtQueryExecutor::PushParamData(tolva_unsigned_native in_parameterSet, IParameterSource* in_parameterSource)
{
    TOLVA_ASSERT(in_parameterSource);
    if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
    {
        // The set number is not stored, because m_streamedData holds one set at a time and is
        // emptied before the next is asked for.
        m_streamedData[in_parameterSource->GetParameterNumber()].push_back(
            PushedParamData::CopyFrom(*in_parameterSource));
        return;
    }
    DSIExtParameterCacheManager::ParameterCacheReference reference = TakeCacheReference();
    // Pieces are kept in arrival order under set and parameter: two pushes for parameter 3 of set
    // 2 leave two entries there until FinalizePushedParamData merges them.
    reference.GetParameterCache()[in_parameterSet][in_parameterSource->GetParameterNumber()].push_back(
        PushedParamData::CopyFrom(*in_parameterSource));
}

void DSIExtQueryExecutor::FinalizePushedParamData()
{
    if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
    {
        MergePushedParamPieces(m_streamedData);
        return;
    }
    DSIExtParameterCacheManager::ParameterCacheReference reference = TakeCacheReference();
    // Sets are merged one by one, so pieces of the same parameter in different sets are not
    // joined.
    for (DSIExtParameterCacheManager::ParameterCache::value_type& set : reference.GetParameterCache())
    {
        MergePushedParamPieces(set.second);
    }
}

void DSIExtQueryExecutor::Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputParameterSets,
                                  IParameterSetIter* in_outputParameterSets, IParameterSetStatusSet* io_statuses)
{
    TOLVA_ASSERT(in_inputParameterSets && in_outputParameterSets && io_statuses);
    TOLVA_ASSERT(!m_resultFactory.IsNull());
    try
    {
        // Stays empty when data is pushed during execution, as there is then no cached data for
        // the context to hold.
        std::optional<DSIExtParameterCacheManager::ParameterCacheReference> reference;
        if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
        {
            ClearCancel();
        }
        else
        {
            // The cancel flag is not reset in this mode: a cancelled executor throws here until
            // ClearCancel is called.
            reference.emplace(TakeCacheReference());
            // Waits for the execution's reference: what was pushed before this
            // Execute serves it and is dropped after it.
            m_parameterCache.ClearCache();
        }
        m_executorContext->SetWarningListener(in_warningListener);
        m_executionContext.Clear();
        m_executionContext =
            new DSIExtExecutionContext(*m_executorContext, *in_inputParameterSets, *in_outputParameterSets,
                                       std::move(reference), io_statuses, m_resultFactory.Get(), in_warningListener);
        ContinueExecution();
    }
    catch (...)
    {
        // Without a context a failed run cannot be resumed, and GetNextPushedParamRequested finds
        // nothing to ask for.
        m_executionContext.Clear();
        TOLVA_RETHROW;
    }
}

void DSIExtQueryExecutor::ContinueExecution()
{
    AutoPtr<IResults> results(m_executionContext->Execute());
    // Null results mean that the run is waiting for pushed data, so the context is kept for the
    // next call; this can happen only in the during-execution mode.
    if (results.IsNull())
    {
        TOLVA_ASSERT(PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode);
        return;
    }
    m_results = results;
    m_executionContext.Clear();
    m_isExecuted = true;
}

// These go together: a waiting set left over from an old run would make the first request of the
// next one act as if its parameter had already been pushed.
void DSIExtQueryExecutor::DiscardExecution()
{
    m_executionContext.Clear();
    m_streamedData.clear();
    m_neededParameters.clear();
    m_waitingSet = 0;
}

// Walks the needed parameters from the back of the list. If the context asks for {2, 5} of set 1,
// the first call gives set 1, parameter 5, and the second drops 5 and gives 2. The third drops 2,
// merges the pieces, resumes the run and, if it pauses again, asks for the next set.
bool DSIExtQueryExecutor::GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet,
                                                      tolva_uint16& out_parameter)
{
    if (m_isExecuted || m_executionContext.IsNull())
    {
        return false;
    }
    try
    {
        if (0 != m_waitingSet)
        {
            // The last parameter asked for has been pushed.
            if (!m_neededParameters.empty())
            {
                m_neededParameters.pop_back();
            }
            if (!m_neededParameters.empty())
            {
                out_parameterSet = m_waitingSet;
                out_parameter = m_neededParameters.back();
                return true;
            }
            MergePushedParamPieces(m_streamedData);
            m_waitingSet = 0;
            // The context gets the address of the map, not a separate map, so the data must stay
            // in place until ContinueExecution returns.
            m_executionContext->SetPushedParamDataForCurrentParamSet(&m_streamedData);
            ContinueExecution();
            if (m_isExecuted || m_executionContext.IsNull())
            {
                m_streamedData.clear();
                return false;
            }
        }
        // Data of the set just run is dropped first, so that its pieces cannot mix with those of
        // the next set.
        m_streamedData.clear();
        m_waitingSet = m_executionContext->GetNextNeededParams(m_neededParameters);
        if ((0 == m_waitingSet) || m_neededParameters.empty())
        {
            // Zero marks that no parameter is outstanding, so a later call asks the context again
            // instead of removing an entry from the list.
            m_waitingSet = 0;
            return false;
        }
        out_parameterSet = m_waitingSet;
        out_parameter = m_neededParameters.back();
        return true;
    }
    catch (...)
    {
        // A failure while resuming drops the context, the pushed data and the outstanding
        // requests, so later calls return false.
        DiscardExecution();
        TOLVA_RETHROW;
    }
}

IResults* DSIExtQueryExecutor::GetResults()
{
    TOLVA_ASSERT(!m_results.IsNull());
    return m_results.Get();
}

AutoPtr<IQueryExecutor::Results> DSIExtQueryExecutor::GetResults(Result& out_result)
{
    TOLVA_ASSERT(m_isExecuted && !m_results.IsNull());
    out_result = EXECUTION_COMPLETE;
    return WrapIResults(m_results);
}

void DSIExtQueryExecutor::CancelExecute()
{
    // Only what is safe to touch from another thread: the flag, and the
    // cache behind its own lock. The execution sees the flag between sets.
    CriticalSectionLock lock(m_cancelLock);
    // Later pushes and finalizing in the before-execution mode throw from TakeCacheReference while
    // this flag is set.
    m_executorContext->SetIsCanceled(true);
    if (PUSH_PARAMS_BEFORE_EXECUTE == m_pushedParamMode)
    {
        m_parameterCache.ClearCache();
    }
}

// Execute also calls this at the start of each run in the during-execution mode. The parameter
// cache is not touched.
void DSIExtQueryExecutor::ClearCancel()
{
    {
        // The lock covers only the flag shared with CancelExecute and is released before the
        // results and the execution are dropped.
        CriticalSectionLock lock(m_cancelLock);
        m_executorContext->SetIsCanceled(false);
    }
    m_results.Clear();
    DiscardExecution();
    m_isExecuted = false;
}

tolva_wstring DSIExtQueryExecutor::GetExecutionTreeLog()
{
    // Either condition is enough: a paused run has a context but no flag yet, and a finished one
    // has the flag but no context.
    if (!m_isExecuted && m_executionContext.IsNull())
    {
        SETHROW_INVALID_OPR("DSIExt/DSIExtQueryExecutor", "GetExecutionTreeLog");
    }
    return m_resultFactory->GetETreeLog();
}
