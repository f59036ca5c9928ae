// Compares two float or double values so that sorting is a strict weak
// ordering: every NaN is equal to every other NaN and greater than every
// number (+infinity included); -0.0 and +0.0 are equal.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <cmath>
#include <cstring>

namespace Tolva {
namespace VAZAziruz {

template <typename T>
class ETFloatCellComparatorT : public ICellComparator
{
public:
    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32, const tolva_byte* in_right,
                        tolva_uint32) const override
    {
        TOLVA_ASSERT_AS(in_left, "in_left");
        TOLVA_ASSERT_AS(in_right, "in_right");
        T left;
        T right;
        std::memcpy(&left, in_left, sizeof(T));
        std::memcpy(&right, in_right, sizeof(T));
        return CompareValues(left, right);
    }

    static tolva_int32 CompareValues(T in_left, T in_right)
    {
        const bool leftNaN = std::isnan(in_left);
        const bool rightNaN = std::isnan(in_right);
        if (leftNaN || rightNaN)
        {
            return (leftNaN == rightNaN) ? 0 : (leftNaN ? 1 : -1);
        }
        if (in_left < in_right)
        {
            return -1;
        }
        return (in_right < in_left) ? 1 : 0;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
