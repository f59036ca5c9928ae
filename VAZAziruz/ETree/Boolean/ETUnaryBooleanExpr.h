// The base of NOT: one owned predicate to which the protocol is passed.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnaryBooleanExpr : public ETUnaryExprT<ETBooleanExpr, ETBooleanExpr, Support::AutoPtr<ETBooleanExpr>>
{
public:
    void Open() override { m_operand->Open(); }
    void Close() override { m_operand->Close(); }
    void Reset() override { m_operand->Reset(); }
    bool IsOpen() override { return m_operand->IsOpen(); }

protected:
    // A null operand throws SEInvalidArgumentException.
    explicit ETUnaryBooleanExpr(Support::AutoPtr<ETBooleanExpr> in_operand)
        : ETUnaryExprT<ETBooleanExpr, ETBooleanExpr, Support::AutoPtr<ETBooleanExpr>>(in_operand)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
