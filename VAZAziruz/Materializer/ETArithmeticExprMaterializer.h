// Turns the algebraic arithmetic nodes (+, -, *, / and unary minus) into
// the factory's execution nodes: each operand materialized and, where the
// node asks for it, converted to the type the operation reads.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryValueExpr;
class AENegate;
class ETMaterializer;

class ETArithmeticExprMaterializer
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETArithmeticExprMaterializer(ETMaterializer* in_materializer);

    // A null node throws SEInvalidArgumentException.
    Support::SharedPtr<ETValueExpr> Materialize(AEBinaryValueExpr* in_node, SEArithmeticExprType in_type);
    Support::SharedPtr<ETValueExpr> Materialize(AENegate* in_node);

private:
    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
