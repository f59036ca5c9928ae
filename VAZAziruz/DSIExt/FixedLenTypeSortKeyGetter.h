// The sort key of a fixed-size value record (exact number, date, time,
// timestamp, interval, GUID): the key the record type writes itself, and the
// value rebuilt by the record's constructor from a key.
#pragma once

#include "VAZAziruz/DSIExt/IntegerTypeSortKeyGetter.h"

namespace Tolva {
namespace Support {
class TDWExactNumericType;
} // namespace Support

namespace VAZAziruz {

// The bytes of a padded key that the record's own reader takes: all of them,
// except for exact numbers, whose keys end at a terminator.
template <typename T>
size_t FixedSortKeyUsedLength(const tolva_byte*, size_t in_keyLength)
{
    return in_keyLength;
}

template <>
size_t FixedSortKeyUsedLength<Support::TDWExactNumericType>(const tolva_byte* in_key, size_t in_keyLength);

// A record that writes a shorter key gets zeros after it, which keeps equal
// values' keys equal and never changes an order, since a record's key is
// never the start of another's.
template <typename T>
class FixedLenTypeSortKeyGetter : public FixedSortKeyGetterBase<FixedLenTypeSortKeyGetter<T>, T::SORTKEY_LENGTH>
{
public:
    static void WriteKey(const void* in_data, tolva_byte* out_key)
    {
        const size_t written = static_cast<const T*>(in_data)->GetSortKey(out_key, T::SORTKEY_LENGTH);
        TOLVA_ASSERT(written <= T::SORTKEY_LENGTH);
        memset(out_key + written, 0, T::SORTKEY_LENGTH - written);
    }

    static void ReadKey(const tolva_byte* in_key, void* out_value)
    {
        *static_cast<T*>(out_value) = T(in_key, FixedSortKeyUsedLength<T>(in_key, T::SORTKEY_LENGTH), true);
    }
};

} // namespace VAZAziruz
} // namespace Tolva
