// The delegation user id, the standard alias keys, the user-agent entry and
// custom properties.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"

#include <cstring>

namespace Tolva {
namespace DriverSupport {

namespace {

// The separators of the HTTP/1.1 token grammar.
const char USER_AGENT_SEPARATORS[] = "()<>@,;:\\\"/[]?={} \t";

// Trimming removes these from the ends only. A line break left inside a part is still refused
// later, since the token and comment checks both reject control bytes below 32.
const char* const USER_AGENT_WHITE_SPACE = " \t\n\v\f\r";

// Works on single bytes: the lower bound shuts out control characters and the space, and the upper
// bound shuts out every byte of a multi-byte UTF-8 character.
bool IsUserAgentTokenCharacter(unsigned char in_byte)
{
    // The minus one keeps the terminating zero of the array out of the separator set.
    return (33 <= in_byte) && (in_byte <= 127) &&
           (nullptr == memchr(USER_AGENT_SEPARATORS, in_byte, sizeof(USER_AGENT_SEPARATORS) - 1));
}

// Text made up only of white space gives an empty string, which the caller treats as a missing
// part. For "  ab " first is 2 and last is 3, so two characters are kept.
std::string TrimUserAgentPart(const std::string& in_text)
{
    const size_t first = in_text.find_first_not_of(USER_AGENT_WHITE_SPACE);
    if (std::string::npos == first)
    {
        return std::string();
    }
    // Cannot fail at this point, because the search above has already found a character that is
    // not white space.
    const size_t last = in_text.find_last_not_of(USER_AGENT_WHITE_SPACE);
    return in_text.substr(first, last - first + 1);
}

// The offending character as a one-character text: the whole UTF-8
// sequence that starts at in_position.
[[noreturn]] void ThrowUserAgentCharacter(const char* in_key, const std::string& in_text, size_t in_position)
{
    // Takes at least one byte, so that a count of zero from the helper still yields a character
    // for the message.
    const size_t length = std::max<size_t>(
        1, DSStringUtils::GetNumBytesToFetchFromUTF8String(in_text.data() + in_position, in_text.size() - in_position, 1));
    ThrowKey(in_key, {tolva_wstring::CreateFromUTF8(in_text.data() + in_position, static_cast<tolva_int32>(length))});
}

// Stops at the first refused byte. In a multi-byte character that is the lead byte, which is the
// position ThrowUserAgentCharacter expects. An empty token passes, so callers test for that
// themselves.
void CheckUserAgentToken(const char* in_key, const std::string& in_token)
{
    for (size_t i = 0; i < in_token.size(); ++i)
    {
        if (!IsUserAgentTokenCharacter(static_cast<unsigned char>(in_token[i])))
        {
            ThrowUserAgentCharacter(in_key, in_token, i);
        }
    }
}

// Expects trimmed text that begins with '(', as ValidateUserAgentEntry cuts it, and so does not
// check index 0. For "(a) (b)" the scan closes the first group at 2, finds the next '(' at 4,
// resumes at 5 and ends before the final ')' at 6.
void CheckUserAgentComments(const std::string& in_comment)
{
    const size_t size = in_comment.size();
    if ((size < 2) || (')' != in_comment[size - 1]))
    {
        ThrowKey("UserAgentCommentNotEnclosedInParen");
    }
    size_t i = 1;
    // Stops short of the last character, which the test above has already shown to be ')'.
    while (i + 1 < size)
    {
        const unsigned char c = static_cast<unsigned char>(in_comment[i]);
        // A '(' inside a group would be a nested comment and is refused. The unsigned cast
        // matters: with a signed char, UTF-8 bytes from 128 up would be negative and count as
        // control characters.
        if ((c < 32) || ('(' == c))
        {
            ThrowUserAgentCharacter("InvalidCharacterInUserAgentComment", in_comment, i);
        }
        if (')' != c)
        {
            ++i;
            continue;
        }
        // Between two comments only spaces.
        size_t next = i + 1;
        while ((next + 1 < size) && (' ' == in_comment[next]))
        {
            ++next;
        }
        if (next + 1 >= size)
        {
            return;
        }
        // Other text between groups is refused: in "(a) b (c)" the error names "b".
        if ('(' != in_comment[next])
        {
            ThrowUserAgentCharacter("InvalidCharacterInUserAgentComment", in_comment, next);
        }
        // Steps past the opening parenthesis, which would otherwise be taken for a nested one on
        // the next turn.
        i = next + 1;
    }
}

// Assigns rather than appends, so aliases already listed under in_key are replaced.
void SetSingleAlias(DSAliasMap& io_aliases, const char* in_key, const char* in_alias)
{
    io_aliases[tolva_wstring(in_key)] = std::vector<tolva_wstring>(1, tolva_wstring(in_alias));
}

} // namespace

// Returns an empty string when DelegationUID is absent, and the id unchanged when no case setting
// is found or its text is neither "Upper" nor "Lower".
tolva_wstring DSConnectionUtils::GetDelegationUID(ILogger& in_logger, const DSSettingsMap& in_settings,
                                                  const DSConnectionSettingProperties& in_readProps,
                                                  tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "GetDelegationUID");
    tolva_wstring id;
    if (!ReadSetting(tolva_wstring("DelegationUID"), in_settings, id, in_logger, false, in_readProps))
    {
        return tolva_wstring();
    }
    tolva_wstring caseText;
    if (!ReadSetting(tolva_wstring("DelegationUserIDCase"), in_settings, caseText, in_logger, false, in_readProps))
    {
        return id;
    }
    // The preset is there for a missing locale setting, which is why the result of the read is not
    // checked.
    tolva_wstring locale("0");
    ReadSetting(tolva_wstring("DelegationUserIDLocale"), in_settings, locale, in_logger, false, in_readProps);
    // Only "0" selects LOCALE_US. The choice can alter the id: under Turkish rules, for example,
    // "i" does not become a plain "I".
    const tolva_wstring::Locale caseLocale =
        locale.IsEqual(tolva_wstring("0")) ? tolva_wstring::LOCALE_US : tolva_wstring::LOCALE_DEFAULT;
    caseText.Trim();
    if (caseText.IsEqual(tolva_wstring("Upper"), in_behaviour))
    {
        id.ToUpper(caseLocale);
    }
    else if (caseText.IsEqual(tolva_wstring("Lower"), in_behaviour))
    {
        id.ToLower(caseLocale);
    }
    return id;
}

void DSConnectionUtils::AddHostAliaskey(DSAliasMap& io_aliases)
{
    SetSingleAlias(io_aliases, "Host", "Server");
}

void DSConnectionUtils::AddSchemaAliaskey(DSAliasMap& io_aliases)
{
    SetSingleAlias(io_aliases, "Schema", "Database");
}

// Covers the two settings that GetDelegationUID reads besides the id; DelegationUID itself gets no
// alias here.
void DSConnectionUtils::AddDelegationUIDAliasKey(DSAliasMap& io_aliases)
{
    SetSingleAlias(io_aliases, "DelegationUserIDCase", "DelegationUIDCase");
    SetSingleAlias(io_aliases, "DelegationUserIDLocale", "DelegationUIDLocale");
}

// Despite the narrower name, this sets the locale alias as well as the case alias.
void DSConnectionUtils::AddDelegationUserIdCaseAliasKey(DSAliasMap& io_aliases)
{
    AddDelegationUIDAliasKey(io_aliases);
}

// Cuts the entry at the first '(' and the part before it at the first '/', then checks each piece
// and throws on the first problem. "MyApp/1.0 (x)" gives the name "MyApp", the version "1.0" and
// the comment "(x)". A comment alone passes, and so does an empty entry.
void DSConnectionUtils::ValidateUserAgentEntry(const std::string& in_entry)
{
    const size_t paren = in_entry.find('(');
    const std::string comment = TrimUserAgentPart((std::string::npos == paren) ? std::string() : in_entry.substr(paren));
    // With no parenthesis, paren is npos and substr takes the whole entry; the name below relies
    // on the same rule when there is no slash.
    const std::string product = in_entry.substr(0, paren);
    const size_t slash = product.find('/');
    // Tells "MyApp", which needs no version, from "MyApp/", which is refused for its empty one. A
    // second slash stays in the version and fails there as a separator.
    const bool hasSlash = std::string::npos != slash;
    const std::string name = TrimUserAgentPart(product.substr(0, slash));
    const std::string version = TrimUserAgentPart(hasSlash ? product.substr(slash + 1) : std::string());
    if (!name.empty())
    {
        CheckUserAgentToken("InvalidCharacterInUserAgentProductName", name);
        if (!version.empty())
        {
            CheckUserAgentToken("InvalidCharacterInUserAgentProductVer", version);
        }
        else if (hasSlash)
        {
            ThrowKey("UserAgentEmptyProductVer");
        }
    }
    else if (hasSlash)
    {
        ThrowKey("UserAgentEmptyProductName");
    }
    if (!comment.empty())
    {
        CheckUserAgentComments(comment);
    }
}

bool DSConnectionUtils::ReadUserAgentSettings(const DSSettingsMap& in_settings, std::string& out_entry,
                                              bool in_required, ILogger& in_logger,
                                              const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadUserAgentSettings");
    tolva_wstring entry;
    if (!ReadSetting(tolva_wstring("UserAgentEntry"), in_settings, entry, in_logger, in_required, in_readProps))
    {
        return false;
    }
    const std::string text = TrimUserAgentPart(entry.GetAsUTF8());
    // Runs before out_entry is assigned, so an entry that is refused leaves the caller's string
    // untouched.
    ValidateUserAgentEntry(text);
    out_entry = text;
    return true;
}

// Adds one setting to io_properties if its key starts with the prefix, ignoring case. With prefix
// "p_", key "P_Foo", in_toLower and in_stripPrefix, the property is stored as "foo".
void DSConnectionUtils::ExtractCustProperty(const tolva_wstring& in_prefix, const tolva_wstring& in_key,
                                            const tolva_wstring& in_value,
                                            std::map<std::string, std::string>& io_properties, bool in_toLower,
                                            bool in_toUpper, bool in_stripPrefix)
{
    tolva_wstring name(in_key);
    name.LTrim();
    tolva_wstring upperKey(in_key);
    upperKey.ToUpper(tolva_wstring::LOCALE_DEFAULT);
    tolva_wstring upperPrefix(in_prefix);
    upperPrefix.ToUpper(tolva_wstring::LOCALE_DEFAULT);
    // A key no longer than the prefix is skipped, since stripping would leave no name.
    if ((in_prefix.GetLength() >= name.GetLength()) || !upperKey.StartsWith(upperPrefix))
    {
        return;
    }
    if (in_toUpper)
    {
        name.ToUpper(tolva_wstring::LOCALE_DEFAULT);
    }
    // Runs after the upper-casing, so lower case wins if both flags are set.
    if (in_toLower)
    {
        name.ToLower(tolva_wstring::LOCALE_DEFAULT);
    }
    // When the prefix is kept, it has gone through the same case change as the rest of the name.
    const tolva_wstring property = in_stripPrefix ? name.Substr(in_prefix.GetLength()) : name;
    // Overwrites an entry of the same name; ExtractCustProps depends on this for its precedence.
    io_properties[property.GetAsUTF8()] = in_value.GetAsUTF8();
}

void DSConnectionUtils::ExtractConnectionWideCustProps(const DSSettingsMap& in_settings, const tolva_wstring& in_prefix,
                                                       std::map<std::string, std::string>& io_properties,
                                                       bool in_toLower, bool in_toUpper, bool in_stripPrefix)
{
    for (const DSSettingsMap::value_type& setting : in_settings)
    {
        ExtractCustProperty(in_prefix, setting.first, setting.second.GetWStringValue(), io_properties, in_toLower,
                            in_toUpper, in_stripPrefix);
    }
}

void DSConnectionUtils::ExtractDriverWideCustProps(const tolva_wstring& in_prefix,
                                                   std::map<std::string, std::string>& io_properties, bool in_toLower,
                                                   bool in_toUpper, bool in_stripPrefix)
{
    ExtractConnectionWideCustProps(
        DSProductHelper::GetDriverConfigurations(DSProductHelper::GetSettingNameCaseBehaviour()), in_prefix,
        io_properties, in_toLower, in_toUpper, in_stripPrefix);
}

// Precedence comes from the order of the two passes, as the later one overwrites. If the
// connection sets a property to 1 and the driver configuration sets it to 2, the flag gives 2, and
// without it the result is 1. Names must match exactly in the map, so without a case flag "Foo"
// and "foo" stay two separate properties.
void DSConnectionUtils::ExtractCustProps(const DSSettingsMap& in_settings, const tolva_wstring& in_prefix,
                                         std::map<std::string, std::string>& io_properties,
                                         bool in_driverConfigTakesPrecedence, bool in_toLower, bool in_toUpper,
                                         bool in_stripPrefix)
{
    if (in_driverConfigTakesPrecedence)
    {
        ExtractConnectionWideCustProps(in_settings, in_prefix, io_properties, in_toLower, in_toUpper, in_stripPrefix);
        ExtractDriverWideCustProps(in_prefix, io_properties, in_toLower, in_toUpper, in_stripPrefix);
    }
    else
    {
        ExtractDriverWideCustProps(in_prefix, io_properties, in_toLower, in_toUpper, in_stripPrefix);
        ExtractConnectionWideCustProps(in_settings, in_prefix, io_properties, in_toLower, in_toUpper, in_stripPrefix);
    }
}

} // namespace DriverSupport
} // namespace Tolva
