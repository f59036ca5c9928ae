// The filter: passes on the input rows whose condition is true; false and
// unknown both reject a row. It keeps no state: the next move goes on from
// where the input stands.
#pragma once

#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/Relational/ETBinaryLeftRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETSelect : public ETBinaryLeftRelationalExpr<ETBooleanExpr>
{
public:
    // A null operand throws SEInvalidArgumentException.
    ETSelect(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<ETBooleanExpr> in_condition);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SELECT; }
    Support::tolva_wstring GetLogString() const override;

    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    // The condition first; the input gets the cursor type without the row
    // limit, which a filter cannot pass on.
    void Open(const Context& in_context) override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    // Unknown: a filter cannot tell how many rows pass.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override;
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;

    ETBooleanExpr* GetSelectCond() const { return m_rightOperand.Get(); }
};

} // namespace VAZAziruz
} // namespace Tolva
