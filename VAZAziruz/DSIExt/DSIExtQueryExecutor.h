// The engine's query executor for one prepared statement: it describes the
// statement's parameters, takes the data the application pushes (before or
// during execution), runs the statement over the parameter sets through an
// execution context, hands out the results and is cancelled from another
// thread.
#pragma once

#include "DSI/IQueryExecutor.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtParameterCacheManager.h"
#include "VAZAziruz/DSIExt/PushedParamData.h"

#include <vector>

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace VAZAziruz {

class AEStatement;
class AEStatements;
class DSIExtDataEngineContext;
class DSIExtExecutionContext;
class DSIExtExecutorContext;
class DSIExtOperationHandlerFactory;
class DSIExtPassdownInformation;
class ETMaterializer;
class ETResultFactory;
class ETResults;

class DSIExtQueryExecutor : public DSI::IQueryExecutor
{
public:
    // A null statement list is a broken invariant. Property 18 "Y" pushes
    // parameter data during execution.
    DSIExtQueryExecutor(Support::AutoPtr<AEStatements> in_statements,
                        Support::SharedPtr<DSIExtDataEngineContext> in_context, Support::ILogger* in_log);
    ~DSIExtQueryExecutor() override;

    // Makes the result factory of the one statement; more than one throws
    // SEInvalidArgumentException.
    void PrepareResults();

    // Sets the cancel flag; in pushed-during-execution mode it touches
    // nothing the statement's thread is using.
    void CancelExecute() override;
    // Back to prepared: the cancel flag, results and pushed data cleared.
    void ClearCancel() override;
    const DSI::IColumns* GetPrepareMetadata() override;
    void PopulateParameters(DSI::IParameterManager* in_parameterManager) override;
    void PushParamData(tolva_unsigned_native in_parameterSet, DSI::IParameterSource* in_parameterSource) override;
    void FinalizePushedParamData() override;
    void Execute(Support::IWarningListener* in_warningListener, DSI::IParameterSetIter* in_inputParameterSets,
                 DSI::IParameterSetIter* in_outputParameterSets, DSI::IParameterSetStatusSet* io_statuses) override;
    // Still the executor's.
    DSI::IResults* GetResults() override;
    Support::AutoPtr<Results> GetResults(Result& out_result) override;
    tolva_uint16 GetNumParams() override;
    PushedParamMode GetPushedParamMode() override { return m_pushedParamMode; }
    bool GetNextPushedParamRequested(tolva_unsigned_native& out_parameterSet, tolva_uint16& out_parameter) override;

    DSIExtExecutorContext* GetContext() const { return m_executorContext.Get(); }
    // The prepared statement's factory; null before PrepareResults.
    ETResultFactory* GetResultFactory() const { return m_resultFactory.Get(); }
    // A new materializer on the executor's context, the caller's.
    virtual Support::AutoPtr<ETMaterializer> CreateMaterializer();
    Support::ILogger* GetLog() const { return m_log; }
    // During or after an execution; else SEInvalidOperationException.
    Support::tolva_wstring GetExecutionTreeLog();

protected:
    // The factory of the prepared statement.
    virtual Support::AutoPtr<ETResultFactory> CreateResultFactory(AEStatement& in_statement);

private:
    // Throws "OperationCanceled" once the executor is cancelled.
    DSIExtParameterCacheManager::ParameterCacheReference TakeCacheReference();
    // Runs on, or on again after pushed data; keeps the results when they come.
    void ContinueExecution();
    void DiscardExecution();

    Support::AutoPtr<AEStatements> m_statements;
    Support::ILogger* m_log;
    Support::CriticalSection m_cancelLock;
    Support::SharedPtr<DSIExtExecutorContext> m_executorContext;
    Support::AutoPtr<ETResultFactory> m_resultFactory;
    const DSI::IColumns* m_prepareMetadata;
    Support::AutoPtr<DSIExtExecutionContext> m_executionContext;
    Support::AutoPtr<DSI::IResults> m_results;
    Support::AutoPtr<DSIExtOperationHandlerFactory> m_operationHandlerFactory;
    Support::AutoPtr<DSIExtPassdownInformation> m_passdownInformation;
    DSIExtParameterCacheManager m_parameterCache;
    std::vector<tolva_uint16> m_neededParameters;
    PushedParamDataMap m_streamedData;
    size_t m_waitingSet;
    tolva_int32 m_parameterCount;
    PushedParamMode m_pushedParamMode;
    bool m_isExecuted;
};

} // namespace VAZAziruz
} // namespace Tolva
