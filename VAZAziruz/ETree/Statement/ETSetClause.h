// One "column = value" of an UPDATE: the target column's number and the
// value, already in the column's type.
#pragma once

#include "VAZAziruz/ETree/Value/ETUnaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETSetClause : public ETUnaryValueExpr
{
public:
    // A null value throws SEInvalidArgumentException.
    ETSetClause(tolva_uint16 in_column, Support::SharedPtr<ETValueExpr> in_value)
        : ETUnaryValueExpr(in_value), m_column(in_column)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SET_CLAUSE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSetClause"); }
    // The value's; true while more of it remains.
    bool RetrieveData(ETDataRequest& io_request) override { return m_operand->RetrieveData(io_request); }

    tolva_uint16 GetColumnIndex() const { return m_column; }

private:
    tolva_uint16 m_column;
};

} // namespace VAZAziruz
} // namespace Tolva
