// One Execute of a query executor: it walks the parameter sets, runs each
// through the result factory's execution, records per set its errors,
// warnings and status, stops to wait for data pushed during execution, and
// collects the results.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/IParameterSet.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtParameterCacheManager.h"
#include "VAZAziruz/DSIExt/IExecutionContext.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

#include <optional>
#include <vector>

namespace Tolva {
namespace DSI {
class IParameterSetIter;
class IParameterSetStatusSet;
class IResults;
} // namespace DSI

namespace Support {
class IWarningListener;
} // namespace Support

namespace VAZAziruz {

class DSIExtExecutorContext;
class DSIExtSqlDataEngine;
class ETResults;

class DSIExtExecutionContext final : public IExecutionContext
{
public:
    // With sets to run, tells the data engine that execution begins and
    // starts the factory's execution; the cache reference is present when
    // data is pushed before execution.
    DSIExtExecutionContext(DSIExtExecutorContext& in_executorContext, DSI::IParameterSetIter& in_inputSets,
                           DSI::IParameterSetIter& in_outputSets,
                           std::optional<DSIExtParameterCacheManager::ParameterCacheReference> in_cacheReference,
                           DSI::IParameterSetStatusSet* in_statuses, ETResultFactory* in_resultFactory,
                           Support::IWarningListener* in_warningListener);
    ~DSIExtExecutionContext();

    // The results, the caller's; null when a set waits for pushed data.
    Support::AutoPtr<DSI::IResults> Execute();

    size_t GetCurrentParameterSet() const override { return m_currentSet; }
    size_t GetParameterSetCount() const override { return m_setCount; }
    void PostError(size_t in_parameterSet, const Support::ErrorException& in_error) override;
    void NotifyError(size_t in_parameterSet) override;
    void NotifyOutcomeUnknown(size_t in_parameterSet) override;
    void PostWarning(size_t in_parameterSet, const Support::ErrorException& in_warning) override;
    void RegisterListener(Listener& in_listener) override;
    void UnregisterListener(Listener& in_listener) override;
    bool ContinuesAfterError() const override { return m_continueAfterError; }
    void StopAfterCurrentSet() override { m_stopRequested = true; }

    // The parameters still to be pushed, and the set that waits for them.
    size_t GetNextNeededParams(std::vector<tolva_uint16>& out_parameters) const;
    // Borrowed until the set has run.
    void SetPushedParamDataForCurrentParamSet(const PushedParamDataMap* in_pushedData) { m_pushedData = in_pushedData; }

private:
    enum NextSetOutcome
    {
        SETS_FINISHED,
        SET_CANCELED,
        SET_READY
    };

    void MoveIterator(DSI::IParameterSetIter& io_iterator, bool in_isInput, bool in_isAfterExecution);
    NextSetOutcome MoveToNextParameterSet();
    // False when the set waits for pushed data.
    bool ExecuteCurrentParameterSet();
    void ReportFailedSets();
    void PostCopy(size_t in_parameterSet, const Support::ErrorException& in_exception, bool in_isError);
    void FinishSet(size_t in_parameterSet);

    bool m_continueAfterError;
    bool m_stopRequested = false;
    const DSI::CancelFlag& m_isCanceled;
    size_t m_setCount;
    DSIExtSqlDataEngine& m_dataEngine;
    DSI::IParameterSetStatusSet* m_statuses;
    DSI::IParameterSetIter& m_inputSets;
    DSI::IParameterSetIter& m_outputSets;
    std::optional<DSIExtParameterCacheManager::ParameterCacheReference> m_cacheReference;
    DSI::IParamSourceVector m_inputSources;
    DSI::IParamSourceVector m_outputSources;
    Support::IWarningListener* m_warningListener;
    ETResultFactory* m_resultFactory;
    Listener* m_listener;
    size_t m_currentSet;
    std::vector<size_t> m_failedSets;
    Support::AutoPtr<ETResults> m_results;
    Support::AutoPtr<ETResultFactory::Execution> m_execution;
    std::vector<tolva_uint16> m_neededParameters;
    size_t m_waitingSet;
    const PushedParamDataMap* m_pushedData;
};

} // namespace VAZAziruz
} // namespace Tolva
