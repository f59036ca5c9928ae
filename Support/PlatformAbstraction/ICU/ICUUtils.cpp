// The ICU converter names of the encodings and the lookup from a name.
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <cctype>
#include <new>
#include <string>
#include <vector>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

using namespace Tolva;
using namespace Tolva::Support;

// Maps encoding values to ICU converter names and back, opens ICU converters and turns failed ICU
// statuses into exceptions. One generated name table serves both directions: it is indexed by
// encoding value, so its order must match the enum, and it also fills the upper-cased name map.
// Name lookups try the map first and then ICU's aliases of the name. OpenConverter goes the other
// way, from value to name to ucnv_open, and gives the converter its own substitution callback
// before handing it out.
const tolva_char* const ICUUtils::s_encodings[ENC_COUNT] = {
#define TOLVA_ENCODING_ICU_NAME(name, icuName, maxCodeUnits) icuName,
    TOLVA_ENCODINGS(TOLVA_ENCODING_ICU_NAME)
#undef TOLVA_ENCODING_ICU_NAME
};

namespace {

// Further names of the map, beside each encoding's own ICU name.
const struct
{
    // Must be written in upper case: these names enter the map as they stand, while a lookup
    // upper-cases its argument, so a lower-case entry here could not be found.
    const char* m_name;
    EncodingType m_encoding;
} s_furtherNames[] = {
    {"ISO-2022-JP-1", ENC_JIS_ENCODING},      {"JIS_ENCODING", ENC_JIS_ENCODING},
    {"SHIFT-JIS", ENC_SHIFT_JIS},             {"ISO-646-IRV", ENC_ISO_646_IRV},
    {"ISO-2022-KR", ENC_ISO_2022_KR},         {"ISO-2022-JP", ENC_ISO_2022_JP},
    {"ISO-2022-JP-2", ENC_ISO_2022_JP_2},     {"TIS-620", ENC_TIS_620},
    {"WINDOWS-949", ENC_MSWIN31_949_KOREAN},  {"IBM-1363", ENC_IBM_1363_KOREAN},
    {"WINDOWS-936", ENC_MSWIN31_936_SIMPLIFIED_CHINESE},
    {"WINDOWS-950", ENC_MSWIN31_950_TRADITIONAL_CHINESE},
};

tolva_string ToUpper(const tolva_string& in_text)
{
    tolva_string upper(in_text);
    for (char& c : upper)
    {
        // The cast to unsigned char comes first because toupper is undefined for negative values,
        // which a plain char holds for bytes above 127 where char is signed.
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

} // namespace

const tolva_char* ICUUtils::GetEncoding(EncodingType in_encType)
{
    TOLVA_ASSERT(ENC_MAX >= in_encType);
    TOLVA_ASSERT(0 <= static_cast<tolva_int32>(in_encType));
    return s_encodings[in_encType];
}

ICUUtils::EncodingNameMap ICUUtils::InitializeEncodingMap()
{
    EncodingNameMap names;
    for (int value = ENC_MIN; value <= ENC_MAX; ++value)
    {
        // emplace keeps the first entry for a key, so when two encodings share an ICU name the
        // lower value wins, and a further name added below cannot displace an ICU name.
        names.emplace(ToUpper(s_encodings[value]), static_cast<EncodingType>(value));
    }
    for (const auto& further : s_furtherNames)
    {
        names.emplace(further.m_name, further.m_encoding);
    }
    return names;
}

const ICUUtils::EncodingNameMap& ICUUtils::GetEncodingNameToEnumMap()
{
    // A function-local static is initialised once even when several threads arrive together;
    // afterwards the map is only read, so lookups take no lock.
    static const EncodingNameMap s_encodingNameToEnumMap = InitializeEncodingMap();
    return s_encodingNameToEnumMap;
}

EncodingType ICUUtils::GetEncodingEnum_Internal(const tolva_string& in_converterName)
{
    const EncodingNameMap& names = GetEncodingNameToEnumMap();
    const EncodingNameMap::const_iterator found = names.find(ToUpper(in_converterName));
    if (names.end() != found)
    {
        return found->second;
    }
    // A miss is traced and returned, not thrown, because GetEncodingEnum still has ICU's aliases
    // to try and calls this again for each of them.
    TR4CE(1, "Invalid converter name: %s", in_converterName.c_str());
    return ENC_INVALID;
}

EncodingType ICUUtils::GetEncodingEnum(const tolva_string& in_converterName)
{
    const EncodingType direct = GetEncodingEnum_Internal(in_converterName);
    if (ENC_INVALID != direct)
    {
        return direct;
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts zero aliases for a name it doesn't know, so the loop is skipped and the lookup
    // ends in the throw below.
    const uint16_t count = ucnv_countAliases(in_converterName.c_str(), &status);
    for (uint16_t i = 0; U_SUCCESS(status) && (i < count); ++i)
    {
        const char* alias = ucnv_getAlias(in_converterName.c_str(), i, &status);
        if (U_FAILURE(status) || (nullptr == alias))
        {
            // A failed alias query ends the search and leads to the same exception as an unknown
            // name.
            break;
        }
        const EncodingType found = GetEncodingEnum_Internal(alias);
        if (ENC_INVALID != found)
        {
            TR4CE(1, "Found alias \"%s\"/%s", alias, s_encodings[found]);
            return found;
        }
    }
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "EncodingNotRecog", -1, -1));
}

EncodingType ICUUtils::GetDefaultAnsiEncoding()
{
    // ICU's default name gets no special treatment: if neither it nor an alias is in the map, this
    // throws.
    return GetEncodingEnum(ucnv_getDefaultName());
}

namespace {

// ICU's substitution, less its one exception: ICU drops an unmappable
// character that is default-ignorable (U+200B, U+FEFF, U+FFA0...), where the
// tlconv converters write their substitution byte. Both paths of a
// conversion must give the same bytes, or a length measured through ICU
// would not be the length written through tlconv; the substitute is kept,
// as it shows that a character was there and could not be converted.
void SubstituteEveryUnmappable(const void*, UConverterFromUnicodeArgs* io_args, const UChar*, int32_t, UChar32,
                               UConverterCallbackReason in_reason, UErrorCode* io_status)
{
    // The reasons up to UCNV_IRREGULAR concern a character that can't be converted; the later ones
    // (reset, close, clone) only notify and have nothing to write. The status arrives holding the
    // error and must be cleared first, since ICU functions do nothing when handed a failure.
    if (in_reason <= UCNV_IRREGULAR)
    {
        *io_status = U_ZERO_ERROR;
        ucnv_cbFromUWriteSub(io_args, 0, io_status);
    }
}

} // namespace

UConverter* ICUUtils::OpenConverter(EncodingType in_encType)
{
    const tolva_char* name = GetEncoding(in_encType);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    // Several of the names are ambiguous ICU aliases; ICU then picks its preferred table.
    if ((nullptr != converter) && ((U_ZERO_ERROR == status) || (U_AMBIGUOUS_ALIAS_WARNING == status)))
    {
        UErrorCode callbackStatus = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter, SubstituteEveryUnmappable, nullptr, nullptr, nullptr, &callbackStatus);
        if (U_SUCCESS(callbackStatus))
        {
            return converter;
        }
        // Carries the callback failure into the shared error path; otherwise the exception choice
        // and trace below would see the successful status of ucnv_open.
        status = callbackStatus;
    }
    // ICU can return a converter along with a warning that isn't accepted above, or the callback
    // may have failed, so it is closed here before throwing.
    if (nullptr != converter)
    {
        ucnv_close(converter);
    }
    if (U_MEMORY_ALLOCATION_ERROR == status)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    TR4CE(1, "ucnv_open() failed with %s", u_errorName(status));
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR,
                               LocalizableDiagnostic(SUPPORT_ERROR, "ICUCreateUConverterErr",
                                                     std::vector<tolva_wstring>(1, tolva_wstring(name))),
                               -1, -1));
}

void ICUUtils::ThrowConversionError(UErrorCode in_status)
{
    if (U_MEMORY_ALLOCATION_ERROR == in_status)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    std::vector<tolva_wstring> parameters;
    // The number comes before the name in the message parameters: U_BUFFER_OVERFLOW_ERROR gives
    // "15" and then "U_BUFFER_OVERFLOW_ERROR".
    parameters.push_back(tolva_wstring(std::to_string(static_cast<int>(in_status))));
    parameters.push_back(tolva_wstring(u_errorName(in_status)));
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "ICUConvError", parameters, -1, -1));
}
