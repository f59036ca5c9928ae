// Where the driver library itself lives, found once at run time (the lookup
// is DirectoryUtilPlatform's).
#include "Support/PlatformAbstraction/DirectoryUtil.h"

#include "Support/PlatformAbstraction/CriticalSection.h"

using namespace Tolva;
using namespace Tolva::Support;

// The three paths start null and are filled together, on demand. Each getter takes the shared
// lock, runs the lookup if its own path is still null and returns a reference to the static
// string, so a lookup that found nothing is repeated on the next call.
tolva_wstring DirectoryUtil::s_driverBinaryPath;
tolva_wstring DirectoryUtil::s_driverDirectoryPath;
tolva_wstring DirectoryUtil::s_driverLibFileName;

namespace {

// Guards the three paths.
CriticalSection& DriverPathLock()
{
    // Built on the first call and shared by the three getters, so two threads cannot run the
    // lookup at once.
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
