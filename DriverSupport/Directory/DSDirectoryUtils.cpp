// The directory and file name of the driver's own shared library, and the check of a path given in a setting.
#include "DriverSupport/Directory/DSDirectoryUtils.h"

#include "DriverSupport/Core/DSTypes.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"

namespace Tolva {
namespace DriverSupport {

tolva_wstring DSDirectoryUtils::GetDirectoryPath()
{
    return DirectoryUtil::GetDirectoryPath();
}

tolva_wstring DSDirectoryUtils::GetDriverLibFileName()
{
    return DirectoryUtil::GetDriverLibFileName();
}

tolva_wstring DSDirectoryUtils::GetBinaryPath()
{
    return DirectoryUtil::GetBinaryPath();
}

tolva_wstring DSDirectoryUtils::GetDirectoryPath(tolva_uint64)
{
    return GetDirectoryPath();
}

tolva_wstring DSDirectoryUtils::GetBinaryPath(tolva_uint64)
{
    return GetBinaryPath();
}

bool DSDirectoryUtils::IsValidPath(const std::string& in_path)
{
    return !DirectoryUtil::IsPathRelative(in_path) && (std::string::npos == in_path.find("../"));
}

} // namespace DriverSupport
} // namespace Tolva
