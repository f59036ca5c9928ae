// The base of AND and OR: two owned conditions, left and right, children 0
// and 1.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryBooleanExpr : public AEBinaryExprT<AEBooleanExpr, AEBooleanExpr, AEBooleanExpr>
{
    typedef AEBinaryExprT<AEBooleanExpr, AEBooleanExpr, AEBooleanExpr> Block;

public:
    bool IsBinaryBooleanExpr() const override { return true; }
    AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() override { return this; }
    const AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() const override { return this; }

protected:
    // Either condition null throws SEInvalidArgumentException; both are released.
    AEBinaryBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_left, Support::AutoPtr<AEBooleanExpr> in_right)
        : Block(std::move(in_left), std::move(in_right))
    {
    }
    AEBinaryBooleanExpr(const AEBinaryBooleanExpr& in_other) : Block(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
