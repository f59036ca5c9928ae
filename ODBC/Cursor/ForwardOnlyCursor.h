// The only cursor of the driver: it moves forward one rowset at a time,
// keeps the row limit, buffers the truncation warnings of a rowset and
// posts them together in row order.
#pragma once

#include "ODBC/Cursor/Cursor.h"
#include "ODBC/Cursor/SqlToCBulkConverterWrapper.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace ODBC {

class ForwardOnlyCursor : public Cursor
{
public:
    ForwardOnlyCursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagManager,
                      bool in_useBookmarks, bool in_restrictedOrder);
    ~ForwardOnlyCursor() override;

    // 24000 unless the cursor is on a rowset.
    tolva_uint64 GetCurrentRow() override;

    // SQLGetData by the column's plan (GetDataByPlan), on a rowset of one row.
    bool TryGetDataByPlan(tolva_uint16 in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                          SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd, SQLRETURN& out_code)
    {
        return (m_lastRowsetSize < 2) &&
               GetDataByPlan(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd, out_code);
    }

    static const size_t TRUNCATION_BUFFER_SIZE = 100;

protected:
    SQLRETURN DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, tolva_uint64 in_rowsetSize,
                            AppDescriptor& in_ard, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched) override;
    // HY109 after a rowset of more than one row, then the checks of the base.
    void CheckForGetDataErrors(tolva_uint16 in_column) override;
    void OnTruncation(tolva_uint64 in_row, tolva_uint16 in_column) override;
    void FlushTruncationWarnings() override;

private:
    // HY106 unless the orientation may be emulated by moving forward.
    void PositionForEmulatedFetchOrientation(SQLSMALLINT in_orientation, SQLLEN in_offset);
    void SkipRows(tolva_uint64 in_count);
    // True when the rowset went through the data store's bulk path.
    bool FetchBulk(tolva_uint64 in_rowsetSize, tolva_uint64 in_statusCount, SQLUSMALLINT* out_rowStatus,
                   SQLULEN* out_rowsFetched, SQLRETURN& out_result);
    // False, with no processors left, when a column has no bulk converter.
    bool RebuildBulkProcessors();
    void ResetBulkProcessors();
    // Sets the statuses of the n rows delivered and posts their truncations.
    SQLRETURN FinishBulkRowset(tolva_uint64 in_fetched, SQLUSMALLINT* io_rowStatus);

    // Made at the first truncation: an inline array made the cursor, made at
    // every execution, a block too large for the allocator's fast path.
    std::vector<DiagManager::CellCoordinate> m_truncations;
    size_t m_truncationCount;
    tolva_uint64 m_currentRow;
    tolva_uint64 m_rowLimit;
    bool m_rowLimitFromSemantics;
    tolva_uint64 m_lastRowsetSize;
    bool m_bulkSupported;
    bool m_bulkRebuild;
    bool m_strictOrientation;
    std::vector<std::unique_ptr<SqlToCBulkConverterWrapper>> m_bulkProcessors;
    std::vector<DSI::IBulkProcessor*> m_bulkProcessorViews;
    std::vector<SQLUSMALLINT> m_bulkStatusScratch;
};

} // namespace ODBC
} // namespace Tolva
