// The base of results that carry only a row count: every cursor and data
// operation fails.
#pragma once

#include "DSI/IResult.h"

namespace Tolva {
namespace DSI {

class DSIRowCountResult : public IResult
{
public:
    // "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    // These fail with "CannotPerformCursorOrDataRetrievalOperationOnRowCountResult".
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using IResult::RetrieveData;
    void SetCursorType(DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;
    // "CellmarkingNotSupported".
    ICellmark* MarkCell(tolva_uint16 in_column) override;
    ResultType GetResultType() override;
    // None.
    IColumns* GetSelectColumns() override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;

protected:
    DSIRowCountResult() {}
};

} // namespace DSI
} // namespace Tolva
