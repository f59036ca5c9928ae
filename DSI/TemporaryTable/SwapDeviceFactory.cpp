// Whether a swap manager gets a swap device.
#include "DSI/TemporaryTable/SwapDeviceFactory.h"

#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

AutoPtr<SwapDevice> SwapDeviceFactory::CreateSwapDevice(SwapManager* in_swapManager,
                                                        std::shared_ptr<DiskSwapSpace> in_space)
{
    // The manager is dereferenced below, so null is refused first, whatever the memory strategy.
    if (nullptr == in_swapManager)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("InvalidNullParam"), -1, -1));
    }
    if (DSI_MEM_STRATEGY_MEMORY_ONLY == MemoryManager::GetInstance()->GetMemoryStrategy())
    {
        // SwapManager::GetBlockBySwapping tests for this null and fails with its allocation error,
        // since a block then has nowhere to go.
        return AutoPtr<SwapDevice>();
    }
    return AutoPtr<SwapDevice>(new DiskSwapDevice(*in_swapManager, in_space));
}

} // namespace DSI
} // namespace Tolva
