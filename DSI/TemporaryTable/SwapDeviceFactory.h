// Whether a swap manager gets a swap device: none under the memory-only
// strategy, where nothing is ever swapped out.
#pragma once

#include "DSI/TemporaryTable/SwapDevice.h"
#include "Support/AutoPtr.h"

#include <memory>

namespace Tolva {
namespace DSI {

class DiskSwapSpace;

class SwapDeviceFactory
{
public:
    // Null under the memory-only strategy; a null manager is "InvalidNullParam".
    // With a shared space, over that space's file.
    static AutoPtr<SwapDevice> CreateSwapDevice(SwapManager* in_swapManager,
                                                std::shared_ptr<DiskSwapSpace> in_space = std::shared_ptr<DiskSwapSpace>());

private:
    SwapDeviceFactory() = delete;
};

} // namespace DSI
} // namespace Tolva
