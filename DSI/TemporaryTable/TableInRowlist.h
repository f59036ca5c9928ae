// A temporary table over a row list, for the engine's block joins: rows are
// written whole (all cells, then RowDone) into blocks of a spill file from
// the file factory, and read back a block at a time, decoded into cell
// descriptors without copying. A long-data column keeps a prefix in the row;
// the rest comes through the row's bookmark. The engine's subclass says
// which columns are stored and how long values are fetched from its source.
#pragma once

#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"
#include "Support/AutoPtr.h"

#include <memory>
#include <vector>

namespace Tolva {
class RowForm;
class RowList;

namespace DSI {

class RowlistFile;
class RowlistReader;
class RowlistWriter;

class TableInRowlist : public ITemporaryTable
{
public:
    // Takes the info over. With in_validCurrentRowBuffer the caller keeps
    // each written value's bytes valid until RowDone.
    TableInRowlist(TemporaryTableInfo* in_ttInfo, size_t in_hintBlockSize, bool in_validCurrentRowBuffer);
    ~TableInRowlist() override;

    TableInRowlist(const TableInRowlist&) = delete;
    TableInRowlist& operator=(const TableInRowlist&) = delete;

    // The table columns a stored row holds, in order (empty: column 0),
    // then the bookmark when the info has a bookmark cache. Before any row.
    void InitializeColumns(const std::vector<tolva_uint16>& in_columns);

    // "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    // Empty again; the cursor before the first row.
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16, bool) override {}
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using IResult::RetrieveData;
    ICellmark* MarkCell(tolva_uint16) override { return nullptr; }
    ResultType GetResultType() override { return RESULT_SET; }
    bool HasRowCount() override { return true; }
    using IResult::GetRowCount;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    IColumns* GetSelectColumns() override { return m_ttInfo->GetColumns(); }
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
    void SetCursorType(DSICursorType) override {}
    void SetFetchRowsetSize(tolva_unsigned_native) override {}
    // Never an error: directions it cannot go answer false.
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

    void AppendRow() override;
    // Cells by stored column; the one after the last table column is the bookmark.
    bool WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_unsigned_native in_offset) override;
    virtual bool LastAppendFilledBlock() { return m_lastAppendFilledBlock; }
    // The rows of block n, its first row current; -1 when there is no such block.
    virtual tolva_int32 MoveToBlock(tolva_uint64 in_block);
    // Row in_index of the block MoveToBlock made current becomes the current
    // row (an index below that block's row count).
    void MoveToRowOfBlock(tolva_uint32 in_index);

    // The row is complete.
    void RowDone();
    tolva_uint64 Size();
    tolva_uint64 GetBlockCount();
    tolva_uint64 GetNonEmptyBlockCount();
    void Reset() { CloseCursor(); }
    static tolva_uint32 GetMaxCachedLOBSize() { return s_maxCachedLOBSize; }

protected:
    virtual bool RetrieveDataFromSource(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                        tolva_signed_native in_maxSize) = 0;
    virtual void WriteDataToCacheFromSource(tolva_uint16 in_column, tolva_uint16 in_sourceColumn,
                                            SqlData* in_sqlData, tolva_unsigned_native in_offset) = 0;

public:
    // Finishes the current block.
    virtual void FlushDataBlock();

protected:
    TemporaryTableInfo& GetInfo() { return *m_ttInfo; }
    // The bookmark of the row last appended to the long-data cache table.
    const std::vector<tolva_byte>& GetNextBookmark() const { return m_nextBookmark; }
    bool HasReadThroughBookmark() const { return m_gotoBookmark; }

    tolva_uint64 m_currentRow;
    tolva_unsigned_native m_mrBookmarkedRow;

private:
    static constexpr tolva_uint32 s_maxCachedLOBSize = 256;

    void CheckWriter() const;
    void CheckStoredColumn(tolva_uint16 in_column) const;
    bool ReadThroughBookmark(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                             tolva_signed_native in_maxSize);
    // The reader on the current row, or "CannotAccessDataWithCursor".
    void ReadCurrentRow();

    AutoPtr<TemporaryTableInfo> m_ttInfo;
    bool m_lastAppendFilledBlock;
    bool m_gotoBookmark;
    std::vector<tolva_byte> m_nextBookmark;
    std::unique_ptr<RowlistFile> m_file;
    std::unique_ptr<RowForm> m_rowform;
    std::unique_ptr<RowList> m_rowlist;
    bool m_hasMoved;
    // The first row of the block MoveToBlock made current.
    tolva_uint64 m_blockFirstRow;
    tolva_uint32 m_hintBlockSize;
    std::vector<bool> m_columnVarLengths;
    std::unique_ptr<RowlistReader> m_rowlistReader;
    std::unique_ptr<RowlistWriter> m_rowlistWriter;
    bool m_validCurrentRowBuffer;
};

} // namespace DSI
} // namespace Tolva
