// A temporary table over a swap manager.
#include "DSI/TemporaryTable/TemporaryTable.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <limits>

namespace Tolva {
namespace DSI {

namespace {

// Keeps rows in the blocks of a swap manager and moves a cursor over them. AppendRow makes the new
// row current and WriteData fills its cells; Move or PositionOnRow later chooses a row to read.
// The current position is the pair m_currentRow and m_curBlock: the moves set the row number
// first, then have the swap manager bring in the block that holds it. A null m_curBlock means no
// row is current, and reads and writes then throw. Long values keep a prefix in the row and
// continue through the row's bookmark.
const char* const TEMPORARY_TABLE_UNIT = "TemporaryTable/TemporaryTable";

[[noreturn]] void ThrowTraverseDirNotSupported()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TempTableTraverseDirNotSupported")));
}

[[noreturn]] void ThrowNoCurrentRow()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CannotAccessDataWithCursor")));
}

} // namespace

// The info is taken over before the swap manager is made, because the manager's row layout comes
// from the info's columns and bookmark column.
TemporaryTable::TemporaryTable(IMemoryContext& in_memoryContext, TemporaryTableInfo* in_ttInfo,
                               tolva_uint32 in_maxCachedLOBSize, size_t in_hintBlockSize,
                               size_t in_minimumOwnedBlocks, ISwapAssistant* in_swapAssistant,
                               bool in_useCompression)
    : m_mrBookmarkedRow(static_cast<tolva_unsigned_native>(-1)),
      m_ttInfo(in_ttInfo),
      m_curBlock(nullptr),
      m_currentRow(0),
      m_lastAppendFilledBlock(false),
      m_hasMoved(false)
{
    TOLVA_ASSERT(in_ttInfo);
    m_swapManager = new SwapManager(in_memoryContext, in_hintBlockSize, m_ttInfo->GetColumns(),
                                    m_ttInfo->GetBookmarkColumn(), in_maxCachedLOBSize, in_minimumOwnedBlocks,
                                    in_swapAssistant, in_useCompression);
}

// The swap manager was built on columns obtained from the info, so it is released first.
TemporaryTable::~TemporaryTable()
{
    m_swapManager.Clear();
    m_ttInfo.Clear();
}

tolva_unsigned_native TemporaryTable::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

// The block pointer is dropped first, since Reset pools the blocks and FreePool may then give them
// back to the budget. FreePool has to follow Reset, or the blocks just pooled would all be kept.
void TemporaryTable::CloseCursor()
{
    m_curBlock = nullptr;
    m_currentRow = 0;
    m_hasMoved = false;
    m_swapManager->Reset();
    m_swapManager->FreePool();
    // The cache keeps one row per row of this table.
    if (LongDataCacheTable* cache = m_ttInfo->GetLongDataCache())
    {
        cache->CloseCursor();
    }
}

bool TemporaryTable::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = m_swapManager->GetRowCount();
    return true;
}

tolva_uint64 TemporaryTable::Size()
{
    return m_swapManager->GetRowCount();
}

IColumns* TemporaryTable::GetSelectColumns()
{
    return m_ttInfo->GetColumns();
}

// Leaves m_hasMoved alone, so the first Move after filling a new table still starts before row 0
// even though the last appended row is current. If a block takes 100 rows, the append of its 100th
// sets m_lastAppendFilledBlock.
void TemporaryTable::AppendRow()
{
    m_curBlock = m_swapManager->AppendRow();
    m_lastAppendFilledBlock = m_curBlock->GetRowCount() >= m_curBlock->GetWritableRows();
    m_currentRow = m_swapManager->GetRowCount() - 1;
    if (LongDataCacheTable* cache = m_ttInfo->GetLongDataCache())
    {
        cache->AppendRow();
    }
}

void TemporaryTable::CheckColumn(tolva_uint16 in_column) const
{
    // The bookmark cell, which the layout appends, counts too.
    if (in_column >= m_swapManager->GetBlockProperties().GetColumnCount())
    {
        DSIClientErrors::ThrowInvalidArgument(TEMPORARY_TABLE_UNIT, __LINE__);
    }
}

// The block is given no row number, so a row's cells are to be written after its AppendRow and
// before a move changes m_curBlock. Long values may come in pieces; others must come whole, at
// offset 0.
bool TemporaryTable::WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_unsigned_native in_offset)
{
    if (nullptr == m_curBlock)
    {
        ThrowNoCurrentRow();
    }
    TOLVA_ASSERT(in_sqlData);
    CheckColumn(in_column);
    if (m_ttInfo->IsLongData(in_column) && !in_sqlData->IsNull())
    {
        // Only the first piece supplies the prefix, but each piece, the first included, is also
        // passed on in full.
        if (0 == in_offset)
        {
            const tolva_uint32 prefix = std::min(in_sqlData->GetLength(), s_maxCachedLOBSize);
            m_curBlock->WriteData(in_column, RowBlock::ValueBytes(*in_sqlData), prefix);
        }
        WriteDataToCacheFromSource(in_column, in_column, in_sqlData, in_offset);
        return false;
    }
    if (0 != in_offset)
    {
        DSIClientErrors::ThrowInvalidArgument(TEMPORARY_TABLE_UNIT, __LINE__);
    }
    m_curBlock->WriteData(in_column, in_sqlData);
    return false;
}

bool TemporaryTable::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                  tolva_signed_native in_maxSize)
{
    if (nullptr == m_curBlock)
    {
        ThrowNoCurrentRow();
    }
    TOLVA_ASSERT(io_data);
    TOLVA_ASSERT(in_offset >= 0);
    CheckColumn(in_column);
    if (!m_ttInfo->IsLongData(in_column))
    {
        return m_curBlock->RetrieveData(m_currentRow, in_column, io_data, in_offset, in_maxSize);
    }
    if (in_offset < static_cast<tolva_signed_native>(s_maxCachedLOBSize))
    {
        // A piece that ends inside the prefix comes from the row.
        if (m_curBlock->RetrieveData(m_currentRow, in_column, io_data, in_offset, in_maxSize))
        {
            return true;
        }
        if (io_data->IsNull())
        {
            return false;
        }
        // Shorter than the prefix, the row holds the whole value.
        if (static_cast<tolva_uint64>(in_offset) + io_data->GetLength() < s_maxCachedLOBSize)
        {
            return false;
        }
    }
    return ReadThroughBookmark(in_column, io_data, in_offset, in_maxSize);
}

// Copies the row's bookmark into the info's cache first, because the fetch that follows depends on
// it. The long-data cache is preferred to the source. Without a bookmark cache the value is
// reported as null.
bool TemporaryTable::ReadThroughBookmark(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize)
{
    SqlData* bookmark = m_ttInfo->GetBookmarkCache();
    if (nullptr == bookmark)
    {
        io_data->SetNull(true);
        return false;
    }
    bookmark->SetNull(false);
    m_curBlock->RetrieveData(m_currentRow, m_ttInfo->GetBookmarkColumnNumber(), bookmark, 0,
                             m_ttInfo->GetBookmarkSize());
    if (nullptr != m_ttInfo->GetLongDataCache())
    {
        return m_ttInfo->ReadFromLongDataCache(in_column, io_data, in_offset, in_maxSize);
    }
    return RetrieveDataFromSource(in_column, io_data, in_offset, in_maxSize);
}

// Leaves io_data as it is, so a prefix piece already delivered from the row stays in it.
bool TemporaryTable::RetrieveDataFromSource(tolva_uint16, SqlData*, tolva_signed_native, tolva_signed_native)
{
    return false;
}

void TemporaryTable::WriteDataToCacheFromSource(tolva_uint16, tolva_uint16, SqlData*, tolva_unsigned_native)
{
}

// Does no range check, so the row must exist. It also counts as the first move: after row 7, a
// step forward goes to row 8 and not to row 0.
void TemporaryTable::PositionOnRow(tolva_uint64 in_row, bool in_finishRetrieving)
{
    m_hasMoved = true;
    m_currentRow = in_row;
    m_swapManager->MoveToRow(m_curBlock, m_currentRow, in_finishRetrieving);
}

// Callers set m_currentRow beforehand; the swap manager replaces m_curBlock when another block
// holds that row.
void TemporaryTable::Position()
{
    m_swapManager->MoveToRow(m_curBlock, m_currentRow, true);
}

// Running off an end answers false, while an unknown direction or a negative absolute offset
// throws. Absolute offsets count from 0.
bool TemporaryTable::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    if (!m_hasMoved)
    {
        // The cursor stands before the first row.
        m_hasMoved = true;
        m_currentRow = 0;
        if (DSI_DIR_NEXT == in_direction)
        {
            return MoveFirst();
        }
        if (DSI_DIR_RELATIVE == in_direction)
        {
            // One less than the smallest value would overflow, so the longest possible step back
            // is taken instead.
            if (std::numeric_limits<tolva_signed_native>::min() == in_offset)
            {
                return MovePrior(std::numeric_limits<tolva_signed_native>::max());
            }
            // Relative 1 has to land on row 0, so one step is taken off: 3 becomes MoveNext(2) and
            // ends on row 2, while 0 becomes MovePrior(1), which stays on row 0 and answers false.
            const tolva_signed_native steps = in_offset - 1;
            return (steps >= 0) ? MoveNext(steps) : MovePrior(-steps);
        }
    }
    switch (in_direction)
    {
        case DSI_DIR_FIRST: return MoveFirst();
        case DSI_DIR_LAST: return MoveLast();
        case DSI_DIR_NEXT: return MoveNext(1);
        case DSI_DIR_PRIOR: return MovePrior(1);
        case DSI_DIR_ABSOLUTE:
            if (in_offset < 0)
            {
                ThrowTraverseDirNotSupported();
            }
            if (static_cast<tolva_uint64>(in_offset) < Size())
            {
                m_currentRow = static_cast<tolva_uint64>(in_offset);
                Position();
                return true;
            }
            // With 10 rows and offset 12, MoveLast makes row 9 current and MoveNext finds row 10
            // out of range, so row 9 stays current and the answer is false.
            MoveLast();
            MoveNext(1);
            return false;
        case DSI_DIR_RELATIVE:
            if (in_offset >= 0)
            {
                return MoveNext(in_offset);
            }
            // The smallest value has no positive counterpart, so the largest count stands in for
            // it.
            return MovePrior((std::numeric_limits<tolva_signed_native>::min() == in_offset)
                                 ? std::numeric_limits<tolva_signed_native>::max()
                                 : -in_offset);
        default: ThrowTraverseDirNotSupported();
    }
}

// On an empty table the block pointer is cleared, so a later read throws instead of using a stale
// block.
bool TemporaryTable::MoveFirst()
{
    m_currentRow = 0;
    if (0 == Size())
    {
        m_curBlock = nullptr;
        return false;
    }
    Position();
    return true;
}

bool TemporaryTable::MoveLast()
{
    const tolva_uint64 rows = Size();
    if (0 == rows)
    {
        m_curBlock = nullptr;
        return false;
    }
    m_currentRow = rows - 1;
    Position();
    return true;
}

// A count of 0 is valid and brings in the current row's block; Move uses it for a first relative
// move of 1.
bool TemporaryTable::MoveNext(tolva_signed_native in_count)
{
    if (in_count < 0)
    {
        ThrowTraverseDirNotSupported();
    }
    const tolva_uint64 rows = Size();
    tolva_uint64 target = 0;
    // A sum that wrapped could look like a valid row, so overflow is refused and the position
    // stays unchanged.
    if (__builtin_add_overflow(m_currentRow, static_cast<tolva_uint64>(in_count), &target))
    {
        return false;
    }
    if (target >= rows)
    {
        // Past the end the last row stays current; an empty table has none.
        if (0 == rows)
        {
            m_curBlock = nullptr;
            return false;
        }
        m_currentRow = rows - 1;
        // The block of the row before the jump may not hold the last row.
        if ((nullptr != m_curBlock) && !m_curBlock->HasRow(m_currentRow))
        {
            Position();
        }
        return false;
    }
    m_currentRow = target;
    Position();
    return true;
}

bool TemporaryTable::MovePrior(tolva_signed_native in_count)
{
    if (in_count < 0)
    {
        ThrowTraverseDirNotSupported();
    }
    const tolva_uint64 rows = Size();
    bool moved = true;
    if (0 == in_count)
    {
        if (m_currentRow >= rows)
        {
            m_currentRow = rows - 1;
            moved = false;
        }
    }
    else if (static_cast<tolva_uint64>(in_count) > m_currentRow)
    {
        // From row 3, five steps stop on row 0 and answer false; exactly three reach row 0 and
        // answer true.
        m_currentRow = 0;
        moved = false;
    }
    else
    {
        m_currentRow -= static_cast<tolva_uint64>(in_count);
    }
    // Runs after a stopped move too, so that the block matches the row now current.
    Position();
    return moved;
}

} // namespace DSI
} // namespace Tolva
