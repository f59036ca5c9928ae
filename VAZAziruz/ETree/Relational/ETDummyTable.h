// The relation of one row and no columns under a query without FROM, so
// that the select list above it is evaluated once per pass.
#pragma once

#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETDummyTable : public ETRelationalExpr
{
public:
    ETDummyTable() : m_produced(false) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DUMMY_TABLE; }
    size_t GetChildCount() const override { return 0; }
    // SEInvalidOperationException: it has no children.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDummyTable"); }

    void Open(const Context&) override {}
    // Close and Reset make the next pass yield the row again.
    void Close() override { m_produced = false; }
    bool IsOpen() override { return true; }
    void Reset() override { m_produced = false; }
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
    // Cells and bookmarks throw SEInvalidOperationException naming the call.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    ETDummyTable* GetAsDummyTable() { return this; }

private:
    bool m_produced;
};

} // namespace VAZAziruz
} // namespace Tolva
