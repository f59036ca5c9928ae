// Wide text of the character conversions narrowed to bytes and ASCII text widened.
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/CvtLength.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace Support {

// Narrows wide text to a terminated byte string and widens ASCII text into a caller's buffer,
// reaching for the platform's converter when single bytes cannot simply be copied. Narrowing
// returns either a record that owns its buffer or an empty one, and the empty one is what
// WithNarrowText turns into a posted result. Nothing is kept between calls, but the platform must
// exist before the converter is fetched.
UnicodeStringTypesConversion::NarrowText UnicodeStringTypesConversion::ConvertToChar(const void* in_data,
                                                                                   tolva_signed_native in_lengthInBytes,
                                                                                   EncodingType in_encoding)
{
    NarrowText narrow;
    const tolva_signed_native unit = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
    // Whole units only: 7 bytes of a 2-byte encoding give 3 units, so 4 characters are allocated
    // with the terminator. A negative length counts as 0.
    const tolva_signed_native units = std::max<tolva_signed_native>(0, in_lengthInBytes) / unit;
    narrow.m_text.reset(new tolva_char[units + 1]);
    narrow.m_size = static_cast<tolva_size_t>(units + 1);
    if (1 == unit)
    {
        // Keeps memcpy from seeing a null in_data, which it does not allow even for 0 bytes.
        if (0 < units)
        {
            memcpy(narrow.m_text.get(), in_data, static_cast<size_t>(units));
        }
        narrow.m_text[units] = '\0';
        return narrow;
    }
    if (!GetWStringConverter().ConvertToASCIIString(in_data, units * unit, in_encoding, narrow.m_text.get(),
                                                     units + 1))
    {
        // The allocated buffer is dropped, since a missing buffer is the sign of failure; empty
        // single-byte text still has one, of size 1.
        return NarrowText();
    }
    return narrow;
}

// Defined out of line because WithNarrowText calls it from the header, where the listener is only
// forward-declared.
void UnicodeStringTypesConversion::PostNotNarrow(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
}

bool UnicodeStringTypesConversion::ConvertFromChar(const tolva_char* in_text, tolva_signed_native in_length,
                                                   void* out_target, tolva_signed_native in_capacity,
                                                   EncodingType in_encoding, bool in_nullTerminate)
{
    // The converter counts in 32 bits; more room than that is never needed.
    const tolva_signed_native capacity = std::min<tolva_signed_native>(CvtLength::GetLength(in_capacity), INT32_MAX);
    return GetWStringConverter().ConvertFromASCIIString(in_text, in_length, out_target, capacity, in_encoding,
                                                         in_nullTerminate);
}

IWStringConverter& UnicodeStringTypesConversion::GetWStringConverter()
{
    Platform* platform = Platform::GetPlatform();
    TOLVA_ASSERT(platform);
    return *platform->GetWStringConverter();
}

} // namespace Support
} // namespace Tolva
