// One result set or row count.
#pragma once

#include "DSI/DirectCellReader.h"
#include "DSI/DSITypes.h"

#include <set>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class ExecutedSQLInfo;
class IBulkProcessor;
class ICellmark;
class IColumns;

class IResult
{
public:
    virtual ~IResult() {}

    virtual tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                            const std::vector<IBulkProcessor*>& in_bulkProcessors) = 0;
    virtual void CloseCursor() = 0;
    virtual void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) = 0;
    virtual bool GetDataNeeded(tolva_uint16 in_column) = 0;
    // The older form: true while data remains; an implementation that
    // overrides neither form is a broken invariant.
    virtual bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                              tolva_signed_native in_maxSize);
    // -4 (SQL_NO_TOTAL) while data remains, else 0 for NULL or the length.
    virtual tolva_int64 RetrieveData(tolva_uint16 in_column, SqlData& io_data, tolva_uint64 in_offset,
                                     tolva_signed_native in_maxSize);
    // A reader of the cells of column in_column (from 0) into the holder of
    // in_type (the column's own type), valid while the cursor stays open;
    // an invalid reader when the result has none (here).
    virtual DirectCellReader GetDirectCellReader(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type);
    virtual ICellmark* MarkCell(tolva_uint16 in_column) = 0;
    virtual ResultType GetResultType() = 0;
    virtual bool HasRowCount() = 0;
    virtual tolva_unsigned_native GetRowCount();
    // False when there is no count or it is unknown; out untouched then.
    virtual bool GetRowCount(tolva_uint64& out_rowCount);
    // Borrowed.
    virtual IColumns* GetSelectColumns() = 0;
    virtual bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) = 0;
    virtual void SetCursorType(DSICursorType in_cursorType) = 0;
    virtual void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) = 0;
    // False when no row is there.
    virtual bool Move(DSIDirection in_direction, tolva_signed_native in_offset) = 0;
    virtual const ExecutedSQLInfo& GetExecutedSQLInfo();
};

} // namespace DSI
} // namespace Tolva
