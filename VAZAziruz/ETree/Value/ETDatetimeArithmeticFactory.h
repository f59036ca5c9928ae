// The arithmetic expression factory's nodes for dates, times and timestamps:
// a date or timestamp plus or minus a whole number of days, the difference of
// two dates or timestamps in days, a datetime plus or minus an interval of a
// kind it can move by (DATE: YEAR, MONTH, DAY, YEAR TO MONTH; TIME: the six
// kinds of hours, minutes and seconds; TIMESTAMP: all thirteen), and the
// negation of a date or timestamp. The datetime is always the node's left
// operand: a number or an interval added to a datetime changes places.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETDatetimeArithmeticFactory
{
public:
    // The datetime comes from the result's type or, failing that, from the
    // left operand's. Other operand types, and * and /, throw
    // SE_ERR_INVALID_BINARY_ARITH_TYPE naming the operands as given; the
    // negation of a time throws SE_ERR_INVALID_ARITH_TYPE.
    static ETValueExpr* MakeNewDatetimeExpr(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_metadata,
                                            Support::SqlTypeMetadata* in_lMetadata,
                                            Support::SharedPtr<ETValueExpr> in_left,
                                            Support::SqlTypeMetadata* in_rMetadata,
                                            Support::SharedPtr<ETValueExpr> in_right);

private:
    ETDatetimeArithmeticFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
