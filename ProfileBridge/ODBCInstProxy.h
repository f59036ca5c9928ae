// The machine's ODBC configuration as the schema editor sees it: the system
// and user data sources, the installed drivers with their library paths, a
// data source's keys as a connection string. One counted object per process,
// read once from the driver manager and installer libraries loaded by name.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#if defined(_WIN32)
#include <string.h>
#else
#include <strings.h>
#endif

#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace ProfileBridge {

// Byte-wise order with ASCII letters folded.
struct TolvaStringCaseInsensitiveComparator
{
    bool operator()(const std::string& in_left, const std::string& in_right) const
    {
#if defined(_WIN32)
        return _stricmp(in_left.c_str(), in_right.c_str()) < 0;
#else
        return strcasecmp(in_left.c_str(), in_right.c_str()) < 0;
#endif
    }
};

// Driver name to driver library path, both UTF-8.
typedef std::map<std::string, std::string, TolvaStringCaseInsensitiveComparator> DriverPathMap;

struct ProxyDriverManager;

class ODBCInstProxy
{
public:
    // Counts one user; the first loads the libraries (the given pair first,
    // when both names are given; narrow text in the application encoding)
    // and reads the configuration.
    static void Initialize(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib);
    // Drops one user; the last destroys the instance. Never below zero.
    static void Uninitialize();
    // The instance, or null.
    static ODBCInstProxy* GetInstance();

    // Sorted byte-wise, as the driver manager named them.
    const std::vector<std::string>& ListSystemDataSources() const { return m_systemDsns; }
    const std::vector<std::string>& ListUserDataSources() const { return m_userDsns; }

    // The data source's keys as "key=value" joined by ";", UTF-8; a "Driver"
    // naming an installed driver becomes its library path. Values that hold
    // a character of the connection-string syntax are put in braces, so that
    // no value can add a key; a key that holds one is left out. Empty for an
    // unknown data source. in_isSystemDsn has no effect.
    std::string GenerateConnectionStringFromDSN(const std::string& in_dsn, bool in_isSystemDsn) const;

    // A readable file is returned as it is (flag false); an installed driver's
    // name gives its path (flag true); anything else empty text (flag untouched).
    std::string ConvertDriverNameToPath(const std::string& in_driverName, bool& out_isSymbolicName) const;

    // True when in_driver is, or names, a library file that opens for reading.
    bool TestLoadingDriver(const std::string& in_driver) const;

    ODBCInstProxy(const ODBCInstProxy&) = delete;
    ODBCInstProxy& operator=(const ODBCInstProxy&) = delete;

private:
    ODBCInstProxy();
    ~ODBCInstProxy();

    // Loads the libraries (per platform), then reads the lists and the driver map.
    void ReadConfiguration(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib);

    // The data-source lists and the drivers with their paths, through the
    // driver manager's functions.
    void ReadLists(const ProxyDriverManager& in_dm);

    // The installer's key names of a section, as it lists them (untrimmed);
    // none for an unknown section. Per platform.
    std::vector<Support::tolva_wstring> GetProfileKeys(const Support::tolva_wstring& in_section,
                                                       const char* in_file) const;

    // The installer's value of one key (a name as GetProfileKeys lists it);
    // empty when missing. Per platform: an ini file's names are matched
    // without their trailing white space, the registry's exactly.
    Support::tolva_wstring GetProfileValue(const Support::tolva_wstring& in_section,
                                           const Support::tolva_wstring& in_key, const char* in_file) const;

    std::vector<std::string> m_systemDsns;
    std::vector<std::string> m_userDsns;
    DriverPathMap m_driverPathMap;
    void* m_odbcInstLib;
    void* m_sqlGetPrivateProfileStringFunc;

    static ODBCInstProxy* s_instance;
};

} // namespace ProfileBridge
} // namespace Tolva
