// Loading a driver library on Windows. The driver's own folder is searched
// first for the DLLs it depends on: LoadLibraryExW with an altered search
// path on the full path, so no process-wide setting (PATH, the DLL
// directory) changes while other threads of the JVM run.
#include "JvmBridge/DriverLibraryLoader.h"

#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <windows.h>

#include <vector>

namespace Tolva {
namespace JvmBridge {

namespace {

// The path made absolute; the path itself when that fails.
std::wstring FullPath(const std::wstring& in_path)
{
    const DWORD needed = GetFullPathNameW(in_path.c_str(), 0, nullptr, nullptr);
    if (0 == needed)
    {
        return in_path;
    }
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const DWORD written = GetFullPathNameW(in_path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if ((0 == written) || (written >= buffer.size()))
    {
        return in_path;
    }
    return std::wstring(buffer.data(), written);
}

} // namespace

void* OpenDriverLibrary(const Support::tolva_wstring& in_path, std::string& out_error)
{
    const std::wstring path = in_path.GetAsPlatformWString();
    HMODULE library = nullptr;
    if (path.empty())
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    else if (std::wstring::npos == path.find_first_of(L"\\/"))
    {
        // A bare name: the standard search order.
        library = LoadLibraryExW(path.c_str(), nullptr, 0);
    }
    else
    {
        // The altered search order starts in the folder of an absolute path.
        library = LoadLibraryExW(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (nullptr == library)
    {
        const DWORD error = GetLastError();
        out_error = Support::GetLastErrorText(error).GetAsUTF8();
    }
    return library;
}

void* FindDriverSymbol(void* in_library, const char* in_name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(in_library), in_name));
}

void CloseDriverLibrary(void* in_library)
{
    FreeLibrary(static_cast<HMODULE>(in_library));
}

} // namespace JvmBridge
} // namespace Tolva
