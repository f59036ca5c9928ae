// TOP n, TOP n PERCENT and LIMIT [skip,] count: a window of the input's rows.
// The counts are evaluated at every open, and the window's end is passed
// down as the input's row limit so that a sort below keeps only those rows.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETTop : public ETUnaryRelationalExpr
{
public:
    // TOP n (a BIGINT count) or TOP n PERCENT (a DOUBLE percentage). A null
    // input or count throws SEInvalidArgumentException.
    ETTop(Support::AutoPtr<ETRelationalExpr> in_input, Support::SharedPtr<ETValueExpr> in_count, bool in_isPercent);
    // LIMIT skip, count, both BIGINT. A null input, skip or count throws
    // SEInvalidArgumentException.
    ETTop(Support::AutoPtr<ETRelationalExpr> in_input, Support::SharedPtr<ETValueExpr> in_skip,
          Support::SharedPtr<ETValueExpr> in_count);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TOP; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETTop"); }

    // Evaluates the counts (a NULL or negative count or skip, or a
    // percentage outside 0 to 100, is refused before the input opens),
    // then opens the input limited to the window's end.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override;
    // Rewinds without evaluating the counts again.
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_operand->GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }
    tolva_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }
    // The window's rows of the input's count; unknown when the input's is.
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return m_operand->RetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return m_operand->MarkCell(in_column); }
    // NEXT, FIRST, PRIOR, ABSOLUTE and RELATIVE within the window; other
    // directions throw SEInvalidArgumentException.
    bool DoMove(const ETMoveRequest& in_request) override;

    ETValueExpr* GetSkipValueExpr() const { return m_skip.Get(); }
    ETValueExpr* GetTopValueExpr() const { return m_count.Get(); }

private:
    // The input's rows times the percentage, truncated.
    tolva_uint64 ComputePercentageRowCount();

    Support::SharedPtr<ETValueExpr> m_skip;
    Support::SharedPtr<ETValueExpr> m_count;
    // Input rows passed over, the first being 1; 0 after open and reset.
    tolva_uint64 m_position;
    bool m_isPercent;
    tolva_uint64 m_skipCount;
    tolva_uint64 m_rowCount;
    double m_percentage;
};

} // namespace VAZAziruz
} // namespace Tolva
