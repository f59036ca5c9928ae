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
};

} // namespace VAZAziruz
} // namespace Tolva
