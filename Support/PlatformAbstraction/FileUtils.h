// The stdio mode string of a FileOpenMode.
#pragma once

#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class FileUtils
{
public:
    // io_modeString has room for at least 4 characters. An unknown mode
    // throws "UnrecognizedOpenMode".
    static void GetModeString(FileOpenMode in_openmode, tolva_char* io_modeString);

private:
    FileUtils() = delete;
};

} // namespace Support
} // namespace Tolva
