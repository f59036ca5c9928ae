// Where the driver library itself lives, found once at run time, and
// whether a path is relative.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {

class DirectoryUtil
{
public:
    // Null until the loader has told us; later calls try again.
    static const tolva_wstring& GetBinaryPath();
    // Ends in the separator ("/", on Windows "\").
    static const tolva_wstring& GetDirectoryPath();
    static const tolva_wstring& GetDriverLibFileName();

    // False for an empty path; true unless it starts with "/". On Windows
    // true for an empty path, one beginning with "." and any path the
    // shell calls relative (no drive root, no network share).
    static bool IsPathRelative(const tolva_string& in_path);
    static bool IsPathRelative(const tolva_wstring& in_path);

private:
    DirectoryUtil() = delete;

    static void ReadDriverLibDirPathAndLibFileName();
    static void ExtractDriverLibDirPathAndLibFileName(const tolva_wstring& in_fullPath);

    static tolva_wstring s_driverBinaryPath;
    static tolva_wstring s_driverDirectoryPath;
    static tolva_wstring s_driverLibFileName;
};

} // namespace Support
} // namespace Tolva
