// Text operations of the driver-support library: sizes and durations with units, catalog-query escaping.
#include "DriverSupport/GeneralUtils/DSStringUtils.h"

#include "DSI/Client/VLMetadataFilter.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Core/DSTypes.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/FileHandler.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstring>
#include <limits>

namespace Tolva {
namespace DriverSupport {

// Parses numbers with units, escapes text for catalog queries and scans or splits raw character
// ranges, with no state beyond constant tables. The two number parsers work alike: they separate
// the digits from the unit, convert the digits, catch the converter's exception and test for
// overflow by division before multiplying. Failures there become a -1 or false result with a
// logged warning. The catalog escaping is layered, each overload narrowing down to EscapeWString,
// which doubles one substring.
const char* const SUFFIX_DAY = "d";
const char* const SUFFIX_HOUR = "h";
const char* const SUFFIX_MINUTE = "min";
const char* const SUFFIX_MINUTE_SHORT = "m";
const char* const SUFFIX_SECOND = "s";
const char* const SUFFIX_MILLISECOND = "ms";
const char* const SUFFIX_MICROSECOND = "us";

// Both cases are listed because the lookup compares the character exactly.
const std::map<char, tolva_uint64> DS_DEFAULT_MULTIPLIER_MAP = {
    {'b', 1ull},          {'B', 1ull},          {'k', 1024ull},       {'K', 1024ull},
    {'m', 1048576ull},    {'M', 1048576ull},    {'g', 1073741824ull}, {'G', 1073741824ull},
};

namespace {

const char* const STRING_UTILS_CLASS = "DSStringUtils";

// A fixed ASCII set: the answer does not depend on the locale, and negative char values from UTF-8
// text are simply not white space.
bool IsStringUtilsSpace(char in_char)
{
    return (' ' == in_char) || ('\t' == in_char) || ('\n' == in_char) || ('\v' == in_char) || ('\f' == in_char) ||
           ('\r' == in_char);
}

// One suffix and its factor. A microsecond is less than the unit of the result, so its 0 tells
// ConvertTimeStringToMilliseconds to divide by 1000 instead of multiplying.
struct TimeUnit
{
    const char* m_suffix;
    // Milliseconds per unit, or 0 for microseconds.
    tolva_int64 m_milliseconds;
};

// In the order the suffixes are tried: "min" before "m", "ms" and "us"
// before "s".
const TimeUnit TIME_UNITS[] = {
    {SUFFIX_MINUTE, 60000},       {SUFFIX_MICROSECOND, 0},   {SUFFIX_MILLISECOND, 1},
    {SUFFIX_SECOND, 1000},        {SUFFIX_MINUTE_SHORT, 60000}, {SUFFIX_HOUR, 3600000},
    {SUFFIX_DAY, 86400000},
};

} // namespace

// Adds no rules of its own: the file handler's parser decides what reads as a size.
tolva_uint64 DSStringUtils::ConvertStringToMaxFileSize(const std::string& in_text, tolva_uint64 in_default)
{
    return Support::FileHandler::ConvertStringToMaxFileSize(in_text, in_default);
}

tolva_wstring DSStringUtils::ConvertTableTypesListToInClause(const tolva_wstring& in_list)
{
    std::vector<tolva_wstring> items;
    if (!DSI::VLMetadataFilter::TrimBlanksAndParseCommaSeparatedStringForTableType(in_list, items) && items.empty())
    {
        // A blank list names one empty type, which no table has; only a null
        // list or "%" means every type.
        items.push_back(tolva_wstring::Empty());
    }
    // Stays null when there are no items, which tells the caller that no type filter is wanted.
    tolva_wstring result;
    for (tolva_wstring item : items)
    {
        item.Trim();
        const tolva_int32 length = item.GetLength();
        // The length test keeps a lone apostrophe from counting as both the opening and the
        // closing quote.
        if ((length >= 2) && (L'\'' == item.CharAt(0)) && (L'\'' == item.CharAt(length - 1)))
        {
            item = item.Substr(1, length - 2);
            // Trimmed again because blanks may also stand inside the quotes, as in "' VIEW '".
            item.Trim();
        }
        // Done after the outer quotes are gone, otherwise they would be doubled as well. A type
        // named A'B ends up as 'A''B'.
        item.Replace(tolva_wstring("'"), tolva_wstring("''"));
        // A null result marks the first item, which takes no comma before it.
        result += (result.IsNull() ? tolva_wstring("'") : tolva_wstring(", '")) + item + tolva_wstring("'");
    }
    return result;
}

bool DSStringUtils::DoesStringEndsWith(const std::string& in_text, const std::string& in_suffix)
{
    // The size test comes first because the subtraction would wrap for a suffix longer than the
    // text. An empty suffix matches every text.
    return (in_text.size() >= in_suffix.size()) &&
           (0 == in_text.compare(in_text.size() - in_suffix.size(), in_suffix.size(), in_suffix));
}

size_t DSStringUtils::GetNumBytesToFetchFromUTF8String(const char* in_text, size_t in_numBytes, size_t in_numChars)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in_text);
    size_t position = 0;
    size_t chars = 0;
    while ((position < in_numBytes) && (chars < in_numChars))
    {
        // Eight ASCII bytes at a time while that many are still wanted.
        if ((in_numChars - chars >= 8) && (in_numBytes - position >= 8))
        {
            tolva_uint64 word;
            // Copied rather than read through a cast pointer, since the position need not be
            // aligned. The mask tests the top bit of each of the eight bytes, so byte order does
            // not matter.
            memcpy(&word, bytes + position, sizeof(word));
            if (0 == (word & 0x8080808080808080ull))
            {
                position += 8;
                chars += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[position];
        // Four bytes unless the first byte says otherwise; the bytes that follow it are not
        // examined.
        size_t length = 4;
        if (lead < 0x80)
        {
            length = 1;
        }
        else if (0xC0 == (lead & 0xE0))
        {
            length = 2;
        }
        else if (0xE0 == (lead & 0xF0))
        {
            length = 3;
        }
        // A character cut off by the end of the range is left out. For the bytes 61 E2 82 the
        // first counts as one character, the second needs three bytes with two left, and the
        // result is 1.
        if (length > in_numBytes - position)
        {
            break;
        }
        position += length;
        ++chars;
    }
    return position;
}

void DSStringUtils::TrimLeadingWhiteSpace(const char*& io_begin, const char* in_last)
{
    if (in_last < io_begin)
    {
        return;
    }
    // in_last is itself part of the range, so it is read too and the pointer may end one past it.
    while ((io_begin <= in_last) && IsStringUtilsSpace(*io_begin))
    {
        ++io_begin;
    }
}

tolva_wstring DSStringUtils::EscapeWString(const tolva_wstring& in_text, const tolva_wstring& in_escape)
{
    // An empty in_escape has no occurrence to step over, so the loop below could not advance; the
    // text is returned as it is.
    if (in_text.IsEmpty() || in_escape.IsEmpty())
    {
        return in_text;
    }
    tolva_wstring result(tolva_wstring::Empty());
    tolva_int32 start = 0;
    while (true)
    {
        const tolva_int32 found = in_text.Find(in_escape, start);
        if (-1 == found)
        {
            result += in_text.Substr(start);
            return result;
        }
        result += in_text.Substr(start, found - start) + in_escape + in_escape;
        // Continues behind the occurrence in the source text, so the doubled copy is never
        // searched again. With an apostrophe as in_escape, a'b' becomes a''b''.
        start = found + in_escape.GetLength();
    }
}

tolva_wstring DSStringUtils::EscapeCatalogQueryParam(const tolva_wstring& in_text,
                                                     const tolva_wstring& in_characters)
{
    tolva_wstring result(in_text);
    for (tolva_int32 i = 0; i < in_characters.GetLength(); ++i)
    {
        // Each pass works on the result of the one before, so in_characters must not repeat a
        // character: a second pass would double the doubled ones again.
        result = EscapeWString(result, in_characters.Substr(i, 1));
    }
    return result;
}

tolva_wstring DSStringUtils::EscapeCatalogQueryParam(const tolva_wstring& in_text)
{
    return EscapeCatalogQueryParam(in_text, tolva_wstring("'\\"));
}

// Adds to out_parts without clearing it. "a,,b" split at a comma gives "a", "", "b" with
// in_keepEmpty and "a", "b" without; in_text must be a terminated string, not null.
void DSStringUtils::Split(const char* in_text, char in_delimiter, std::vector<std::string>& out_parts,
                          bool in_keepEmpty)
{
    const char* start = in_text;
    while (true)
    {
        const char* end = strchr(start, in_delimiter);
        const size_t length = (nullptr == end) ? strlen(start) : static_cast<size_t>(end - start);
        if (in_keepEmpty || (0 != length))
        {
            out_parts.emplace_back(start, length);
        }
        if (nullptr == end)
        {
            return;
        }
        start = end + 1;
    }
}

tolva_int64 DSStringUtils::ConvertTimeStringToMilliseconds(const std::string& in_text, ILogger* in_logger)
{
    DS_LOG_ENTRANCE(in_logger, STRING_UTILS_CLASS, "ConvertTimeStringToMilliseconds");
    const TimeUnit* unit = nullptr;
    for (const TimeUnit& candidate : TIME_UNITS)
    {
        // The first match wins, so the table order decides; the comparison is case-sensitive.
        if (DoesStringEndsWith(in_text, candidate.m_suffix))
        {
            unit = &candidate;
            break;
        }
    }
    // "2min" leaves "2". Text without a known suffix is converted whole and taken as milliseconds.
    const std::string number = (nullptr == unit) ? in_text : in_text.substr(0, in_text.size() - strlen(unit->m_suffix));
    tolva_int64 value = 0;
    try
    {
        value = NumberConverter::ConvertStringToInt64(number, true);
    }
    catch (const Support::ErrorException&)
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, "SessionTimeoutInMilliSeconds", "%s",
                       "SessionTimeoutInMilliSeconds: stoi error.");
        return -1;
    }
    if (nullptr == unit)
    {
        return value;
    }
    if (0 == unit->m_milliseconds)
    {
        // Whole milliseconds only, the remainder is dropped: 1500us gives 1 and 999us gives 0.
        return value / 1000;
    }
    // Checked by division because the product itself could overflow. For days the limit is
    // 106751991167, so one day more is refused.
    const tolva_int64 limit = std::numeric_limits<tolva_int64>::max() / unit->m_milliseconds;
    if ((value > limit) || (value < -limit))
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, "SessionTimeoutInMilliSeconds", "%s",
                       "SessionTimeoutInMilliSeconds: value out of range.");
        return -1;
    }
    return value * unit->m_milliseconds;
}

// Tests characters, not structure: "db1.local" fails at its first "l", while text with nothing
// left after trimming passes.
bool DSStringUtils::IsIpAddress(const std::string& in_text)
{
    std::string text(in_text);
    Support::RTrim(Support::LTrim(text));
    for (const char c : text)
    {
        const bool isHexLetter = (('a' <= c) && (c <= 'f')) || (('A' <= c) && (c <= 'F'));
        if (!(NumberConverter::IsDigit(c) || ('.' == c) || (':' == c) || isHexLetter))
        {
            return false;
        }
    }
    return true;
}

// "64 K" splits into the digits "64" and the letter K, giving 64 * 1024 = 65536. Only the first
// character after the digits and blanks is looked up, so "10MB" reads as 10 * 1048576. out_value
// is written only on success.
bool DSStringUtils::ParseNumericValueStrWithMiltiplier(const std::string& in_text, tolva_uint64 in_defaultMultiplier,
                                                       tolva_uint64& out_value,
                                                       const std::map<char, tolva_uint64>* in_multipliers,
                                                       ILogger* in_logger)
{
    static const char* const FUNCTION = "ParseNumericValueStrWithMiltiplier";
    DS_LOG_ENTRANCE(in_logger, STRING_UTILS_CLASS, FUNCTION);
    if (in_text.empty())
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, FUNCTION, "%s", "Empty value string.");
        return false;
    }
    const std::map<char, tolva_uint64>& multipliers =
        (nullptr == in_multipliers) ? DS_DEFAULT_MULTIPLIER_MAP : *in_multipliers;
    size_t start = 0;
    while ((start < in_text.size()) && IsStringUtilsSpace(in_text[start]))
    {
        ++start;
    }
    const std::string trimmed = in_text.substr(start);
    // Requiring a digit here also refuses a leading sign.
    if (trimmed.empty() || !NumberConverter::IsDigit(trimmed[0]))
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, FUNCTION, "Malformed value string: %s", trimmed.c_str());
        return false;
    }
    size_t digits = 0;
    while ((digits < trimmed.size()) && NumberConverter::IsDigit(trimmed[digits]))
    {
        ++digits;
    }
    tolva_uint64 number = 0;
    try
    {
        number = NumberConverter::ConvertStringToUInt64(trimmed.substr(0, digits), true);
    }
    catch (const Support::ErrorException&)
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, FUNCTION, "Malformed value string: %s", trimmed.c_str());
        return false;
    }
    tolva_uint64 multiplier = in_defaultMultiplier;
    size_t rest = digits;
    while ((rest < trimmed.size()) && IsStringUtilsSpace(trimmed[rest]))
    {
        ++rest;
    }
    if (rest < trimmed.size())
    {
        const std::map<char, tolva_uint64>::const_iterator found = multipliers.find(trimmed[rest]);
        if (multipliers.end() != found)
        {
            multiplier = found->second;
        }
        else
        {
            // An unknown letter is not a failure: the number is still accepted, with the caller's
            // default multiplier.
            DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, FUNCTION,
                           "No matching multiplier found for %s, using default multiplier %llu.", trimmed.c_str(),
                           static_cast<unsigned long long>(in_defaultMultiplier));
        }
    }
    // The zero test guards the division. With G the largest number is 17179869183; 17179869184
    // would reach 2 to the power of 64 and is refused.
    if ((0 != multiplier) && (number > std::numeric_limits<tolva_uint64>::max() / multiplier))
    {
        DS_LOG_WARNING(in_logger, STRING_UTILS_CLASS, FUNCTION, "Value too large: %s", trimmed.c_str());
        return false;
    }
    out_value = number * multiplier;
    return true;
}

} // namespace DriverSupport
} // namespace Tolva
