// Bytes to and from hexadecimal text, and character and binary values
// written into a SqlData piece by piece: the caller names a byte offset
// into the value and a maximum size, and the answer says whether data
// remains beyond the delivered piece.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

#include <string>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

// Everything from the offset on.
const tolva_signed_native RETRIEVE_ALL_DATA = -1;

class DSITypeUtilities
{
public:
    // Two upper-case digits per byte, no terminator.
    static void BinaryToHexString(const void* in_buffer, tolva_size_t in_length, char* out_buffer);
    // in_size / 2 bytes; an odd size or a character that is not a
    // hexadecimal digit throws.
    static void HexStringToBinary(const char* in_hexString, tolva_size_t in_size, void* out_buffer);

    // Copied into the SqlData's own buffer.
    static bool OutputVarBinaryData(const void* in_value, tolva_size_t in_length, SqlData* io_data,
                                    tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // Attached without copying; the caller keeps the value alive.
    static bool OutputAttachedVarBinaryData(const void* in_value, tolva_uint32 in_length, SqlData& io_data,
                                            tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // Narrow bytes as they are.
    static bool OutputVarCharStringData(const std::string& in_value, SqlData* io_data, tolva_signed_native in_offset,
                                        tolva_signed_native in_maxSize);
    static bool OutputVarCharStringData(const std::string* in_value, SqlData* io_data, tolva_signed_native in_offset,
                                        tolva_signed_native in_maxSize);
    static bool OutputVarCharStringData(const char* in_value, tolva_size_t in_length, SqlData* io_data,
                                        tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // Converted from in_sourceEnc to the encoding of the SqlData's type; the
    // offset counts bytes of the converted text.
    static bool OutputConvertedStringData(const void* in_value, tolva_size_t in_length, EncodingType in_sourceEnc,
                                          SqlData* io_data, tolva_signed_native in_offset,
                                          tolva_signed_native in_maxSize);
    static bool OutputWVarCharStringData(const tolva_wstring* in_value, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize);
    static bool OutputWVarCharStringData(const tolva_wstring& in_value, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize);

    // The name the shared SQL type utilities give the type.
    static void GetDefaultTypeName(short in_sqlType, tolva_wstring& out_typeName);
};

} // namespace DSI
} // namespace Tolva
