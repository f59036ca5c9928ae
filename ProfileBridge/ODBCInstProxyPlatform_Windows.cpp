// The installer proxy on Windows: the system's odbc32.dll and odbccp32.dll,
// and the installer's wide profile-string function.
#include "ProfileBridge/ODBCInstPlatform.h"
#include "ProfileBridge/ODBCInstProxy.h"

#include <windows.h>

namespace Tolva {
namespace ProfileBridge {

using Support::tolva_wstring;

namespace {

typedef int(WINAPI* SQLGetPrivateProfileStringWFunc)(const wchar_t* in_section, const wchar_t* in_key,
                                                      const wchar_t* in_default, wchar_t* out_buffer, int in_size,
                                                      const wchar_t* in_file);

template <typename T>
T Find(HMODULE in_library, const char* in_name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(in_library, in_name)));
}

std::wstring Wide(const char* in_text)
{
    return tolva_wstring(in_text).GetAsPlatformWString();
}

// A DLL of the system, by its full path in the system folder: a bare name
// would be searched for in the application's folder first, where another
// DLL of that name could be put.
HMODULE LoadSystemLibrary(const wchar_t* in_name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if ((0 == length) || (length >= MAX_PATH))
    {
        return nullptr;
    }
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + in_name).c_str());
}

} // namespace

bool ProxyOpensForReading(const std::string& in_path)
{
    if (in_path.empty())
    {
        return false;
    }
    // Deny none: a file that others hold open still counts.
    HANDLE file = CreateFileW(tolva_wstring(in_path).GetAsPlatformWString().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (INVALID_HANDLE_VALUE == file)
    {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool isFile = GetFileInformationByHandle(file, &information) &&
                        (0 == (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY));
    CloseHandle(file);
    return isFile;
}

void ProxyCloseLibrary(void* in_library)
{
    FreeLibrary(static_cast<HMODULE>(in_library));
}

// The library names are the system's: the caller's are ignored.
void ODBCInstProxy::ReadConfiguration(const std::string&, const std::string&)
{
    HMODULE dmLib = LoadSystemLibrary(L"odbc32.dll");
    HMODULE odbcInstLib = LoadSystemLibrary(L"odbccp32.dll");
    m_odbcInstLib = odbcInstLib;
    if ((nullptr == dmLib) || (nullptr == odbcInstLib))
    {
        if (nullptr != dmLib)
        {
            FreeLibrary(dmLib);
        }
        return;
    }
    ProxyDriverManager dm;
    dm.m_drivers = Find<SQLDriversFunc>(dmLib, "SQLDrivers");
    dm.m_dataSources = Find<SQLDataSourcesFunc>(dmLib, "SQLDataSources");
    dm.m_allocEnv = Find<SQLAllocEnvFunc>(dmLib, "SQLAllocEnv");
    dm.m_freeEnv = Find<SQLFreeEnvFunc>(dmLib, "SQLFreeEnv");
    m_sqlGetPrivateProfileStringFunc = reinterpret_cast<void*>(GetProcAddress(odbcInstLib, "SQLGetPrivateProfileStringW"));
    if ((nullptr != dm.m_drivers) && (nullptr != dm.m_dataSources) && (nullptr != dm.m_allocEnv) &&
        (nullptr != dm.m_freeEnv))
    {
        ReadLists(dm);
    }
    FreeLibrary(dmLib);
}

std::vector<tolva_wstring> ODBCInstProxy::GetProfileKeys(const tolva_wstring& in_section, const char* in_file) const
{
    std::vector<tolva_wstring> keys;
    if (nullptr == m_sqlGetPrivateProfileStringFunc)
    {
        return keys;
    }
    SQLGetPrivateProfileStringWFunc function =
        reinterpret_cast<SQLGetPrivateProfileStringWFunc>(m_sqlGetPrivateProfileStringFunc);
    // The extra NUL past the installer's size ends a full buffer.
    std::vector<wchar_t> list(PROXY_BUFFER_SIZE + 1, L'\0');
    if (function(in_section.GetAsPlatformWString().c_str(), nullptr, L"", list.data(), PROXY_BUFFER_SIZE,
                 Wide(in_file).c_str()) <= 0)
    {
        return keys;
    }
    // The names, each NUL-terminated, end at an empty one; lengths in UTF-16 units.
    for (size_t position = 0; (position < static_cast<size_t>(PROXY_BUFFER_SIZE)) && (L'\0' != list[position]);)
    {
        const std::wstring name(&list[position]);
        position += name.size() + 1;
        keys.push_back(tolva_wstring(name.c_str(), static_cast<tolva_int32>(name.size())));
    }
    return keys;
}

tolva_wstring ODBCInstProxy::GetProfileValue(const tolva_wstring& in_section, const tolva_wstring& in_key,
                                             const char* in_file) const
{
    std::vector<wchar_t> value(PROXY_BUFFER_SIZE, L'\0');
    if (nullptr != m_sqlGetPrivateProfileStringFunc)
    {
        SQLGetPrivateProfileStringWFunc function =
            reinterpret_cast<SQLGetPrivateProfileStringWFunc>(m_sqlGetPrivateProfileStringFunc);
        function(in_section.GetAsPlatformWString().c_str(), in_key.GetAsPlatformWString().c_str(), L"", value.data(),
                 PROXY_BUFFER_SIZE, Wide(in_file).c_str());
        value.back() = L'\0';
    }
    return tolva_wstring(value.data());
}

} // namespace ProfileBridge
} // namespace Tolva
