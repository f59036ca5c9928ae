// The left outer join by nested loops: each left row with its true pairs
// in the right input's order, or once with NULL in the right columns.
#pragma once

#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/Relational/ETJoin.h"

namespace Tolva {
namespace VAZAziruz {

class ETLeftOuterJoin : public ETJoin
{
public:
    // A null input or condition throws SEInvalidArgumentException.
    ETLeftOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                    Support::AutoPtr<ETBooleanExpr> in_condition);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_LEFT_OUTER_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETLeftOuterJoin"); }

    // The condition, then both inputs.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return SplitGetColumn(in_column); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    // The right input's cells read NULL on a row without a pair.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    // Restores both inputs, then whether the pair was a true one.
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    ETBooleanExpr* GetJoinCond() const { return m_condition.Get(); }
    void ResetThisOnly();

protected:
    bool IsMatched() const { return m_matched; }

private:
    Support::AutoPtr<ETBooleanExpr> m_condition;
    bool m_needLeft;
    // The current left row has had a true pair.
    bool m_matched;
};

} // namespace VAZAziruz
} // namespace Tolva
