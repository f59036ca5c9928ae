// The table interface through which the engine reads and writes a data
// store's tables: a DSI result with bookmarks, the table's names, its indexes
// and batched row writes. Shared through SharedPtr by every tree node,
// handler and statement that holds it; one thread at a time.
//
// Optional capabilities decline by default: the write and bookmark slots
// refuse with SEInvalidOperationException, so a read-only table needs none
// of them.
#pragma once

#include "DSI/IBookmarkable.h"
#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtBookmarkSource;
class DSIExtIndex;
class DSIExtIndexColumn;
class IIndexMetadata;
class IIndexMetadataList;
class IUseableIndexMetadata;

// No column: ResolveColumn's answer when a result set has none for a table's column.
const tolva_uint16 SE_INVALID_COLUMN_NUMBER = 65535;
// The largest valid column number.
const tolva_uint16 SE_MAX_COLUMN_NUMBER = 65534;

class DSIExtResultSet : public DSI::IResult, public DSI::IBookmarkable, public Support::UnsafeSharedObject
{
public:
    // The kind of a DML batch.
    enum DMLType
    {
        DML_INSERT = 0,
        DML_UPDATE = 1,
        DML_DELETE = 2,
        // An update that inserts one row when no row qualified.
        DML_UPSERT = 3
    };

    // The row count of a batch that cannot tell it.
    static constexpr size_t UNKNOWN_DML_ROW_COUNT = static_cast<size_t>(-1);

    // Refuses: "BulkFetch".
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<DSI::IBulkProcessor*>& in_bulkProcessors) override;
    void CloseCursor() override = 0;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override = 0;
    bool GetDataNeeded(tolva_uint16 in_column) override = 0;
    using DSI::IResult::RetrieveData;
    // No cell marks: null.
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    DSI::ResultType GetResultType() override;
    bool HasRowCount() override = 0;
    DSI::IColumns* GetSelectColumns() override = 0;
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override;
    void SetCursorType(DSI::DSICursorType in_cursorType) override = 0;
    void SetFetchRowsetSize(tolva_unsigned_native in_rowsetSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override = 0;

    // The row writes; each refuses with its own name.
    virtual void AppendRow();
    virtual void CreateIndex(const Support::tolva_wstring& in_name, std::vector<DSIExtIndexColumn>& in_columns,
                             const Support::tolva_wstring& in_indexType, bool in_isUnique);
    virtual void DeleteRow();
    virtual void DropIndex(const IIndexMetadata* in_index);
    void GetBookmark(tolva_byte* out_bookmark) override;
    // 0: the table offers no bookmarks.
    tolva_uint16 GetBookmarkSize() override;
    virtual void GetCatalogName(Support::tolva_wstring& out_name) = 0;
    virtual const IIndexMetadataList& GetIndexes() const = 0;
    virtual void GetSchemaName(Support::tolva_wstring& out_name) = 0;
    virtual void GetTableName(Support::tolva_wstring& out_name) = 0;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;
    virtual bool IsOffsetSupported();
    virtual void OnFinishDMLBatch();
    // Empties out_result, then the plain form: no rows come back.
    virtual void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& out_result);
    virtual void OnFinishRowUpdate();
    virtual Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata* in_index, bool in_inBookmarkOrder,
                                                    bool in_forBookmarks) = 0;
    virtual void OnStartDMLBatch(DMLType in_type, size_t in_rowCount);
    // Without returned columns the plain form; a table that returns the
    // written values overrides this, the default refuses them.
    virtual void OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<tolva_uint16>& in_columns);
    virtual void OnStartRowUpdate();
    virtual void Reset() = 0;
    // The column of this result set that stands for in_column of in_table,
    // which it replaced; SE_INVALID_COLUMN_NUMBER when none. Refuses here.
    virtual tolva_uint16 ResolveColumn(Support::SharedPtr<DSIExtResultSet> in_table, tolva_uint16 in_column);
    virtual void SetBookmarkSource(DSIExtBookmarkSource* in_source) = 0;
    // in_data is null exactly when in_isDefault asks for the column's
    // default; true when the value did not fit the column.
    virtual bool WriteData(tolva_uint16 in_column, Support::SqlData* in_data, tolva_signed_native in_offset,
                           bool in_isDefault);

protected:
    DSIExtResultSet() = default;
    ~DSIExtResultSet() override = default;
};

} // namespace VAZAziruz
} // namespace Tolva
