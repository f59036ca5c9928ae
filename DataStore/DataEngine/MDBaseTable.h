// The base of the data store's result sets: the names, the columns, the
// MongoDB cursor, the conversion of a cell and the row pump that hands the
// derived class one document at a time, either straight from the cursor or
// through a double buffer whose worker thread reads whole batches ahead.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/MDColumnOrigins.h"
#include "DataStore/DataEngine/Passdown/MDFilter.h"
#include "DataStore/DataEngine/MongoBuffer.h"
#include "DataStore/Metadata/MDMetadataEnums.h"
#include "DriverSupport/DoubleBuffer/DoubleBufferManager.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/IWarningListener.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleResultSet.h"

#include <mongoc/mongoc.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DocODBC {

class MDClient;
class MDTableMetadata;
class MDValueConverter;
struct MDSettings;

class MDBaseTable : public VAZAziruz::DSIExtSimpleResultSet
{
public:
    // The columns move in (io_columns is left empty).
    MDBaseTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_catalogName,
                const Support::tolva_wstring& in_tableName, Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
                Support::ILogger* in_logger, Support::IWarningListener* in_listener);
    ~MDBaseTable() override;

    bool HasRowCount() override;
    // All bits set: no count.
    tolva_unsigned_native GetRowCount() override;
    using DSI::IResult::GetRowCount;
    DSI::IColumns* GetSelectColumns() override;
    void GetCatalogName(Support::tolva_wstring& out_name) override;
    // Always empty.
    void GetSchemaName(Support::tolva_wstring& out_name) override;
    void GetTableName(Support::tolva_wstring& out_name) override;

    // ---- what the pass-down and the writing side call ----
    virtual std::string GetColumnType(tolva_uint16 in_column) const = 0;
    virtual tolva_uint16 GetOriginalColIndex(tolva_uint16 in_column) const = 0;
    virtual void GetSourceName(tolva_uint16 in_column, std::string& out_sourceName) const = 0;
    virtual KeyType::Value GetKeyType(tolva_uint16 in_column) const = 0;
    virtual bool GetTableMetadata(MDTableMetadata& out_metadata) const = 0;
    virtual tolva_uint16 GetColumnCount() const;
    virtual bool HasProjectionMap() const;
    // Installs the filter in place of the one held (a null one removes it).
    virtual void SetFilter(const MDFilter& in_filter) = 0;
    // Adds the filter to what is held: rows must pass both.
    virtual void AddFilter(const MDFilter& in_filter) = 0;
    // Whether a filter handler may be made for the pass-down pass in_pass
    // (each pass of the optimiser has a number of its own). What an earlier
    // pass left goes; what this pass handed over stays, for a filter over
    // the same rows to be added to it (a derived table's condition, then
    // the condition above it).
    virtual bool StartFilterPassdown(tolva_uint64 in_pass) = 0;
    virtual bool SupportsAggregationPipeline() const = 0;
    // Appends the stages equivalent to this result set; a stage may wait
    // for the values of the execution (MDFilter).
    virtual void GetAggregationPipeline(std::vector<MDFilter>& io_stages) = 0;
    // Whether the pipeline GetAggregationPipeline gives yields every row
    // this result set yields; true here.
    virtual bool PipelineKeepsEveryRow();
    // Refuses here ("TakeFilter").
    virtual MDFilter TakeFilter();
    // The filter held, which stays; refuses here ("CopyFilter").
    virtual MDFilter CopyFilter() const;
    virtual bool IsAggregationResult() const;
    // Whether a filter may name the column's field.
    virtual bool CanFilterOn(tolva_uint16 in_column) const;

    // Writes in_value (none: NULL) into io_data as the column's SQL type; true
    // when more of a text or binary value remains beyond the delivered piece
    // (MDValueConverter). A value the type cannot read is NULL, and a text
    // longer than the column is cut to it, each with one warning per column
    // until the cursor is closed (the statement's execution ends), naming
    // the column's origin and the current document's _id.
    bool ConvertData(tolva_uint16 in_column, const bson_value_t* in_value, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize);

    // What a result set made from this one (by the pass-down) shares.
    const MDSettings& GetSettings() const { return m_settings; }
    MDClient& GetClient() const { return m_client; }
    Support::ILogger* GetLogger() const { return m_logger; }
    Support::IWarningListener* GetWarningListener() const { return m_listener; }

    // The table column each column reads, named by the warnings about its
    // values; a result the pass-down makes sets those of the columns it reads.
    MDColumnOrigins::Origin GetColumnOrigin(tolva_uint16 in_column) const { return m_origins.Get(in_column); }
    void SetColumnOrigins(std::vector<MDColumnOrigins::Origin> in_origins) { m_origins.Set(std::move(in_origins)); }

    void SetProjected(bool in_projected) { m_projected = in_projected; }
    bool IsProjected() const { return m_projected; }

    // The value of a column in the current row that RetrieveData converts;
    // null for none.
    virtual const bson_value_t* CellValue(tolva_uint16 in_column) = 0;
    // The cell as RetrieveData converts it, whole, into a direct cell.
    bool ConvertDirectCell(tolva_uint16 in_column, const bson_value_t* in_value, DSI::DirectCell& out_cell);

protected:
    // A reader of the column's cells as RetrieveData converts them
    // (MDValueConverter::ConvertDirect), reading Table::CellValue without a
    // virtual call; none for a type the conversion does not take.
    template <typename Table>
    DSI::DirectCellReader MakeDirectCellReader(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type)
    {
        DSI::DirectCellReader reader;
        if (PrepareDirectCells(in_column, in_type))
        {
            reader.m_read = &ReadDirectCellOf<Table>;
            reader.m_source = static_cast<Table*>(this);
        }
        return reader;
    }

    // Right after the cursor was opened, when EnableDoubleBuffer is on: reads
    // the first document here and, when the server holds more batches,
    // starts the worker over the two row buffers.
    void StartDoubleBuffer();
    // Stops and joins the worker; nothing when none runs.
    void StopDoubleBuffer();
    bool IsDoubleBufferRunning() const { return nullptr != m_doubleBuffer; }
    // The derived class opens the cursor; this takes it over.
    void SetCursor(mongoc_cursor_t* in_cursor);
    // Stops the worker, then releases the cursor and the held document.
    void ReleaseCursor();
    void ClearExhausted() { m_exhausted = false; }
    // The execution ended: its warnings are forgotten, the next one warns of
    // its values again.
    void ForgetWarnedColumns()
    {
        m_warnedColumns.clear();
        m_rowWarningsDone = false;
    }
    // A move gave a row: the warnings (once per column) of its cells in the
    // columns an application reads in pieces are given now, with the row's
    // fetch, and not while the application reads the cell, where SQLGetData
    // answering SQL_SUCCESS_WITH_INFO tells it that more of the value
    // remains (MDValueConverter::IsReadInPieces). Answers true.
    bool WarnOfRowValues();

    // Makes the next document current and hands it to
    // in_resultSet.HandleNewSourceRow; false when none is left.
    template <typename T>
    bool NewSourceRow(T& in_resultSet)
    {
        const bson_t* document = NextSourceDocument();
        m_sourceDocument = document;
        if (nullptr == document)
        {
            return false;
        }
        in_resultSet.HandleNewSourceRow(*document);
        return true;
    }

    // The document of the current row that warnings name, for a row not
    // read through NewSourceRow (one held); must outlive the row.
    void SetSourceDocument(const bson_t* in_document) { m_sourceDocument = in_document; }

    // After NewSourceRow answered false: throws MDNativeError when the
    // cursor or the last buffer ended with an error.
    void ThrowPendingCursorError();
    // Throws the cursor's error (not a cancel): MDNativeError here.
    [[noreturn]] virtual void RaiseCursorError(const bson_error_t& in_error);

    // The find or aggregate option "batchSize": false when the server's
    // default is to be used (BatchSize 0).
    bool GetBatchSizeOption(tolva_int64& out_batchSize) const;

    const MDSettings& m_settings;
    MDClient& m_client;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    Support::ILogger* m_logger;
    Support::IWarningListener* m_listener;

private:
    template <typename Table>
    static bool ReadDirectCellOf(void* in_table, tolva_uint16 in_column, DSI::DirectCell& out_cell)
    {
        Table& table = *static_cast<Table*>(in_table);
        return table.ConvertDirectCell(in_column, table.Table::CellValue(in_column), out_cell);
    }
    // False when the type is not one a direct cell takes.
    bool PrepareDirectCells(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type);

    // The next document of the cursor or of the buffers, or none.
    const bson_t* NextSourceDocument();
    const bson_t* NextBufferedDocument();

    // The producer on the worker thread: fills io_buffer with one batch.
    static int fetchData(void* in_manager, void* in_resultSet, void* io_buffer);
    int FillBuffer(MongoBuffer& io_buffer);

    Support::tolva_wstring m_catalogName;
    Support::tolva_wstring m_tableName;
    MDColumnOrigins m_origins;
    // Made when a result needs more than its first batch: a table is made
    // at every prepare, and with the buffers in place it is a block too large
    // for the allocator's fast path.
    std::unique_ptr<std::array<MongoBuffer, 2>> m_buffers;
    mongoc_cursor_t* m_cursor;
    DriverSupport::DBMHandle m_doubleBuffer;
    // The cancel flag of the statement the worker reads for (its call's
    // deadline bounds the worker's reads); null outside a statement call.
    const DSI::CancelFlag* m_cancelFlag = nullptr;
    MongoBuffer* m_currentBuffer;
    const bson_t* m_cursorDocument;
    // m_cursorDocument was read ahead of the first request for it.
    bool m_hasPeeked;
    // Written by the producer, read after the buffers changed hands.
    bool m_exhausted;
    std::vector<tolva_uint32> m_columnSizes;
    // The columns a warning told of (values read as NULL, values cut).
    std::vector<tolva_uint8> m_warnedColumns;
    // By column, a holder of its type where its cells are checked at the
    // row's move (made at the first move), else null.
    std::vector<std::unique_ptr<Support::SqlData>> m_rowCheckHolders;
    bool m_rowChecksMade = false;
    // Every checked column was warned of all it can be.
    bool m_rowWarningsDone = false;
    // The document of the current row, or none.
    const bson_t* m_sourceDocument;
    bool m_projected;
    // What the direct readers convert with: made for the first reader.
    std::unique_ptr<MDValueConverter> m_directConverter;
    // By column, the holder type a reader was asked for (borrowed).
    std::vector<const Support::SqlTypeMetadata*> m_directTypes;
    std::string m_directScratch;
};

} // namespace DocODBC
} // namespace Tolva
