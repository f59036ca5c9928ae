// A memory consumer's line to its scope while it runs.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class IMemManagerAgent
{
public:
    virtual ~IMemManagerAgent() {}

    // Gives memory back to the scope, which deals it out to consumers that
    // still want more.
    virtual void RecycleMemory(size_t in_memory) = 0;
    // All of in_memory, or 0 when the scope has less left.
    virtual size_t Require(size_t in_memory) = 0;
    // Memory its consumer returned (ReturnUnused), reserved again for it:
    // all of in_memory, or 0 when the process will not give it now.
    virtual size_t Reclaim(size_t in_memory) = 0;
    // What Reclaim could give now.
    virtual size_t GetReclaimable() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
