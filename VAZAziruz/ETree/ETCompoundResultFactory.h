// The factory of a batch of statements: one sub-factory per statement, run
// one after another, their results gathered in order into one list. The
// engine prepares one statement per text, so nothing builds it yet; an
// execution refuses to run a parameter set of its own.
#pragma once

#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETCompoundResultFactory : public ETResultFactory
{
public:
    // Takes the sub-factories (the vector is left empty); the context and
    // choices are the first one's. No sub-factory throws
    // SEInvalidArgumentException.
    explicit ETCompoundResultFactory(Support::AutoVector<ETResultFactory>& io_factories);

    ETResultFactory* GetAsCompoundFactory() override { return this; }
    // The first sub-factory's.
    const DSI::IColumns* GetMetadataForPrepare() override;
    // The sub-factories' logs, in order, a line apart.
    Support::tolva_wstring GetETreeLog() override;
    // Every sub-factory's execution; fewer than two sub-factories throw
    // SEInvalidArgumentException.
    Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                        DSIExtExecutionContext& in_context) override;
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                               DSI::IParameterSetStatusSet& io_statuses) override;

private:
    class CompoundExecution : public Execution
    {
    public:
        CompoundExecution(ETCompoundResultFactory& in_factory, size_t in_parameterSetCount);

        // Refused: SEInvalidOperationException naming ExecuteCurrentParameterSet.
        void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                        const DSI::IParamSourceVector& in_outputs,
                                        const PushedParamDataMap* in_pushedData) override;

        std::vector<Support::AutoPtr<Execution>> m_executions;
        std::vector<tolva_int32> m_states;
    };

    static ETResultFactory& First(Support::AutoVector<ETResultFactory>& in_factories);

    Support::AutoVector<ETResultFactory> m_factories;
};

} // namespace VAZAziruz
} // namespace Tolva
