// A temporary table over a swap manager: rows appended and then read back
// with a cursor that moves in every direction but by bookmark. A long-data
// column keeps only a prefix of each value in the row; the rest is reached
// through the row's bookmark, in the long-data cache or in the source.
#pragma once

#include "DSI/IMemoryContext.h"
#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class ISwapAssistant;
class RowBlock;
class SwapManager;

class TemporaryTable : public ITemporaryTable
{
public:
    // Takes the info and the assistant over (also when it fails).
    TemporaryTable(IMemoryContext& in_memoryContext, TemporaryTableInfo* in_ttInfo, tolva_uint32 in_maxCachedLOBSize,
                   size_t in_hintBlockSize, size_t in_minimumOwnedBlocks, ISwapAssistant* in_swapAssistant,
                   bool in_useCompression);
    ~TemporaryTable() override;

    TemporaryTable(const TemporaryTable&) = delete;
    TemporaryTable& operator=(const TemporaryTable&) = delete;

    // "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    // No current row, the rows dropped and the blocks given back down to the minimum.
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16, bool) override {}
    bool GetDataNeeded(tolva_uint16) override { return true; }
    // A cell of the current row; true while more of it remains.
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using IResult::RetrieveData;
    ICellmark* MarkCell(tolva_uint16) override { return nullptr; }
    ResultType GetResultType() override { return RESULT_SET; }
    bool HasRowCount() override { return true; }
    using IResult::GetRowCount;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    IColumns* GetSelectColumns() override;
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
    void SetCursorType(DSICursorType) override {}
    void SetFetchRowsetSize(tolva_unsigned_native) override {}
    // Every direction but DSI_DIR_BOOKMARK ("TempTableTraverseDirNotSupported").
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

    void AppendRow() override;
    bool WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_unsigned_native in_offset) override;
    // Whether the last AppendRow filled its block.
    virtual bool LastAppendFilledBlock() { return m_lastAppendFilledBlock; }

    bool MoveFirst();
    bool MoveLast();
    bool MoveNext(tolva_signed_native in_count);
    bool MovePrior(tolva_signed_native in_count);

    tolva_uint64 Size();
    tolva_uint64 GetCurrentRow() const { return m_currentRow; }
    // The most bytes of a long-data value kept in the row.
    static tolva_uint32 GetMaxCachedLOBSize() { return s_maxCachedLOBSize; }

protected:
    // The rest of a long value from where the rows came from: false in the base.
    virtual bool RetrieveDataFromSource(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                        tolva_signed_native in_maxSize);
    // Stores a long value's piece and the row's bookmark: nothing in the base.
    virtual void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn,
                                            SqlData* in_sqlData, tolva_unsigned_native in_offset);

    TemporaryTableInfo& GetInfo() { return *m_ttInfo; }
    SwapManager& GetSwapManager() { return *m_swapManager; }
    // The block of the current row; null when there is none.
    RowBlock* GetCurrentBlock() { return m_curBlock; }
    // The holder of the swap manager, for a table that replaces its rows
    // with another manager's (a sort); ForgetPosition must follow.
    AutoPtr<SwapManager>& GetSwapManagerHolder() { return m_swapManager; }
    // Back before the first row, the current block forgotten.
    void ForgetPosition()
    {
        m_curBlock = nullptr;
        m_currentRow = 0;
        m_hasMoved = false;
    }
    // Row in_row becomes current; with in_finishRetrieving false the block
    // left behind is not reported finished, so that it stays resident.
    void PositionOnRow(tolva_uint64 in_row, bool in_finishRetrieving);

    tolva_unsigned_native m_mrBookmarkedRow;

private:
    static constexpr tolva_uint32 s_maxCachedLOBSize = 256;

    void CheckColumn(tolva_uint16 in_column) const;
    // The swap manager makes the current row's block current.
    void Position();
    bool ReadThroughBookmark(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                             tolva_signed_native in_maxSize);

    AutoPtr<TemporaryTableInfo> m_ttInfo;
    AutoPtr<SwapManager> m_swapManager;
    RowBlock* m_curBlock;
    tolva_uint64 m_currentRow;
    bool m_lastAppendFilledBlock;
    bool m_hasMoved;
};

} // namespace DSI
} // namespace Tolva
