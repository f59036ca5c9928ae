// Integer quotient and remainder that no operand pair can trap: a zero
// divisor raises SE_ERR_DIVISION_BY_ZERO, and the one quotient that leaves a
// signed type (its minimum divided by -1) raises
// SE_ERR_ARITHMETIC_OVERFLOW_ERROR, while the matching remainder is 0.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"

#include <limits>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class T>
T ETDivideIntegers(T in_dividend, T in_divisor)
{
    static_assert(std::is_integral<T>::value, "integers only");
    if (0 == in_divisor)
    {
        ETThrowSqlError(SE_ERR_DIVISION_BY_ZERO);
    }
    if (std::is_signed<T>::value && (static_cast<T>(-1) == in_divisor) &&
        (std::numeric_limits<T>::min() == in_dividend))
    {
        ETThrowOverflow(0, 0, std::numeric_limits<T>::digits10 + 1);
    }
    return static_cast<T>(in_dividend / in_divisor);
}

// The remainder truncated toward zero: the sign of the dividend.
template <class T>
T ETModuloIntegers(T in_dividend, T in_divisor)
{
    static_assert(std::is_integral<T>::value, "integers only");
    if (0 == in_divisor)
    {
        ETThrowSqlError(SE_ERR_DIVISION_BY_ZERO);
    }
    if (std::is_signed<T>::value && (static_cast<T>(-1) == in_divisor))
    {
        return 0;
    }
    return static_cast<T>(in_dividend % in_divisor);
}

} // namespace VAZAziruz
} // namespace Tolva
