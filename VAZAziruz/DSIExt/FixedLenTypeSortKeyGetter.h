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

template <typename T>
class FixedLenTypeSortKeyGetter : public Support::ISortKeyGetter
{
public:
    static constexpr size_t KEY_LENGTH = T::SORTKEY_LENGTH;

    // The value is the T its buffer holds; the key buffer holds KEY_LENGTH
    // bytes. A record that writes a shorter key gets zeros after it, which
    // keeps equal values' keys equal and never changes an order, since a
    // record's key is never the start of another's.
    size_t GetSortKey(const void* in_data, size_t, void* out_key, size_t in_keyLength) override
    {
        TOLVA_ASSERT(in_data && out_key);
        TOLVA_ASSERT(in_keyLength >= KEY_LENGTH);
        tolva_byte* key = static_cast<tolva_byte*>(out_key);
        const size_t written = static_cast<const T*>(in_data)->GetSortKey(key, KEY_LENGTH);
        TOLVA_ASSERT(written <= KEY_LENGTH);
        memset(key + written, 0, KEY_LENGTH - written);
        return KEY_LENGTH;
    }

    size_t GetSortKeyLength(const void*, size_t) override { return KEY_LENGTH; }

    bool GetSortKeyProperty(Support::SortKeyProperties in_property) override
    {
        return FixedSortKeyProperty(in_property);
    }

    // The whole value at once: the offset and the size are not read.
    bool RetrieveData(const void* in_key, size_t in_keyLength, Support::SqlData& io_data, tolva_signed_native,
                      tolva_signed_native) override
    {
        TOLVA_ASSERT(in_key);
        TOLVA_ASSERT(in_keyLength >= KEY_LENGTH);
        const tolva_byte* key = static_cast<const tolva_byte*>(in_key);
        *static_cast<T*>(io_data.GetBuffer()) = T(key, FixedSortKeyUsedLength<T>(key, KEY_LENGTH), true);
        io_data.SetNull(false);
        return false;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
