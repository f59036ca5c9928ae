// Raw values described by their ODBC SQL type code rendered as text:
// numbers through NumberConverter, character data re-encoded, binary data
// as hexadecimal.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class SqlData;
class SqlDataTypeUtilities;

class TypeConverter
{
public:
    // 2 x in_size upper-case hexadecimal digits, high nibble first; with
    // in_reverse the bytes from last to first. No terminator.
    static void ConvertToHexString(const tolva_byte* in_source, tolva_unsigned_native in_size, tolva_char* in_target,
                                   bool in_reverse);

    // in_srcLength: the value's bytes; in_targetLength: room in the target
    // (characters of wide text, bytes of narrow text); in_srcEncoding
    // ENC_INVALID: the process's database encoding for the type. A null
    // in_source gives the null (or empty) string. in_scale is not used.
    static tolva_wstring ConvertToWString(SqlDataTypeUtilities& in_sqlTypeUtils, const void* in_source,
                                          tolva_int16 in_sqlType, tolva_uint32 in_srcLength,
                                          tolva_uint32 in_targetLength, tolva_int16 in_precision,
                                          tolva_int16 in_scale, bool in_isUnsigned, EncodingType in_srcEncoding);
    static tolva_string ConvertToString(SqlDataTypeUtilities& in_sqlTypeUtils, const void* in_source,
                                        tolva_int16 in_sqlType, tolva_uint32 in_srcLength,
                                        tolva_uint32 in_targetLength, tolva_int16 in_precision, tolva_int16 in_scale,
                                        bool in_isUnsigned, EncodingType in_srcEncoding);

    // The value as UTF-8: character data re-encoded (or copied when already
    // UTF-8 or ASCII), anything else as ConvertToString writes it; a null or
    // empty value gives an empty string.
    static void ConvertToUTF8String(SqlDataTypeUtilities& in_sqlTypeUtils, SqlData* in_source,
                                    tolva_string& out_result);

private:
    TypeConverter() = delete;
};

} // namespace Support
} // namespace Tolva
