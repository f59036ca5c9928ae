// Addition, and the concatenation of character values with +.
#pragma once

#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEAdd : public AEBinaryValueExpr
{
public:
    // Typed at once; a null operand throws SEInvalidArgumentException, an
    // operand pair of no common type "IncompatibleBinaryOperandTypes".
    AEAdd(ICoercionHandler* in_coercionHandler, Support::SharedPtr<AEValueExpr> in_left,
         Support::SharedPtr<AEValueExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEAdd* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_ADD; }
    Support::tolva_wstring GetLogString() const override;
    // The operands in order or swapped for numbers, datetimes and
    // intervals; in order for a concatenation (text or bytes).
    bool IsEquivalent(const AENode* in_another) const override;

private:
    AEAdd(const AEAdd& in_other) : AEBinaryValueExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
