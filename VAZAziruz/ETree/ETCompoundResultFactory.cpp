// The factory over several statements' factories, run in order.
#include "VAZAziruz/ETree/ETCompoundResultFactory.h"

#include "DSI/IResults.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETResults.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_COMPOUND_FACTORY_UNIT = "ETree/ETCompoundResultFactory";

} // namespace

// Called from the constructor's initializer list, where m_factories is still empty, so it checks
// and reads the caller's vector instead.
ETResultFactory& ETCompoundResultFactory::First(AutoVector<ETResultFactory>& in_factories)
{
    if (in_factories.empty() || (nullptr == in_factories[0]))
    {
        SETHROW_INVALID_ARG(ET_COMPOUND_FACTORY_UNIT);
    }
    return *in_factories[0];
}

ETCompoundResultFactory::ETCompoundResultFactory(AutoVector<ETResultFactory>& io_factories)
    : ETResultFactory(First(io_factories).GetExecutorContext(), First(io_factories).CoalescesRowCounts(),
                      First(io_factories).CoalescesResultSets())
{
    // The transfer waits for the body because the base class arguments above still read the first
    // factory from io_factories.
    m_factories.TakeFrom(io_factories);
}

const IColumns* ETCompoundResultFactory::GetMetadataForPrepare()
{
    // Index 0 exists because First refused an empty vector during construction.
    return m_factories[0]->GetMetadataForPrepare();
}

tolva_wstring ETCompoundResultFactory::GetETreeLog()
{
    tolva_wstring log;
    for (size_t i = 0; i < m_factories.size(); ++i)
    {
        // The separator goes before every log but the first, so logs a, b and c give three lines
        // with no line break at the end.
        if (0 != i)
        {
            log += tolva_wstring("\n");
        }
        log += m_factories[i]->GetETreeLog();
    }
    return log;
}

AutoPtr<ETResultFactory::Execution> ETCompoundResultFactory::Execute(size_t in_parameterSetCount,
                                                                     bool in_haveBindingsChanged,
                                                                     DSIExtExecutionContext& in_context)
{
    // The constructor accepts a single factory, but running one as a batch is refused here, before
    // any statement has been executed.
    if (m_factories.size() < 2)
    {
        SETHROW_INVALID_ARG(ET_COMPOUND_FACTORY_UNIT);
    }
    SetParameterSetCount(in_parameterSetCount);
    AutoPtr<CompoundExecution> execution(new CompoundExecution(*this, in_parameterSetCount));
    // Executions are stored in factory order, and GetResults relies on this when it pairs factory
    // i with execution i. Each entry gets a state of 0, which keeps both vectors the same length.
    for (ETResultFactory* factory : m_factories)
    {
        execution->m_executions.push_back(factory->Execute(in_parameterSetCount, in_haveBindingsChanged, in_context));
        execution->m_states.push_back(0);
    }
    return AutoPtr<Execution>(execution.Detach());
}

AutoPtr<IResults> ETCompoundResultFactory::GetResults(AutoPtr<Execution> in_execution,
                                                      IParameterSetStatusSet& io_statuses)
{
    TOLVA_ASSERT_AS(!in_execution.IsNull(), "in_execution");
    // The cast is unchecked, so the execution must be one that Execute of this class made. The
    // assertion on the sizes then confirms that every factory has its counterpart.
    CompoundExecution* execution = static_cast<CompoundExecution*>(in_execution.Get());
    TOLVA_ASSERT(execution->m_executions.size() == m_factories.size());
    AutoPtr<ETResults> results(new ETResults());
    for (size_t i = 0; i < m_factories.size(); ++i)
    {
        // Results are added in statement order, and all sub-factories report into the same status
        // set.
        results->AddResults(m_factories[i]->GetResults(execution->m_executions[i], io_statuses));
    }
    return AutoPtr<IResults>(results.Detach());
}

ETCompoundResultFactory::CompoundExecution::CompoundExecution(ETCompoundResultFactory& in_factory,
                                                              size_t in_parameterSetCount)
    : Execution(in_factory, in_parameterSetCount)
{
}

void ETCompoundResultFactory::CompoundExecution::ExecuteCurrentParameterSet(size_t, const IParamSourceVector&,
                                                                           const IParamSourceVector&,
                                                                           const PushedParamDataMap*)
{
    // Parameter sets are run by the sub-factories' own executions, started in Execute; this object
    // only groups them and has no statement to run.
    SETHROW_INVALID_OPR(ET_COMPOUND_FACTORY_UNIT, "ExecuteCurrentParameterSet");
}
