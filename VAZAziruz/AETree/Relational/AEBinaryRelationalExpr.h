// The base of the relational nodes over two owned relational operands
// (joins and set operations); each kind maps column numbers to its operands
// itself, so SetDataNeeded stays to be defined.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryRelationalExpr : public AEBinaryExprT<AERelationalExpr, AERelationalExpr, AERelationalExpr>
{
    typedef AEBinaryExprT<AERelationalExpr, AERelationalExpr, AERelationalExpr> Block;

public:
    bool IsBinaryRelationalExpr() const override { return true; }
    AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() override { return this; }
    const AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() const override { return this; }

protected:
    // Either operand null throws SEInvalidArgumentException; both are released.
    AEBinaryRelationalExpr(Support::AutoPtr<AERelationalExpr> in_left, Support::AutoPtr<AERelationalExpr> in_right)
        : Block(std::move(in_left), std::move(in_right))
    {
    }
    AEBinaryRelationalExpr(const AEBinaryRelationalExpr& in_other) : Block(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
