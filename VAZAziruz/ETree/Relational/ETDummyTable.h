// The relation of a query without FROM: one row and no columns, so that the
// select list above it is evaluated once per pass.
#pragma once

#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETDummyTable : public ETRelationalExpr
{
public:
    ETDummyTable() : m_isRowProduced(false) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DUMMY_TABLE; }
    size_t GetChildCount() const override { return 0; }
    // It has no child: SEInvalidOperationException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDummyTable"); }

    // Each of open, close and reset makes the row come again.
    void Open(const Context&) override { m_isRowProduced = false; }
    void Close() override { m_isRowProduced = false; }
    void Reset() override { m_isRowProduced = false; }
    bool IsOpen() override { return true; }
    DSI::IColumn* GetColumn(tolva_uint16) override { return nullptr; }
    DSI::IColumns* GetColumns() override { return nullptr; }
    tolva_uint16 GetColumnCount() override { return 0; }
    bool GetDataNeeded(tolva_uint16) override { return false; }
    bool GetRowCount(tolva_uint64& out_rowCount) override
    {
        out_rowCount = 1;
        return true;
    }
    bool IsOffsetSupported() override { return false; }
    // There is no cell: SEInvalidOperationException.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    // True once, whatever the direction.
    bool DoMove(const ETMoveRequest& in_request) override;
    ETDummyTable* GetAsDummyTable() { return this; }
    tolva_uint16 GetBookmarkSize() override { return 0; }
    // No bookmarks: SEInvalidOperationException.
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    bool m_isRowProduced;
};

} // namespace VAZAziruz
} // namespace Tolva
