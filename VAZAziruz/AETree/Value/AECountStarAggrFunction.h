// COUNT(*): no operand, a signed BIGINT.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class AECountStarAggrFunction : public AETerminalExprT<AEValueExpr>
{
public:
    AECountStarAggrFunction();
    // COUNT(*) in the place of a COUNT of a value that is never NULL: that
    // COUNT's type (an unsigned BIGINT) and description, so that nothing
    // typed from the COUNT before the rewrite (a UNION over it) changes.
    explicit AECountStarAggrFunction(const AEValueExpr& in_replaced);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AECountStarAggrFunction* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_COUNTSTAR; }
    Support::tolva_wstring GetLogString() const override;

    AECountStarAggrFunction* GetAsCountStarAggrFunction() override { return this; }
    const AECountStarAggrFunction* GetAsCountStarAggrFunction() const override { return this; }

    SEAggrFunctionID GetAggrFunctionID() const { return SE_FUNCT_COUNT_STAR; }

private:
    AECountStarAggrFunction(const AECountStarAggrFunction& in_other) : AETerminalExprT<AEValueExpr>(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
