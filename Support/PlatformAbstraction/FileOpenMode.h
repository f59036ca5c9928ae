// How a file is opened; the values are stored in settings and must not change.
#pragma once

namespace Tolva {
namespace Support {

enum FileOpenMode : int
{
    OPENMODE_READONLY = 1,
    OPENMODE_WRITE_NEW = 2,
    OPENMODE_APPEND = 3,
    OPENMODE_READWRITE = 4,
    OPENMODE_READWRITE_NEW = 5,
    OPENMODE_READAPPEND = 6,
    // Read-write, and the name is removed right after opening.
    OPENMODE_SWAP = 7
};

} // namespace Support
} // namespace Tolva
