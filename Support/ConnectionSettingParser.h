// ODBC connection strings to maps of settings and back, including the
// browse-connect format of required and optional keywords.
#pragma once

#include "Support/ConnectionSetting.h"
#include "Support/SectionConfigMap.h"

namespace Tolva {
namespace Support {

extern const tolva_wstring DRIVER_STR;
extern const tolva_wstring DSN_STR;
extern const tolva_wstring KEYVALUE_SEPARATOR_STR;
extern const tolva_wstring KEYVALUE_TERMINATOR_STR;

class ConnectionSettingParser
{
public:
    // Fills both maps (not cleared first): the unescaped values, and the
    // values exactly as typed. The first key wins. True when DRIVER comes
    // before any DSN. Malformed text throws "InvalidConnStr".
    static bool ParseConnectionString(const tolva_wstring& in_connectionString,
                                      SectionConfigMap& io_connectionSettingsMap, SectionConfigMap& io_userInputMap);

    // Reads a browse string such as "*UID:User=?;MODE={a,b};".
    static void ParseConnectionString(const tolva_wstring& in_connectionString, ResponseMap& out_responseMap);

    // key=value; per entry, DRIVER (or DSN) first; values are written as stored.
    static tolva_wstring BuildConnectionString(const SectionConfigMap& in_requestMap, bool in_isDriverFirst);

    // The browse-connect output.
    static tolva_wstring BuildConnectionString(const ResponseMap& in_responseMap);

    // Doubles "}" and wraps the value in braces when it holds a special character.
    static tolva_wstring FormatAttrValue(const tolva_wstring& in_inputString);

private:
    ConnectionSettingParser() = delete;
};

} // namespace Support
} // namespace Tolva
