// The directory and file name of the driver's own shared library, and the
// check of a path given in a setting.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace DriverSupport {

class DSDirectoryUtils
{
public:
    // Null while the loader cannot name the library (later calls try again).
    // Ends in "/".
    static Support::tolva_wstring GetDirectoryPath();
    static Support::tolva_wstring GetDriverLibFileName();
    static Support::tolva_wstring GetBinaryPath();
    // The argument is not used.
    static Support::tolva_wstring GetDirectoryPath(tolva_uint64 in_unused);
    static Support::tolva_wstring GetBinaryPath(tolva_uint64 in_unused);
    // False for a relative path and for one that holds "../".
    static bool IsValidPath(const std::string& in_path);

private:
    DSDirectoryUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
