/*
 * Picks the backing store for spilled data at each call, from the memory manager's current
 * strategy and the driver's encryption property. Callers get an IFile in every case and need not
 * know which kind it is. The form that takes a name forwards to the one that does not.
 */
#include "DSI/FileFactory.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DSI/MemoryFile.h"
#include "DSI/MemoryManager.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// Driver property 33; without a driver (or the property) nothing is encrypted.
bool ShouldEncryptSwapFiles()
{
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    const AttributeData* encrypt = (nullptr == driver) ? nullptr : driver->GetProperty(DSI_DRIVER_ENCRYPT_SWAP_FILE);
    // Exactly 1 turns encryption on; any other value leaves it off.
    return (nullptr != encrypt) && (1 == encrypt->GetUInt32Value());
}

} // namespace

AutoPtr<IFile> FileFactory::Create(ILogger* in_logger)
{
    const bool encrypt = ShouldEncryptSwapFiles();
    switch (MemoryManager::GetInstance()->GetMemoryStrategy())
    {
        // The encryption flag and the logger have no effect on this branch.
        case DSI_MEM_STRATEGY_MEMORY_ONLY: return AutoPtr<IFile>(new MemoryFile(MEMORY_FILE_DEFAULT_BLOCK_SIZE));
        case DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP:
        case DSI_MEM_STRATEGY_LARGE_MEM_DISK_SWAP:
        {
            AutoPtr<IFile> swapFile(new SwapFile(TolvaSettingReader::GetSwapFilePath(), in_logger));
            if (encrypt)
            {
                // Encryption is a layer around the swap file, so the file below is created the
                // same way in both cases.
                return AutoPtr<IFile>(new EncryptedRandomAccessFile(swapFile, in_logger));
            }
            return swapFile;
        }
        default: TOLVA_ABORT("Invalid memory strategy.");
    }
}

AutoPtr<IFile> FileFactory::Create(const tolva_wstring&, FileOpenMode, ILogger* in_logger)
{
    return Create(in_logger);
}

} // namespace DSI
} // namespace Tolva
