// Binary-comparable integer keys: big-endian, signed values with the sign
// bit inverted, so unsigned byte order is numeric order. The size argument
// is not used: the caller guarantees room for the full width.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IntegerSortKeyGetter
{
public:
    static void GetSortKeyFromTolvaInt8(tolva_int8 in_value, tolva_byte* out_key, tolva_uint16)
    {
        Put<tolva_uint8>(static_cast<tolva_uint8>(in_value) ^ 0x80u, out_key);
    }
    static void GetSortKeyFromTolvaInt16(tolva_int16 in_value, tolva_byte* out_key, tolva_uint16)
    {
        Put<tolva_uint16>(static_cast<tolva_uint16>(static_cast<tolva_uint16>(in_value) ^ 0x8000u), out_key);
    }
    static void GetSortKeyFromTolvaInt32(tolva_int32 in_value, tolva_byte* out_key, tolva_uint16)
    {
        Put<tolva_uint32>(static_cast<tolva_uint32>(in_value) ^ 0x80000000u, out_key);
    }
    static void GetSortKeyFromTolvaInt64(tolva_int64 in_value, tolva_byte* out_key, tolva_uint16)
    {
        Put<tolva_uint64>(static_cast<tolva_uint64>(in_value) ^ 0x8000000000000000ULL, out_key);
    }
    static void GetSortKeyFromTolvaUInt8(tolva_uint8 in_value, tolva_byte* out_key, tolva_uint16) { Put(in_value, out_key); }
    static void GetSortKeyFromTolvaUInt16(tolva_uint16 in_value, tolva_byte* out_key, tolva_uint16) { Put(in_value, out_key); }
    static void GetSortKeyFromTolvaUInt32(tolva_uint32 in_value, tolva_byte* out_key, tolva_uint16) { Put(in_value, out_key); }
    static void GetSortKeyFromTolvaUInt64(tolva_uint64 in_value, tolva_byte* out_key, tolva_uint16) { Put(in_value, out_key); }
    static void GetSortKeyFromTolvaBit(tolva_uint8 in_value, tolva_byte* out_key, tolva_uint16) { Put(in_value, out_key); }

    static void GetTolvaInt8FromSortKey(tolva_int8& out_value, const tolva_byte* in_key, tolva_uint16)
    {
        out_value = static_cast<tolva_int8>(Get<tolva_uint8>(in_key) ^ 0x80u);
    }
    static void GetTolvaInt16FromSortKey(tolva_int16& out_value, const tolva_byte* in_key, tolva_uint16)
    {
        out_value = static_cast<tolva_int16>(Get<tolva_uint16>(in_key) ^ 0x8000u);
    }
    static void GetTolvaInt32FromSortKey(tolva_int32& out_value, const tolva_byte* in_key, tolva_uint16)
    {
        out_value = static_cast<tolva_int32>(Get<tolva_uint32>(in_key) ^ 0x80000000u);
    }
    static void GetTolvaInt64FromSortKey(tolva_int64& out_value, const tolva_byte* in_key, tolva_uint16)
    {
        out_value = static_cast<tolva_int64>(Get<tolva_uint64>(in_key) ^ 0x8000000000000000ULL);
    }
    static void GetTolvaUInt8FromSortKey(tolva_uint8& out_value, const tolva_byte* in_key, tolva_uint16) { out_value = Get<tolva_uint8>(in_key); }
    static void GetTolvaUInt16FromSortKey(tolva_uint16& out_value, const tolva_byte* in_key, tolva_uint16) { out_value = Get<tolva_uint16>(in_key); }
    static void GetTolvaUInt32FromSortKey(tolva_uint32& out_value, const tolva_byte* in_key, tolva_uint16) { out_value = Get<tolva_uint32>(in_key); }
    static void GetTolvaUInt64FromSortKey(tolva_uint64& out_value, const tolva_byte* in_key, tolva_uint16) { out_value = Get<tolva_uint64>(in_key); }
    static void GetTolvaBitFromSortKey(tolva_uint8& out_value, const tolva_byte* in_key, tolva_uint16) { out_value = Get<tolva_uint8>(in_key); }

private:
    template <typename T>
    static void Put(T in_value, tolva_byte* out_key)
    {
        for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
        {
            out_key[i] = static_cast<tolva_byte>(in_value & 0xFF);
            in_value = static_cast<T>(in_value >> 4 >> 4);
        }
    }

    template <typename T>
    static T Get(const tolva_byte* in_key)
    {
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
        {
            value = static_cast<T>((value << 4 << 4) | in_key[i]);
        }
        return value;
    }
};

} // namespace Support
} // namespace Tolva
