/*
 * Reads up to N source rows into equal slots of one buffer and serves them in sort order through a
 * cursor. Sorting and the heap reorder only the pointers in m_rows; a row's bytes stay in the slot
 * they were read into. RetrieveAndSort has to run on an open source first, and a successful Move
 * has to come before RetrieveData. m_size is set only once the rows are in order, so a read that
 * throws leaves the cursor with an empty table.
 */
#include "VAZAziruz/TemporaryTable/ETHeapTable.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"

#include <algorithm>
#include <limits>
#include <string>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_HEAP_TABLE_UNIT = "TemporaryTable/ETHeapTable";

} // namespace

ETHeapTable::ETHeapTable(IColumns& in_columns, DSIExtCustomBehaviorProvider& in_provider,
                         const std::vector<SESortSpec>& in_sortSpecs, tolva_uint32 in_nullCollation,
                         ETRelationalExpr& in_source, tolva_uint64 in_heapSize, bool in_rowCountIsLimit,
                         const RowProperties& in_rowProperties, DSIExtDataEngineContext& in_context)
    : m_heapSize(in_heapSize),
      m_size(0),
      m_rowCountIsLimit(in_rowCountIsLimit),
      m_selectColumns(in_columns),
      m_rowProperties(in_rowProperties),
      m_srcRelExpr(in_source),
      m_maxRowSize(in_rowProperties.GetMaxRowSize()),
      m_context(in_context),
      m_hasMoved(false),
      m_currentRow(0)
{
    TOLVA_ASSERT_AS(!in_sortSpecs.empty(), "!in_sortSpecs.empty()");
    std::vector<ETColumnKeyInfo> keys;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        IColumn* column = in_columns.GetColumn(spec.m_column);
        keys.push_back(ETColumnKeyInfo(spec.m_column, column->GetMetadata(), column->GetCollation(), spec.m_isAscending));
    }
    // The key set exists before the comparator is given it. m_keySet is also declared before
    // m_comparator, so on destruction it goes after it.
    m_keySet = new ETKeySet(keys, &in_provider, in_nullCollation);
    m_comparator = new ETRowComparator(m_rowProperties);
    m_comparator->SetKeySet(*m_keySet);
    // Every slot has the size of the largest possible row, so a slot can be reused for any other
    // row. With N = 10 and rows of at most 100 bytes this is 11 slots, 1100 bytes.
    m_buffer.reset(new tolva_byte[static_cast<size_t>(m_maxRowSize * (m_heapSize + 1))]);
    m_rows.reserve(static_cast<size_t>(m_heapSize));
}

// Defined here because the header only forward-declares ETKeySet, and deleting it through m_keySet
// needs the complete type.
ETHeapTable::~ETHeapTable()
{
}

// Copies the source's current row into io_slot in the layout of m_rowProperties, the one
// RetrieveData later reads. The source must be on a row and m_requests must already hold one
// request per column.
void ETHeapTable::FetchCurrRowBuffer(tolva_byte* io_slot)
{
    for (tolva_uint16 i = 0; i < m_requests.size(); ++i)
    {
        SqlData* value = m_requests[i].GetSqlData();
        // The value object is reused from row to row, so a NULL left by the previous row is
        // cleared before the next retrieval.
        value->SetNull(false);
        m_srcRelExpr.RetrieveData(i, m_requests[i]);
        m_rowProperties.WriteData(i, value->IsNull() ? nullptr : RowBlock::ValueBytes(*value),
                                  value->IsNull() ? 0 : value->GetLength(), io_slot);
    }
}

// Reads the first N rows, then lets the source decide: if it ends by then, a plain sort is enough;
// if it has one more row, that is either an error or the start of the heap phase.
void ETHeapTable::RetrieveAndSort()
{
    TOLVA_ASSERT_AS(m_srcRelExpr.IsOpen(), "m_srcRelExpr.IsOpen()");
    m_rows.clear();
    m_size = 0;
    tolva_uint64 sourceRows = 0;
    // A source that knows it is empty is not moved at all; one that cannot tell its count is
    // simply read.
    if ((0 == m_heapSize) || (m_srcRelExpr.GetRowCount(sourceRows) && (0 == sourceRows)))
    {
        return;
    }
    // The requests are built on the first call that gets this far and kept for later ones. LOB
    // columns are not accepted, since each value has to fit whole into a slot.
    if (m_requests.empty())
    {
        m_requests.resize(m_selectColumns.GetColumnCount());
        for (tolva_uint16 i = 0; i < m_selectColumns.GetColumnCount(); ++i)
        {
            SqlTypeMetadata* metadata = m_selectColumns.GetColumn(i)->GetMetadata();
            TOLVA_ASSERT_AS(!metadata->IsLOBType(), "!metadata->IsLOBType()");
            m_requests[i].CreateSqlData(metadata, true);
            m_requests[i].SetMaxSize(RETRIEVE_ALL_DATA);
        }
    }
    const DSI::CancelFlag& cancel = m_context.IsCanceled();
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    while (m_rows.size() < m_heapSize)
    {
        CheckAndThrowIfCanceled(cancel);
        if (!m_srcRelExpr.Move(next))
        {
            break;
        }
        tolva_byte* slot = Slot(m_rows.size());
        FetchCurrRowBuffer(slot);
        m_rows.push_back(slot);
    }
    // The source ended early. When N was its own row count this is only logged, and the rows that
    // did arrive are still sorted and served.
    if (m_rows.size() < m_heapSize)
    {
        if (m_rowCountIsLimit)
        {
            TOLVA_LOG_AND_TR4CE(DSIDriverSingleton::GetDriverLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "Tolva",
                                "ETHeapTable", "RetrieveAndSort", "Expecting %zd rows, but only get %zd rows.",
                                static_cast<size_t>(m_heapSize), m_rows.size());
        }
        std::sort(m_rows.begin(), m_rows.end(), *m_comparator);
        m_size = m_rows.size();
        return;
    }
    // Exactly N rows are held, and only another Move tells whether the source has more. If it
    // succeeds, the source stands on row N + 1, still unread, which is why the loop below fetches
    // before it moves.
    if (!m_srcRelExpr.Move(next))
    {
        std::sort(m_rows.begin(), m_rows.end(), *m_comparator);
        m_size = m_rows.size();
        return;
    }
    if (m_rowCountIsLimit)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_ROW_SIZE_EXCEEDED),
                                        std::vector<tolva_wstring>{tolva_wstring(std::to_string(m_heapSize))}));
    }
    // The first N rows in sort order: a max-heap whose top sorts last, and
    // one spare slot for the row being read.
    std::make_heap(m_rows.begin(), m_rows.end(), *m_comparator);
    // Slots 0 to N - 1 are taken by the kept rows, so the extra one at index N receives each
    // candidate.
    tolva_byte* spare = Slot(m_heapSize);
    do
    {
        CheckAndThrowIfCanceled(cancel);
        FetchCurrRowBuffer(spare);
        // The candidate replaces the top unless the top sorts before it, so on a tie the newer row
        // is kept. With N = 2, rows 3 and 5 kept and 4 read in ascending order, 5 is dropped and 3
        // and 4 remain.
        if (!(*m_comparator)(m_rows.front(), spare))
        {
            // pop_heap moves the top to the back, where the candidate's pointer takes its place
            // before push_heap restores the heap. The dropped row's slot becomes the next spare,
            // so no row is copied.
            std::pop_heap(m_rows.begin(), m_rows.end(), *m_comparator);
            tolva_byte* popped = m_rows.back();
            m_rows.back() = spare;
            std::push_heap(m_rows.begin(), m_rows.end(), *m_comparator);
            spare = popped;
        }
    } while (m_srcRelExpr.Move(next));
    std::sort_heap(m_rows.begin(), m_rows.end(), *m_comparator);
    m_size = m_rows.size();
}

tolva_uint64 ETHeapTable::GetCurrentRow() const
{
    TOLVA_ASSERT_AS(m_currentRow < m_size, "0 <= m_currentRow && m_currentRow < m_size");
    return m_currentRow;
}

tolva_unsigned_native ETHeapTable::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    SETHROW_INVALID_OPR(ET_HEAP_TABLE_UNIT, "BulkFetch");
}

// Only the row pointers go; the buffer and the requests stay for another RetrieveAndSort. The next
// Move counts as a first one again.
void ETHeapTable::CloseCursor()
{
    m_currentRow = 0;
    m_size = 0;
    m_rows.clear();
    m_hasMoved = false;
}

void ETHeapTable::SetDataNeeded(tolva_uint16, bool)
{
    SETHROW_INVALID_OPR(ET_HEAP_TABLE_UNIT, "SetDataNeeded");
}

bool ETHeapTable::GetDataNeeded(tolva_uint16)
{
    SETHROW_INVALID_OPR(ET_HEAP_TABLE_UNIT, "GetDataNeeded");
}

bool ETHeapTable::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                               tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    TOLVA_ASSERT(m_hasMoved && (m_currentRow < m_size));
    if (in_column >= m_rowProperties.GetColumnCount())
    {
        DSIClientErrors::ThrowSwapInvalidColumnNum();
    }
    tolva_uint32 length = 0;
    const tolva_byte* cell = m_rowProperties.RetrieveData(in_column, m_rows[static_cast<size_t>(m_currentRow)], length);
    return m_rowProperties.WriteSqlData(in_column, cell, length, io_data, in_offset, in_maxSize);
}

bool ETHeapTable::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = m_size;
    return true;
}

void ETHeapTable::SetCursorType(DSICursorType in_cursorType)
{
    TOLVA_ASSERT_AS(in_cursorType == DSI_FORWARD_ONLY, "in_cursorType == DSI_FORWARD_ONLY");
}

// Moves by in_delta rows from the current one. A move past either end returns false and leaves the
// cursor on the nearest row, or at 0 when the table is empty.
bool ETHeapTable::MoveRelative(tolva_int64 in_delta)
{
    if (in_delta < 0)
    {
        // Negates without overflow even for the smallest 64-bit value: -3 gives 2 + 1 = 3.
        const tolva_uint64 back = static_cast<tolva_uint64>(-(in_delta + 1)) + 1;
        if (m_currentRow >= back)
        {
            m_currentRow -= back;
            return true;
        }
        m_currentRow = 0;
        return false;
    }
    tolva_uint64 target = 0;
    if (__builtin_add_overflow(m_currentRow, static_cast<tolva_uint64>(in_delta), &target))
    {
        return false;
    }
    if (target < m_size)
    {
        m_currentRow = target;
        return true;
    }
    m_currentRow = (0 == m_size) ? 0 : m_size - 1;
    return false;
}

// Before the first call the cursor stands in front of row 0, which m_currentRow cannot express, so
// m_hasMoved marks that state and the first NEXT or RELATIVE is handled apart.
bool ETHeapTable::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    if (!m_hasMoved)
    {
        m_hasMoved = true;
        m_currentRow = 0;
        if (DSI_DIR_NEXT == in_direction)
        {
            return 0 != m_size;
        }
        if (DSI_DIR_RELATIVE == in_direction)
        {
            // Counted from before the first row, offset 1 is row 0, hence the - 1; offset 0
            // becomes -1 and returns false. The smallest value is passed unchanged because
            // subtracting from it would overflow.
            return (std::numeric_limits<tolva_signed_native>::min() == in_offset) ? MoveRelative(in_offset)
                                                                                   : MoveRelative(in_offset - 1);
        }
    }
    switch (in_direction)
    {
    case DSI_DIR_FIRST:
        m_currentRow = 0;
        return 0 != m_size;
    case DSI_DIR_LAST:
        if (0 == m_size)
        {
            return false;
        }
        m_currentRow = m_size - 1;
        return true;
    case DSI_DIR_NEXT: return MoveRelative(1);
    case DSI_DIR_PRIOR: return MoveRelative(-1);
    case DSI_DIR_ABSOLUTE:
        // Absolute offsets start at 0. With 5 rows, offset 4 is the last row, while 5 returns
        // false and leaves the cursor on row 4.
        if (in_offset < 0)
        {
            m_currentRow = 0;
            return false;
        }
        if (static_cast<tolva_uint64>(in_offset) < m_size)
        {
            m_currentRow = static_cast<tolva_uint64>(in_offset);
            return true;
        }
        m_currentRow = (0 == m_size) ? 0 : m_size - 1;
        return false;
    case DSI_DIR_RELATIVE: return MoveRelative(in_offset);
    default: return false;
    }
}

void ETHeapTable::AppendRow()
{
    DSIClientErrors::ThrowFuncNotSupported();
}

bool ETHeapTable::WriteData(tolva_uint16, SqlData*, tolva_unsigned_native)
{
    SETHROW_INVALID_OPR(ET_HEAP_TABLE_UNIT, "WriteData");
}
