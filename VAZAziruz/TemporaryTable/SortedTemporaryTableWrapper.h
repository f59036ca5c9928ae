// The table behind ORDER BY. On Open it decides whether the rows to keep
// fit a small in-memory table: no long data and at most 2 MiB of rows (the
// open context's row limit, or the operand's own row count); if so an
// ETHeapTable keeps them, else an ETSortedTemporaryTable sorts them through
// the external merge sort, spilling as memory requires.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IMemoryContext;
class ITemporaryTable;
class RowProperties;
} // namespace DSI

namespace VAZAziruz {

class DSIExtDataEngineContext;
class ETHeapTable;
class ETSortedTemporaryTable;

class SortedTemporaryTableWrapper
{
public:
    // Everything is borrowed; the operand is opened by the caller.
    SortedTemporaryTableWrapper(const DSI::IMemoryContext& in_memoryContext, ETRelationalExpr& in_operand,
                                DSI::IColumns& in_columns, const std::vector<SESortSpec>& in_sortSpecs,
                                const DSI::CancelFlag& in_isCanceled, DSIExtDataEngineContext& in_context);
    virtual ~SortedTemporaryTableWrapper();

    // Chooses and creates the table; the context's row limit bounds the rows kept.
    void Open(const ETRelationalExpr::Context& in_context);
    // Drains the operand into the table and sorts it.
    void Sort();
    virtual void SetCursorType(DSI::DSICursorType in_cursorType);
    void CloseCursor();
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset);
    tolva_uint64 GetCurrentRow();
    tolva_uint64 Size();

    // The held table, for its cells; null before Open.
    DSI::ITemporaryTable* GetTable() const { return m_table.Get(); }
    ETHeapTable* asHeapTable() const;
    ETSortedTemporaryTable* asSortedTable() const;
    bool UsesHeapTable() const { return m_useHeapTable; }

    // How many bytes of rows the heap table may hold.
    static const tolva_uint64 HEAP_TABLE_BYTES = 2097152;

private:
    SortedTemporaryTableWrapper(const SortedTemporaryTableWrapper&) = delete;
    SortedTemporaryTableWrapper& operator=(const SortedTemporaryTableWrapper&) = delete;

    bool UseHeapTable(const DSI::RowProperties& in_layout, ETRelationalExpr::Context& io_context);

    Support::AutoPtr<DSI::ITemporaryTable> m_table;
    const DSI::IMemoryContext& m_memoryContext;
    ETRelationalExpr& m_operand;
    DSI::IColumns& m_columns;
    std::vector<SESortSpec> m_sortSpecs;
    const DSI::CancelFlag& m_isCanceled;
    DSIExtDataEngineContext& m_context;
    bool m_rowCountIsLimit;
    bool m_useHeapTable;
    bool m_IsTableOpened;
};

} // namespace VAZAziruz
} // namespace Tolva
