// EXCEPT [ALL] and INTERSECT [ALL] over two inputs sorted ascending on every
// column: a merge walk takes each group of equal left rows, counts its
// copies m, skips the right rows that sort before it and counts the equal
// ones n, and emits the group's row 1 or 0 times (set forms) or
// max(m - n, 0) / min(m, n) times (ALL forms). Rows are compared on every
// column with the engine's row comparator (NULLs equal), long values cached
// and compared whole.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Relational/ETBinaryRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETWholeRowCache.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;
class ETKeySet;

class ETSortedSetOperation : public ETBinaryRelationalExpr
{
public:
    enum Kind
    {
        SET_EXCEPT,
        SET_INTERSECT
    };

    // Both inputs must deliver in_columns' types, sorted ascending on every
    // column in the null order of in_context. A null input, or columns that
    // are null, empty or not as many as each input's, throw
    // SEInvalidArgumentException. The three cached rows are charged to the
    // memory budget ("DSIMemAllocErr" when refused).
    ETSortedSetOperation(Kind in_kind, bool in_isAll, Support::AutoPtr<ETRelationalExpr> in_left,
                         Support::AutoPtr<ETRelationalExpr> in_right, Support::AutoPtr<DSI::IColumns> in_columns,
                         const DSI::CancelFlag& in_cancelFlag, DSIExtDataEngineContext& in_context);
    ~ETSortedSetOperation() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SORTED_SET_OPERATION; }
    Support::tolva_wstring GetLogString() const override;

    Kind GetKind() const { return m_kind; }
    bool IsAll() const { return m_isAll; }

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    void DisableCacheSelectivelyInSubtree() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override;
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    // The emitted row's cell, from its cached copy.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    // Next only (or relative by 1): another request throws
    // InvalidArgumentException; a cancelled statement the cancellation error.
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    // SEInvalidOperationException: the operator offers no bookmarks.
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    void ResetThisOnly();
    // Moves the input on and caches its row whole in the slot; false past
    // its last row.
    bool Advance(ETRelationalExpr& in_input, size_t in_slot);
    bool Less(size_t in_first, size_t in_second);
    bool Equal(size_t in_first, size_t in_second);
    // How many times a group of in_left left rows matched by in_right right
    // rows is emitted.
    tolva_uint64 CopiesOf(tolva_uint64 in_left, tolva_uint64 in_right) const;

    Kind m_kind;
    bool m_isAll;
    Support::AutoPtr<DSI::IColumns> m_columns;
    const DSI::CancelFlag& m_cancelFlag;
    Support::AutoPtr<ETKeySet> m_keySet;
    ETRowComparator m_comparator;
    // Every column, in order.
    std::vector<tolva_uint16> m_columnNums;
    // Three slots: the slots of the emitted group's row, of the left input's
    // next row and of the right one's.
    Support::AutoPtr<ETWholeRowCache> m_rows;
    size_t m_group;
    size_t m_left;
    size_t m_right;
    bool m_started;
    bool m_leftHasRow;
    bool m_rightHasRow;
    // Copies of the group's row still to emit after the current one.
    tolva_uint64 m_pending;
    bool m_onRow;
};

} // namespace VAZAziruz
} // namespace Tolva
