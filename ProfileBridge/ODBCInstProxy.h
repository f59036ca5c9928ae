// The machine's ODBC configuration as the schema editor sees it: the system
// and user data sources, the installed drivers with their library paths, a
// data source's keys as a connection string. One counted object per process,
// read once from the driver manager and installer libraries loaded by name.
#pragma once

#include <strings.h>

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
        return strcasecmp(in_left.c_str(), in_right.c_str()) < 0;
    }
};

// Driver name to driver library path, both UTF-8.
typedef std::map<std::string, std::string, TolvaStringCaseInsensitiveComparator> DriverPathMap;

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

    // Loads the libraries and reads the lists and the driver map.
    void ReadConfiguration(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib);

    // The installer's value of one key ("" when missing), or with a null key
    // the section's key names; the installer's count.
    int GetProfileString(const char* in_section, const char* in_key, char* out_buffer, int in_size,
                         const char* in_file) const;

    std::vector<std::string> m_systemDsns;
    std::vector<std::string> m_userDsns;
    DriverPathMap m_driverPathMap;
    void* m_odbcInstLib;
    void* m_sqlGetPrivateProfileStringFunc;

    static ODBCInstProxy* s_instance;
};

} // namespace ProfileBridge
} // namespace Tolva
