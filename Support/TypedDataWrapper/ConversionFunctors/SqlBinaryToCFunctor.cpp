// Binary data as upper-case hexadecimal digits, two per byte; a byte is never shown by one digit only.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBinaryToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include <algorithm>

namespace Tolva {
namespace Support {

// Writes each source byte as two hexadecimal digits into a narrow or a wide character buffer. Both
// functors keep the target capacity at construction, report the full digit length without
// terminator, and post a truncation when digits and terminator don't fit. The cut then falls on
// whole bytes, so a pair of digits is never split.
BinaryToCharFunctor::BinaryToCharFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
    : m_targetLength(in_cMetadata.GetCapacity())
{
}

void BinaryToCharFunctor::operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                                     tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
{
    const tolva_signed_native bytes = CvtLength::GetLength(in_sourceLength);
    // Set before any cut, so a truncated value still reports the length of the whole text.
    io_targetLength = 2 * bytes;
    const tolva_signed_native capacity = CvtLength::GetLength(m_targetLength);
    tolva_signed_native shown = bytes;
    // The equal case counts as too small because the terminator needs one more char: 3 bytes give
    // 6 digits and need a capacity of 7.
    if (capacity <= 2 * bytes)
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        if (0 == capacity)
        {
            return;
        }
        // One char is kept for the terminator and the division drops an odd one left over:
        // capacity 6 gives (6 - 1) / 2 = 2 bytes, so 4 digits and the terminator at index 4.
        shown = (capacity - 1) / 2;
    }
    if (nullptr != in_target)
    {
        char* text = static_cast<char*>(in_target);
        TypeConverter::ConvertToHexString(static_cast<const tolva_byte*>(in_source),
                                          static_cast<tolva_unsigned_native>(shown), text, false);
        text[2 * shown] = '\0';
    }
}

BinaryToWCharFunctor::BinaryToWCharFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
    : m_encodingType(tolva_wstring::GetDriverManagerEncoding()), m_targetLength(in_cMetadata.GetCapacity())
{
}

void BinaryToWCharFunctor::operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                                      tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
{
    const tolva_signed_native bytes = CvtLength::GetLength(in_sourceLength);
    const tolva_signed_native unit = EncodingInfo::GetNumBytesInCodeUnit(m_encodingType);
    const tolva_signed_native capacity = CvtLength::GetLength(m_targetLength);
    io_targetLength = 2 * bytes * unit;
    tolva_signed_native shown = bytes;
    // Capacity and reported length are in bytes, so digits and terminator are both scaled by the
    // code unit.
    if ((2 * bytes + 1) * unit > capacity)
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        if (capacity < unit)
        {
            return;
        }
        // With 2-byte units and capacity 12 this gives (12 - 2) / 2 / 2 = 2 source bytes: 8 bytes
        // of digits and 2 for the terminator.
        shown = (capacity - unit) / unit / 2;
    }
    if (nullptr == in_target)
    {
        return;
    }
    // The digits go over in pieces, so that no copy of the whole text is made.
    const tolva_byte* source = static_cast<const tolva_byte*>(in_source);
    tolva_byte* target = static_cast<tolva_byte*>(in_target);
    IWStringConverter& converter = UnicodeStringTypesConversion::GetWStringConverter();
    tolva_char digits[1024];
    tolva_signed_native done = 0;
    // The body runs once even when nothing is to be shown, so an empty value still reaches the
    // converter with the last flag set.
    do
    {
        const tolva_signed_native piece = std::min<tolva_signed_native>(shown - done, sizeof(digits) / 2);
        TypeConverter::ConvertToHexString(source + done, static_cast<tolva_unsigned_native>(piece), digits, false);
        const bool last = (done + piece == shown);
        // Each source byte takes two code units in the target: with 2-byte units, 600 source bytes
        // go as pieces of 512 and 88, the second at offset 2048.
        const tolva_signed_native offset = 2 * done * unit;
        converter.ConvertFromASCIIString(digits, 2 * piece, target + offset, capacity - offset, m_encodingType, last);
        done += piece;
    } while (done < shown);
}

} // namespace Support
} // namespace Tolva
