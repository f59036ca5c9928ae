/*
 * Orders two byte strings by their common length first and by total length second, so 01 02 comes
 * before 01 02 00.
 */
#include "VAZAziruz/TemporaryTable/ETBinaryCellComparator.h"

#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

tolva_int32 ETBinaryCellComparator::Compare(const tolva_byte* in_left, tolva_uint32 in_leftLength,
                                            const tolva_byte* in_right, tolva_uint32 in_rightLength) const
{
    TOLVA_ASSERT_AS(in_left, "in_left");
    TOLVA_ASSERT_AS(in_right, "in_right");
    const tolva_uint32 common = std::min(in_leftLength, in_rightLength);
    // With an empty side there is nothing to compare, and the lengths alone decide: two empty
    // strings are equal.
    if (0 != common)
    {
        const int order = std::memcmp(in_left, in_right, common);
        if (0 != order)
        {
            return order;
        }
    }
    if (in_leftLength == in_rightLength)
    {
        return 0;
    }
    return (in_leftLength < in_rightLength) ? -1 : 1;
}
