// TOP n, TOP n PERCENT and LIMIT count with a skip: a window over its
// input. The counts are evaluated at every open; the window's size goes
// down to the input as its row limit so that a sort keeps only those rows.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETTop : public ETUnaryRelationalExpr
{
public:
    // TOP count [PERCENT]. A null input or count throws SEInvalidArgumentException.
    ETTop(Support::AutoPtr<ETRelationalExpr> in_input, Support::SharedPtr<ETValueExpr> in_count, bool in_isPercent);
    // LIMIT: skip in_skip rows, then deliver in_count. A null input, skip or
    // count throws SEInvalidArgumentException.
    ETTop(Support::AutoPtr<ETRelationalExpr> in_input, Support::SharedPtr<ETValueExpr> in_skip,
          Support::SharedPtr<ETValueExpr> in_count);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TOP; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETTop"); }

    // Evaluates the counts (a NULL or negative count or skip throws
    // SE_ERR_TOP_COUNT_OUT_OF_RANGE, a percentage outside 0..100
    // SE_ERR_INVALID_VALUE_FOR_TOP_PERCENT) before the input is opened.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    // Rewinds without evaluating the counts again.
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_operand->GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }
    tolva_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return m_operand->RetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return m_operand->MarkCell(in_column); }
    // NEXT, FIRST, PRIOR, ABSOLUTE and RELATIVE within the window; any
    // other direction throws SEInvalidArgumentException.
    bool DoMove(const ETMoveRequest& in_request) override;

    ETValueExpr* GetSkipValueExpr() const { return m_skip.Get(); }
    ETValueExpr* GetTopValueExpr() const { return m_count.Get(); }
    bool IsPercent() const { return m_isPercent; }

private:
    // The input's row count times the percentage, truncated.
    tolva_uint64 ComputePercentageRowCount();
    // The window's end: skip + row count, saturated (never wraps).
    tolva_uint64 WindowEnd() const;

    Support::SharedPtr<ETValueExpr> m_skip;
    Support::SharedPtr<ETValueExpr> m_count;
    // Input rows passed over, 1 for the first.
    tolva_uint64 m_position;
    bool m_isPercent;
    tolva_uint64 m_skipCount;
    tolva_uint64 m_rowCount;
    double m_percentage;
};

} // namespace VAZAziruz
} // namespace Tolva
