// The rows of a VALUES constructor: a fixed number of columns and one value
// expression per cell, evaluated whenever the cell is read. The cell of row
// r (from 1) and column c is item (r - 1) * columns + c of the value list.
// Bookmarks are the row numbers.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETTableConstructor : public ETUnaryExprT<ETRelationalExpr, ETValueList, Support::AutoPtr<ETValueList>>
{
public:
    // Null or empty columns throw SEInvalidArgumentException.
    explicit ETTableConstructor(Support::AutoPtr<DSI::IColumns> in_columns);
    ~ETTableConstructor() override;

    // Appends a row: one expression per column, already of the column's
    // type (the caller converts all but DEFAULT and NULL). A row of the
    // wrong width or a null expression throws SEInvalidArgumentException.
    // Only while the tree is built.
    void AddRow(const std::vector<Support::SharedPtr<ETValueExpr>>& in_row);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TABLE_CONSTRUCTOR; }
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    void Open(const Context& in_context) override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override { return m_numColumns; }
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return false; }
    // Before the first row, or for a column beyond the last,
    // SEInvalidOperationException.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    // Every move is to the next row, whatever the direction.
    bool DoMove(const ETMoveRequest& in_request) override;

    tolva_uint16 GetBookmarkSize() override { return sizeof(tolva_uint64); }
    void GetBookmark(tolva_byte* out_bookmark) override;
    // Row 0, or a row beyond the last, answers false and stays.
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    tolva_uint64 RowCount() const;
    size_t CellIndex(tolva_uint16 in_column, const char* in_operation) const;

    Support::AutoPtr<DSI::IColumns> m_columns;
    tolva_uint64 m_currentRow;
    tolva_uint16 m_numColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
