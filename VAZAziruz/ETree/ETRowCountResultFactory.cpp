// The factory of the statements that report row counts (DML and DDL).
#include "VAZAziruz/ETree/ETRowCountResultFactory.h"

#include "DSI/IParameterSetStatusSet.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Runs a row-count statement for the parameter sets of an execution and turns the counts into an
// ETRowCountResult. DoExecute makes a RowCountExecution, which begins the materialized statement,
// executes it for one set at a time and stores each count; GetResults then ends the execution,
// drops the counts of failed sets and freezes the result before handing it on. The materialized
// statement must exist whenever the execution begins, runs a set or ends, and each of these steps
// asserts it.
ETRowCountResultFactory::ETRowCountResultFactory(AERowCountStatement& in_statement, DSIExtExecutorContext& in_context,
                                                 bool in_coalesceRowCounts, bool in_coalesceResultSets)
    : ETETreeReusingResultFactory(in_statement, in_context, in_coalesceRowCounts, in_coalesceResultSets)
{
}

AutoPtr<ETResultFactory::Execution> ETRowCountResultFactory::DoExecute(size_t in_parameterSetCount,
                                                                       DSIExtExecutionContext& in_context)
{
    return AutoPtr<Execution>(new RowCountExecution(*this, in_parameterSetCount, in_context));
}

void ETRowCountResultFactory::DoEndExecution(Execution&)
{
    ETRowCountStatement* statement = GetMaterializedStatement();
    TOLVA_ASSERT(statement);
    statement->EndExecution();
}

AutoPtr<IResults> ETRowCountResultFactory::GetResults(AutoPtr<Execution> in_execution, IParameterSetStatusSet& io_statuses)
{
    TOLVA_ASSERT_AS(!in_execution.IsNull(), "in_execution");
    // The cast holds because DoExecute creates no other kind of execution.
    RowCountExecution* execution = static_cast<RowCountExecution*>(in_execution.Get());
    execution->EndExecution();
    AutoPtr<ETRowCountResult> result = execution->TakeResult();
    TOLVA_ASSERT(!result.IsNull());
    // A failed set reports its error, not a count.
    for (size_t set = execution->GetParameterSetCount(); set >= 1; --set)
    {
        // Statuses are numbered from 1 and records from 0, so an error in status 3 erases record
        // 2. A set beyond the status count has no status to read and keeps its record.
        if ((set <= io_statuses.GetStatusSetCount()) && (DSI_PARAMSET_ERROR == io_statuses.GetStatus(set)))
        {
            result->EraseRowCount(set - 1);
        }
    }
    // Must follow the erasing: EraseRowCount throws once frozen, and a coalesced total would
    // already include the failed sets.
    result->Freeze();
    return AutoPtr<IResults>(result.Detach());
}

ETRowCountResultFactory::RowCountExecution::RowCountExecution(ETRowCountResultFactory& in_factory,
                                                              size_t in_parameterSetCount,
                                                              DSIExtExecutionContext& in_context)
    : ReusingExecution(in_factory, in_parameterSetCount, in_context),
      m_result(new ETRowCountResult(in_parameterSetCount, in_factory.CoalescesRowCounts(),
                                    in_factory.GetAEStatement().GetExecutedSQLInfo()))
{
}

ETRowCountStatement& ETRowCountResultFactory::RowCountExecution::Statement() const
{
    ETRowCountStatement* statement = m_owner.GetMaterializedStatement();
    TOLVA_ASSERT(statement);
    return *statement;
}

void ETRowCountResultFactory::RowCountExecution::DoBeginExecution()
{
    Statement().BeginExecution(GetParameterSetCount());
}

void ETRowCountResultFactory::RowCountExecution::DoExecuteCurrentParameterSet(size_t in_parameterSet)
{
    ETRowCountStatement& statement = Statement();
    statement.ExecuteCurrentParamSet();
    tolva_uint64 count = 0;
    // An unknown count is passed on as such: AddRowCount then stores 0 for it, and a coalesced
    // total becomes unknown.
    const bool known = statement.GetRowCount(count);
    m_result->AddRowCount(in_parameterSet, count, known);
}
