// UNION ALL: every row of the left input, then every row of the right one.
// Its bookmark is the current input's with a last byte naming the input
// (1 left, 0 right).
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Relational/ETBinaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnionAll : public ETBinaryRelationalExpr
{
public:
    // A null input, or columns that are null or not as many as each
    // input's, throw SEInvalidArgumentException; so does an input bookmark
    // size of 65535.
    ETUnionAll(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
               Support::AutoPtr<DSI::IColumns> in_columns);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_UNION_ALL; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETUnionAll"); }

    // Both inputs with the same context; the left one is current.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    void DisableCacheSelectivelyInSubtree() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override;
    // Needed when either input needs it.
    bool GetDataNeeded(tolva_uint16 in_column) override;
    // The sum when both inputs know theirs and it fits.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return m_current->RetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return m_current->MarkCell(in_column); }
    // The left input until it has no row, then the right one from its start.
    bool DoMove(const ETMoveRequest& in_request) override;
    // 0 (no bookmarks) when either input has none.
    tolva_uint16 GetBookmarkSize() override { return m_bookmarkSize; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    // The union's bookmark size for its inputs' (0: no bookmarks). A size of
    // 0xFFFF throws SEInvalidArgumentException.
    static tolva_uint16 ComputeBookmarkSize(tolva_uint16 in_left, tolva_uint16 in_right);

private:

    Support::AutoPtr<DSI::IColumns> m_columns;
    ETRelationalExpr* m_current;
    // Whether the right input left its start since the last open or reset.
    bool m_rightHasMoved;
    tolva_uint16 m_bookmarkSize;
};

} // namespace VAZAziruz
} // namespace Tolva
