// Text operations of the driver-support library: sizes and durations with
// units, catalog-query escaping, table-type IN lists, splitting, trimming,
// UTF-8 prefix lengths and the character test of IP addresses. Bad input
// is reported through the result, never by an exception.
#pragma once

#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace DriverSupport {

extern const char* const SUFFIX_DAY;
extern const char* const SUFFIX_HOUR;
extern const char* const SUFFIX_MINUTE;
extern const char* const SUFFIX_MINUTE_SHORT;
extern const char* const SUFFIX_SECOND;
extern const char* const SUFFIX_MILLISECOND;
extern const char* const SUFFIX_MICROSECOND;

// 'b'/'B' 1, 'k'/'K' 1024, 'm'/'M' 1048576, 'g'/'G' 1073741824.
extern const std::map<char, tolva_uint64> DS_DEFAULT_MULTIPLIER_MAP;

class DSStringUtils
{
public:
    // A byte count with an optional K, M or G and an optional B ("10MB",
    // "1.5 g"); in_default for text that does not read.
    static tolva_uint64 ConvertStringToMaxFileSize(const std::string& in_text, tolva_uint64 in_default);

    // "TABLE, 'VIEW'," gives "'TABLE', 'VIEW'"; a null list or "%" (every
    // type) gives a null string, a blank one "''".
    static Support::tolva_wstring ConvertTableTypesListToInClause(const Support::tolva_wstring& in_list);

    static bool DoesStringEndsWith(const std::string& in_text, const std::string& in_suffix);

    // Bytes of the longest prefix of at most in_numChars whole characters
    // within in_numBytes; a character's length comes from its first byte.
    static size_t GetNumBytesToFetchFromUTF8String(const char* in_text, size_t in_numBytes, size_t in_numChars);

    // Over [io_begin, in_last]: moves io_begin past white space, one past
    // in_last when all of it is white space.
    static void TrimLeadingWhiteSpace(const char*& io_begin, const char* in_last);

    // Every occurrence of in_escape written twice.
    static Support::tolva_wstring EscapeWString(const Support::tolva_wstring& in_text,
                                                const Support::tolva_wstring& in_escape);
    // Each character of in_characters doubled wherever it occurs.
    static Support::tolva_wstring EscapeCatalogQueryParam(const Support::tolva_wstring& in_text,
                                                          const Support::tolva_wstring& in_characters);
    // Apostrophes and backslashes doubled.
    static Support::tolva_wstring EscapeCatalogQueryParam(const Support::tolva_wstring& in_text);

    // Appends the pieces between delimiters; empty ones only when asked.
    static void Split(const char* in_text, char in_delimiter, std::vector<std::string>& out_parts,
                      bool in_keepEmpty);

    // "30s", "2min", "1500us", "250": milliseconds; -1 with a warning for
    // text that does not read or a duration beyond the 64-bit range.
    static tolva_int64 ConvertTimeStringToMilliseconds(const std::string& in_text, Support::ILogger* in_logger);

    // Digits, '.', ':' and hexadecimal letters only, after trimming.
    static bool IsIpAddress(const std::string& in_text);

    // A whole number and an optional multiplier letter ("64 K"). Null
    // in_multipliers: DS_DEFAULT_MULTIPLIER_MAP. The name is part of the
    // interface.
    static bool ParseNumericValueStrWithMiltiplier(const std::string& in_text, tolva_uint64 in_defaultMultiplier,
                                                   tolva_uint64& out_value,
                                                   const std::map<char, tolva_uint64>* in_multipliers,
                                                   Support::ILogger* in_logger);

private:
    DSStringUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
