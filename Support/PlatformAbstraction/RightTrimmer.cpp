// Removes trailing blanks and tabs from character data in a given encoding, so that fixed-length values compare.
#include "Support/PlatformAbstraction/RightTrimmer.h"

#include "Support/PlatformAbstraction/CopyingRightTrimmer.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/PlatformAbstraction/InplaceRightTrimmer.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Encodings whose blank and tab are the single bytes 32 and 9 and never part
// of a longer character.
const EncodingType s_singleByteEncodings[] = {
    ENC_UTF8,
    ENC_LATIN1,
    ENC_CP1252,
    ENC_US_ASCII,
    ENC_ISO_8859_2,
    ENC_ISO_8859_3,
    ENC_ISO_8895_4,
    ENC_ISO_8859_5,
    ENC_ISO_8859_6,
    ENC_ISO_8859_7,
    ENC_ISO_8859_8,
    ENC_ISO_8859_9,
    ENC_ISO_8859_10,
    ENC_ISO_646_IRV,
    ENC_ISO_8859_13,
    ENC_ISO_8859_14,
    ENC_ISO_8859_15,
    ENC_HP_ROMAN8,
    ENC_CP850,
    ENC_PC_EASTERN_EUROPE,
    ENC_CP437_US,
    ENC_STD_MAC_ROMAN,
    ENC_PC_CYRILLIC,
    ENC_PC_TURKISH,
    ENC_PC_PORTUGUESE,
    ENC_PC_ICELANDIC,
    ENC_PC_CANADIAN_FRENCH,
    ENC_PC_ARABIC,
    ENC_PC_NORDIC,
    ENC_PC_GREEK,
    ENC_IBM_866,
    ENC_IBM_775,
    ENC_IBM_00858,
    ENC_MSWIN31_EASTERN_EUROPE,
    ENC_MSWIN31_CYRILLIC,
    ENC_MSWIN31_TURKISH,
    ENC_MSWIN31_HEBREW,
    ENC_MSWIN31_ARABIC,
    ENC_MSWIN31_BALTIC,
    ENC_MSWIN31_VIETNAMESE,
};

constexpr bool s_isLittleEndianHost = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// A blank or tab of the given width and byte order, as read from memory on this host.
constexpr unsigned short Unit16(unsigned short in_char, bool in_littleEndian)
{
    // The shift stands in for a full byte swap because it is only used for characters below 256,
    // whose upper byte is zero. On a little-endian host a UTF-16BE blank lies in memory as the
    // bytes 00 20 and is read as 0x2000, which is 32 << 8.
    return (in_littleEndian == s_isLittleEndianHost) ? in_char : static_cast<unsigned short>(in_char << 8);
}

constexpr unsigned int Unit32(unsigned int in_char, bool in_littleEndian)
{
    // The one significant byte moves to the other end of the unit: a blank in the foreign byte
    // order reads as 32 << 24, or 0x20000000. The unsigned type keeps the shift well defined.
    return (in_littleEndian == s_isLittleEndianHost) ? in_char : (in_char << 24);
}

template <bool LittleEndianT>
AutoPtr<RightTrimmer> Utf16Trimmer()
{
    // The blank and tab are template arguments, so Unit16 has to stay constexpr. Both are
    // converted once at compile time, and the data itself needs no byte swapping.
    return AutoPtr<RightTrimmer>(
        new InplaceRightTrimmer<unsigned short, Unit16(32, LittleEndianT), Unit16(9, LittleEndianT)>());
}

template <bool LittleEndianT>
AutoPtr<RightTrimmer> Utf32Trimmer()
{
    return AutoPtr<RightTrimmer>(
        new InplaceRightTrimmer<unsigned int, Unit32(32, LittleEndianT), Unit32(9, LittleEndianT)>());
}

} // namespace

AutoPtr<RightTrimmer> RightTrimmer::CreateRightTrimmer(EncodingType in_encoding)
{
    const EncodingType* end = s_singleByteEncodings + sizeof(s_singleByteEncodings) / sizeof(s_singleByteEncodings[0]);
    // The table is searched first; the switch sees just the encodings it does not list.
    if (end != std::find(s_singleByteEncodings, end, in_encoding))
    {
        return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<unsigned char, 32, 9>());
    }
    switch (in_encoding)
    {
    case ENC_UTF16_LE:
        return Utf16Trimmer<true>();
    case ENC_UTF16_BE:
        return Utf16Trimmer<false>();
    case ENC_UTF32_LE:
        return Utf32Trimmer<true>();
    case ENC_UTF32_BE:
        return Utf32Trimmer<false>();
    default:
        // Whatever is neither in the table nor a UTF-16 or UTF-32 form of fixed byte order ends up
        // here, so an encoding new to the enumeration works without a change, at the price of a
        // conversion.
        return AutoPtr<RightTrimmer>(new CopyingRightTrimmer(&WideStringConverter::GetProcessConverter(), in_encoding));
    }
}

RightTrimmer::Result RightTrimmer::RightTrim(SqlData& in_data)
{
    if (in_data.IsNull())
    {
        return Result(nullptr, 0);
    }
    // The cast selects the virtual overload, so the trimmer created for the encoding does the
    // work.
    return RightTrim(static_cast<const tolva_byte*>(in_data.GetBuffer()), in_data.GetLength());
}
