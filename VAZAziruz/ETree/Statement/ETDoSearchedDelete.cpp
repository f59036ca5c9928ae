// What a searched DELETE does: every qualifying row of the target deleted.
#include "VAZAziruz/ETree/Statement/ETDoSearchedDelete.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETOnExit.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Scans the target once per parameter set and deletes the rows that qualify, counting them as it
// goes. DoBeginExecution opens the target, each set rewinds it, and DoEndExecution closes it. The
// DML batch covers the whole execution or one set, depending on m_batchAcrossSets.
const char* const ET_DO_SEARCHED_DELETE_UNIT = "ETree/Statement/ETDoSearchedDelete";

} // namespace

// m_evaluate reads m_condition, so it must stay declared after it. It tests for null itself
// because the check in the body comes later.
ETDoSearchedDelete::ETDoSearchedDelete(Params& io_params)
    : m_target(io_params.m_target), m_condition(io_params.m_condition), m_memoryManager(io_params.m_memoryManager),
      m_batchAcrossSets(io_params.m_batchAcrossSets), m_requestedColumns(io_params.m_requestedColumns),
      m_evaluate(!m_condition.IsNull() && (ET_NODE_BOOLEAN_TRUE != m_condition->GetNodeType())), m_rowCount(0),
      m_isStarted(false)
{
    if (m_target.IsNull() || m_condition.IsNull() || m_memoryManager.IsNull())
    {
        SETHROW_INVALID_ARG(ET_DO_SEARCHED_DELETE_UNIT);
    }
    for (tolva_uint16 column : m_requestedColumns)
    {
        if (column >= m_target->GetColumnCount())
        {
            SETHROW_INVALID_ARG(ET_DO_SEARCHED_DELETE_UNIT);
        }
    }
}

ETNode* ETDoSearchedDelete::GetChild(size_t in_index)
{
    if (0 == in_index)
    {
        return m_target.Get();
    }
    if (1 == in_index)
    {
        return m_condition.Get();
    }
    SETHROW_INVALID_ARG(ET_DO_SEARCHED_DELETE_UNIT);
}

void ETDoSearchedDelete::DoBeginExecution(size_t)
{
    m_target->Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
    if (m_batchAcrossSets)
    {
        try
        {
            // How many rows qualify is known only after the scan, so no estimate is given.
            m_target->OnStartDMLBatch(DSIExtResultSet::DML_DELETE, DSIExtResultSet::UNKNOWN_DML_ROW_COUNT,
                                      m_requestedColumns);
        }
        catch (...)
        {
            m_target->Close();
            throw;
        }
    }
    m_isStarted = true;
}

AutoPtr<IResult> ETDoSearchedDelete::DoExecuteCurrentParamSet()
{
    // Needed because the target stays open between sets: without it a second set would go on from
    // where the first scan ended.
    m_target->Reset();
    m_memoryManager->Allocate();
    {
        // The block frees the memory before the batch is finished, and also when deleting throws.
        auto freeMemory = MakeOnExit([this]() { m_memoryManager->Free(); });
        if (!m_batchAcrossSets)
        {
            m_target->OnStartDMLBatch(DSIExtResultSet::DML_DELETE, DSIExtResultSet::UNKNOWN_DML_ROW_COUNT,
                                      m_requestedColumns);
        }
        DeleteRows();
    }
    if (m_batchAcrossSets)
    {
        return AutoPtr<IResult>();
    }
    return m_target->OnFinishDMLBatch();
}

void ETDoSearchedDelete::DeleteRows()
{
    m_rowCount = 0;
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    // The condition is neither opened nor closed on this path.
    if (!m_evaluate)
    {
        while (m_target->Move(next))
        {
            m_target->DeleteRow();
            ++m_rowCount;
        }
        return;
    }
    m_condition->Open();
    auto closeCondition = MakeOnExit([this]() { m_condition->Close(); });
    while (m_target->Move(next))
    {
        // Only a definite true deletes. A comparison with NULL, such as x > 5 where x is NULL, is
        // unknown in SQL and keeps the row.
        if (ET_TRUE == m_condition->Evaluate().GetValue())
        {
            m_target->DeleteRow();
            ++m_rowCount;
        }
    }
}

AutoPtr<IResult> ETDoSearchedDelete::DoEndExecution()
{
    TOLVA_ASSERT(m_target->IsOpen());
    // Runs after the result has been made, so the target is still open while the batch is
    // finished.
    auto closeTarget = MakeOnExit([this]() { m_target->Close(); });
    AutoPtr<IResult> rows;
    if (m_isStarted)
    {
        m_isStarted = false;
        if (m_batchAcrossSets)
        {
            rows = m_target->OnFinishDMLBatch();
        }
    }
    return rows;
}
