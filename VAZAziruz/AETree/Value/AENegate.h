// Unary minus. It has no type rule of its own: it reports its operand's
// type, and its operand is checked when it is materialized.
#pragma once

#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENegate : public AEUnaryValueExpr
{
public:
    // A null operand throws SEInvalidArgumentException.
    explicit AENegate(Support::SharedPtr<AEValueExpr> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AENegate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_NEGATE; }
    Support::tolva_wstring GetLogString() const override;

private:
    AENegate(const AENegate& in_other) : AEUnaryValueExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
