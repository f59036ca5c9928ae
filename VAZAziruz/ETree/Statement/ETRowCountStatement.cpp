/*
 * Keeps the Do hooks of a derived statement in order with two fields, a state that is nonzero
 * while executing and a count of the sets still to run.
 */
#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_ROW_COUNT_UNIT = "ETree/Statement/ETRowCountStatement";

} // namespace

void ETRowCountStatement::BeginExecution(size_t in_numParamSets)
{
    if (0 == in_numParamSets)
    {
        SETHROW_INVALID_ARG(ET_ROW_COUNT_UNIT);
    }
    m_remainingParamSets = in_numParamSets;
    EndExecution();
    DoBeginExecution(in_numParamSets);
    // Set only once DoBeginExecution has returned, so a begin that throws leaves nothing for
    // EndExecution to end.
    m_executionState = 1;
}

void ETRowCountStatement::ExecuteCurrentParamSet()
{
    if (0 == m_executionState)
    {
        SETHROW_INVALID_OPR(ET_ROW_COUNT_UNIT, "ExecuteCurrentParamSet");
    }
    if (0 == m_remainingParamSets)
    {
        SETHROW_INVALID_OPR(ET_ROW_COUNT_UNIT, "ExecuteCurrentParamSet");
    }
    try
    {
        DoExecuteCurrentParamSet();
    }
    catch (...)
    {
        EndExecution();
        --m_remainingParamSets;
        // A failure with 3 sets left begins again for 2; a failure on the last set leaves the
        // execution ended.
        if (0 != m_remainingParamSets)
        {
            BeginExecution(static_cast<size_t>(m_remainingParamSets));
        }
        throw;
    }
    --m_remainingParamSets;
}

void ETRowCountStatement::EndExecution()
{
    if (0 != m_executionState)
    {
        // Cleared first, so that a DoEndExecution that throws is not run a second time.
        m_executionState = 0;
        DoEndExecution();
    }
}
