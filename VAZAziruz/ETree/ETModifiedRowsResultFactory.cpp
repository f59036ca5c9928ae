// The factory of statements that hand back the rows they changed.
#include "VAZAziruz/ETree/ETModifiedRowsResultFactory.h"

#include "DSI/IParameterSetStatusSet.h"
#include "VAZAziruz/ETree/ETModifiedRowsResult.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Runs a row-returning change statement once per parameter set and gathers the changed rows into
// result slots. DoExecute creates the execution, which the base drives set by set, and GetResults
// ends it and moves the slots into the list given to the caller. Without coalescing each set fills
// its own slot as it runs; with coalescing the rows of all sets arrive together when the execution
// ends and go into a single slot.
ETModifiedRowsResultFactory::ETModifiedRowsResultFactory(AEModifiedRows& in_statement,
                                                         DSIExtExecutorContext& in_context, bool in_coalesceRowCounts,
                                                         bool in_coalesceResultSets)
    : ETETreeReusingResultFactory(in_statement, in_context, in_coalesceRowCounts, in_coalesceResultSets)
{
}

// The view is built on the first call and kept; the factory owns it, so callers only borrow the
// pointer.
const IColumns* ETModifiedRowsResultFactory::GetMetadataForPrepare()
{
    if (m_prepareColumns.IsNull())
    {
        AEModifiedRows& statement = GetAEStatement();
        m_prepareColumns = new DSIColumnsView(AEModifiedRows::ColumnsToIndices(*statement.GetReturnedColumns()),
                                              *statement.GetTargetTable()->GetSelectColumns());
    }
    return m_prepareColumns.Get();
}

AutoPtr<ETResultFactory::Execution> ETModifiedRowsResultFactory::DoExecute(size_t in_parameterSetCount,
                                                                           DSIExtExecutionContext& in_context)
{
    return AutoPtr<Execution>(new ModifiedRowsExecution(*this, in_parameterSetCount, in_context));
}

// The cast holds because DoExecute creates no other kind of execution. When coalescing, the
// statement gives up its rows only here, and the single slot must still be empty; otherwise each
// set has already delivered its rows and nothing may be left over.
void ETModifiedRowsResultFactory::DoEndExecution(Execution& io_execution)
{
    ModifiedRowsExecution& execution = static_cast<ModifiedRowsExecution&>(io_execution);
    ETModifiedRowsStatement* statement = GetMaterializedStatement();
    TOLVA_ASSERT(statement);
    AutoPtr<IResult> rows = statement->EndExecution();
    if (CoalescesResultSets())
    {
        TOLVA_ASSERT((1 == execution.m_resultVector.size()) && !execution.m_resultVector[0]);
        execution.m_resultVector[0].reset(rows.Detach());
    }
    else
    {
        TOLVA_ASSERT(rows.IsNull());
    }
}

AutoPtr<IResults> ETModifiedRowsResultFactory::GetResults(AutoPtr<Execution> in_execution,
                                                          IParameterSetStatusSet& io_statuses)
{
    TOLVA_ASSERT_AS(!in_execution.IsNull(), "in_execution");
    ModifiedRowsExecution* execution = static_cast<ModifiedRowsExecution*>(in_execution.Get());
    // Must come before the slots are read, since a coalesced result is stored only by this call.
    // The execution's destructor calls it again, which then does nothing because the begun flag is
    // already cleared.
    execution->EndExecution();
    AutoPtr<ETModifiedRowsResult> results(new ETModifiedRowsResult(GetAEStatement().GetTargetTable()));
    std::vector<std::unique_ptr<IResult>>& slots = execution->m_resultVector;
    if (CoalescesResultSets())
    {
        TOLVA_ASSERT(1 == slots.size());
        // The slot stays empty when no set was run, and the list is then returned without a
        // result. Number 0 stands for the whole array, as single sets count from 1.
        if (slots[0])
        {
            results->AddResult(AutoPtr<IResult>(slots[0].release()), 0);
        }
    }
    else
    {
        TOLVA_ASSERT(slots.size() == io_statuses.GetStatusSetCount());
        // Sets count from 1 and slots from 0, so set 3 is found in slots[2]. If the second of
        // three sets failed, the list gets results for sets 1 and 3, which keep their own numbers.
        for (size_t set = 1; set <= slots.size(); ++set)
        {
            const DSIParamSetStatus status = io_statuses.GetStatus(set);
            if ((DSI_PARAMSET_SUCCESS != status) && (DSI_PARAMSET_SUCCESS_WITH_INFO != status))
            {
                continue;
            }
            TOLVA_ASSERT(slots[set - 1]);
            results->AddResult(AutoPtr<IResult>(slots[set - 1].release()), set);
        }
    }
    return AutoPtr<IResults>(results.Detach());
}

ETModifiedRowsResultFactory::ModifiedRowsExecution::ModifiedRowsExecution(ETModifiedRowsResultFactory& in_factory,
                                                                          size_t in_parameterSetCount,
                                                                          DSIExtExecutionContext& in_context)
    : ReusingExecution(in_factory, in_parameterSetCount, in_context)
{
    // Five parameter sets get five slots, or one when coalescing. DoEndExecution and GetResults
    // assert these sizes.
    m_resultVector.resize(in_factory.CoalescesResultSets() ? 1 : in_parameterSetCount);
}

// Looked up on each call and not stored at construction, because the tree may be built only when
// the first set runs. The base builds or rebinds it before either caller below is reached.
ETModifiedRowsStatement& ETModifiedRowsResultFactory::ModifiedRowsExecution::Statement() const
{
    ETModifiedRowsStatement* statement = m_owner.GetMaterializedStatement();
    TOLVA_ASSERT(statement);
    return *statement;
}

void ETModifiedRowsResultFactory::ModifiedRowsExecution::DoBeginExecution()
{
    Statement().BeginExecution(GetParameterSetCount());
}

void ETModifiedRowsResultFactory::ModifiedRowsExecution::DoExecuteCurrentParameterSet(size_t in_parameterSet)
{
    AutoPtr<IResult> rows = Statement().ExecuteCurrentParamSet();
    if (static_cast<ETModifiedRowsResultFactory&>(m_owner).CoalescesResultSets())
    {
        TOLVA_ASSERT(rows.IsNull());
        return;
    }
    // in_parameterSet is already 0-based here. The slot must be empty, so running the same set
    // twice in one execution breaks the invariant.
    TOLVA_ASSERT(!rows.IsNull() && (in_parameterSet < m_resultVector.size()) && !m_resultVector[in_parameterSet]);
    m_resultVector[in_parameterSet].reset(rows.Detach());
}
