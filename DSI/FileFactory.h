// Where everything the engine spills goes: a memory file under the
// memory-only strategy, else a new unlinked swap file in the swap directory,
// encrypted when the driver asks for it.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

namespace Tolva {
namespace Support {
class ILogger;
} // namespace Support

namespace DSI {

// The block size of the memory files the factory makes.
const size_t MEMORY_FILE_DEFAULT_BLOCK_SIZE = 16384;

class FileFactory
{
public:
    static AutoPtr<IFile> Create(ILogger* in_logger);
    // The name and the mode are not used: every spill file is new.
    static AutoPtr<IFile> Create(const tolva_wstring& in_name, FileOpenMode in_openMode, ILogger* in_logger);

private:
    FileFactory() = delete;
};

} // namespace DSI
} // namespace Tolva
