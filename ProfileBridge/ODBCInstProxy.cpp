// The machine's ODBC configuration as the schema editor sees it, read once
// through the driver manager and installer libraries loaded by name. The
// loading and the installer's calls are per platform (ODBCInstProxyPlatform).
#include "ProfileBridge/ODBCInstProxy.h"

#include "ProfileBridge/ODBCInstPlatform.h"
#include "Support/ConnectionSettingParser.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <algorithm>

namespace Tolva {
namespace ProfileBridge {

using Support::tolva_wstring;

namespace {

// Directions for the driver manager's list functions. Starting with the user or system value
// limits the data sources to that kind, and the following "next" calls stay within it.
const unsigned short PROXY_FETCH_NEXT = 1;
const unsigned short PROXY_FETCH_FIRST = 2;
const unsigned short PROXY_FETCH_FIRST_USER = 31;
const unsigned short PROXY_FETCH_FIRST_SYSTEM = 32;

// Guards the count together with the creation and deletion of the instance. GetInstance does not
// take it, so its pointer holds only while the caller's own Initialize is still counted.
Support::CriticalSection s_criticalSection;
tolva_unsigned_native s_refCount = 0;

// ODBC's SQL_SUCCESS (0) and SQL_SUCCESS_WITH_INFO (1). Any other result, such as SQL_NO_DATA
// (100) or an error (negative), ends the fetch loops.
bool IsSuccess(short in_result)
{
    return (0 == in_result) || (1 == in_result);
}

// A key that would change the connection string's structure.
bool IsUnsafeKey(const std::string& in_key)
{
    // A key "a;b" would split into two entries, and an empty one would leave a bare "=value".
    return in_key.empty() || (std::string::npos != in_key.find_first_of(";={}"));
}

} // namespace

ODBCInstProxy* ODBCInstProxy::s_instance = nullptr;

ODBCInstProxy::ODBCInstProxy() : m_odbcInstLib(nullptr), m_sqlGetPrivateProfileStringFunc(nullptr) {}

ODBCInstProxy::~ODBCInstProxy()
{
    // Null when no library pair could be opened.
    if (nullptr != m_odbcInstLib)
    {
        ProxyCloseLibrary(m_odbcInstLib);
    }
}

void ODBCInstProxy::Initialize(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib)
{
    Support::CriticalSectionLock lock(s_criticalSection);
    // Only the step from 0 to 1 goes on to load; the paths given by later callers are not used.
    if (1 != ++s_refCount)
    {
        return;
    }
    // The instance exists even when no library loads; its lists are then empty.
    s_instance = new ODBCInstProxy();
    s_instance->ReadConfiguration(in_pathToDMLib, in_pathToOdbcInstLib);
}

void ODBCInstProxy::Uninitialize()
{
    Support::CriticalSectionLock lock(s_criticalSection);
    // Without this test an unmatched call would wrap the unsigned count to its largest value.
    if (0 == s_refCount)
    {
        return;
    }
    // After two Initialize calls the first Uninitialize takes the count from 2 to 1 and keeps the
    // instance; the second takes it to 0 and deletes it.
    if (0 == --s_refCount)
    {
        delete s_instance;
        s_instance = nullptr;
    }
}

ODBCInstProxy* ODBCInstProxy::GetInstance()
{
    return s_instance;
}

// Needs all four functions in in_dm, and the installer's profile function looked up beforehand,
// because each driver's path is read through GetProfileValue.
void ODBCInstProxy::ReadLists(const ProxyDriverManager& in_dm)
{
    void* env = nullptr;
    in_dm.m_allocEnv(&env);
    unsigned char buffer[PROXY_NAME_SIZE] = {0};
    const std::pair<unsigned short, std::vector<std::string>*> lists[] = {
        {PROXY_FETCH_FIRST_SYSTEM, &m_systemDsns}, {PROXY_FETCH_FIRST_USER, &m_userDsns}};
    for (const auto& list : lists)
    {
        unsigned short direction = list.first;
        while (IsSuccess(in_dm.m_dataSources(env, direction, buffer, PROXY_NAME_SIZE, nullptr, nullptr, 0, nullptr)))
        {
            list.second->push_back(reinterpret_cast<const char*>(buffer));
            // Without the switch to "next", each call would start over at the first entry and the
            // loop would not end.
            direction = PROXY_FETCH_NEXT;
        }
    }

    // Only the driver names are used; the attributes are fetched and dropped. The size 32767 is
    // the largest a 16-bit short holds, so the cast below keeps its value.
    std::vector<unsigned char> attributes(PROXY_BUFFER_SIZE, 0);
    unsigned short direction = PROXY_FETCH_FIRST;
    while (IsSuccess(in_dm.m_drivers(env, direction, buffer, PROXY_NAME_SIZE, nullptr, attributes.data(),
                                     static_cast<short>(PROXY_BUFFER_SIZE), nullptr)))
    {
        direction = PROXY_FETCH_NEXT;
        const tolva_wstring name(reinterpret_cast<const char*>(buffer));
        // The driver's name is its section in odbcinst.ini. When the key is missing the path is
        // empty, and the name is still entered in the map.
        const tolva_wstring path = GetProfileValue(name, tolva_wstring("Driver"), "odbcinst.ini");
        // The first of two names that differ in letter case keeps its entry.
        m_driverPathMap.emplace(name.GetAsUTF8(), path.GetAsUTF8());
    }
    in_dm.m_freeEnv(env);

    std::sort(m_systemDsns.begin(), m_systemDsns.end());
    std::sort(m_userDsns.begin(), m_userDsns.end());
}

std::string ODBCInstProxy::GenerateConnectionStringFromDSN(const std::string& in_dsn, bool in_isSystemDsn) const
{
    (void)in_isSystemDsn;
    std::string result;
    const tolva_wstring section(in_dsn);
    for (const tolva_wstring& name : GetProfileKeys(section, "odbc.ini"))
    {
        tolva_wstring key(name);
        key.RTrim();
        const std::string utf8Key = key.GetAsUTF8();
        if (IsUnsafeKey(utf8Key))
        {
            continue;
        }
        // The value is asked for under the name as listed: where the store
        // keeps names exactly (the Windows registry), the trimmed name finds nothing.
        tolva_wstring text = GetProfileValue(section, name, "odbc.ini");
        if (key.IsEqual(tolva_wstring("Driver"), false) &&
            !ProxyOpensForReading(text.GetAsAnsiString(tolva_wstring::GetAppCharEncoding())))
        {
            // The map holds the names as UTF-8.
            const DriverPathMap::const_iterator found = m_driverPathMap.find(text.GetAsUTF8());
            // For a driver "Foo" mapped to "/lib/foo.so", the entry "Driver=Foo" comes out as
            // "Driver=/lib/foo.so". A name the map does not hold stays as it was.
            if (m_driverPathMap.end() != found)
            {
                text = tolva_wstring::CreateFromUTF8(found->second);
            }
        }
        // The separator goes only between entries, so skipped keys leave no doubled, leading or
        // trailing ";".
        if (!result.empty())
        {
            result += ";";
        }
        result += utf8Key + "=" + Support::ConnectionSettingParser::FormatAttrValue(text).GetAsUTF8();
    }
    return result;
}

std::string ODBCInstProxy::ConvertDriverNameToPath(const std::string& in_driverName, bool& out_isSymbolicName) const
{
    // The file test comes first, so a readable file wins over an installed driver of the same
    // name. The map lookup ignores the case of ASCII letters.
    if (ProxyOpensForReading(in_driverName))
    {
        out_isSymbolicName = false;
        return in_driverName;
    }
    const DriverPathMap::const_iterator found = m_driverPathMap.find(in_driverName);
    if (m_driverPathMap.end() == found)
    {
        // The flag is not written on this path, so a caller that reads it must set it beforehand.
        return std::string();
    }
    out_isSymbolicName = true;
    return found->second;
}

bool ODBCInstProxy::TestLoadingDriver(const std::string& in_driver) const
{
    bool isSymbolicName = false;
    const std::string driverPath = ConvertDriverNameToPath(in_driver, isSymbolicName);
    // Covers both an unknown name and an installed driver whose configured path is empty.
    if (driverPath.empty())
    {
        return false;
    }
    // A file given by path has just been opened.
    return !isSymbolicName || ProxyOpensForReading(driverPath);
}

} // namespace ProfileBridge
} // namespace Tolva
