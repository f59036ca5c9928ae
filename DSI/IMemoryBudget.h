// A share of memory that its owner has reserved already and deals out
// itself: the memory manager takes the charges of every requester whose
// memory context names a budget from that budget, not from the process's
// free memory, and gives them back to it.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class IMemoryBudget
{
public:
    virtual ~IMemoryBudget() {}

    // in_bytes more, or false when the budget cannot give them (nothing is
    // taken then). Called under the memory manager's lock.
    virtual bool Take(tolva_uint64 in_bytes) = 0;
    // Bytes taken earlier, back. Called under the memory manager's lock.
    virtual void Give(tolva_uint64 in_bytes) = 0;
    // What Take could give now, as far as the budget can tell without asking.
    virtual tolva_uint64 GetAvailable() const = 0;
};

} // namespace DSI
} // namespace Tolva
