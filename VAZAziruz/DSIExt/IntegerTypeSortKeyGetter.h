// The sort key of an integer: its value as an unsigned big-endian number as
// wide as the type, the sign bit flipped for signed types, so keys compare
// with plain byte comparison in the order of the values. Fixed-length; the
// value is rebuilt from its key.
#pragma once

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Tolva {
namespace VAZAziruz {

// What every fixed-length getter of the engine shares: keys of KeyLength
// bytes, both properties true (any other property number is a broken
// invariant), and whole values rebuilt at once, the offset and the size not
// read. Derived writes a key (WriteKey) and reads one back (ReadKey).
template <typename Derived, size_t KeyLength>
class FixedSortKeyGetterBase : public Support::ISortKeyGetter
{
public:
    static constexpr size_t KEY_LENGTH = KeyLength;

    // The value is what its buffer holds; the key buffer holds KEY_LENGTH bytes.
    size_t GetSortKey(const void* in_data, size_t, void* out_key, size_t in_keyLength) override
    {
        TOLVA_ASSERT(in_data && out_key);
        TOLVA_ASSERT(in_keyLength >= KEY_LENGTH);
        Derived::WriteKey(in_data, static_cast<tolva_byte*>(out_key));
        return KEY_LENGTH;
    }

    size_t GetSortKeyLength(const void*, size_t) override { return KEY_LENGTH; }

    bool GetSortKeyProperty(Support::SortKeyProperties in_property) override
    {
        if ((Support::IsFixedLength != in_property) && (Support::CanConstructOriginalKey != in_property))
        {
            TOLVA_ABORT("Invalid Sort Key Property.");
        }
        return true;
    }

    bool RetrieveData(const void* in_key, size_t in_keyLength, Support::SqlData& io_data, tolva_signed_native,
                      tolva_signed_native) override
    {
        TOLVA_ASSERT(in_key);
        TOLVA_ASSERT(in_keyLength >= KEY_LENGTH);
        Derived::ReadKey(static_cast<const tolva_byte*>(in_key), io_data.GetBuffer());
        io_data.SetNull(false);
        return false;
    }
};

template <typename T, void (*Encode)(T, tolva_byte*, tolva_uint16), void (*Decode)(T&, const tolva_byte*, tolva_uint16)>
class IntegerTypeSortKeyGetter
    : public FixedSortKeyGetterBase<IntegerTypeSortKeyGetter<T, Encode, Decode>, sizeof(T)>
{
public:
    static void WriteKey(const void* in_data, tolva_byte* out_key)
    {
        T value;
        memcpy(&value, in_data, sizeof(T));
        Encode(value, out_key, static_cast<tolva_uint16>(sizeof(T)));
    }

    static void ReadKey(const tolva_byte* in_key, void* out_value)
    {
        T value = 0;
        Decode(value, in_key, static_cast<tolva_uint16>(sizeof(T)));
        memcpy(out_value, &value, sizeof(T));
    }
};

typedef IntegerTypeSortKeyGetter<tolva_uint8, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaBit,
                                 &Support::IntegerSortKeyGetter::GetTolvaBitFromSortKey>
    BitSortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_int8, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaInt8,
                                 &Support::IntegerSortKeyGetter::GetTolvaInt8FromSortKey>
    Int8SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_uint8, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaUInt8,
                                 &Support::IntegerSortKeyGetter::GetTolvaUInt8FromSortKey>
    UInt8SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_int16, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaInt16,
                                 &Support::IntegerSortKeyGetter::GetTolvaInt16FromSortKey>
    Int16SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_uint16, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16,
                                 &Support::IntegerSortKeyGetter::GetTolvaUInt16FromSortKey>
    UInt16SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_int32, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaInt32,
                                 &Support::IntegerSortKeyGetter::GetTolvaInt32FromSortKey>
    Int32SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_uint32, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaUInt32,
                                 &Support::IntegerSortKeyGetter::GetTolvaUInt32FromSortKey>
    UInt32SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_int64, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaInt64,
                                 &Support::IntegerSortKeyGetter::GetTolvaInt64FromSortKey>
    Int64SortKeyGetter;
typedef IntegerTypeSortKeyGetter<tolva_uint64, &Support::IntegerSortKeyGetter::GetSortKeyFromTolvaUInt64,
                                 &Support::IntegerSortKeyGetter::GetTolvaUInt64FromSortKey>
    UInt64SortKeyGetter;

} // namespace VAZAziruz
} // namespace Tolva
