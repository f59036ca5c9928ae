// The forward-only result of a catalog function over one metadata source:
// the table's standard columns, then the source's extra ones; each cell is
// read from the source by tag, NULL-derived columns are answered here, and
// when the DSI layer filters, rows that fail an argument filter are skipped.
// Owns the source, the columns and the filters.
#pragma once

#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIMetadataColumns.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/IResult.h"

#include <vector>

namespace Tolva {
namespace DSI {

class FilteredMetadataResult : public IResult
{
public:
    // Takes the source over and swaps the two vectors in, leaving them empty.
    // A null source throws "MetadataSourceNotFound"; when construction fails
    // the source is deleted.
    FilteredMetadataResult(DSIMetadataSource* in_metadataSource,
                           std::vector<DSIOutputMetadataColumn*>& in_columnMetadata,
                           std::vector<DSIMetadataFilter*>& in_filters, ILogger* in_log, bool in_performFiltering);
    FilteredMetadataResult(AutoPtr<DSIMetadataSource> in_metadataSource,
                           std::vector<DSIOutputMetadataColumn*>& in_columnMetadata,
                           std::vector<DSIMetadataFilter*>& in_filters, ILogger* in_log, bool in_performFiltering);
    ~FilteredMetadataResult() override;

    // "FuncNotSupported".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_bulkProcessors) override;
    void CloseCursor() override;
    // Kept for the caller; they do not change what is read.
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    // Past the columns: "InvalidColumnNum".
    bool RetrieveData(tolva_uint16 in_column, SqlData* in_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using IResult::RetrieveData;
    // "CellmarkingNotSupported".
    ICellmark* MarkCell(tolva_uint16 in_column) override;
    ResultType GetResultType() override;
    bool HasRowCount() override;
    using IResult::GetRowCount;
    // Unknown while rows are filtered here.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    IColumns* GetSelectColumns() override;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    // Forward-only; any other type throws "CursorTypeNotSupported".
    void SetCursorType(DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

    // The value of a derived column: NULL for DSI_NULL_DERIVED_COLUMN_ID.
    virtual bool GetDerivedMetadata(DSIDerivedMetadataColumnID in_derivedID, SqlData* in_data,
                                    tolva_signed_native in_offset, tolva_signed_native in_maxSize);

    // ASC_OR_DESC (column 9) of SQLStatistics then reads as NULL.
    void SetIsSqlStatistics(bool in_isStats) { m_isStats = in_isStats; }

private:
    FilteredMetadataResult(const FilteredMetadataResult&) = delete;
    FilteredMetadataResult& operator=(const FilteredMetadataResult&) = delete;

    void Init(std::vector<DSIOutputMetadataColumn*>& io_columnMetadata, std::vector<DSIMetadataFilter*>& io_filters);
    void DeleteOwned();
    bool CheckRow();

    DSIMetadataSource* m_rawData;
    std::vector<DSIOutputMetadataColumn*> m_outputColumnMetadata;
    std::vector<DSICustomMetadataColumn*> m_customColumnMetadata;
    std::vector<DSIMetadataFilter*> m_filters;
    ILogger* m_log;
    std::vector<tolva_byte> m_dataNeededColumns;
    DSIMetadataColumns* m_combinedColumns;
    bool m_isStats;
    bool m_performFiltering;
};

} // namespace DSI
} // namespace Tolva
