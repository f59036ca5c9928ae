// The right outer join: a left outer join that preserves the right input
// (it runs with the inputs swapped), its output still listing the left
// input's columns first.
#pragma once

#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"

namespace Tolva {
namespace VAZAziruz {

class ETRightOuterJoin : public ETLeftOuterJoin
{
public:
    // The inputs in the order of the SQL text. A null input or condition
    // throws SEInvalidArgumentException.
    ETRightOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                     Support::AutoPtr<ETBooleanExpr> in_condition);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_RIGHT_OUTER_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRightOuterJoin"); }

    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    // The left input's cells read NULL on a right row without a pair.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16 in_column) override;

private:
    // The column of the running (swapped) join for output column in_column.
    tolva_uint16 BaseColumn(tolva_uint16 in_column);

    // The number of columns of the SQL left input (the inner side).
    tolva_uint16 m_innerColumnCount;
};

} // namespace VAZAziruz
} // namespace Tolva
