// VALUES: a leaf relation of rows of value expressions, one per cell,
// evaluated whenever a cell is read. Bookmarks are 8-byte row numbers.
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
    // Null or zero columns throw SEInvalidArgumentException.
    explicit ETTableConstructor(Support::AutoPtr<DSI::IColumns> in_columns);

    // Appends a row: one expression per column, already of the column's
    // type (the caller converts all but DEFAULT and NULL). A row of the
    // wrong width or a null expression throws SEInvalidArgumentException.
    void AddRow(const std::vector<Support::SharedPtr<ETValueExpr>>& in_row);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TABLE_CONSTRUCTOR; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETTableConstructor"); }

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_columns->GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override { return m_numColumns; }
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return false; }
    // Before the first move, a broken invariant.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    // Every move goes to the next row, whatever its direction.
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 8; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    // False for row 0 or a row past the last; the current row stays.
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    tolva_uint64 RowCount() const;
    size_t ItemOf(tolva_uint16 in_column) const;

    Support::AutoPtr<DSI::IColumns> m_columns;
    tolva_uint64 m_currentRow;
    tolva_uint16 m_numColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
