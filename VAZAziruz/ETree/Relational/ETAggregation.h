// The stream aggregation. Without GROUP BY it reads its whole input into
// the aggregate functions of its project list and yields one row (also
// over an empty input). With GROUP BY its input is a distinct move over
// rows sorted on the keys, which tells the row listener of every row of a
// group; each move yields one group.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Relational/ETBinaryLeftRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETDuplicatedRowListener.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETAggregation : public ETBinaryLeftRelationalExpr<ETValueList>
{
public:
    // in_aggregationList (borrowed, outliving the node) describes the output
    // columns; in grouped mode the caller registers GetRowListener() on the
    // grouping distinct move. A null input, list or aggregation list throws
    // SEInvalidArgumentException.
    ETAggregation(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<ETValueList> in_projectList,
                  AEValueList* in_aggregationList, const DSI::CancelFlag& in_cancelFlag, bool in_isGrouped);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_AGGREGATION; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETAggregation"); }

    // The input without a row limit, then the list.
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_leftOperand->IsOpen(); }
    void Reset() override;
    // A column beyond the list throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return m_leftOperand->IsOffsetSupported(); }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override
    {
        return m_rightOperand->RetrieveData(in_column, io_request);
    }
    bool MarkCell(tolva_uint16 in_column) override { return m_rightOperand->MarkCell(in_column); }
    // The cancellation error when the statement is cancelled, checked before
    // each move and before each input row of the scalar form.
    bool DoMove(const ETMoveRequest& in_request) override;

    ETValueList* GetProjectList() const { return m_rightOperand.Get(); }
    ETRowListener* GetRowListener() { return &m_rowListener; }
    bool IsGrouped() const { return m_isGrouped; }

private:
    AEValueList* m_aggregationList;
    ETDuplicatedRowListener m_rowListener;
    bool m_isGrouped;
    const DSI::CancelFlag& m_cancelFlag;
    bool m_rowProduced;
};

} // namespace VAZAziruz
} // namespace Tolva
