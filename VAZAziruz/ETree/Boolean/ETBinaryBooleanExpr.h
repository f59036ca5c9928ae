// The base of AND and OR: two owned predicates, opened, closed and reset
// left first.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBinaryBooleanExpr : public ETBinaryExprT<ETBooleanExpr, ETBooleanExpr, ETBooleanExpr,
                                                 Support::AutoPtr<ETBooleanExpr>, Support::AutoPtr<ETBooleanExpr>>
{
public:
    void Open() override;
    void Close() override;
    void Reset() override;
    // False as soon as the left operand is not open.
    bool IsOpen() override;

protected:
    // A null operand throws SEInvalidArgumentException; both holders are
    // empty afterwards whatever happened.
    ETBinaryBooleanExpr(Support::AutoPtr<ETBooleanExpr> in_leftOperand, Support::AutoPtr<ETBooleanExpr> in_rightOperand);
};

} // namespace VAZAziruz
} // namespace Tolva
