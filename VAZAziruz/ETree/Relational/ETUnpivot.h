// UNPIVOT with INCLUDE NULLS: every row of the operand yields one row per
// group of the IN list, in list order. An output column is a carried
// operand column, a measure (the current group's operand column at the
// measure's position) or a name column (the group's label).
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinitionList.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETUnpivot : public ETUnaryRelationalExpr
{
public:
    // The layout is copied from the algebraic node, its columns borrowed.
    // A null operand or group list, or no group, throws
    // SEInvalidArgumentException.
    ETUnpivot(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
              const AEUnpivot& in_node);
    ~ETUnpivot() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_UNPIVOT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETUnpivot"); }
    // The operand, then the group list.
    size_t GetChildCount() const override { return 2; }
    ETNode* GetChild(size_t in_index) override;

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override;
    tolva_uint16 GetColumnCount() override;
    // The operand's count times the groups, when the operand knows its count.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override;
    // A carried column is needed when the operand's is; measures and names
    // always are.
    bool GetDataNeeded(tolva_uint16 in_column) override;

    const std::vector<UnpivotColumnType>& GetColumnTypes() const { return m_columnTypes; }

protected:
    std::vector<UnpivotColumnType> m_columnTypes;

private:
    Support::AutoPtr<ETUnpivotGroupDefinitionList> m_groups;
    std::vector<tolva_uint16> m_retrievalColumnMapping;
    DSI::IColumns* m_columns;
    tolva_uint16 m_groupCount;
    tolva_int32 m_currentGroup;
};

} // namespace VAZAziruz
} // namespace Tolva
