// Connection strings in both formats: whatever parses, built back into a
// string, parses to the same settings.
#include "Support/ConnectionSettingParser.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "testing/fuzz/FuzzCheck.h"
#include "testing/fuzz/FuzzInternalFault.h"
#include "tools/str.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

std::string DumpSettings(const SectionConfigMap& in_map)
{
    std::string out;
    for (const auto& entry : in_map)
    {
        out += entry.first.GetAsUTF8() + "=" + entry.second.GetWStringValue().GetAsUTF8() + "\n";
    }
    return out;
}

std::string DumpResponses(const ResponseMap& in_map)
{
    std::string out;
    for (const auto& entry : in_map)
    {
        out += entry.first.GetAsUTF8() + " " + std::to_string(entry.second.GetStatus()) + " " +
               entry.second.GetLabel().GetAsUTF8() + ":";
        for (const Variant& value : entry.second.GetValues())
        {
            out += " [" + value.GetWStringValue().GetAsUTF8() + "]";
        }
        out += "\n";
    }
    return out;
}

void CheckSettings(const tolva_wstring& in_text)
{
    SectionConfigMap settings;
    SectionConfigMap typed;
    bool driverFirst = false;
    try
    {
        driverFirst = ConnectionSettingParser::ParseConnectionString(in_text, settings, typed);
    }
    catch (const ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text.GetAsUTF8());
        return;
    }
    // Keys are trimmed of ICU's white space (U+001C to U+001F among it) but
    // entries start after C-locale blanks and ";": a key left empty or
    // starting with ";" has no text that reads back to it.
    for (const auto& entry : settings)
    {
        if (entry.first.IsEmpty() || entry.first.StartsWith(tolva_wstring(";")))
        {
            return;
        }
    }
    SectionConfigMap quoted;
    for (const auto& entry : settings)
    {
        quoted[entry.first] = Variant(ConnectionSettingParser::FormatAttrValue(entry.second.GetWStringValue()));
    }
    const tolva_wstring built = ConnectionSettingParser::BuildConnectionString(quoted, driverFirst);
    SectionConfigMap again;
    SectionConfigMap againTyped;
    try
    {
        ConnectionSettingParser::ParseConnectionString(built, again, againTyped);
    }
    catch (const ErrorException&)
    {
        DocodbcFuzz::Check(false, "a built string parses", built.GetAsUTF8());
    }
    DocodbcFuzz::Check(DumpSettings(settings) == DumpSettings(again), "settings read back",
                       DumpSettings(settings) + "--- built: " + built.GetAsUTF8() + "\n" + DumpSettings(again));
}

// The browse format cannot carry a setting's status through every form
// (a braced single value comes back as processed), so the check is that the
// printed form, read and printed again, stays what it was.
void CheckBrowse(const tolva_wstring& in_text)
{
    ResponseMap responses;
    try
    {
        ConnectionSettingParser::ParseConnectionString(in_text, responses);
    }
    catch (const ErrorException& e)
    {
        DocodbcFuzz::CheckNotInternal(e, in_text.GetAsUTF8());
        return;
    }
    // A value read from an unclosed list ("X={a,b") holds a "," and starts
    // with "{", and keys and labels are written as they are: the browse
    // format has no way to write back such a value, a key that starts with
    // the optional marker or holds ":", "=", ";" or braces, a key with a
    // blank at either end (the reader trims keys), or a label that holds
    // "=", ";" or braces.
    for (const auto& entry : responses)
    {
        const std::string key = entry.first.GetAsUTF8();
        const std::string label = entry.second.GetLabel().GetAsUTF8();
        const bool untrimmed = !key.empty() && (str_isspace(key.front()) || str_isspace(key.back()));
        if ((!key.empty() && ('*' == key[0])) || untrimmed || (std::string::npos != key.find_first_of(":=;{}")) ||
            (std::string::npos != label.find_first_of("=;{}")))
        {
            return;
        }
        for (const Variant& value : entry.second.GetValues())
        {
            const tolva_wstring text = value.GetWStringValue();
            if (text.StartsWith(tolva_wstring("{")) && (-1 != text.Find(tolva_wstring(","))))
            {
                return;
            }
        }
    }
    const tolva_wstring built = ConnectionSettingParser::BuildConnectionString(responses);
    ResponseMap again;
    try
    {
        ConnectionSettingParser::ParseConnectionString(built, again);
    }
    catch (const ErrorException&)
    {
        DocodbcFuzz::Check(false, "a built browse string parses", built.GetAsUTF8());
    }
    const tolva_wstring rebuilt = ConnectionSettingParser::BuildConnectionString(again);
    DocodbcFuzz::Check(built == rebuilt, "browse settings read back",
                       DumpResponses(responses) + "--- built: " + built.GetAsUTF8() + "\n" + DumpResponses(again) +
                           "--- rebuilt: " + rebuilt.GetAsUTF8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    DocodbcFuzz::Input input(in_data, in_size);
    const bool browse = 0 != (input.Byte() & 1);
    // Connection strings reach the driver as C strings: a zero ends them.
    std::string rest = input.Rest();
    rest = rest.substr(0, rest.find('\0'));
    const tolva_wstring text = tolva_wstring::CreateFromUTF8(rest);
    if (browse)
    {
        CheckBrowse(text);
    }
    else
    {
        CheckSettings(text);
    }
    return 0;
}
