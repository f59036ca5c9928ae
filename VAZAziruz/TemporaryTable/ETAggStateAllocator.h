// The allocator of the hash aggregation's variable-length states: blocks by
// handle (never reused while the allocator lives), with a byte limit that a
// listener raises on demand. A refused allocation is the engine's memory
// error.
#pragma once

#include "VAZAziruz/ETree/Value/ETAllocator.h"

#include <map>
#include <utility>

namespace Tolva {
namespace VAZAziruz {

class ETAggStateAllocator : public ETAllocator
{
public:
    ETAggStateAllocator();
    ~ETAggStateAllocator();
    ETAggStateAllocator(const ETAggStateAllocator&) = delete;
    ETAggStateAllocator& operator=(const ETAggStateAllocator&) = delete;

    // Frees every allocation and starts again with the listener and limit.
    void SetAllocationListener(IAllocationListener& in_listener, size_t in_limit) override;
    size_t Create(size_t in_size) override;
    // A handle not given out: SE_ERR_INVALID_ALLOCATION_HANDLE with it.
    void Free(size_t in_handle) override;
    void Resize(size_t in_handle, size_t in_size) override;
    void* GetAllocation(size_t in_handle) override;
    size_t GetAllocationSize(size_t in_handle) override;

    size_t GetAllocatedSize() const { return m_allocatedSize; }

private:
    typedef std::map<size_t, std::pair<void*, size_t>> Allocations;

    void* AllocateMemory(size_t in_size);
    void FreeMemory(void* in_block, size_t in_size);
    Allocations::iterator Find(size_t in_handle);
    void FreeAll();

    size_t m_lastHandle;
    Allocations m_allocations;
    IAllocationListener* m_listener;
    size_t m_allocationLimit;
    size_t m_allocatedSize;
};

} // namespace VAZAziruz
} // namespace Tolva
