// The leaf that reads, and for data-changing statements writes, one table of
// the data store through its result set. It adds the bookkeeping of being
// open and of standing on a row, and the row of NULLs that the operand of an
// outer join shows while it has no row. Directions and offsets go to the
// result set unchanged: the data store's tables accept only next.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/ETree/Relational/ETUpdatableRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETTable : public ETUpdatableRelationalExpr
{
public:
    // A null table throws SEInvalidArgumentException.
    ETTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinExpr);
    ~ETTable() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TABLE; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
    // "ETTable: catalog.schema.table", an empty name left out but not its dot.
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    // The result set back before its first row.
    void Reset() override;
    void Open(const Context& in_context) override;
    ETTable* GetAsTable() override { return this; }
    bool IsUpdatableRelationalExpr() const override { return true; }
    ETUpdatableRelationalExpr* GetAsUpdatableRelationalExpr() override { return this; }
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    // NULL, without asking the result set, while an outer join's operand has
    // no row; a column beyond the table then throws SEInvalidArgumentException.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;

    void AppendRow() override;
    void DeleteRow() override;
    Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() override;
    void OnFinishRowUpdate() override;
    void OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                         const std::vector<tolva_uint16>& in_columns) override;
    void OnStartRowUpdate() override;
    bool WriteData(tolva_uint16 in_column, Support::SqlData* in_sqlData, tolva_signed_native in_offset,
                   bool in_isDefault) override;

    void GetBookmark(tolva_byte* out_bookmark) override;
    tolva_uint16 GetBookmarkSize() override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    // Borrowed; shared with the algebraic tree that opened it.
    DSIExtResultSet* GetTable() const { return m_deiTable.Get(); }
    bool HasRow() const { return m_hasRow; }
    bool IsOuterJoinExpr() const { return m_isOuterJoinExpr; }

protected:
    // For leaves that stand on rows of their own (a cache of the table).
    void SetHasRow(bool in_hasRow) { m_hasRow = in_hasRow; }
    void SetIsOpen(bool in_isOpen) { m_isOpen = in_isOpen; }
    Support::SharedPtr<DSIExtResultSet> GetSharedTable() const { return m_deiTable; }

private:
    DSIExtResultSet& Table() const;

    Support::SharedPtr<DSIExtResultSet> m_deiTable;
    bool m_isOuterJoinExpr;
    bool m_hasRow;
    bool m_isOpen;
};

} // namespace VAZAziruz
} // namespace Tolva
