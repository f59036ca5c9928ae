// What column references of a table under a conditioned join read: the
// table's columns, at their place in the join's row.
#pragma once

#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETJoinOperandView : public ETRelationalExpr
{
public:
    // Both are borrowed; in_shape gives the columns.
    ETJoinOperandView(ETRelationalExpr& in_join, ETRelationalExpr& in_shape, tolva_uint16 in_offset)
        : m_join(in_join), m_shape(in_shape), m_offset(in_offset)
    {
    }

    void AcceptVisitor(ETNodeVisitor*) override {}
    ETNodeType GetNodeType() const override { return ET_NODE_CONDITIONED_JOIN; }
    size_t GetChildCount() const override { return 0; }
    // It has no child: SEInvalidOperationException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETJoinOperandView"); }
    void Open(const Context&) override {}
    void Close() override {}
    void Reset() override {}
    bool IsOpen() override { return m_join.IsOpen(); }
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_shape.GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_shape.GetColumns(); }
    tolva_uint16 GetColumnCount() override { return m_shape.GetColumnCount(); }
    bool GetDataNeeded(tolva_uint16 in_column) override { return m_shape.GetDataNeeded(in_column); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return m_join.RetrieveData(static_cast<tolva_uint16>(m_offset + in_column), io_request);
    }
    bool MarkCell(tolva_uint16) override { return false; }
    // The join moves, never the view: SEInvalidOperationException.
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    ETRelationalExpr& m_join;
    ETRelationalExpr& m_shape;
    tolva_uint16 m_offset;
};

} // namespace VAZAziruz
} // namespace Tolva
