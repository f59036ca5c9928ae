// Fixed facts about each encoding: code-unit width, worst-case sizes, ASCII
// compatibility, equivalence, the C utility library's direct types.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class EncodingInfo
{
public:
    // The ICU converter name; a value outside 0 to 140 is a broken invariant.
    static const tolva_char* GetEncodingName(EncodingType in_encType);

    // The value of an encoding name (aliases through ICU); throws "EncodingNotRecog".
    static EncodingType GetEncodingEnum(const tolva_string& in_converterName);

    static tolva_uint8 GetNumBytesInCodeUnit(EncodingType in_encType);
    // 2 for a value outside 0 to 140.
    static tolva_uint8 GetMaxCodeUnitsInCodePoint(EncodingType in_encType);
    static tolva_uint8 GetMaxBytesInCodePoint(EncodingType in_encType);

    // The most bytes in_srcBytes bytes of in_srcType text can need in in_dstType.
    static tolva_size_t GetMaxBytesAfterConversion(tolva_size_t in_srcBytes, EncodingType in_srcType,
                                                   EncodingType in_dstType);
    static tolva_size_t GetMaxCodeUnitsAfterConversion(tolva_size_t in_srcLen, EncodingType in_dstType);

    // Bytes before the terminator, which is one whole zero code unit.
    static tolva_signed_native GetNullTerminatedStringLength(const void* in_string, EncodingType in_encoding);

    // US-ASCII text is already valid text in the encoding.
    static bool IsAsciiCompatible(EncodingType in_encType);
    static bool AreEquivalent(EncodingType in_first, EncodingType in_second);
    static bool NeedsConversion(EncodingType in_first, EncodingType in_second)
    {
        return !AreEquivalent(in_first, in_second);
    }

    // Whether the C utility library's direct converters handle the encoding,
    // and its number there (UTF8 0 to CP1252 6).
    static bool HasEquivalentTlconvType(EncodingType in_encType);
    static int ToTlconvType(EncodingType in_encType);

    static bool IsEncodingType(tolva_int32 in_encType) { return (ENC_MIN <= in_encType) && (ENC_MAX >= in_encType); }
    // Throws "EncodingNotRecog" for a value outside 0 to 140.
    static void CheckEncodingType(tolva_int32 in_encType);

private:
    EncodingInfo() = delete;
};

} // namespace Support
} // namespace Tolva
