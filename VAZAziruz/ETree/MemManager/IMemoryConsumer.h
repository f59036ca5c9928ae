// An operator of the execution tree that needs a budget of memory before it
// runs. Its scope offers it memory; it keeps the agent through which it asks
// for more or gives memory back while it runs.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class IMemManagerAgent;

class IMemoryConsumer
{
public:
    virtual ~IMemoryConsumer() {}

    // The agent is borrowed; it lives as long as the statement's memory manager.
    virtual void RegisterManagerAgent(IMemManagerAgent* in_agent) = 0;
    // The bytes accepted, at most in_memory; fewer means it wants no more.
    virtual size_t Assign(size_t in_memory) = 0;
    // The least the consumer can run with.
    virtual size_t GetRequiredMemory() const = 0;
    // Gives up what it was dealt beyond what it holds and requires, once its
    // operator has taken what it needs; returns the bytes. It may ask for
    // them again through its agent (Reclaim). By default it keeps its share.
    virtual size_t ReturnUnused() { return 0; }
};

} // namespace VAZAziruz
} // namespace Tolva
