// How the engine's temporary structures use memory and disk: the values of
// the driver property DSI_MEM_MANAGER_STRATEGY.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

enum MemoryStrategy : tolva_uint16
{
    // Nothing goes to disk: no swapping, spill files in budgeted memory.
    DSI_MEM_STRATEGY_MEMORY_ONLY = 1,
    // The default: spill files on disk, each structure keeps the number of
    // blocks its caller proposes.
    DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP = 2,
    // Spill files on disk, structures keep as many blocks as the budget allows.
    DSI_MEM_STRATEGY_LARGE_MEM_DISK_SWAP = 3
};

// No limit of resident blocks but the budget.
const tolva_uint64 VARIABLE_BLOCK_COUNT = 0;

} // namespace DSI
} // namespace Tolva
