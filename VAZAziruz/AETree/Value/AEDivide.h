// Division, also of an interval by a number.
#pragma once

#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEDivide : public AEBinaryValueExpr
{
public:
    // Typed at once; a null operand throws SEInvalidArgumentException, an
    // operand pair of no common type "IncompatibleBinaryOperandTypes".
    AEDivide(ICoercionHandler* in_coercionHandler, Support::SharedPtr<AEValueExpr> in_left,
         Support::SharedPtr<AEValueExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEDivide* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_DIVIDE; }
    Support::tolva_wstring GetLogString() const override;

private:
    AEDivide(const AEDivide& in_other) : AEBinaryValueExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
