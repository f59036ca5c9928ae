// OR of two conditions. The node keeps the shape it was built in: it
// neither flattens, reorders nor simplifies its operands.
#pragma once

#include "VAZAziruz/AETree/Boolean/AEBinaryBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEOr final : public AEBinaryBooleanExpr
{
public:
    // Either condition null throws SEInvalidArgumentException; both are released.
    AEOr(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEOr* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_OR; }
    Support::tolva_wstring GetLogString() const override;

    AEOr* GetAsOr() override { return this; }
    const AEOr* GetAsOr() const override { return this; }

private:
    AEOr(const AEOr& in_other) : AEBinaryBooleanExpr(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
