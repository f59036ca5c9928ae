// Where the driver library itself lives, found once at run time, and whether a path is relative.
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <dlfcn.h>

using namespace Tolva;
using namespace Tolva::Support;

tolva_wstring DirectoryUtil::s_driverBinaryPath;
tolva_wstring DirectoryUtil::s_driverDirectoryPath;
tolva_wstring DirectoryUtil::s_driverLibFileName;

namespace {

// Guards the three paths.
CriticalSection& DriverPathLock()
{
    static CriticalSection s_lock;
    return s_lock;
}

} // namespace

const tolva_wstring& DirectoryUtil::GetBinaryPath()
{
    CriticalSectionLock lock(DriverPathLock());
    if (s_driverBinaryPath.IsNull())
    {
        ReadDriverLibDirPathAndLibFileName();
    }
    return s_driverBinaryPath;
}

const tolva_wstring& DirectoryUtil::GetDirectoryPath()
{
    CriticalSectionLock lock(DriverPathLock());
    if (s_driverDirectoryPath.IsNull())
    {
        ReadDriverLibDirPathAndLibFileName();
    }
    return s_driverDirectoryPath;
}

const tolva_wstring& DirectoryUtil::GetDriverLibFileName()
{
    CriticalSectionLock lock(DriverPathLock());
    if (s_driverLibFileName.IsNull())
    {
        ReadDriverLibDirPathAndLibFileName();
    }
    return s_driverLibFileName;
}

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
            s_driverDirectoryPath = in_fullPath.Substr(0, i + 1);
            s_driverLibFileName = in_fullPath.Substr(i + 1);
            return;
        }
    }
}
