// The base of simple forward-only result sets: it keeps the data-needed
// flags and the row number, and leaves moving and reading to a subclass.
// The row number advances on every move, also on one that finds no row.
#pragma once

#include "DSI/IResult.h"

namespace Tolva {
namespace DSI {

class DSISimpleResultSet : public IResult
{
public:
    // Counts the rows and calls DoBulkFetch.
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    // Back before the first row, then DoCloseCursor.
    void CloseCursor() override;
    // A column past the select columns throws "InvalidColumnNum".
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    using IResult::RetrieveData;
    // "CellmarkingNotSupported".
    ICellmark* MarkCell(tolva_uint16 in_column) override;
    ResultType GetResultType() override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    // Forward-only; any other type throws "CursorTypeNotSupported".
    void SetCursorType(DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    // DSI_DIR_NEXT only ("ResultSetTraverseDirNotSupported"); the offset is not used.
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

    tolva_unsigned_native GetCurrentRow() const { return m_currentRow; }

protected:
    DSISimpleResultSet();

    virtual void DoCloseCursor() = 0;
    // "FuncNotSupported" unless overridden.
    virtual tolva_unsigned_native DoBulkFetch(tolva_unsigned_native in_rowsetSize,
                                              const std::vector<IBulkProcessor*>& in_bulkProcessors);
    // True when positioned on a row.
    virtual bool MoveToNextRow() = 0;

private:
    void StepRow();

    bool m_hasStartedFetch;
    tolva_unsigned_native m_currentRow;
    std::vector<tolva_byte> m_dataNeededColumns;
};

} // namespace DSI
} // namespace Tolva
