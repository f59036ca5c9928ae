// NOT of one condition; NOT IN, NOT LIKE and IS NOT NULL are this node over
// the positive predicate.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENot final : public AEUnaryExprT<AEBooleanExpr, AEBooleanExpr>
{
public:
    // A null condition throws SEInvalidArgumentException.
    explicit AENot(Support::AutoPtr<AEBooleanExpr> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AENot* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_NOT; }
    Support::tolva_wstring GetLogString() const override;

    AENot* GetAsNot() override { return this; }
    const AENot* GetAsNot() const override { return this; }

private:
    AENot(const AENot& in_other) : AEUnaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
