// The result set of one table: a collection, or a virtual table of an
// array inside its documents. One find cursor per scan, filtered by what
// the filter pass-down handed over and projected to the top-level fields
// the query needs; the document walk turns each document into its rows.
#pragma once

#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/MDQueryContext.h"
#include "DataStore/Metadata/MDTableMetadata.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTable : public MDBaseTable
{
public:
    // in_tableName: the table's SQL name; the collection is the metadata's
    // sourceName in its catalog. The columns move in.
    MDTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_tableName,
            Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const MDTableMetadata& in_tableMetadata,
            Support::ILogger* in_logger, Support::IWarningListener* in_listener);
    // The same over a catalog table shared with other openings (immutable).
    MDTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_tableName,
            Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
            std::shared_ptr<const MDTableMetadata> in_tableMetadata, Support::ILogger* in_logger,
            Support::IWarningListener* in_listener);
    ~MDTable() override;

    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using MDBaseTable::RetrieveData;

    std::string GetColumnType(tolva_uint16 in_column) const override;
    tolva_uint16 GetOriginalColIndex(tolva_uint16 in_column) const override;
    void GetSourceName(tolva_uint16 in_column, std::string& out_sourceName) const override;
    KeyType::Value GetKeyType(tolva_uint16 in_column) const override;
    bool GetTableMetadata(MDTableMetadata& out_metadata) const override;
    void SetFilter(const MDFilter& in_filter) override;
    void AddFilter(const MDFilter& in_filter) override;
    MDFilter TakeFilter() override;
    MDFilter CopyFilter() const override;
    // Drops a filter not handed over in this pass.
    bool StartFilterPassdown(tolva_uint64 in_pass) override;
    // The source's filter, with the pass that handed it over, is copied
    // here (the source may be read again: a grouping's operand is offered as
    // a copy and put back for the next execution).
    void CopyFilterFrom(const MDTable& in_source);
    // A collection's table, or an array table one level down.
    bool SupportsAggregationPipeline() const override;
    // {"$match": filter} when a filter is held; for an array table the
    // stages that unwind the array as the document walk reads it.
    void GetAggregationPipeline(std::vector<MDFilter>& io_stages) override;
    // False for an array table whose array the server can unwind only in
    // its plain form (which drops a null and an empty array) while a
    // document behind the filter holds one the walk reads as a row.
    bool PipelineKeepsEveryRow() override;
    bool IsAggregationResult() const override;
    // Columns a subclass must read although the engine does not ask for them.
    virtual bool IsColumnRequested(tolva_uint16 in_column) const;

    // The row pump's action on a new document.
    void HandleNewSourceRow(const bson_t& in_document) { m_walk.SetRow(in_document); }

    const bson_value_t* CellValue(tolva_uint16 in_column) final { return m_walk.Get(in_column); }
    DSI::DirectCellReader GetDirectCellReader(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type) override
    {
        return MakeDirectCellReader<MDTable>(in_column, in_type);
    }

protected:
    void DoCloseCursor() override;
    void MoveToBeforeFirstRow() override;
    bool MoveToNextRow() override;

    const MDTableMetadata& GetMetadata() const { return *m_metadata; }
    const MDQueryContext& GetWalk() const { return m_walk; }

private:
    const MDColumnMetadata& ColumnMetadata(tolva_uint16 in_column) const;
    void AppendUnwind(std::vector<MDFilter>& io_stages);
    // The server takes "$unwind" with its options.
    bool UnwindKeepsNulls();
    // Requests the needed columns (again only when new ones are needed) and
    // opens the find cursor.
    void InitCursor();
    bool RetrieveAndHandleNewSourceRow();

    std::shared_ptr<const MDTableMetadata> m_metadata;
    MDQueryContext m_walk;
    std::vector<tolva_uint32> m_columnMap;
    // The columns the walk holds requests for.
    std::vector<bool> m_requested;
    // The cursor was closed since the requests were made.
    bool m_keptLayout = false;
    // The find's options for the requests, and the settings they were made with.
    MDBsonHolder m_findOptions;
    MDBsonHolder m_findProjection;
    tolva_int64 m_findBatchSize = 0;
    bool m_findBatched = false;
    bool m_findNoCursorTimeout = false;
    MDFilter m_filter;
    // The pass-down pass that last started on this table (0: none).
    tolva_uint64 m_filterPass = 0;
    bool m_started;
    bool m_finished;
};

} // namespace DocODBC
} // namespace Tolva
