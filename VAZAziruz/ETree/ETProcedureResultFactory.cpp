// The CALL factory: a fresh tree per parameter set, the procedure run, its
// result set or row count collected.
#include "VAZAziruz/ETree/ETProcedureResultFactory.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/IParameterSetStatusSet.h"
#include "DSI/IResult.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Statement/AEProcedureCall.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETProcedureResult.h"
#include "VAZAziruz/ETree/ETRowCountResult.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/ETree/Relational/ETProcedure.h"
#include "VAZAziruz/ETree/Statement/ETProcedureCall.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_PROCEDURE_RESULT_FACTORY_UNIT = "ETree/ETProcedureResultFactory";

// A procedure with no current result counts as one that gives no result set, so it takes the
// row-count path. Prepare and execution both ask this question, which keeps the columns described
// beforehand in step with the kind of result collected.
bool GivesResultSets(AEProcedureCall& in_call)
{
    IResult* current = in_call.GetOperand()->GetCurrentResult();
    return (nullptr != current) && (RESULT_SET == current->GetResultType());
}

} // namespace

ETProcedureResultFactory::ETProcedureResultFactory(AEProcedureCall& in_call, DSIExtExecutorContext& in_context,
                                                   bool in_coalesceRowCounts, bool in_coalesceResultSets)
    : ETResultFactory(in_context, in_coalesceRowCounts, in_coalesceResultSets), m_call(in_call)
{
}

ETProcedureResultFactory::~ETProcedureResultFactory()
{
    // The call goes before the copy it was built from, because its operator still reads argument
    // types there. Left to the members' own destruction the order would be the reverse: the source
    // is declared after the call and would die first.
    m_materializedCall.Reset();
    m_materializedSource.Clear();
}

const IColumns* ETProcedureResultFactory::GetMetadataForPrepare()
{
    // The result type is asked on each call, before the cached columns are looked at. The columns
    // are created once and stay owned by the factory, so the caller must not delete them.
    if (!GivesResultSets(m_call))
    {
        return nullptr;
    }
    if (m_prepareColumns.IsNull())
    {
        m_prepareColumns = m_call.GetOperand()->CreateResultSetColumns().Detach();
    }
    return m_prepareColumns.Get();
}

tolva_wstring ETProcedureResultFactory::GetETreeLog()
{
    if (m_materializedCall.IsNull())
    {
        SETHROW_INVALID_OPR(ET_PROCEDURE_RESULT_FACTORY_UNIT, "GetETreeLog");
    }
    return ETTreeLog::DumpToString(m_materializedCall.Get());
}

// Nothing runs here: the returned execution only fixes the kind of result, and each procedure call
// happens in ExecuteCurrentParameterSet. The flag for changed bindings is ignored, since every set
// is materialized afresh anyway. The execution keeps a reference to this factory, which must
// outlive it.
AutoPtr<ETResultFactory::Execution> ETProcedureResultFactory::Execute(size_t in_parameterSetCount, bool,
                                                                      DSIExtExecutionContext&)
{
    if (0 == in_parameterSetCount)
    {
        SETHROW_INVALID_ARG(ET_PROCEDURE_RESULT_FACTORY_UNIT);
    }
    SetParameterSetCount(in_parameterSetCount);
    return AutoPtr<Execution>(new CallExecution(*this, in_parameterSetCount));
}

AutoPtr<IResults> ETProcedureResultFactory::GetResults(AutoPtr<Execution> in_execution,
                                                       IParameterSetStatusSet& io_statuses)
{
    if (in_execution.IsNull())
    {
        SETHROW_INVALID_OPR(ET_PROCEDURE_RESULT_FACTORY_UNIT, "GetResults");
    }
    // The cast is unchecked and relies on the execution having come from this class's Execute. The
    // execution is destroyed when this method returns, so TakeResults has to detach the results
    // from it first.
    return static_cast<CallExecution*>(in_execution.Get())->TakeResults(io_statuses);
}

ETProcedureResultFactory::CallExecution::CallExecution(ETProcedureResultFactory& in_factory,
                                                       size_t in_parameterSetCount)
    : Execution(in_factory, in_parameterSetCount), m_owner(in_factory),
      m_materializer(in_factory.GetExecutorContext().GetExecutor()->CreateMaterializer())
{
    // The choice is made once and holds for all sets of the execution, so exactly one of the two
    // collectors exists and later code tests m_resultSets to tell which.
    if (GivesResultSets(in_factory.m_call))
    {
        m_resultSets = new DSIResults(in_parameterSetCount);
    }
    else
    {
        m_rowCounts = new ETRowCountResult(in_parameterSetCount, in_factory.CoalescesRowCounts(), ExecutedSQLInfo::CALL);
    }
}

ETProcedureResultFactory::CallExecution::~CallExecution()
{
}

void ETProcedureResultFactory::CallExecution::ExecuteCurrentParameterSet(size_t in_parameterSet,
                                                                         const IParamSourceVector& in_inputs,
                                                                         const IParamSourceVector& in_outputs,
                                                                         const PushedParamDataMap* in_pushedData)
{
    TOLVA_ASSERT_AS((in_parameterSet >= 1) && (in_parameterSet <= GetParameterSetCount()),
                    "in_currentParameterSet");
    ETProcedureResultFactory& factory = m_owner;
    // Every execution types the markers from their bindings again: the call
    // is materialized afresh each time, with each input marker converted
    // from the type bound now to its parameter's, and an application may
    // bind another type between executions (an integer, then a boolean).
    factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, true, false, factory.m_call);

    // The clone is taken after the parameters are updated, so it carries the types bound now.
    // Optimizing the clone leaves m_call itself free of the optimizer's changes for the next set.
    AutoPtr<AEProcedureCall> copy(factory.m_call.Clone());
    SetDataNeededAll(copy.Get());
    AETolvaOptimizer(&factory.GetExecutorContext(), 1).Optimize(copy.Get());
    copy->Validate();
    // Marked again on the tree as Optimize leaves it, since that is the tree the materializer
    // reads.
    SetDataNeededAll(copy.Get());

    AutoPtr<ETStatement> statement = m_materializer->Materialize(copy.Get());
    // The cast comes before Detach so that the statement is still owned if the cast throws. From
    // Detach until the SharedPtr takes over, the call is a bare pointer.
    ETProcedureCall* call = statement->GetAsProcedureCall();
    statement.Detach();
    // The factory lets go of the previous call before its source is replaced, the same order as in
    // the destructor.
    factory.m_materializedCall.Reset();
    factory.m_materializedSource = copy;
    factory.m_materializedCall = SharedPtr<ETProcedureCall>(call);

    ETProcedure* procedure = call->GetProcedure();
    // The default context means a forward-only cursor without a row limit. The procedure must be
    // open before its row count is asked for.
    procedure->Open(ETRelationalExpr::Context());
    factory.LogETree(call);

    if (!m_resultSets.IsNull())
    {
        // The result receives the source together with a share of the call, so it can still be
        // read after the factory has moved on to the next set. The factory's own share serves
        // GetETreeLog.
        m_resultSets->AddResult(AutoPtr<IResult>(new ETProcedureResult(factory.m_materializedSource, factory.m_materializedCall)),
                                in_parameterSet);
    }
    else
    {
        tolva_uint64 count = 0;
        const bool known = procedure->GetRowCount(count);
        // Parameter sets count from 1 and row-count slots from 0, so set 1 fills slot 0. An
        // unknown count is passed on with its flag false.
        m_rowCounts->AddRowCount(in_parameterSet - 1, count, known);
    }
    factory.SetExecutedOnce();
}

// Works once per execution: Detach empties the collector, and a second call would find both null
// and fail the assertion. Result sets are handed over without a look at the statuses.
AutoPtr<IResults> ETProcedureResultFactory::CallExecution::TakeResults(IParameterSetStatusSet& io_statuses)
{
    if (!m_resultSets.IsNull())
    {
        return AutoPtr<IResults>(m_resultSets.Detach());
    }
    TOLVA_ASSERT_AS(!m_rowCounts.IsNull(), "!result.IsNull()");
    // A failed set reports its error, not a count.
    for (size_t set = GetParameterSetCount(); set >= 1; --set)
    {
        // Sets beyond the reported statuses keep their counts, and the bound is tested before the
        // status is read. With 3 sets of which the second failed, only slot 1 is erased.
        if ((set <= io_statuses.GetStatusSetCount()) && (DSI_PARAMSET_ERROR == io_statuses.GetStatus(set)))
        {
            m_rowCounts->EraseRowCount(set - 1);
        }
    }
    // Freezing comes last, once the failed sets' counts have been erased.
    m_rowCounts->Freeze();
    return AutoPtr<IResults>(m_rowCounts.Detach());
}
