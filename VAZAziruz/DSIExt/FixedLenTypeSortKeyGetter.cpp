// The sort key of a fixed-size value record (exact number, date, time, timestamp, interval.
#include "VAZAziruz/DSIExt/FixedLenTypeSortKeyGetter.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Tolva {
namespace VAZAziruz {

// After the sign byte and the 4-byte point position come digit pairs, none
// of which is the terminator: 0x00 for a positive number or zero, 0xFF for
// a negative one.
template <>
size_t FixedSortKeyUsedLength<Support::TDWExactNumericType>(const tolva_byte* in_key, size_t in_keyLength)
{
    const tolva_byte terminator = (0 == in_key[0]) ? 0xFF : 0x00;
    for (size_t i = 5; i < in_keyLength; ++i)
    {
        if (terminator == in_key[i])
        {
            return i + 1;
        }
    }
    return in_keyLength;
}

} // namespace VAZAziruz
} // namespace Tolva
