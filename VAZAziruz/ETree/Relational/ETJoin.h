// The base of the nested-loop joins: two owned inputs, the left (outer)
// one's columns first, and a bookmark that is the left input's followed by
// the right input's.
#pragma once

#include "VAZAziruz/ETree/Relational/ETBinaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETJoin : public ETBinaryRelationalExpr
{
public:
    bool IsJoinExpr() override { return true; }
    ETJoin* GetAsJoin() override { return this; }
    // The left input's for its columns, the right input's for the rest; a
    // column beyond throws SEInvalidArgumentException.
    bool GetDataNeeded(tolva_uint16 in_column) override;
    // 0 when either input has none, else the sum of the two.
    tolva_uint16 GetBookmarkSize() override;
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;
    bool IsOffsetSupported() override
    {
        return m_leftOperand->IsOffsetSupported() && m_rightOperand->IsOffsetSupported();
    }
    // The left input only: the inner side is read again for every outer row
    // and keeps its caches.
    void DisableCacheSelectivelyInSubtree() override { m_leftOperand->DisableCacheSelectivelyInSubtree(); }
    tolva_uint16 GetColumnCount() override
    {
        return static_cast<tolva_uint16>(m_leftOperand->GetColumnCount() + m_rightOperand->GetColumnCount());
    }

protected:
    // A null input throws SEInvalidArgumentException.
    ETJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right);

    // Opens both inputs with the caller's cursor type and no row limit.
    void OpenOperands(const Context& in_context);
    // Writes NULL into the request: the cell of a NULL-extended side.
    static bool RetrieveNull(ETDataRequest& io_request);
    // Column c of the output: the left input's below its column count, else
    // the right input's c minus that count.
    DSI::IColumn* SplitGetColumn(tolva_uint16 in_column);
    bool SplitRetrieveData(tolva_uint16 in_column, ETDataRequest& io_request);
    bool SplitMarkCell(tolva_uint16 in_column);

    tolva_uint16 m_leftColumnCount;

private:
    bool m_bookmarkSizesCached;
    tolva_uint16 m_leftBookmarkSize;
    tolva_uint16 m_rightBookmarkSize;
};

} // namespace VAZAziruz
} // namespace Tolva
