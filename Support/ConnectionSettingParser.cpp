// ODBC connection strings to maps of settings and back.
#include "Support/ConnectionSettingParser.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/SafeRegex.h"
#include "Support/TolvaAbort.h"
#include "tools/str.h"

#include <cstring>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

// Two readers and two writers share this text format. The ordinary reader scans UTF-8 bytes one at
// a time and fills two maps, one unescaped and one as typed; the browse reader matches a regular
// expression and fills a map of settings that carry a status. Each writer turns one kind of map
// back into text. FormatAttrValue escapes a value so that the ordinary reader restores it, since
// the plain writer does no escaping of its own. Null strings and rejected text end in Fail, which
// throws.
const tolva_wstring Tolva::Support::DRIVER_STR("DRIVER");
const tolva_wstring Tolva::Support::DSN_STR("DSN");
const tolva_wstring Tolva::Support::KEYVALUE_SEPARATOR_STR("=");
const tolva_wstring Tolva::Support::KEYVALUE_TERMINATOR_STR(";");

namespace {

// Keys and raw values are measured in 16-bit byte counts.
const size_t MAX_PART_BYTES = 65535;

// Group 1 is the whole item, 2 the "*", 3 the key, 4 the label, 5 the inside of a braced list with
// "}" still doubled, and 6 a plain value up to the next ";". In "*UID:User=?" groups 2, 3, 4 and 6
// are "*", "UID", "User" and "?". The item is optional, so a match can be empty and group 1 must
// be tested first.
const char* const BROWSE_PATTERN =
    "(?:\\s|;)*((\\*)?([^:=]+)(?::([^=]+))?=(?:(?:\\{((?:(?:[^}])|(?:\\}\\}))*)\\})|([^;]*)))?";

[[noreturn]] void Fail()
{
    TOLVA_THROW(SupportException(SupportError(TL_ERR_PARSE_CONN_STR)));
}

// The range must lie inside in_text. The limit is tested before the cast, so the narrowed length
// is at most 65535.
tolva_wstring FromUTF8(const std::string& in_text, size_t in_start, size_t in_length)
{
    if (in_length > MAX_PART_BYTES)
    {
        Fail();
    }
    return tolva_wstring::CreateFromUTF8(in_text.data() + in_start, static_cast<tolva_int32>(in_length));
}

// in_old must not be empty, or the search would match forever. Stepping past the inserted text
// keeps it from being matched again: "}}}}" becomes "}}", not "}".
std::string ReplaceAll(std::string in_text, const std::string& in_old, const std::string& in_new)
{
    size_t at = 0;
    while (std::string::npos != (at = in_text.find(in_old, at)))
    {
        in_text.replace(at, in_old.size(), in_new);
        at += in_new.size();
    }
    return in_text;
}

} // namespace

// Each turn of the outer loop reads one entry. Entries stored before a failure stay in both maps,
// so a caller that catches the exception must not take them for a complete result. An empty string
// adds nothing and returns false.
bool ConnectionSettingParser::ParseConnectionString(const tolva_wstring& in_connectionString,
                                                    SectionConfigMap& io_connectionSettingsMap,
                                                    SectionConfigMap& io_userInputMap)
{
    if (in_connectionString.IsNull())
    {
        Fail();
    }
    const std::string text = in_connectionString.GetAsUTF8();
    const size_t length = text.size();
    bool isDriverFirst = false;
    bool decided = false;
    // One value buffer for every entry.
    std::string value;
    // A value is never longer than the text it comes from, so this one reservation serves every
    // entry.
    value.reserve(length + 1);

    size_t i = 0;
    for (;;)
    {
        // Entry start.
        if (i == length)
        {
            return isDriverFirst;
        }
        if (str_isspace(text[i]))
        {
            while ((i < length) && str_isspace(text[i]))
            {
                ++i;
            }
            // Text made up of blanks alone is rejected here. Blanks after a value's ";" are
            // consumed at the bottom of the loop instead, so "A=1; " is accepted.
            if (i == length)
            {
                Fail();
            }
        }
        if (';' == text[i])
        {
            ++i;
            if (i == length)
            {
                return isDriverFirst;
            }
            continue;
        }
        if ('=' == text[i])
        {
            Fail();
        }

        // Key: up to the next "=".
        const size_t keyStart = i;
        const size_t equals = text.find('=', keyStart);
        if (std::string::npos == equals)
        {
            Fail();
        }
        tolva_wstring key = FromUTF8(text, keyStart, equals - keyStart);
        key.Trim();
        // Whichever of DRIVER and DSN comes first settles the result, and other keys leave it
        // open: "UID=a;DSN=b;DRIVER=c" gives false.
        if (!decided)
        {
            if (key.IsEqual(DRIVER_STR, false))
            {
                isDriverFirst = true;
                decided = true;
            }
            else if (key.IsEqual(DSN_STR, false))
            {
                decided = true;
            }
        }

        // Value.
        i = equals + 1;
        while ((i < length) && str_isspace(text[i]))
        {
            ++i;
        }
        // The typed form starts after the skipped blanks but includes an opening brace, so the
        // user input map keeps braces and doubled "}" as they were written.
        const size_t rawStart = i;
        value.clear();
        if ((i < length) && ('{' == text[i]))
        {
            ++i;
            for (;;)
            {
                if (i == length)
                {
                    Fail();
                }
                if ('}' == text[i])
                {
                    // A doubled "}" stands for one literal character and a lone one closes the
                    // value: "{a}}b}" yields "a}b". The bounds test comes first because the
                    // closing brace may be the last byte.
                    if ((i + 1 < length) && ('}' == text[i + 1]))
                    {
                        value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
        }
        else
        {
            while ((i < length) && (';' != text[i]))
            {
                value += text[i++];
            }
        }
        const tolva_wstring rawValue = FromUTF8(text, rawStart, i - rawStart);

        // The first occurrence of a key wins.
        if (io_connectionSettingsMap.end() == io_connectionSettingsMap.find(key))
        {
            io_userInputMap.insert(std::make_pair(key, Variant(rawValue)));
            // This length needs no check of its own: unescaping only shortens, and the raw text
            // has just passed the limit in FromUTF8.
            io_connectionSettingsMap.insert(
                std::make_pair(key, Variant(tolva_wstring::CreateFromUTF8(value.data(),
                                                                          static_cast<tolva_int32>(value.size())))));
        }

        // After the value.
        while ((i < length) && str_isspace(text[i]))
        {
            ++i;
        }
        if ((i < length) && (';' == text[i]))
        {
            ++i;
            while ((i < length) && str_isspace(text[i]))
            {
                ++i;
            }
        }
    }
}

// Unlike the ordinary reader, this one throws on a repeated key, and a key already in
// out_responseMap counts as a repeat. Items inserted before the throw remain there.
void ConnectionSettingParser::ParseConnectionString(const tolva_wstring& in_connectionString,
                                                    ResponseMap& out_responseMap)
{
    if (in_connectionString.IsNull())
    {
        Fail();
    }
    SafeRegex regex(BROWSE_PATTERN, 0);
    regex.SetText(in_connectionString);
    const tolva_int32 length = in_connectionString.GetLength();
    auto group = [&](int in_group) {
        const tolva_int32 start = regex.GetGroupStart(in_group);
        const tolva_int32 end = regex.GetGroupEnd(in_group);
        TOLVA_ASSERT((start >= 0) && (end >= start));
        return in_connectionString.Substr(start, end - start);
    };
    tolva_int32 index = 0;
    while (index < length)
    {
        if (!regex.Find(index))
        {
            break;
        }
        const tolva_int32 matchEnd = regex.GetGroupEnd(0);
        if (regex.HasGroup(1))
        {
            const bool optional = regex.HasGroup(2);
            tolva_wstring key = group(3);
            key.ToUpper(tolva_wstring::LOCALE_DEFAULT);
            const bool hasLabel = regex.HasGroup(4);
            std::vector<Variant> values;
            bool single = false;
            if (regex.HasGroup(5))
            {
                // The doubled braces are undone before the split at commas, so a choice cannot
                // contain a comma. "{a,,b}" gives three choices with an empty one in the middle;
                // "{}" gives none.
                const std::string list = ReplaceAll(group(5).GetAsUTF8(), "}}", "}");
                if (!list.empty())
                {
                    size_t start = 0;
                    for (;;)
                    {
                        const size_t comma = list.find(',', start);
                        const size_t end = (std::string::npos == comma) ? list.size() : comma;
                        values.push_back(Variant(tolva_wstring::CreateFromUTF8(list.substr(start, end - start))));
                        if (std::string::npos == comma)
                        {
                            break;
                        }
                        start = comma + 1;
                    }
                }
            }
            else
            {
                TOLVA_ASSERT(regex.HasGroup(6));
                values.push_back(Variant(group(6)));
                single = true;
            }
            if (out_responseMap.end() != out_responseMap.find(key))
            {
                Fail();
            }
            ConnectionSettingStatus status = optional ? SETTING_OPTIONAL : SETTING_REQUIRED;
            // Only an unbraced value other than "?" marks the setting as processed. "UID=sa" is
            // processed, "UID=?" is required and "*UID=?" optional, while "MODE={a}" stays
            // required because a braced value is a choice on offer.
            if (single && (1 == values.size()) && (values[0].GetWStringValue() != tolva_wstring("?")))
            {
                status = SETTING_PROCESSED;
            }
            ConnectionSetting setting(status);
            setting.SetValues(values);
            if (hasLabel)
            {
                setting.SetLabel(group(4));
            }
            out_responseMap.insert(std::make_pair(key, setting));
        }
        // The match ends at the ";" and the extra one steps over it: in "*UID:User=?;MODE={a,b};"
        // the first match ends at 11 and the next search starts at 12. The step also guarantees
        // progress after an empty match.
        index = matchEnd + 1;
    }
}

tolva_wstring ConnectionSettingParser::BuildConnectionString(const SectionConfigMap& in_requestMap,
                                                             bool in_isDriverFirst)
{
    tolva_wstring result("");
    const tolva_wstring& firstKey = in_isDriverFirst ? DRIVER_STR : DSN_STR;
    bool placedFirst = false;
    for (const auto& entry : in_requestMap)
    {
        const tolva_wstring item =
            entry.first + KEYVALUE_SEPARATOR_STR + entry.second.GetWStringValue() + KEYVALUE_TERMINATOR_STR;
        if (!placedFirst && entry.first.IsEqual(firstKey, false))
        {
            // The first key is put in front of what has been written so far, and the other entries
            // keep the map's order: AB, DSN, UID come out as "DSN=x;AB=1;UID=y;".
            result = item + result;
            placedFirst = true;
        }
        else
        {
            result += item;
        }
    }
    return result;
}

tolva_wstring ConnectionSettingParser::BuildConnectionString(const ResponseMap& in_responseMap)
{
    tolva_wstring result("");
    for (const auto& entry : in_responseMap)
    {
        const ConnectionSetting& setting = entry.second;
        if (setting.IsOptional())
        {
            result += tolva_wstring("*");
        }
        result += entry.first;
        if (!setting.GetLabel().IsEmpty())
        {
            result += tolva_wstring(":") + setting.GetLabel();
        }
        result += tolva_wstring("=");
        // A processed setting and a request ("?") write their one value as
        // it is; choices go in braces, where a "}" is written twice, as the
        // reader expects. So does a single value that holds a ";" or starts
        // with "{", which would end or open a list, or starts with a blank,
        // which the reader would skip, unless it holds a "," and so cannot
        // be braced.
        const std::vector<Variant>& values = setting.GetValues();
        const tolva_wstring comma(",");
        bool single = false;
        if (1 == values.size())
        {
            const tolva_wstring value = values[0].GetWStringValue();
            const wchar_t leading = value.IsEmpty() ? L'x' : value.CharAt(0);
            const bool endsOrOpensList = (-1 != value.Find(tolva_wstring(";"))) || value.StartsWith(tolva_wstring("{")) ||
                                         ((leading < 0x80) && str_isspace(static_cast<char>(leading)));
            // A lone choice that is neither processed nor "?" is braced, so "x" is written as
            // "{x}"; written plain, it would be read back as a processed value.
            single = (-1 != value.Find(comma)) ||
                     ((setting.IsProcessed() || (tolva_wstring("?") == value)) && !endsOrOpensList);
        }
        if (single)
        {
            result += values[0].GetWStringValue();
        }
        else
        {
            result += tolva_wstring("{");
            for (size_t i = 0; i < values.size(); ++i)
            {
                if (0 != i)
                {
                    result += comma;
                }
                tolva_wstring value = values[i].GetWStringValue();
                result += value.Replace(tolva_wstring("}"), tolva_wstring("}}"));
            }
            result += tolva_wstring("}");
        }
        result += tolva_wstring(";");
    }
    return result;
}

// Null is returned as null. Working on bytes is enough because the special characters are all
// ASCII, which never occurs inside a multi-byte UTF-8 sequence. "a;b" becomes "{a;b}", "a}b"
// becomes "{a}}b}" and "abc" stays as it is.
tolva_wstring ConnectionSettingParser::FormatAttrValue(const tolva_wstring& in_inputString)
{
    if (in_inputString.IsNull())
    {
        return in_inputString;
    }
    const std::string text = in_inputString.GetAsUTF8();
    std::string quoted;
    quoted.reserve(text.size() + 2);
    // The reader skips blanks before a value: leading ones survive only in braces.
    bool wrap = !text.empty() && str_isspace(text[0]);
    for (const char c : text)
    {
        // strchr also finds the terminating zero of its list, so a zero byte in the text has to be
        // excluded explicitly.
        if (nullptr != strchr("!()*,;=?@[]{}", c) && ('\0' != c))
        {
            wrap = true;
        }
        quoted += c;
        if ('}' == c)
        {
            quoted += '}';
        }
    }
    if (wrap)
    {
        quoted = "{" + quoted + "}";
    }
    return tolva_wstring::CreateFromUTF8(quoted);
}
