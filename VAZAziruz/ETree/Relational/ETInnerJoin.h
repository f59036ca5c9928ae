// The inner join by nested loops: the pairs for which the condition is
// true (false and unknown drop the pair).
#pragma once

#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/Relational/ETJoin.h"

namespace Tolva {
namespace VAZAziruz {

class ETInnerJoin : public ETJoin
{
public:
    // A null input or condition throws SEInvalidArgumentException.
    ETInnerJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                Support::AutoPtr<ETBooleanExpr> in_condition);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INNER_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInnerJoin"); }

    // The condition, then both inputs.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return SplitGetColumn(in_column); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return SplitRetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return SplitMarkCell(in_column); }
    bool DoMove(const ETMoveRequest& in_request) override;

    ETBooleanExpr* GetJoinCond() const { return m_condition.Get(); }
    void ResetThisOnly() { m_needLeft = true; }

private:
    Support::AutoPtr<ETBooleanExpr> m_condition;
    bool m_needLeft;
};

} // namespace VAZAziruz
} // namespace Tolva
