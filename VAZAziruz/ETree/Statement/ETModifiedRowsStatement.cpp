// The base of the statements that hand back the rows they changed.
#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatement.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_MODIFIED_ROWS_UNIT = "ETree/Statement/ETModifiedRowsStatement";

// The rows of a batch are the data store's answer: a batch asked for rows
// that gave none is its fault, reported, not aborted on. Rows where none
// were asked for are the engine's own fault.
void CheckRows(const AutoPtr<IResult>& in_rows, bool in_expected, int in_line)
{
    if (in_expected && in_rows.IsNull())
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_MODIFIED_ROWS_UNIT, in_line)));
    }
    TOLVA_ASSERT_AS(in_expected || in_rows.IsNull(), "in_expected || in_rows.IsNull()");
}

} // namespace

void ETModifiedRowsStatement::BeginExecution(size_t in_numParamSets)
{
    if (0 == in_numParamSets)
    {
        SETHROW_INVALID_ARG(ET_MODIFIED_ROWS_UNIT);
    }
    m_remainingParamSets = in_numParamSets;
    EndExecution();
    DoBeginExecution(in_numParamSets);
    m_executionState = 1;
}

AutoPtr<IResult> ETModifiedRowsStatement::ExecuteCurrentParamSet()
{
    if (0 == m_executionState)
    {
        SETHROW_INVALID_OPR(ET_MODIFIED_ROWS_UNIT, "ExecuteCurrentParamSet");
    }
    if (0 == m_remainingParamSets)
    {
        SETHROW_INVALID_OPR(ET_MODIFIED_ROWS_UNIT, "ExecuteCurrentParamSet");
    }
    AutoPtr<IResult> result;
    try
    {
        result = DoExecuteCurrentParamSet();
    }
    catch (...)
    {
        // The batch so far is finished and its rows dropped; the sets left
        // run in a batch of their own.
        EndExecution();
        --m_remainingParamSets;
        if (0 != m_remainingParamSets)
        {
            BeginExecution(static_cast<size_t>(m_remainingParamSets));
        }
        throw;
    }
    --m_remainingParamSets;
    CheckRows(result, !m_coalesceParameterSets, __LINE__);
    return result;
}

AutoPtr<IResult> ETModifiedRowsStatement::EndExecution()
{
    if (0 == m_executionState)
    {
        return AutoPtr<IResult>();
    }
    m_executionState = 0;
    AutoPtr<IResult> result = DoEndExecution();
    CheckRows(result, m_coalesceParameterSets, __LINE__);
    return result;
}
