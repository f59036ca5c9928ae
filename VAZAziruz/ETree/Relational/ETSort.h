// ORDER BY: on open it drains its input into the sorting table (in memory
// when the rows to keep are few, else the spilling sorted table) and then
// serves the sorted rows, with 8-byte bookmarks (row numbers), a row count
// and repositioning. A reset sorts again only after an input it depends on
// moved (its invalid flag, set by the listeners the materializer registers).
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IMemoryContext;
} // namespace DSI

namespace VAZAziruz {

class DSIExtDataEngineContext;
class SortedTemporaryTableWrapper;

class ETSort : public ETUnaryRelationalExpr, public ETCacheInvalidationListener
{
public:
    // A null input or column list throws SEInvalidArgumentException; a null
    // context, a restricted count above the input's columns or a column
    // sorted twice are broken invariants. in_columns describes every column
    // of the input; with a restricted count only the first that many are
    // output.
    ETSort(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<ETRelationalExpr> in_input,
           Support::AutoPtr<DSI::IColumns> in_columns, const std::vector<SESortSpec>& in_sortSpecs,
           tolva_uint16 in_restrictedColCount, const DSI::CancelFlag& in_cancelFlag, DSIExtDataEngineContext* in_context);
    ~ETSort() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SORT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSort"); }

    // Opens the input without a row limit and the sorting table with the
    // caller's (it keeps only the first rows), then sorts.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return true; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    // The cancellation error when the statement is cancelled.
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 8; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    const std::vector<SESortSpec>& GetSortSpecs() const { return m_sortSpecs; }
    // Its share of the statement's memory, which its sorting table charges.
    IMemoryConsumer& GetMemoryConsumer() { return m_memory; }
    // The least a sort runs with: the blocks of its table and of a merge.
    static const tolva_uint64 REQUIRED_MEMORY = 8 * 65536;

private:
    void RetrieveAndSort();

    ETMemoryConsumer m_memory;
    Support::AutoPtr<SortedTemporaryTableWrapper> m_tempTable;
    Support::AutoPtr<DSI::IColumns> m_columns;
    std::vector<SESortSpec> m_sortSpecs;
    tolva_uint16 m_restrictedColCount;
    const DSI::CancelFlag& m_cancelFlag;
    // The last Open's context: a sort done again keeps its row limit.
    Context m_openContext;
    // Set by a Reset that keeps the sorted rows: the next move starts again
    // at the first of them.
    bool m_rewind = false;
};

} // namespace VAZAziruz
} // namespace Tolva
