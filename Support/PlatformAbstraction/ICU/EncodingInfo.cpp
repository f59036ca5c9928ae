// Fixed facts about each encoding: code-unit width, worst-case sizes, ASCII compatibility, equivalence.
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"

#include <cmath>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Answers questions about an encoding from its number alone, with no state that changes. This
// table is expanded from the shared encoding list, so the enumerator's value is its index. The
// size estimates build on it: code-unit width times the most units per code point gives the worst
// case per character, which is then scaled by the source length. Estimates too large for the size
// type are capped at TOLVA_SIZE_MAX instead of wrapping around.
const tolva_uint8 s_maxCodeUnitsInCodePoint[ENC_COUNT] = {
#define TOLVA_ENCODING_MAX_UNITS(name, icuName, maxCodeUnits) maxCodeUnits,
    TOLVA_ENCODINGS(TOLVA_ENCODING_MAX_UNITS)
#undef TOLVA_ENCODING_MAX_UNITS
};

// Values whose US-ASCII text needs no conversion, as closed ranges.
const int s_asciiCompatibleRanges[][2] = {{0, 0},   {5, 16},  {20, 20}, {29, 31},  {33, 36},  {40, 40},
                                          {54, 61}, {68, 70}, {82, 83}, {85, 89},  {91, 108}, {140, 140}};

bool IsUtf16(EncodingType in_encType)
{
    return (ENC_UTF16_LE == in_encType) || (ENC_UTF16_BE == in_encType);
}

bool IsUtf32(EncodingType in_encType)
{
    return (ENC_UTF32_LE == in_encType) || (ENC_UTF32_BE == in_encType);
}

// Bytes before the first code unit of in_unit zero bytes, aligned on units.
tolva_signed_native ZeroUnitOffset(const void* in_string, size_t in_unit)
{
    // Four bytes cover the widest code unit, that of UTF-32.
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    const unsigned char* bytes = static_cast<const unsigned char*>(in_string);
    tolva_signed_native offset = 0;
    // Steps by whole units, so a single zero byte inside a wider unit does not end the text: for
    // 41 00 00 00 in UTF-16LE the first pair differs, the second matches, and the result is 2.
    // There is no bound, so the terminator must exist.
    while (0 != memcmp(bytes + offset, zeros, in_unit))
    {
        offset += static_cast<tolva_signed_native>(in_unit);
    }
    return offset;
}

} // namespace

const tolva_char* EncodingInfo::GetEncodingName(EncodingType in_encType)
{
    return ICUUtils::GetEncoding(in_encType);
}

EncodingType EncodingInfo::GetEncodingEnum(const tolva_string& in_converterName)
{
    return ICUUtils::GetEncodingEnum(in_converterName);
}

tolva_uint8 EncodingInfo::GetNumBytesInCodeUnit(EncodingType in_encType)
{
    if (IsUtf16(in_encType))
    {
        return 2;
    }
    return IsUtf32(in_encType) ? 4 : 1;
}

tolva_uint8 EncodingInfo::GetMaxCodeUnitsInCodePoint(EncodingType in_encType)
{
    // The check keeps ENC_INVALID, which is -1, from indexing before the table.
    return IsEncodingType(in_encType) ? s_maxCodeUnitsInCodePoint[in_encType] : 2;
}

tolva_uint8 EncodingInfo::GetMaxBytesInCodePoint(EncodingType in_encType)
{
    // UTF-16 gives 2 * 2 = 4 and ENC_ISO_2022_KR gives 1 * 8 = 8.
    return static_cast<tolva_uint8>(GetNumBytesInCodeUnit(in_encType) * GetMaxCodeUnitsInCodePoint(in_encType));
}

// Ten bytes of UTF-16LE are five units of at most 4 UTF-8 bytes each: the factor is 4 / 2 = 2 and
// the result 20.
tolva_size_t EncodingInfo::GetMaxBytesAfterConversion(tolva_size_t in_srcBytes, EncodingType in_srcType,
                                                      EncodingType in_dstType)
{
    if (in_srcType == in_dstType)
    {
        return in_srcBytes;
    }
    // One source code unit becomes at most one code point.
    double factor = GetMaxBytesInCodePoint(in_dstType);
    if (IsUtf16(in_srcType))
    {
        factor /= 2;
    }
    else if (IsUtf32(in_srcType))
    {
        factor /= 4;
    }
    // One past the largest size: 2^64, or 2^32 in a 32-bit build.
    const double sizeLimit = static_cast<double>(TOLVA_SIZE_MAX) + 1.0;
    // Compares before multiplying, because converting a double beyond the range of the size type
    // to an integer is undefined.
    if (static_cast<double>(in_srcBytes) > sizeLimit / factor)
    {
        return TOLVA_SIZE_MAX;
    }
    // Rounds up because the factor can be below 1: ten UTF-32 bytes to CP1252 give 10 * 0.25 =
    // 2.5, so 3.
    const double bytes = std::ceil(static_cast<double>(in_srcBytes) * factor);
    // The product can round up to the limit itself, which does not fit either.
    if (bytes >= sizeLimit)
    {
        return TOLVA_SIZE_MAX;
    }
    return static_cast<tolva_size_t>(bytes);
}

tolva_size_t EncodingInfo::GetMaxCodeUnitsAfterConversion(tolva_size_t in_srcLen, EncodingType in_dstType)
{
    const tolva_size_t factor = GetMaxCodeUnitsInCodePoint(in_dstType);
    // Dividing avoids the overflow that testing the product would cause. The factor is at least 1,
    // the smallest entry in the table.
    if (in_srcLen > TOLVA_SIZE_MAX / factor)
    {
        return TOLVA_SIZE_MAX;
    }
    return in_srcLen * factor;
}

// The string must not be null, as its first unit is read at once.
tolva_signed_native EncodingInfo::GetNullTerminatedStringLength(const void* in_string, EncodingType in_encoding)
{
    return ZeroUnitOffset(in_string, GetNumBytesInCodeUnit(in_encoding));
}

// ENC_UTF8 is 0 and matches the first range; ENC_UTF16_LE is 1 and falls in the gap before 5, so
// it is refused. ENC_INVALID lies below all ranges.
bool EncodingInfo::IsAsciiCompatible(EncodingType in_encType)
{
    for (const auto& range : s_asciiCompatibleRanges)
    {
        if ((range[0] <= in_encType) && (range[1] >= in_encType))
        {
            return true;
        }
    }
    return false;
}

// One pair besides identity counts as equivalent, tested in both orders so that the arguments can
// be swapped.
bool EncodingInfo::AreEquivalent(EncodingType in_first, EncodingType in_second)
{
    if (in_first == in_second)
    {
        return true;
    }
    return ((ENC_CP1252 == in_first) && (ENC_IBM_5348_LATIN1_V2 == in_second)) ||
           ((ENC_IBM_5348_LATIN1_V2 == in_first) && (ENC_CP1252 == in_second));
}

bool EncodingInfo::HasEquivalentTlconvType(EncodingType in_encType)
{
    return ((ENC_MIN <= in_encType) && (ENC_MAX_BASIC >= in_encType)) || (ENC_IBM_5348_LATIN1_V2 == in_encType);
}

// Meaningful only where HasEquivalentTlconvType is true; other values pass through unchanged.
int EncodingInfo::ToTlconvType(EncodingType in_encType)
{
    return (ENC_IBM_5348_LATIN1_V2 == in_encType) ? static_cast<int>(ENC_CP1252) : static_cast<int>(in_encType);
}

// Takes a plain integer, so a raw number can be checked before it is used as an EncodingType.
void EncodingInfo::CheckEncodingType(tolva_int32 in_encType)
{
    if (!IsEncodingType(in_encType))
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "EncodingNotRecog", -1, -1));
    }
}
