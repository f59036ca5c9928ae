// AND of two conditions. The node keeps the shape it was built in: it
// neither flattens, reorders nor simplifies its operands.
#pragma once

#include "VAZAziruz/AETree/Boolean/AEBinaryBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEAnd final : public AEBinaryBooleanExpr
{
public:
    // Either condition null throws SEInvalidArgumentException; both are released.
    AEAnd(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEAnd* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_AND; }
    Support::tolva_wstring GetLogString() const override;

    AEAnd* GetAsAnd() override { return this; }
    const AEAnd* GetAsAnd() const override { return this; }

private:
    AEAnd(const AEAnd& in_other) : AEBinaryBooleanExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
