// The macOS application name, from _NSGetExecutablePath.
#include "Support/PlatformAbstraction/Platform_MacOS.h"

#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/MacOSCalls.h"
#include "tools/tools.h"

#include <cstdint>
#include <vector>

namespace Tolva {
namespace Support {
namespace MacOS {

tolva_wstring GetApplicationName()
{
    uint32_t size = 0;
    // Answers -1 and the size the path needs.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if ((0 == size) || (0 != _NSGetExecutablePath(buffer.data(), &size)))
    {
        TR4CE(1, "%s", "_NSGetExecutablePath() failed for unknown reason, give up.");
        return tolva_wstring("Unknown");
    }
    tolva_wstring folder;
    tolva_wstring name;
    FileSystemUtils::SplitPath(tolva_wstring::CreateFromUTF8(buffer.data(), TOLVA_NTS), folder, name);
    return name;
}

} // namespace MacOS
} // namespace Support
} // namespace Tolva
