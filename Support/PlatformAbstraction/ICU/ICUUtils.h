// The ICU converter names of the encodings and the lookup from a name.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <map>
#include <unicode/ucnv.h>

namespace Tolva {
namespace Support {

class ICUUtils
{
public:
    // The ICU converter name; a value outside 0 to 140 is a broken invariant.
    static const tolva_char* GetEncoding(EncodingType in_encType);

    // The value for an encoding name: the name map first (case-insensitive),
    // then each of ICU's aliases of the name; else "EncodingNotRecog".
    static EncodingType GetEncodingEnum(const tolva_string& in_converterName);

    // The encoding of ICU's default converter (from the process's locale).
    static EncodingType GetDefaultAnsiEncoding();

    // A new ICU converter for the encoding, which the caller closes. Throws
    // "ICUCreateUConverterErr" when ICU has no converter of that name.
    static UConverter* OpenConverter(EncodingType in_encType);

    // A failed ICU conversion: std::bad_alloc when ICU ran out of memory,
    // else "ICUConvError" with the status code and name.
    [[noreturn]] static void ThrowConversionError(UErrorCode in_status);

    static const tolva_char* const s_encodings[ENC_COUNT];

private:
    ICUUtils() = delete;

    typedef std::map<tolva_string, EncodingType> EncodingNameMap;

    // ENC_INVALID when the name is not in the map.
    static EncodingType GetEncodingEnum_Internal(const tolva_string& in_converterName);

    static EncodingNameMap InitializeEncodingMap();

    // Built on first use, so lookups from other files' static initialisers are safe.
    static const EncodingNameMap& GetEncodingNameToEnumMap();
};

} // namespace Support
} // namespace Tolva
