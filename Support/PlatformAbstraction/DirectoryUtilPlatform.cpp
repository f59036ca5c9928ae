// Where the driver library lives by the dynamic loader, and which paths
// are relative on POSIX systems.
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include <dlfcn.h>

using namespace Tolva;
using namespace Tolva::Support;

// Asks the dynamic loader which loaded object holds the address of one of this class's own
// functions, and splits that object's path at its last slash. The getters of DirectoryUtil start
// this under their lock; a failed query leaves the paths null.
bool DirectoryUtil::IsPathRelative(const tolva_string& in_path)
{
    return !in_path.empty() && ('/' != in_path[0]);
}

bool DirectoryUtil::IsPathRelative(const tolva_wstring& in_path)
{
    return !in_path.IsEmpty() && (U'/' != in_path.Char32At(0));
}

void DirectoryUtil::ReadDriverLibDirPathAndLibFileName()
{
    Dl_info info;
    if ((0 == dladdr(reinterpret_cast<void*>(&DirectoryUtil::ReadDriverLibDirPathAndLibFileName), &info)) ||
        (nullptr == info.dli_fname))
    {
        return;
    }
    ExtractDriverLibDirPathAndLibFileName(tolva_wstring::CreateFromUTF8(info.dli_fname, TOLVA_NTS));
}

void DirectoryUtil::ExtractDriverLibDirPathAndLibFileName(const tolva_wstring& in_fullPath)
{
    for (tolva_int32 i = in_fullPath.GetLength() - 1; i >= 0; --i)
    {
        if (u'/' == in_fullPath.CodeUnitAt(i))
        {
            s_driverBinaryPath = in_fullPath;
            // The slash stays with the directory: "/opt/lib/x.so" has i = 8 and gives "/opt/lib/"
            // and "x.so".
            s_driverDirectoryPath = in_fullPath.Substr(0, i + 1);
            s_driverLibFileName = in_fullPath.Substr(i + 1);
            return;
        }
    }
}
