// Compares two values of one fixed-size type T by T's own operator<; the
// bytes at each pointer are read as a T (wherever they lie), the lengths
// are ignored.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/TemporaryTable/ICellComparator.h"

#include <cstring>

namespace Tolva {
namespace VAZAziruz {

template <typename T>
class ETCellComparatorT : public ICellComparator
{
public:
    tolva_int32 Compare(const tolva_byte* in_left, tolva_uint32, const tolva_byte* in_right,
                        tolva_uint32) const override
    {
        TOLVA_ASSERT_AS(in_left, "in_left");
        TOLVA_ASSERT_AS(in_right, "in_right");
        // Row buffers align cells to the pointer size, compressed blocks do
        // not: the values are copied out.
        T left;
        T right;
        std::memcpy(static_cast<void*>(&left), in_left, sizeof(T));
        std::memcpy(static_cast<void*>(&right), in_right, sizeof(T));
        if (left < right)
        {
            return -1;
        }
        return (right < left) ? 1 : 0;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
