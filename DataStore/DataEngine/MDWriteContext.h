// Carries out INSERT, UPDATE and DELETE on one table: keeps a private copy
// of the current row's values, feeds the write tree, and turns each
// finished row into one operation of a MongoDB bulk write, sent every
// DmlBatchSize rows and at the end of the statement (so a statement is not
// atomic). Plain tables are written by _id; a row inserted into a virtual
// table becomes guarded updates of its parent document.
//
// Each queued row remembers its parameter set, so that a bulk write the
// server did not take fails every set it carried (through the execution
// tracker): a row the server refused fails its own set with the server's
// reason; a bulk lost as a whole (a dropped connection) fails all its sets,
// says how many rows of the statement were written before it, and stops
// the statement, whose later sets stay unused. A set the engine failed
// after some of its rows were written (INSERT ... SELECT) is told how many.
#pragma once

#include "DataStore/DataEngine/MDExecutionTracker.h"
#include "DataStore/DataEngine/MDWriteContainer.h"
#include "DataStore/Metadata/MDColumnMetadata.h"
#include "Support/ILogger.h"

#include <mongoc/mongoc.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace Support {
class ErrorException;
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DocODBC {

class MDClient;
class MDQueryContext;
class MDTableMetadata;

class MDWriteContext
{
public:
    static constexpr tolva_uint16 NO_COLUMN = 0xFFFF;

    // The query context is the table's read side: its current row gives the
    // _id and the array positions of the row an UPDATE or DELETE is on.
    // Without a tracker a failed bulk write fails the set that sent it.
    MDWriteContext(MDClient& in_client, const MDQueryContext& in_queryContext, tolva_uint16 in_batchSize,
                   Support::ILogger* in_log, std::shared_ptr<MDExecutionTracker> in_tracker = nullptr);
    ~MDWriteContext();
    MDWriteContext(const MDWriteContext&) = delete;
    MDWriteContext& operator=(const MDWriteContext&) = delete;

    MDClient& GetClient() const { return m_client; }

    // in_dmlType: 0 INSERT, 1 UPDATE, 2 DELETE.
    void Initialize(const MDTableMetadata& in_table, int in_dmlType);
    void AppendRow();
    void StartUpdate();
    // in_data may be null when in_isDefault is set.
    void WriteData(tolva_uint16 in_column, const Support::SqlData* in_data, bool in_isDefault);
    // A further piece of the value just written to in_column.
    void AppendPiece(tolva_uint16 in_column, const Support::SqlData* in_data);
    void FinishRow();
    void RemoveRow();
    void FinishDML();
    // Drops what is queued and not sent.
    void Clear();

private:
    enum
    {
        DML_INSERT = 0,
        DML_UPDATE = 1,
        DML_DELETE = 2
    };

    void Release();
    void StartRow();
    void FinishInsert();
    void FinishUpdate();
    void FinishVirtualInsert();
    // The document column's insert: its document, the given _id kept.
    void BuildJsonInsert(bson_t* io_document);
    void QueueRow();
    void ExecuteCurrentBatch();
    void ExecuteCurrentVtInsertBatch();

    // ---- the sets of the rows sent (MDWriteContextReport.cpp) ----
    // The set of the row just queued.
    void NoteQueuedRow(std::vector<size_t>& io_sets) const;
    // The rows of in_sets the server took (all but the refused indexes).
    void AcknowledgeRows(const std::vector<size_t>& in_sets, const std::map<uint32_t, Support::ErrorException>& in_refused);
    // A bulk of the rows of in_sets failed: the rows at the refused indexes
    // (none: every row, in_error the reason); with in_stopsStatement nothing
    // can go on after it. in_unanswered: the bulk went out and no answer came
    // (MDClient::IsUnanswered), so its rows may have been written and what
    // became of their sets cannot be told.
    void ReportFailedBulk(const std::vector<size_t>& in_sets,
                          const std::map<uint32_t, Support::ErrorException>& in_refused,
                          const Support::ErrorException& in_error, bool in_stopsStatement, bool in_unanswered);
    // A plain bulk's failure from its reply: the rows it names, else all.
    void ReportFailedBulk(const std::vector<size_t>& in_sets, const bson_t& in_reply, const bson_error_t& in_error);
    // Appends the read side's current _id under "_id"; false when there is none.
    bool AppendCurrentId(bson_t* io_filter) const;
    Support::SqlData* CopyOrInitialize(const Support::SqlData& in_value, tolva_uint16 in_column);
    mongoc_bulk_operation_t* NewBulk(bool in_ordered);
    bool IsDebugLogged() const;
    void LogOperation(const char* in_function, const char* in_operation, const bson_t* in_filter,
                      const bson_t* in_update, const bson_t* in_options) const;

    std::shared_ptr<MDExecutionTracker> m_tracker;
    // The parameter set of each row of the plain bulk, and of the virtual-table batch.
    std::vector<size_t> m_bulkSets;
    std::vector<size_t> m_vtSets;
    // The rows of the statement the server took.
    tolva_uint64 m_writtenRows;
    // The last bulk is sent after every set has run.
    bool m_isFinishing;

    std::vector<Support::SqlData*> m_rowData;
    // The copies' own type descriptions.
    std::vector<Support::SqlTypeMetadata*> m_rowTypes;
    std::vector<MDColumnMetadata> m_columns;
    std::vector<std::pair<tolva_uint32, tolva_uint32>> m_columnKeys;
    std::vector<tolva_int32> m_indexValues;
    MDWriteContainer m_container;
    mongoc_collection_t* m_collection;
    mongoc_bulk_operation_t* m_bulk;
    int m_dmlType;
    MDClient& m_client;
    const MDQueryContext& m_queryContext;
    Support::ILogger* m_log;
    std::string m_tableName;
    tolva_uint16 m_idColumn;
    tolva_uint16 m_jsonColumn;
    tolva_uint16 m_batchSize;
    tolva_uint16 m_batchCount;
    bool m_isVirtualTable;
    bool m_hasId;
    // The document column was given a value in this row.
    bool m_isJsonColumn;
    // Another data column was given a value in this row.
    bool m_hasOtherColumn;
    // The column whose value this row copied last; pieces are appended to it.
    tolva_uint16 m_lastCopiedColumn;
    bool m_nullColumnOmitted;
    bool m_indexIndicatorRow;

    // ---- virtual-table inserts ----
    mongoc_bulk_operation_t* m_vtDeeperBulk;
    mongoc_bulk_operation_t* m_vtLevel0Bulk;
    std::set<std::string> m_preparedParents;
    bool m_hasDeeperOps;
    tolva_uint32 m_level0Ops;
    // The rows of the batch whose deeper operations must match one document each.
    tolva_uint32 m_deeperRows;
};

} // namespace DocODBC
} // namespace Tolva
