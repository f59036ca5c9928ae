// SQL GUID values as 36-character text and as the ODBC GUID structure.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlGuidToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <cstring>

namespace Tolva {
namespace Support {

// Turns a GUID value into text or into the 16-byte ODBC structure. The text functor fixes its
// encoding and capacity when built; each call checks that the whole text fits, reports its length
// and then writes narrow text straight into the target, while wide text goes through a local
// narrow copy. The structure functor needs no state and copies the fields one by one.
GuidToTextFunctor::GuidToTextFunctor(const SqlCTypeMetadata& in_cMetadata, bool in_isWide)
    : m_encodingType(in_isWide ? tolva_wstring::GetDriverManagerEncoding() : ENC_US_ASCII),
      m_targetLength(in_cMetadata.GetCapacity()),
      m_isWide(in_isWide)
{
}

void GuidToTextFunctor::operator()(const void* in_source, tolva_signed_native, void* in_target,
                                   tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
{
    constexpr tolva_signed_native characters = 36;
    const tolva_signed_native unit = m_isWide ? EncodingInfo::GetNumBytesInCodeUnit(m_encodingType) : 1;
    const tolva_signed_native capacity = CvtLength::GetLength(m_targetLength);
    // Tested before the null target, so a query for the length is refused as well when the
    // capacity is too small. Two-byte units need 37 * 2 = 74 bytes; the reported length is then
    // 72, without the terminator.
    if (capacity < (characters + 1) * unit)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        io_targetLength = m_targetLength;
        return;
    }
    io_targetLength = characters * unit;
    if (nullptr == in_target)
    {
        return;
    }
    const TDWGuid& guid = *static_cast<const TDWGuid*>(in_source);
    if (!m_isWide)
    {
        guid.ToCharArray(static_cast<tolva_char*>(in_target), true);
        return;
    }
    tolva_char text[characters + 1];
    guid.ToCharArray(text, true);
    if (!UnicodeStringTypesConversion::ConvertFromChar(text, characters, in_target, capacity, m_encodingType))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
    }
}

// The target must have room for 16 bytes. The validity flag of the value has no place in the
// structure and is not carried over.
void GuidToGuidFunctor::operator()(const void* in_source, tolva_signed_native, void* in_target,
                                   tolva_signed_native& io_targetLength, IConversionListener&) const
{
    io_targetLength = 16;
    if (nullptr != in_target)
    {
        const TDWGuid& guid = *static_cast<const TDWGuid*>(in_source);
        tolva_byte image[16];
        memcpy(image, &guid.Data1, 4);
        memcpy(image + 4, &guid.Data2, 2);
        memcpy(image + 6, &guid.Data3, 2);
        memcpy(image + 8, guid.Data4, 8);
        memcpy(in_target, image, sizeof(image));
    }
}

} // namespace Support
} // namespace Tolva
