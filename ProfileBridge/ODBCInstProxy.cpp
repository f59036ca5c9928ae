// The machine's ODBC configuration as the schema editor sees it, read once
// through the driver manager and installer libraries loaded by name.
#include "ProfileBridge/ODBCInstProxy.h"

#include "Support/ConnectionSettingParser.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace Tolva {
namespace ProfileBridge {

using Support::tolva_wstring;

namespace {

typedef short (*SQLAllocEnvFunc)(void** out_env);
typedef short (*SQLFreeEnvFunc)(void* in_env);
typedef short (*SQLDataSourcesFunc)(void* in_env, unsigned short in_direction, unsigned char* out_name,
                                    short in_nameLength, short* out_nameLength, unsigned char* out_description,
                                    short in_descriptionLength, short* out_descriptionLength);
typedef short (*SQLDriversFunc)(void* in_env, unsigned short in_direction, unsigned char* out_description,
                                short in_descriptionLength, short* out_descriptionLength, unsigned char* out_attributes,
                                short in_attributesLength, short* out_attributesLength);
typedef int (*SQLGetPrivateProfileStringFunc)(const char* in_section, const char* in_key, const char* in_default,
                                              char* out_buffer, int in_size, const char* in_file);

const unsigned short PROXY_FETCH_NEXT = 1;
const unsigned short PROXY_FETCH_FIRST = 2;
const unsigned short PROXY_FETCH_FIRST_USER = 31;
const unsigned short PROXY_FETCH_FIRST_SYSTEM = 32;
const int PROXY_NAME_SIZE = 1024;
const int PROXY_BUFFER_SIZE = 32767;

// The driver-manager and installer pairs tried after the caller's.
const char* const PROXY_DEFAULT_LIBS[][2] = {
    {"libodbc.so.2.0.0", "libodbcinst.so.2.0.0"}, {"libodbc.so", "libodbcinst.so"},
    {"libodbc.so.1", "libodbcinst.so.1"},         {"libodbc.so.1.0.0", "libodbcinst.so.1.0.0"},
    {"libiodbc.so", "libiodbcinst.so"},           {"libiodbc.so.2", "libiodbcinst.so.2"},
};

Support::CriticalSection s_criticalSection;
tolva_unsigned_native s_refCount = 0;

bool IsSuccess(short in_result)
{
    return (0 == in_result) || (1 == in_result);
}

// A regular file that opens for reading.
bool OpensForReading(const std::string& in_path)
{
    struct stat status;
    if (in_path.empty() || (0 != stat(in_path.c_str(), &status)) || !S_ISREG(status.st_mode))
    {
        return false;
    }
    std::ifstream file(in_path.c_str());
    return file.is_open();
}

// Narrow text in the application char encoding as UTF-8, and back.
std::string AppToUTF8(const char* in_text)
{
    return tolva_wstring(in_text).GetAsAnsiString(Support::ENC_UTF8);
}

// A key that would change the connection string's structure.
bool IsUnsafeKey(const std::string& in_key)
{
    return in_key.empty() || (std::string::npos != in_key.find_first_of(";={}"));
}

} // namespace

ODBCInstProxy* ODBCInstProxy::s_instance = nullptr;

ODBCInstProxy::ODBCInstProxy() : m_odbcInstLib(nullptr), m_sqlGetPrivateProfileStringFunc(nullptr) {}

ODBCInstProxy::~ODBCInstProxy()
{
    if (nullptr != m_odbcInstLib)
    {
        dlclose(m_odbcInstLib);
    }
}

void ODBCInstProxy::Initialize(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib)
{
    Support::CriticalSectionLock lock(s_criticalSection);
    if (1 != ++s_refCount)
    {
        return;
    }
    s_instance = new ODBCInstProxy();
    s_instance->ReadConfiguration(in_pathToDMLib, in_pathToOdbcInstLib);
}

void ODBCInstProxy::Uninitialize()
{
    Support::CriticalSectionLock lock(s_criticalSection);
    if (0 == s_refCount)
    {
        return;
    }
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

void ODBCInstProxy::ReadConfiguration(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib)
{
    std::vector<std::pair<std::string, std::string>> candidates;
    if (!in_pathToDMLib.empty() && !in_pathToOdbcInstLib.empty())
    {
        candidates.emplace_back(in_pathToDMLib, in_pathToOdbcInstLib);
    }
    for (const auto& pair : PROXY_DEFAULT_LIBS)
    {
        candidates.emplace_back(pair[0], pair[1]);
    }
    void* dmLib = nullptr;
    for (const auto& candidate : candidates)
    {
        dmLib = dlopen(candidate.first.c_str(), RTLD_LAZY);
        m_odbcInstLib = dlopen(candidate.second.c_str(), RTLD_LAZY);
        if ((nullptr != dmLib) && (nullptr != m_odbcInstLib))
        {
            break;
        }
        if (nullptr != dmLib)
        {
            dlclose(dmLib);
            dmLib = nullptr;
        }
        if (nullptr != m_odbcInstLib)
        {
            dlclose(m_odbcInstLib);
            m_odbcInstLib = nullptr;
        }
    }
    if (nullptr == dmLib)
    {
        return;
    }
    SQLDriversFunc drivers = reinterpret_cast<SQLDriversFunc>(dlsym(dmLib, "SQLDrivers"));
    SQLDataSourcesFunc dataSources = reinterpret_cast<SQLDataSourcesFunc>(dlsym(dmLib, "SQLDataSources"));
    SQLAllocEnvFunc allocEnv = reinterpret_cast<SQLAllocEnvFunc>(dlsym(dmLib, "SQLAllocEnv"));
    SQLFreeEnvFunc freeEnv = reinterpret_cast<SQLFreeEnvFunc>(dlsym(dmLib, "SQLFreeEnv"));
    m_sqlGetPrivateProfileStringFunc = dlsym(m_odbcInstLib, "SQLGetPrivateProfileString");
    // A library that lacks one of the functions gives no lists.
    if ((nullptr == drivers) || (nullptr == dataSources) || (nullptr == allocEnv) || (nullptr == freeEnv))
    {
        dlclose(dmLib);
        return;
    }

    void* env = nullptr;
    allocEnv(&env);
    unsigned char buffer[PROXY_NAME_SIZE] = {0};
    const std::pair<unsigned short, std::vector<std::string>*> lists[] = {
        {PROXY_FETCH_FIRST_SYSTEM, &m_systemDsns}, {PROXY_FETCH_FIRST_USER, &m_userDsns}};
    for (const auto& list : lists)
    {
        unsigned short direction = list.first;
        while (IsSuccess(dataSources(env, direction, buffer, PROXY_NAME_SIZE, nullptr, nullptr, 0, nullptr)))
        {
            list.second->push_back(reinterpret_cast<const char*>(buffer));
            direction = PROXY_FETCH_NEXT;
        }
    }

    std::vector<unsigned char> attributes(PROXY_BUFFER_SIZE, 0);
    std::vector<char> driverPath(PROXY_BUFFER_SIZE, 0);
    unsigned short direction = PROXY_FETCH_FIRST;
    while (IsSuccess(drivers(env, direction, buffer, PROXY_NAME_SIZE, nullptr, attributes.data(),
                             static_cast<short>(PROXY_BUFFER_SIZE), nullptr)))
    {
        direction = PROXY_FETCH_NEXT;
        const char* name = reinterpret_cast<const char*>(buffer);
        driverPath[0] = '\0';
        GetProfileString(name, "Driver", driverPath.data(), PROXY_BUFFER_SIZE, "odbcinst.ini");
        // The first of two names that differ in letter case keeps its entry.
        m_driverPathMap.emplace(AppToUTF8(name), AppToUTF8(driverPath.data()));
    }
    freeEnv(env);

    std::sort(m_systemDsns.begin(), m_systemDsns.end());
    std::sort(m_userDsns.begin(), m_userDsns.end());
    dlclose(dmLib);
}

int ODBCInstProxy::GetProfileString(const char* in_section, const char* in_key, char* out_buffer, int in_size,
                                    const char* in_file) const
{
    if (nullptr == m_sqlGetPrivateProfileStringFunc)
    {
        out_buffer[0] = '\0';
        return 0;
    }
    SQLGetPrivateProfileStringFunc function =
        reinterpret_cast<SQLGetPrivateProfileStringFunc>(m_sqlGetPrivateProfileStringFunc);
    return function(in_section, in_key, "", out_buffer, in_size, in_file);
}

std::string ODBCInstProxy::GenerateConnectionStringFromDSN(const std::string& in_dsn, bool in_isSystemDsn) const
{
    std::string result;
    std::vector<char> keys(PROXY_BUFFER_SIZE + 1, 0);
    if (GetProfileString(in_dsn.c_str(), nullptr, keys.data(), PROXY_BUFFER_SIZE, "odbc.ini") <= 0)
    {
        return result;
    }
    std::vector<char> value(PROXY_BUFFER_SIZE, 0);
    // The key names, each NUL-terminated, end at an empty one; the extra
    // NUL past the installer's size ends a full buffer.
    for (size_t position = 0; (position < static_cast<size_t>(PROXY_BUFFER_SIZE)) && ('\0' != keys[position]);)
    {
        const std::string name(&keys[position]);
        position += name.size() + 1;
        tolva_wstring key(name);
        key.RTrim();
        const std::string utf8Key = key.GetAsAnsiString(Support::ENC_UTF8);
        if (IsUnsafeKey(utf8Key))
        {
            continue;
        }
        const std::string appKey = key.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
        value[0] = '\0';
        GetProfileString(in_dsn.c_str(), appKey.c_str(), value.data(), PROXY_BUFFER_SIZE, "odbc.ini");
        tolva_wstring text(value.data());
        if (key.IsEqual(tolva_wstring("Driver"), false))
        {
            if (!OpensForReading(text.GetAsAnsiString(tolva_wstring::GetAppCharEncoding())))
            {
                // The map holds the names as UTF-8.
                const DriverPathMap::const_iterator found = m_driverPathMap.find(text.GetAsAnsiString(Support::ENC_UTF8));
                if (m_driverPathMap.end() != found)
                {
                    text = tolva_wstring::CreateFromUTF8(found->second);
                }
            }
        }
        if (!result.empty())
        {
            result += ";";
        }
        result += utf8Key + "=" + Support::ConnectionSettingParser::FormatAttrValue(text).GetAsAnsiString(Support::ENC_UTF8);
    }
    return result;
}

std::string ODBCInstProxy::ConvertDriverNameToPath(const std::string& in_driverName, bool& out_isSymbolicName) const
{
    if (OpensForReading(in_driverName))
    {
        out_isSymbolicName = false;
        return in_driverName;
    }
    const DriverPathMap::const_iterator found = m_driverPathMap.find(in_driverName);
    if (m_driverPathMap.end() == found)
    {
        return std::string();
    }
    out_isSymbolicName = true;
    return found->second;
}

bool ODBCInstProxy::TestLoadingDriver(const std::string& in_driver) const
{
    bool isSymbolicName = false;
    const std::string driverPath = ConvertDriverNameToPath(in_driver, isSymbolicName);
    if (driverPath.empty())
    {
        return false;
    }
    // A file given by path has just been opened.
    return !isSymbolicName || OpensForReading(driverPath);
}

} // namespace ProfileBridge
} // namespace Tolva
