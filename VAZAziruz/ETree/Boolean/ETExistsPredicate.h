// EXISTS (subquery): true when the subquery has a row, else false; no column
// is read. Every evaluation starts the subquery again, so a correlated one
// answers for the current outer row.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"

namespace Tolva {
namespace VAZAziruz {

class ETExistsPredicate : public ETUnaryExprT<ETBooleanExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
{
public:
    explicit ETExistsPredicate(Support::AutoPtr<ETRelationalExpr> in_subquery) : ETUnaryExprT(in_subquery) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_EXISTS_PREDICATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETExistsPredicate"); }
    // Forward only with a row limit of 1.
    void Open() override;
    void Close() override { m_operand->Close(); }
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override { m_operand->Reset(); }
    ETBoolean Evaluate() override;
};

} // namespace VAZAziruz
} // namespace Tolva
