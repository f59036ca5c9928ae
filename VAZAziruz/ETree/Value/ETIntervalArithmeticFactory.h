// The arithmetic expression factory's interval nodes, chosen once per
// expression for the interval kind: an interval plus or minus one of the
// same type, an interval times a number in either order (the interval
// becomes the node's left operand), an interval divided by a number, and
// the negation of an interval. The number's own type (BIT, the integers of
// either signedness, REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL) is kept.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETIntervalArithmeticFactory
{
public:
    // in_intervalType is the interval code the arithmetic factory chose by:
    // the left operand's, or the result's for a multiplication. Operand types
    // outside the table throw SE_ERR_INVALID_BINARY_ARITH_TYPE, the interval
    // operand's type name first.
    static ETValueExpr* MakeNewIntervalExpr(tolva_int16 in_intervalType, SEArithmeticExprType in_exprType,
                                            Support::SqlTypeMetadata* in_metadata,
                                            Support::SqlTypeMetadata* in_lMetadata,
                                            Support::SharedPtr<ETValueExpr> in_left,
                                            Support::SqlTypeMetadata* in_rMetadata,
                                            Support::SharedPtr<ETValueExpr> in_right);

private:
    ETIntervalArithmeticFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
