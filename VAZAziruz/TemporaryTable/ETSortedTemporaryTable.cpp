/*
 * Builds a key set and comparator over the table's columns, merge sorts the appended rows and then
 * steps through them. The distinct modes compare a row only with the one before it, which is
 * enough because the sort puts equal rows next to each other. That test needs the earlier row's
 * block, so m_prevBlock holds on to it until a later step leaves it behind. The table is also its
 * comparator's resolver for long keys, fetching whole values by bookmark. Rows are appended first,
 * then Sort runs, then Move; closing the cursor drops the sorted state.
 */
#include "VAZAziruz/TemporaryTable/ETSortedTemporaryTable.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"
#include "VAZAziruz/TemporaryTable/ETMSSwapAssistant.h"
#include "VAZAziruz/TemporaryTable/ETMergeSort.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_SORTED_TABLE_UNIT = "TemporaryTable/ETSortedTemporaryTable";
const size_t ET_SORTED_TABLE_MIN_BLOCKS = 3;

// A free function because its result is needed while the base class is being constructed, when no
// member of the derived table may be used yet.
ISwapAssistant* NewSortAssistant(size_t in_maxBlocks)
{
    return new ETMSSwapAssistant(static_cast<size_t>(MemoryManager::GetInstance()->ChooseBlockCount(in_maxBlocks)));
}

} // namespace

ETSortedTemporaryTable::ETSortedTemporaryTable(const IMemoryContext& in_memoryContext,
                                               const std::vector<SESortSpec>& in_sortSpecs,
                                               AutoPtr<TemporaryTableInfo> in_info, ETRelationalExpr* in_source,
                                               size_t in_hintBlockSize, size_t in_maxBlocks,
                                               const DSI::CancelFlag& in_isCanceled,
                                               DSIExtCustomBehaviorProvider* in_provider,
                                               tolva_uint32 in_nullCollation, bool in_useCompression)
    : ETTemporaryTable(in_memoryContext, in_info, in_source, in_hintBlockSize, ET_SORTED_TABLE_MIN_BLOCKS,
                       NewSortAssistant(in_maxBlocks), in_useCompression),
      m_prevBlock(nullptr),
      m_moveMode(ET_MOVE_NORMAL),
      m_maxBlocks(in_maxBlocks),
      m_cancel(in_isCanceled),
      m_isMoved(false),
      m_isSorted(false),
      m_sortCanceled(false)
{
    // Done in the body because the key set is built from the columns that GetInfo returns, so the
    // base must have taken the description over first.
    PrepareRowComparator(in_sortSpecs, in_provider, in_nullCollation);
}

ETSortedTemporaryTable::~ETSortedTemporaryTable()
{
}

void ETSortedTemporaryTable::PrepareRowComparator(const std::vector<SESortSpec>& in_sortSpecs,
                                                  DSIExtCustomBehaviorProvider* in_provider,
                                                  tolva_uint32 in_nullCollation)
{
    TOLVA_ASSERT_AS(!in_sortSpecs.empty(), "!in_sortSpecs.empty()");
    IColumns* columns = GetInfo().GetColumns();
    std::vector<ETColumnKeyInfo> keys;
    // Indexed by table column and not by key position, since the comparator asks by column number.
    // In a table of 4 columns with a long key on column 2, only entry 2 is true.
    std::vector<bool> isLongKey(columns->GetColumnCount(), false);
    bool hasLongKey = false;
    for (const SESortSpec& spec : in_sortSpecs)
    {
        IColumn* column = columns->GetColumn(spec.m_column);
        keys.push_back(ETColumnKeyInfo(spec.m_column, column->GetMetadata(), column->GetCollation(), spec.m_isAscending));
        if (GetInfo().IsLongData(spec.m_column))
        {
            isLongKey[spec.m_column] = true;
            hasLongKey = true;
        }
    }
    // The comparator merely borrows the set that m_keySet owns, so SetKeySet has to follow at
    // once; until then the comparator still refers to the earlier set, if there was one.
    m_keySet = new ETKeySet(keys, in_provider, in_nullCollation);
    m_comparator.SetKeySet(*m_keySet);
    m_isLongKey.swap(isLongKey);
    // Set or cleared on each call, because a new sort list may no longer have long columns.
    m_comparator.SetLongKeyResolver(hasLongKey ? this : nullptr);
}

bool ETSortedTemporaryTable::IsLongKey(tolva_uint16 in_column) const
{
    return (in_column < m_isLongKey.size()) && m_isLongKey[in_column];
}

// Starts with the kept prefix and replaces it with the whole value when a bookmark leads there.
// Without a bookmark the prefix is the result, and a NULL cell gives an empty string.
void ETSortedTemporaryTable::ReadWhole(tolva_uint16 in_column, RowBlock& in_block, tolva_uint64 in_row,
                                       std::string& out_bytes)
{
    out_bytes.clear();
    TemporaryTableInfo& info = GetInfo();
    SqlData* bookmark = info.GetBookmarkCache();
    tolva_uint32 length = 0;
    const tolva_byte* prefix = in_block.GetCellData(in_row, in_column, length);
    if (nullptr != prefix)
    {
        out_bytes.assign(reinterpret_cast<const char*>(prefix), length);
    }
    if ((nullptr == bookmark) || (nullptr == prefix))
    {
        // No way past the prefix: what the row keeps decides.
        return;
    }
    const tolva_byte* bookmarkBytes = in_block.GetCellData(in_row, info.GetBookmarkColumnNumber(), length);
    if (nullptr == bookmarkBytes)
    {
        return;
    }
    bookmark->SetNull(false);
    // The reads below are given no row number; the bookmark loaded into this shared cache stands
    // for the row. The copy is capped at the bookmark size: a 12-byte cell with a size of 8 copies
    // 8 bytes.
    std::memcpy(bookmark->GetBuffer(), bookmarkBytes, std::min<tolva_uint32>(length, info.GetBookmarkSize()));
    // The holder is kept between calls and replaced only when the SQL type changes, so successive
    // reads of one type share it.
    if (m_wholeData.IsNull() || (m_wholeData->GetMetadata()->GetSqlType() !=
                                 info.GetColumns()->GetColumn(in_column)->GetMetadata()->GetSqlType()))
    {
        m_wholeData = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(
            *info.GetColumns()->GetColumn(in_column)->GetMetadata());
    }
    // The loop reads from offset 0, so leaving the prefix in place would put its bytes in the
    // result twice.
    out_bytes.clear();
    tolva_signed_native offset = 0;
    bool more = true;
    while (more)
    {
        m_wholeData->SetNull(false);
        more = (nullptr != info.GetLongDataCache())
                   ? info.ReadFromLongDataCache(in_column, m_wholeData.Get(), offset, RETRIEVE_ALL_DATA)
                   : RetrieveDataFromSource(in_column, m_wholeData.Get(), offset, RETRIEVE_ALL_DATA);
        // An empty piece ends the loop even if more is true: the offset would not advance, and the
        // same read could repeat forever.
        if (m_wholeData->IsNull() || (0 == m_wholeData->GetLength()))
        {
            break;
        }
        out_bytes.append(static_cast<const char*>(m_wholeData->GetBuffer()), m_wholeData->GetLength());
        // Moves on by the bytes received. Pieces of 4000, 4000 and 500 bytes are read at offsets
        // 0, 4000 and 8000 and give 8500 bytes.
        offset += m_wholeData->GetLength();
    }
}

tolva_int32 ETSortedTemporaryTable::CompareWhole(const ICellComparator& in_comparator, tolva_uint16 in_column,
                                                 RowBlock& in_leftBlock, tolva_uint64 in_leftRow,
                                                 RowBlock& in_rightBlock, tolva_uint64 in_rightRow)
{
    // The two reads share the bookmark cache and m_wholeData, so each value is copied into its own
    // string before the next read overwrites them.
    ReadWhole(in_column, in_leftBlock, in_leftRow, m_leftWhole);
    ReadWhole(in_column, in_rightBlock, in_rightRow, m_rightWhole);
    // Empty buffers still need a valid address.
    static const tolva_byte s_empty = 0;
    const tolva_byte* left =
        m_leftWhole.empty() ? &s_empty : reinterpret_cast<const tolva_byte*>(m_leftWhole.data());
    const tolva_byte* right =
        m_rightWhole.empty() ? &s_empty : reinterpret_cast<const tolva_byte*>(m_rightWhole.data());
    return in_comparator.Compare(left, static_cast<tolva_uint32>(m_leftWhole.size()), right,
                                 static_cast<tolva_uint32>(m_rightWhole.size()));
}

void ETSortedTemporaryTable::SetMoveMode(ETMoveMode in_mode)
{
    TOLVA_ASSERT((in_mode >= ET_MOVE_MIN) && (in_mode <= ET_MOVE_MAX));
    m_moveMode = in_mode;
    if (ET_MOVE_NORMAL != in_mode)
    {
        // The cursor itself does not move here; the cleared flag makes the next Move go to the
        // first row.
        m_isMoved = false;
        m_prevBlock = nullptr;
    }
}

void ETSortedTemporaryTable::Sort()
{
    m_sortCanceled = false;
    try
    {
        ETMergeSort sort(m_maxBlocks, m_comparator);
        sort.Sort(GetSwapManagerHolder(), m_cancel);
    }
    catch (...)
    {
        // The type of the exception is not examined: whatever was thrown, a reason held by the
        // cancel flag marks the sort as canceled and bars later moves.
        m_sortCanceled = m_cancel.HasReason();
        throw;
    }
    m_isSorted = true;
    // Sorting rearranges the rows, so a block or position remembered from before would no longer
    // mean the same row.
    m_prevBlock = nullptr;
    m_isMoved = false;
    ForgetPosition();
}

// At the end it returns false before changing anything: with 3 rows, a step from row 2 computes 3
// and leaves row 2 current.
bool ETSortedTemporaryTable::StepToNextRow()
{
    const tolva_uint64 next = GetCurrentRow() + 1;
    if (next >= Size())
    {
        return false;
    }
    RowBlock* current = GetCurrentBlock();
    // Suppose row 9 ends block A and row 10 begins block B. The step to row 10 keeps A as
    // m_prevBlock; the step to row 11 finds B current, marks A finished and keeps B instead.
    if (m_prevBlock != current)
    {
        if (nullptr != m_prevBlock)
        {
            GetSwapManager().MarkFinishRetrieving(m_prevBlock);
        }
        m_prevBlock = current;
    }
    // The block of the row left behind stays resident for the duplicate test.
    PositionOnRow(next, false);
    return true;
}

bool ETSortedTemporaryTable::IsDuplicateRowHelper()
{
    // No step has been made since the first row, so there is no earlier row to equal.
    if (nullptr == m_prevBlock)
    {
        return false;
    }
    TOLVA_ASSERT_AS(GetCurrentBlock(), "m_curBlock");
    // Set anew for each test, because the two rows may lie in one block or in two neighboring
    // ones.
    m_comparator.SetData(m_prevBlock, GetCurrentBlock());
    return m_comparator.AreEqual(GetCurrentRow() - 1, GetCurrentRow());
}

bool ETSortedTemporaryTable::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    if (m_sortCanceled)
    {
        // A time-out stays HYT00.
        CheckAndThrowIfCanceled(m_cancel);
        // Reached when the flag no longer holds a reason. The rows are still half merged, so the
        // move has to fail all the same.
        ThrowOperationCanceled();
    }
    switch (m_moveMode)
    {
    case ET_MOVE_NORMAL: return ETTemporaryTable::Move(in_direction, in_offset);
    case ET_MOVE_DISTINCT:
    case ET_MOVE_DISTINCT_SEQUENTIAL:
        break;
    default: TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_SORTED_TABLE_UNIT, __LINE__)));
    }
    // The distinct modes go forward only, as just the block of the preceding row is kept for the
    // comparison.
    if (DSI_DIR_NEXT != in_direction)
    {
        SETHROW_INVALID_ARG(ET_SORTED_TABLE_UNIT);
    }
    if (!m_isSorted)
    {
        SETHROW_INVALID_OPR(ET_SORTED_TABLE_UNIT, "Move");
    }
    // The first row has no predecessor and needs no duplicate test. If this move fails, m_isMoved
    // stays false and the next call tries the first row again.
    if (!m_isMoved)
    {
        m_prevBlock = nullptr;
        m_isMoved = ETTemporaryTable::Move(DSI_DIR_FIRST, 0);
        return m_isMoved;
    }
    if (ET_MOVE_DISTINCT_SEQUENTIAL == m_moveMode)
    {
        return StepToNextRow();
    }
    bool moved = false;
    // With keys 4, 4, 4, 7 and row 0 current, the loop passes rows 1 and 2 as duplicates and stops
    // on row 3. The next call finds no further row and returns false, and testing moved first
    // skips the comparison then.
    do
    {
        moved = StepToNextRow();
    } while (moved && IsDuplicateRowHelper());
    return moved;
}

bool ETSortedTemporaryTable::IsDuplicateRow()
{
    if ((ET_MOVE_DISTINCT_SEQUENTIAL != m_moveMode) || !m_isMoved)
    {
        SETHROW_INVALID_OPR(ET_SORTED_TABLE_UNIT, "IsDuplicateRow");
    }
    return IsDuplicateRowHelper();
}

void ETSortedTemporaryTable::CloseCursor()
{
    // The block pointer is only borrowed, so it is dropped before the base closes the cursor. With
    // m_isSorted cleared, a distinct move is refused until Sort has run again.
    m_prevBlock = nullptr;
    m_isMoved = false;
    m_isSorted = false;
    ETTemporaryTable::CloseCursor();
}
