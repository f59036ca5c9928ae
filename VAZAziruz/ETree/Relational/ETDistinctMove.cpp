/*
 * Gives one row for each run of adjacent input rows with equal key columns. A move reads input
 * rows until the keys change, keeping the keys of two rows in alternating slots: the current
 * group's latest row, and the row read ahead that opens the next group. m_cacheBit picks the slot
 * and m_currRow numbers the input's row. A registered row listener is told of each row while the
 * input still stands on it. After a move the key columns come from the cached slot, as the input
 * may already be one row further.
 */
#include "VAZAziruz/ETree/Relational/ETDistinctMove.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/ETree/Relational/ETRowListener.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_DISTINCT_MOVE_UNIT = "ETree/Relational/ETDistinctMove";

} // namespace

ETDistinctMove::ETDistinctMove(AutoPtr<ETRelationalExpr> in_input, AutoPtr<IColumns> in_distinctCols,
                               const std::vector<tolva_uint16>& in_distinctColNums, DSIExtDataEngineContext& in_context,
                               bool in_guaranteedNoLOB)
    : ETUnaryRelationalExpr(in_input),
      m_rowListener(nullptr),
      m_distinctCols(in_distinctCols),
      m_distinctColNums(in_distinctColNums),
      m_comparatorDataSet(false),
      m_cacheBit(false),
      m_moreRows(true),
      m_guaranteedNoLOB(in_guaranteedNoLOB)
{
    if (m_distinctCols.IsNull() || (0 == m_distinctCols->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_DISTINCT_MOVE_UNIT);
    }
    TOLVA_ASSERT_AS(m_distinctCols->GetColumnCount() == m_distinctColNums.size(),
                    "m_distinctCols->GetColumnCount() == m_distinctColNums.size()");
    // Two slots are enough, since a row is compared only with the one read just before it.
    m_rows = new ETWholeRowCache(*m_distinctCols, 2, in_context);
    InitRowComparator(in_context);
}

ETDistinctMove::~ETDistinctMove()
{
}

void ETDistinctMove::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitDistinctMove(this);
}

void ETDistinctMove::InitRowComparator(DSIExtDataEngineContext& in_context)
{
    std::vector<ETColumnKeyInfo> keys;
    for (tolva_uint16 i = 0; i < m_distinctColNums.size(); ++i)
    {
        IColumn* column = m_distinctCols->GetColumn(i);
        // Keys are numbered by their place in the slot, not by input column: with
        // m_distinctColNums holding 4 and 2, the keys are 0 and 1.
        keys.push_back(ETColumnKeyInfo(i, column->GetMetadata(), column->GetCollation(), true));
    }
    m_keySet = new ETKeySet(keys, in_context.GetCustomBehaviorProvider(),
                            ETRelationalRetriever::GetNullCollation(in_context));
    m_comparator.SetKeySet(*m_keySet);
}

// Both slots must be marked empty because row numbers restart at 0: a slot left filled could pass
// for the row read ahead.
void ETDistinctMove::ResetThisOnly()
{
    m_currRow.reset();
    m_rowListenerCounter.reset();
    for (RowCache& cache : m_caches)
    {
        cache.m_filled = false;
        cache.m_row = 0;
    }
    m_comparatorDataSet = false;
    m_cacheBit = false;
    m_moreRows = true;
}

void ETDistinctMove::Open(const Context& in_context)
{
    ResetThisOnly();
    // Only the cursor type is passed on. One output row can take many input rows, so a limit
    // counted in output rows must not reach the input.
    m_operand->Open(Context(in_context.GetCursorType()));
}

void ETDistinctMove::Reset()
{
    m_operand->Reset();
    ResetThisOnly();
}

void ETDistinctMove::Close()
{
    m_operand->Close();
    ResetThisOnly();
}

void ETDistinctMove::SetRowListener(ETRowListener* in_rowListener)
{
    TOLVA_ASSERT_AS(in_rowListener, "in_rowListener");
    m_rowListener = in_rowListener;
}

bool ETDistinctMove::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_DISTINCT_MOVE_UNIT, "ETDistinctMove::GotoBookmark");
}

void ETDistinctMove::FetchCurrentRowIntoCache(RowCache& io_cache)
{
    // Writes to the slot that m_cacheBit selects, so io_cache must be CurrentCache(), and
    // m_currRow must already number the row the input stands on.
    m_rows->Fetch(*m_operand, m_distinctColNums, CurrentSlot());
    io_cache.m_row = *m_currRow;
    io_cache.m_filled = true;
}

bool ETDistinctMove::MoveAndFetchData(const ETMoveRequest& in_request)
{
    // After the flip the slot holds the row read ahead, nothing, or a row older than the last one
    // read, which may be overwritten.
    m_cacheBit = !m_cacheBit;
    RowCache& cache = CurrentCache();
    // The row read ahead by the last move: the input still stands on it.
    if (m_currRow.has_value() && cache.m_filled && (cache.m_row == *m_currRow))
    {
        return true;
    }
    if (!m_operand->Move(in_request))
    {
        return false;
    }
    m_currRow = m_currRow.has_value() ? (*m_currRow + 1) : 0;
    FetchCurrentRowIntoCache(cache);
    return true;
}

bool ETDistinctMove::IsDuplicateRow(tolva_uint64 in_groupRowCount)
{
    // The first row of a group belongs to it without a comparison: the other slot may be empty or
    // hold the previous group's keys.
    if (0 == in_groupRowCount)
    {
        return true;
    }
    if (!m_comparatorDataSet)
    {
        m_comparator.SetData(&m_rows->GetValues(0), &m_rows->GetValues(1));
        m_comparatorDataSet = true;
    }
    return m_comparator.AreEqual(0, 1);
}

bool ETDistinctMove::DoMove(const ETMoveRequest& in_request)
{
    const bool next = (DSI_DIR_NEXT == in_request.GetDirection()) ||
                      ((DSI_DIR_RELATIVE == in_request.GetDirection()) && (1 == in_request.GetOffset()));
    if (!next)
    {
        DSIClientErrors::ThrowInvalidArgument(ET_DISTINCT_MOVE_UNIT, __LINE__);
    }
    if (!m_moreRows)
    {
        return false;
    }
    tolva_uint64 groupRowCount = 0;
    for (;;)
    {
        // A group of many duplicates gives one row.
        PollCancel();
        m_moreRows = MoveAndFetchData(in_request);
        if (!m_moreRows)
        {
            // MoveAndFetchData flipped the slot before it met the end, so this flips back to the
            // group's last row. An empty input leaves the count at 0 and the move fails.
            m_cacheBit = !m_cacheBit;
            return groupRowCount > 0;
        }
        if (!IsDuplicateRow(groupRowCount))
        {
            break;
        }
        ++groupRowCount;
        // Counted before the listener is called, so that during OnNewRow it equals m_currRow, as
        // RetrieveData demands for columns outside the keys.
        m_rowListenerCounter = m_rowListenerCounter.has_value() ? (*m_rowListenerCounter + 1) : 0;
        if (nullptr != m_rowListener)
        {
            m_rowListener->OnNewRow();
        }
    }
    // The row just read starts the next group and stays cached, the input
    // on it: every cached value is whole, so the input need not go back.
    m_cacheBit = !m_cacheBit;
    // With keys A, A, B, rows 0 and 1 were counted and row 2 waits in the other slot; the next
    // move recognises it by its number and does not advance the input for it.
    return true;
}

bool ETDistinctMove::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    for (size_t n = 0; n < m_distinctColNums.size(); ++n)
    {
        if (m_distinctColNums[n] != in_column)
        {
            continue;
        }
        SqlData* cached = m_rows->GetValues(CurrentSlot())[n];
        if (cached->IsNull())
        {
            io_request.GetSqlData()->SetNull(true);
            return false;
        }
        TOLVA_ASSERT_AS((RETRIEVE_ALL_DATA == io_request.GetMaxSize()) || (io_request.GetMaxSize() >= 0),
                        "io_dataRequest.GetMaxSize() >= 0");
        return io_request.SatisfyWith(*cached);
    }
    // Columns outside the keys are not cached. Once the next group's first row has been read
    // ahead, m_currRow is one more than m_rowListenerCounter and the input would give that group's
    // values instead.
    TOLVA_ASSERT_AS(m_rowListenerCounter.has_value() && m_currRow.has_value() && (m_rowListenerCounter == m_currRow),
                    "m_rowListenerCounter.has_value() && m_currRow.has_value() && (m_rowListenerCounter == m_currRow)");
    return m_operand->RetrieveData(in_column, io_request);
}
