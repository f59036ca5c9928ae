// Subtraction, also of datetimes and intervals.
#pragma once

#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AESubtract : public AEBinaryValueExpr
{
public:
    // Typed at once; a null operand throws SEInvalidArgumentException, an
    // operand pair of no common type "IncompatibleBinaryOperandTypes".
    AESubtract(ICoercionHandler* in_coercionHandler, Support::SharedPtr<AEValueExpr> in_left,
         Support::SharedPtr<AEValueExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AESubtract* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SUBTRACT; }
    Support::tolva_wstring GetLogString() const override;

private:
    AESubtract(const AESubtract& in_other) : AEBinaryValueExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
