// The base of the value operators over one shared operand (conversions,
// negation, functions of one argument): the protocol goes to the operand.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnaryValueExpr : public ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
{
public:
    void Open() override { m_operand->Open(); }
    void Close() override { m_operand->Close(); }
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override { m_operand->Reset(); }

protected:
    // A null operand throws SEInvalidArgumentException.
    explicit ETUnaryValueExpr(Support::SharedPtr<ETValueExpr> in_operand)
        : ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>(in_operand)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
