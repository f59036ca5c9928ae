// Makes the results of one prepared statement, one execution at a time over
// the parameter sets the execution context hands it.
#pragma once

#include "DSI/IParameterSet.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/PushedParamData.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IParameterSetStatusSet;
class IResults;
} // namespace DSI

namespace VAZAziruz {

class AEStatement;
class DSIExtExecutionContext;
class DSIExtExecutorContext;

class ETResultFactory
{
public:
    // One execution over a number of parameter sets.
    class Execution
    {
    public:
        Execution(ETResultFactory& in_factory, size_t in_parameterSetCount)
            : m_factory(in_factory), m_parameterSetCount(in_parameterSetCount)
        {
        }
        virtual ~Execution() {}

        // Runs set in_parameterSet (1-based) with its sources and the data
        // pushed for it, or none.
        virtual void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                                const DSI::IParamSourceVector& in_outputs,
                                                const PushedParamDataMap* in_pushedData) = 0;

        ETResultFactory& GetFactory() const { return m_factory; }
        size_t GetParameterSetCount() const { return m_parameterSetCount; }

    private:
        ETResultFactory& m_factory;
        size_t m_parameterSetCount;
    };

    virtual ~ETResultFactory() {}

    // The factory of a prepared statement. Statements run only once their
    // execution tree can be built: until then the engine's "not supported".
    static Support::AutoPtr<ETResultFactory> Create(AEStatement& in_statement, DSIExtExecutorContext& in_context);

    // The result columns known before execution; null when none are.
    virtual const DSI::IColumns* GetMetadataForPrepare() { return nullptr; }
    virtual Support::tolva_wstring GetETreeLog() = 0;
    // Never null.
    virtual Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                       DSIExtExecutionContext& in_context) = 0;
    virtual ETResultFactory* GetAsCompoundFactory() { return nullptr; }
    // The results of a finished execution.
    virtual Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                              DSI::IParameterSetStatusSet& io_statuses) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
