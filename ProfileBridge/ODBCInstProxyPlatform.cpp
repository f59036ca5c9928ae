// The installer proxy on Linux and macOS: the driver-manager and installer
// pairs opened with dlopen, the installer's narrow profile-string function.
#include "ProfileBridge/ODBCInstPlatform.h"
#include "ProfileBridge/ODBCInstProxy.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>

namespace Tolva {
namespace ProfileBridge {

using Support::tolva_wstring;

namespace {

// The installer's C signature, needed because the function is kept as an untyped pointer. A null
// key asks for the key names of the section in place of a value.
typedef int (*SQLGetPrivateProfileStringFunc)(const char* in_section, const char* in_key, const char* in_default,
                                              char* out_buffer, int in_size, const char* in_file);

// The driver-manager and installer pairs tried after the caller's.
const char* const PROXY_DEFAULT_LIBS[][2] = {
    {"libodbc.so.2.0.0", "libodbcinst.so.2.0.0"}, {"libodbc.so", "libodbcinst.so"},
    {"libodbc.so.1", "libodbcinst.so.1"},         {"libodbc.so.1.0.0", "libodbcinst.so.1.0.0"},
    {"libiodbc.so", "libiodbcinst.so"},           {"libiodbc.so.2", "libiodbcinst.so.2"},
};

// Section and key names in the application char encoding.
std::string AppText(const tolva_wstring& in_text)
{
    return in_text.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
}

} // namespace

bool ProxyOpensForReading(const std::string& in_path)
{
    struct stat status;
    // The order matters: status is filled only once stat succeeds. Directories and devices are
    // turned away here, since opening alone does not prove a regular file.
    if (in_path.empty() || (0 != stat(in_path.c_str(), &status)) || !S_ISREG(status.st_mode))
    {
        return false;
    }
    std::ifstream file(in_path.c_str());
    return file.is_open();
}

void ProxyCloseLibrary(void* in_library)
{
    dlclose(in_library);
}

void ODBCInstProxy::ReadConfiguration(const std::string& in_pathToDMLib, const std::string& in_pathToOdbcInstLib)
{
    std::vector<std::pair<std::string, std::string>> candidates;
    // The caller's pair counts only when both names are given; a single one is ignored and the
    // defaults are tried.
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
        // Both libraries must come from the same pair. If "libodbc.so" opens but "libodbcinst.so"
        // does not, the first is closed again and the search goes on with "libodbc.so.1" and its
        // partner.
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
            // Reset so that, after the last pair fails, the destructor does not close the handle a
            // second time.
            m_odbcInstLib = nullptr;
        }
    }
    if (nullptr == dmLib)
    {
        // The installer handle is null here too, so the lists stay empty and the profile calls
        // give nothing.
        return;
    }
    ProxyDriverManager dm;
    dm.m_drivers = reinterpret_cast<SQLDriversFunc>(dlsym(dmLib, "SQLDrivers"));
    dm.m_dataSources = reinterpret_cast<SQLDataSourcesFunc>(dlsym(dmLib, "SQLDataSources"));
    dm.m_allocEnv = reinterpret_cast<SQLAllocEnvFunc>(dlsym(dmLib, "SQLAllocEnv"));
    dm.m_freeEnv = reinterpret_cast<SQLFreeEnvFunc>(dlsym(dmLib, "SQLFreeEnv"));
    // Must be set before ReadLists, which reads the driver paths through it. It may be null; the
    // names are then still listed, with empty paths.
    m_sqlGetPrivateProfileStringFunc = dlsym(m_odbcInstLib, "SQLGetPrivateProfileString");
    // A library that lacks one of the functions gives no lists.
    if ((nullptr != dm.m_drivers) && (nullptr != dm.m_dataSources) && (nullptr != dm.m_allocEnv) &&
        (nullptr != dm.m_freeEnv))
    {
        ReadLists(dm);
    }
    // The driver manager serves only the lists, which are copied by now. The installer library
    // stays open until the destructor because later profile calls still use its function.
    dlclose(dmLib);
}

std::vector<tolva_wstring> ODBCInstProxy::GetProfileKeys(const tolva_wstring& in_section, const char* in_file) const
{
    std::vector<tolva_wstring> keys;
    if (nullptr == m_sqlGetPrivateProfileStringFunc)
    {
        return keys;
    }
    SQLGetPrivateProfileStringFunc function =
        reinterpret_cast<SQLGetPrivateProfileStringFunc>(m_sqlGetPrivateProfileStringFunc);
    // The extra NUL past the installer's size ends a full buffer.
    std::vector<char> list(PROXY_BUFFER_SIZE + 1, 0);
    // Zero or a negative result means no names or a failure; both give an empty list.
    if (function(AppText(in_section).c_str(), nullptr, "", list.data(), PROXY_BUFFER_SIZE, in_file) <= 0)
    {
        return keys;
    }
    // The names, each NUL-terminated, end at an empty one.
    for (size_t position = 0; (position < static_cast<size_t>(PROXY_BUFFER_SIZE)) && ('\0' != list[position]);)
    {
        // For "Driver", NUL, "Server", NUL, NUL the names start at 0 and 7, and the empty one at
        // 14 ends the loop. The string constructor stops at each NUL, which the extra byte
        // guarantees even for the last name.
        const std::string name(&list[position]);
        position += name.size() + 1;
        keys.push_back(tolva_wstring(name));
    }
    return keys;
}

tolva_wstring ODBCInstProxy::GetProfileValue(const tolva_wstring& in_section, const tolva_wstring& in_key,
                                             const char* in_file) const
{
    // Zero-filled, so the result is empty text when the function is missing or writes nothing.
    std::vector<char> value(PROXY_BUFFER_SIZE, 0);
    if (nullptr != m_sqlGetPrivateProfileStringFunc)
    {
        SQLGetPrivateProfileStringFunc function =
            reinterpret_cast<SQLGetPrivateProfileStringFunc>(m_sqlGetPrivateProfileStringFunc);
        // The ini reader keeps names trimmed.
        tolva_wstring key(in_key);
        key.RTrim();
        // The temporary strings live until the call returns, so the pointers taken from them are
        // valid throughout it.
        function(AppText(in_section).c_str(), AppText(key).c_str(), "", value.data(), PROXY_BUFFER_SIZE, in_file);
        // Ends the text inside the buffer even when the installer has filled it completely; the
        // value is then cut to 32766 bytes.
        value.back() = '\0';
    }
    return tolva_wstring(value.data());
}

} // namespace ProfileBridge
} // namespace Tolva
