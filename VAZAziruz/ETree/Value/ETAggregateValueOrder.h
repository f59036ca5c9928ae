// The order in which the aggregates see values of one type: the engine's
// value order (ETValueOrderT), made total for floating point so that a
// result never depends on the order of the rows: every NaN equals every
// other NaN and sorts after all numbers; with in_zeroSignMatters -0 sorts
// before +0, otherwise the two are one value.
#pragma once

#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETValueOrderT.h"

#include <cmath>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// Negative, zero or positive.
template <class T>
int ETAggregateCompare(const T& in_left, const T& in_right, bool in_zeroSignMatters)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        const bool leftIsNan = std::isnan(in_left);
        const bool rightIsNan = std::isnan(in_right);
        if (leftIsNan || rightIsNan)
        {
            return static_cast<int>(leftIsNan) - static_cast<int>(rightIsNan);
        }
        if (in_left != in_right)
        {
            return (in_left < in_right) ? -1 : 1;
        }
        return in_zeroSignMatters ? (static_cast<int>(std::signbit(in_right)) - static_cast<int>(std::signbit(in_left)))
                                  : 0;
    }
    else
    {
        if (ETValueOrderT<T>::Less(in_left, in_right))
        {
            return -1;
        }
        return ETValueOrderT<T>::Less(in_right, in_left) ? 1 : 0;
    }
}

} // namespace VAZAziruz
} // namespace Tolva
