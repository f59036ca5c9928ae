// The full outer join by nested loops: the left outer join's rows, then
// every right row that matched no left row, NULL in the left columns. One
// match flag per right row records the right rows that had a true pair;
// every pass (open, reset) starts with all flags clear.
#pragma once

#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/Relational/ETJoin.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETFullOuterJoin : public ETJoin
{
public:
    // A null input or condition throws SEInvalidArgumentException.
    ETFullOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                    Support::AutoPtr<ETBooleanExpr> in_condition);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_FULL_OUTER_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETFullOuterJoin"); }

    // The condition, then both inputs; the match flags sized to the right
    // input's row count (1000 when it cannot tell) and cleared.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return SplitGetColumn(in_column); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;
    bool DoMove(const ETMoveRequest& in_request) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    ETBooleanExpr* GetJoinCond() const { return m_condition.Get(); }
    // A new pass: flags, phase and match flags cleared.
    void ResetThisOnly();

private:
    // The next right row that had no true pair, in the right input's order.
    bool MoveRightNonMatches(const ETMoveRequest& in_request);
    // Whether output column in_column reads NULL on the current row.
    bool IsNullCell(tolva_uint16 in_column) const;

    Support::AutoPtr<ETBooleanExpr> m_condition;
    // The right input's current row within this scan, -1 before the first.
    tolva_int64 m_rightRowIndex;
    std::vector<tolva_byte> m_rightMatches;
    bool m_matched;
    bool m_needLeft;
    // The left input is exhausted: the unmatched right rows follow.
    bool m_rightRowsPhase;
};

} // namespace VAZAziruz
} // namespace Tolva
