// A small in-memory table that reads its source and sorts it: at most N
// rows in one buffer of N + 1 row slots. When the source has more rows than
// N (TOP N with ORDER BY), a max-heap keeps the first N in sort order, at
// O(log N) comparisons per further row; it never spills.
#pragma once

#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class DSIExtDataEngineContext;
class ETKeySet;
class ETRelationalExpr;

class ETHeapTable : public DSI::ITemporaryTable
{
public:
    // in_heapSize is N; in_rowCountIsLimit says N is the source's own row
    // count (more rows than that is an error) rather than a row limit. An
    // empty sort list is a broken invariant; the key set's errors pass on.
    ETHeapTable(DSI::IColumns& in_columns, DSIExtCustomBehaviorProvider& in_provider,
                const std::vector<SESortSpec>& in_sortSpecs, tolva_uint32 in_nullCollation,
                ETRelationalExpr& in_source, tolva_uint64 in_heapSize, bool in_rowCountIsLimit,
                const DSI::RowProperties& in_rowProperties, DSIExtDataEngineContext& in_context);
    ~ETHeapTable() override;

    // Reads the open source and leaves the rows kept in sort order. A source
    // with more rows than its own count said throws
    // SE_ERR_MAX_ROW_SIZE_EXCEEDED with N.
    void RetrieveAndSort();
    tolva_uint64 GetCurrentRow() const;
    tolva_uint64 Size() const { return m_size; }

    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<DSI::IBulkProcessor*>& in_bulkProcessors) override;
    // Back before the first row, without rows: the source is not read again.
    void CloseCursor() override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::IResult::RetrieveData;
    DSI::ICellmark* MarkCell(tolva_uint16) override { return nullptr; }
    DSI::ResultType GetResultType() override { return DSI::RESULT_SET; }
    bool HasRowCount() override { return true; }
    using DSI::IResult::GetRowCount;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    DSI::IColumns* GetSelectColumns() override { return &m_selectColumns; }
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
    // Forward only (a broken invariant otherwise).
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    void SetFetchRowsetSize(tolva_unsigned_native) override {}
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

    // "FuncNotSupported" / SEInvalidOperationException: rows come only from the source.
    void AppendRow() override;
    bool WriteData(tolva_uint16 in_column, Support::SqlData* in_sqlData, tolva_unsigned_native in_offset) override;

private:
    ETHeapTable(const ETHeapTable&) = delete;
    ETHeapTable& operator=(const ETHeapTable&) = delete;

    tolva_byte* Slot(tolva_uint64 in_index) { return m_buffer.get() + in_index * m_maxRowSize; }
    void FetchCurrRowBuffer(tolva_byte* io_slot);
    bool MoveRelative(tolva_int64 in_delta);

    tolva_uint64 m_heapSize;
    tolva_uint64 m_size;
    bool m_rowCountIsLimit;
    DSI::IColumns& m_selectColumns;
    Support::AutoPtr<ETKeySet> m_keySet;
    DSI::RowProperties m_rowProperties;
    Support::AutoPtr<ETRowComparator> m_comparator;
    ETRelationalExpr& m_srcRelExpr;
    tolva_uint64 m_maxRowSize;
    std::unique_ptr<tolva_byte[]> m_buffer;
    std::vector<tolva_byte*> m_rows;
    std::vector<ETDataRequest> m_requests;
    DSIExtDataEngineContext& m_context;
    bool m_hasMoved;
    tolva_uint64 m_currentRow;
};

} // namespace VAZAziruz
} // namespace Tolva
