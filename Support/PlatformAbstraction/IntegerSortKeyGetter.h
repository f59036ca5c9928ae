// Byte-comparable keys of integers: big-endian, the sign bit inverted for
// signed values, so that memcmp orders keys as the values. Each key has
// exactly the width of its type; the size arguments are not read.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

// Stateless pairs: each writer has a reader that restores the value from the key. The caller owns
// the buffers, which must cover the full width of the type, as no length is checked.
class IntegerSortKeyGetter
{
public:
    // Writes one byte: -1 gives 7F and 0 gives 80.
    static void GetSortKeyFromTolvaInt8(tolva_int8 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    // Writes two bytes: -1 gives 7F FF and 0 gives 80 00.
    static void GetSortKeyFromTolvaInt16(tolva_int16 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    static void GetSortKeyFromTolvaInt32(tolva_int32 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    // Writes eight bytes; the smallest value gives eight zero bytes.
    static void GetSortKeyFromTolvaInt64(tolva_int64 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    // The key is the value itself.
    static void GetSortKeyFromTolvaUInt8(tolva_uint8 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    static void GetSortKeyFromTolvaUInt16(tolva_uint16 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    // Writes four bytes: 258 gives 00 00 01 02.
    static void GetSortKeyFromTolvaUInt32(tolva_uint32 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    static void GetSortKeyFromTolvaUInt64(tolva_uint64 in_value, tolva_byte* out_key, tolva_uint16 in_size);
    // Writes the same one-byte key as the tolva_uint8 version.
    static void GetSortKeyFromTolvaBit(tolva_uint8 in_value, tolva_byte* out_key, tolva_uint16 in_size);

    // Flips the sign bit back after loading: 7F gives -1.
    static void GetTolvaInt8FromSortKey(tolva_int8& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaInt16FromSortKey(tolva_int16& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaInt32FromSortKey(tolva_int32& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaInt64FromSortKey(tolva_int64& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaUInt8FromSortKey(tolva_uint8& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    // Reads two bytes, the high one first: 01 02 gives 258.
    static void GetTolvaUInt16FromSortKey(tolva_uint16& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaUInt32FromSortKey(tolva_uint32& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    static void GetTolvaUInt64FromSortKey(tolva_uint64& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
    // Hands back the stored byte unchanged.
    static void GetTolvaBitFromSortKey(tolva_uint8& out_value, const tolva_byte* in_key, tolva_uint16 in_size);
};

} // namespace Support
} // namespace Tolva
