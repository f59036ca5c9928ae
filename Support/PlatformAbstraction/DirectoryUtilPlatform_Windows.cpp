// Where the module holding this code (the driver or a bridge DLL) lives,
// and which paths are relative on Windows.
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include <windows.h>
#include <shlwapi.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The longest module path kept; a longer one comes back cut.
const DWORD MODULE_PATH_CHARS = 256;

} // namespace

bool DirectoryUtil::IsPathRelative(const tolva_string& in_path)
{
    return IsPathRelative(tolva_wstring(in_path));
}

bool DirectoryUtil::IsPathRelative(const tolva_wstring& in_path)
{
    if (in_path.IsEmpty() || (u'.' == in_path.CodeUnitAt(0)))
    {
        return true;
    }
    return TRUE == PathIsRelativeW(in_path.GetAsPlatformWString().c_str());
}

void DirectoryUtil::ReadDriverLibDirPathAndLibFileName()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&DirectoryUtil::ReadDriverLibDirPathAndLibFileName), &module))
    {
        return;
    }
    wchar_t path[MODULE_PATH_CHARS] = {};
    const DWORD length = GetModuleFileNameW(module, path, MODULE_PATH_CHARS);
    if (0 == length)
    {
        return;
    }
    // A cut path ends with its terminator inside the buffer.
    ExtractDriverLibDirPathAndLibFileName(tolva_wstring(path));
}

void DirectoryUtil::ExtractDriverLibDirPathAndLibFileName(const tolva_wstring& in_fullPath)
{
    for (tolva_int32 i = in_fullPath.GetLength() - 1; i >= 0; --i)
    {
        if (u'\\' == in_fullPath.CodeUnitAt(i))
        {
            s_driverBinaryPath = in_fullPath;
            s_driverDirectoryPath = in_fullPath.Substr(0, i + 1);
            s_driverLibFileName = in_fullPath.Substr(i + 1);
            return;
        }
    }
}
