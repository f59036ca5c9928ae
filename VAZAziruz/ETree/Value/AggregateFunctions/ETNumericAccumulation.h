// How SUM and AVG add a value to a running sum of type T: a double takes
// every number as the double nearest to it; an exact sum adds integers and
// exact numbers exactly; a 64-bit integer sum adds integers exactly and
// raises SE_ERR_INTEGER_OVERFLOW rather than wrap or lose a digit.
#pragma once

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETOperatorUtils.h"

#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class T, class U>
void ETAccumulate(T& io_sum, const U& in_value)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        if constexpr (std::is_same<U, Support::TDWExactNumericType>::value)
        {
            io_sum += in_value.GetDouble();
        }
        else
        {
            io_sum += static_cast<T>(in_value);
        }
    }
    else if constexpr (std::is_integral<T>::value)
    {
        static_assert(std::is_integral<U>::value, "integer sums of integers only");
        T sum;
        if (__builtin_add_overflow(io_sum, in_value, &sum))
        {
            ETOperatorUtils::ThrowIntegerOverflow(SE_ARITH_ADDITION, ETOperatorUtils::IntegerTypeName<T>());
        }
        io_sum = sum;
    }
    else
    {
        static_assert(std::is_same<T, Support::TDWExactNumericType>::value, "double, integer or exact sums");
        if constexpr (std::is_same<U, Support::TDWExactNumericType>::value)
        {
            io_sum = io_sum + in_value;
        }
        else
        {
            static_assert(std::is_integral<U>::value, "exact sums of integers and exact numbers");
            io_sum = io_sum + Support::TDWExactNumericType(in_value);
        }
    }
}

// Whether a sum of type T takes operands of type U.
template <class T, class U>
constexpr bool ET_ACCUMULATES =
    std::is_floating_point<T>::value || (std::is_integral<T>::value && std::is_integral<U>::value) ||
    (std::is_same<T, Support::TDWExactNumericType>::value &&
     (std::is_integral<U>::value || std::is_same<U, Support::TDWExactNumericType>::value));

} // namespace VAZAziruz
} // namespace Tolva
