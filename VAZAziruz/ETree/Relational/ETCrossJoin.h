// The cross join by nested loops: every left row with every right row,
// the right input rewound for each left row.
#pragma once

#include "VAZAziruz/ETree/Relational/ETJoin.h"

namespace Tolva {
namespace VAZAziruz {

class ETCrossJoin : public ETJoin
{
public:
    // A null input throws SEInvalidArgumentException.
    ETCrossJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CROSS_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCrossJoin"); }

    void Open(const Context& in_context) override { OpenOperands(in_context); }
    void Close() override;
    bool IsOpen() override { return m_leftOperand->IsOpen() && m_rightOperand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return SplitGetColumn(in_column); }
    // The product when both inputs know theirs and it fits.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return SplitRetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return SplitMarkCell(in_column); }
    bool DoMove(const ETMoveRequest& in_request) override;

    void ResetThisOnly() { m_needLeft = true; }

private:
    bool m_needLeft;
};

} // namespace VAZAziruz
} // namespace Tolva
