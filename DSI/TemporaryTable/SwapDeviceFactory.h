// Whether a swap manager gets a swap device: none under the memory-only
// strategy, where nothing is ever swapped out.
#pragma once

#include "DSI/TemporaryTable/SwapDevice.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class SwapDeviceFactory
{
public:
    // Null under the memory-only strategy; a null manager is "InvalidNullParam".
    static AutoPtr<SwapDevice> CreateSwapDevice(SwapManager* in_swapManager);

private:
    SwapDeviceFactory() = delete;
};

} // namespace DSI
} // namespace Tolva
