// The result set of an aggregation passed down to the server: one
// aggregate cursor over the pipeline, each output document one row. Columns
// are named by source names into the output: a top-level field, or "_id."
// and a group key inside the "_id" sub-document. A column may have a null
// guard, a top-level field whose null (or absence) makes the column NULL
// (a SUM over no value), or a constant number that every row has (the
// average of a literal), which no field holds. An ungrouped aggregation over no input still gives
// the one row SQL requires. With a merge plan the server's groups are
// merged into the engine's (MDGroupMerge) before the first row: such a
// result takes no filter and is no pipeline a later aggregation builds on.
// With type checks (MDOutputTypeChecks) every group is checked before the
// first row (held, or merged): a group whose fields hold other types than
// their columns' leaves the aggregation to the engine, as a server's refusal
// does; such a result is no pipeline a later aggregation builds on either.
#pragma once

#include "DataStore/DataEngine/MDBaseTable.h"
#include "DataStore/DataEngine/MDGroupMerge.h"
#include "DataStore/DataEngine/MDWalkRecords.h"
#include "DataStore/DataEngine/Passdown/MDOutputTypeChecks.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDAggregationResult : public MDBaseTable
{
public:
    // The stages move in (io_stages is left empty). The collection read is
    // in_tableName in in_catalogName.
    MDAggregationResult(const MDSettings& in_settings, MDClient& in_client,
                        const Support::tolva_wstring& in_catalogName, const Support::tolva_wstring& in_tableName,
                        Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, Support::ILogger* in_logger,
                        Support::IWarningListener* in_listener, const std::vector<std::string>& in_sourceNames,
                        const std::vector<VAZAziruz::SEAggrFunctionID>& in_aggregateFunctions,
                        std::vector<MDFilter>& io_stages, bool in_grouped,
                        const std::vector<std::string>& in_nullGuards = std::vector<std::string>(),
                        std::shared_ptr<const MDGroupMerge::Plan> in_merge = nullptr,
                        const std::vector<MDBsonValue>& in_constants = std::vector<MDBsonValue>(),
                        std::shared_ptr<const MDOutputTypeChecks> in_typeChecks = nullptr);
    ~MDAggregationResult() override;

    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using MDBaseTable::RetrieveData;
    // The column's value in the current output document, or null.
    const bson_value_t* GetValue(tolva_uint16 in_column);

    std::string GetColumnType(tolva_uint16 in_column) const override;
    tolva_uint16 GetOriginalColIndex(tolva_uint16 in_column) const override;
    void GetSourceName(tolva_uint16 in_column, std::string& out_sourceName) const override;
    KeyType::Value GetKeyType(tolva_uint16 in_column) const override;
    bool GetTableMetadata(MDTableMetadata& out_metadata) const override;
    bool HasProjectionMap() const override;
    // One more {"$match": filter} at the end of the pipeline (widened to
    // keep the groups a type check refuses).
    void SetFilter(const MDFilter& in_filter) override;
    // The same: the stages already filter.
    void AddFilter(const MDFilter& in_filter) override;
    // Only for a grouped aggregation (an ungrouped one may give its own
    // row) whose groups are the server's; the filters of its stages stay.
    bool StartFilterPassdown(tolva_uint64 in_pass) override;
    bool SupportsAggregationPipeline() const override;
    // io_stages is emptied, then holds copies of this result's stages.
    void GetAggregationPipeline(std::vector<MDFilter>& io_stages) override;
    bool IsAggregationResult() const override;
    // Not a column with a null guard (a filter on its field would meet the
    // value before the guard) nor a constant (no field holds it).
    bool CanFilterOn(tolva_uint16 in_column) const override;

    void SetProjectionMap(const std::vector<tolva_uint16>& in_map) { m_projectionMap = in_map; }
    // A new result over the given columns that reads this one's columns
    // through in_map; the pipeline moves into it.
    Support::SharedPtr<MDAggregationResult> CreateProjectionPassdownResult(
        Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const std::vector<tolva_uint16>& in_map);

    // The row pump's action on a new document.
    void HandleNewSourceRow(const bson_t& in_document);
    // Whether the server's groups are merged here.
    bool MergesGroups() const { return nullptr != m_mergePlan; }

    const bson_value_t* CellValue(tolva_uint16 in_column) final;
    DSI::DirectCellReader GetDirectCellReader(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type) override
    {
        return MakeDirectCellReader<MDAggregationResult>(in_column, in_type);
    }

protected:
    // A server that refuses the pipeline before this scan's first row:
    // DSIExtStoreRefusalException, for the engine to compute the rows.
    [[noreturn]] void RaiseCursorError(const bson_error_t& in_error) override;
    void DoCloseCursor() override;
    void MoveToBeforeFirstRow() override;
    bool MoveToNextRow() override;

private:
    struct ColumnLocator
    {
        tolva_uint32 m_level = static_cast<tolva_uint32>(-1);
        tolva_uint32 m_slot = 0;
    };

    struct DocumentInfo
    {
        std::map<std::string, tolva_uint32, std::less<>> m_fields;
        // One per slot, present or not.
        std::vector<MDBsonValue> m_values;
        ColumnLocator m_parent;
        bool m_resolved = false;
    };

    enum State
    {
        STATE_NOT_STARTED = 0,
        STATE_READING = 1,
        STATE_EMPTY_AGGREGATE_ROW = 2,
        STATE_FINISHED = 3
    };

    tolva_uint16 UnprojectedColumn(tolva_uint16 in_column) const;
    // Reads every server group into the merge.
    void MergeServerGroups();
    // Holds the groups of the open cursor, each checked, up to a size; past
    // it the query before the pipeline decides. Refuses a group of other types.
    void HoldGroups();
    // A group's fields hold other types than their columns': the engine
    // aggregates (DSIExtStoreRefusalException).
    [[noreturn]] void RefuseOtherTypes();
    // Every document of the open cursor into io_merge (as the server's
    // groups, or with in_documents as documents); the cursor is released.
    size_t DrainInto(MDGroupMerge& io_merge, bool in_documents);
    tolva_uint32 FieldSlot(DocumentInfo& io_level, const std::string& in_field);
    void InitCursor();
    // The aggregate cursor over the first in_stageCount stages.
    void OpenCursor(std::size_t in_stageCount);
    void ResolveLevel(tolva_uint32 in_level);

    std::vector<std::string> m_sourceNames;
    std::vector<VAZAziruz::SEAggrFunctionID> m_aggregateFunctions;
    std::vector<std::string> m_nullGuards;
    // Numbers only: no value here owns memory.
    std::vector<MDBsonValue> m_constants;
    // The guards' places in the output document, by column.
    std::vector<ColumnLocator> m_guardLocators;
    std::vector<MDFilter> m_stages;
    bool m_grouped;
    State m_state;
    // A row came since the cursor was opened.
    bool m_delivered;
    std::vector<tolva_uint16> m_projectionMap;
    std::vector<ColumnLocator> m_locators;
    std::vector<DocumentInfo> m_levels;
    const bson_t* m_document;
    // The count over no input.
    bson_value_t m_zero;
    std::shared_ptr<const MDGroupMerge::Plan> m_mergePlan;
    std::unique_ptr<MDGroupMerge> m_merge;
    std::shared_ptr<const MDOutputTypeChecks> m_typeChecks;
    // The groups read before the first row, given from m_heldNext on; all
    // of the cursor's once m_heldAll.
    std::vector<MDBsonHolder> m_held;
    size_t m_heldNext = 0;
    bool m_heldAll = false;
};

} // namespace DocODBC
} // namespace Tolva
