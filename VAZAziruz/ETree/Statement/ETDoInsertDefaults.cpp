// What INSERT DEFAULT VALUES does: one row of defaults per parameter set.
#include "VAZAziruz/ETree/Statement/ETDoInsertDefaults.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETOnExit.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Appends one row made up entirely of column defaults for each parameter set, with no row source
// to open. DoBeginExecution opens the target and DoEndExecution closes it. The DML batch spans
// either the whole execution or a single set, and the call that finishes it returns its result.
const char* const ET_DO_INSERT_DEFAULTS_UNIT = "ETree/Statement/ETDoInsertDefaults";

} // namespace

ETDoInsertDefaults::ETDoInsertDefaults(Params& io_params)
    : m_tableOperand(io_params.m_target), m_batchAcrossSets(io_params.m_batchAcrossSets),
      m_requestedColumns(io_params.m_requestedColumns)
{
    // Must precede the loop below, which asks the target for its column count.
    if (m_tableOperand.IsNull())
    {
        SETHROW_INVALID_ARG(ET_DO_INSERT_DEFAULTS_UNIT);
    }
    for (tolva_uint16 column : m_requestedColumns)
    {
        if (column >= m_tableOperand->GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_DO_INSERT_DEFAULTS_UNIT);
        }
    }
}

ETNode* ETDoInsertDefaults::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(ET_DO_INSERT_DEFAULTS_UNIT);
    }
    return m_tableOperand.Get();
}

void ETDoInsertDefaults::DoBeginExecution(size_t in_numParamSets)
{
    m_tableOperand->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
    if (m_batchAcrossSets)
    {
        try
        {
            // The row count is exact here, as each set adds one row: 5 sets announce 5 rows.
            m_tableOperand->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, in_numParamSets, m_requestedColumns);
        }
        catch (...)
        {
            // A failed beginning must not leave the target open.
            m_tableOperand->Close();
            throw;
        }
    }
}

AutoPtr<IResult> ETDoInsertDefaults::DoExecuteCurrentParamSet()
{
    if (!m_batchAcrossSets)
    {
        m_tableOperand->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, 1, m_requestedColumns);
    }
    m_tableOperand->AppendRow();
    for (tolva_uint16 column = 0; column < m_tableOperand->GetColumnCount(); ++column)
    {
        if (m_tableOperand->WriteData(column, nullptr, 0, true))
        {
            // A default that does not fit ends the statement before the row is finished; the
            // column is counted from 1, so column 0 is reported as 1.
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, column + 1)));
        }
    }
    m_tableOperand->OnFinishRowUpdate();
    if (m_batchAcrossSets)
    {
        return AutoPtr<IResult>();
    }
    return m_tableOperand->OnFinishDMLBatch();
}

AutoPtr<IResult> ETDoInsertDefaults::DoEndExecution()
{
    TOLVA_ASSERT(m_tableOperand->IsOpen());
    // The guard runs after the return value has been made, so the batch is finished while the
    // target is still open.
    auto closeTarget = MakeOnExit([this]() { m_tableOperand->Close(); });
    if (m_batchAcrossSets)
    {
        return m_tableOperand->OnFinishDMLBatch();
    }
    return AutoPtr<IResult>();
}
