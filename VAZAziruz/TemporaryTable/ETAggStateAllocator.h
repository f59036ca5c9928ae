// The allocator of the hash aggregation's variable-length states: blocks by
// handle (never reused while the allocator lives), with a byte limit that a
// listener raises on demand. The limit counts each block's bookkeeping too.
// A refused allocation is the engine's memory error.
#pragma once

#include "VAZAziruz/ETree/Value/ETAllocator.h"

#include <utility>
#include <vector>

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

    // The bytes of the blocks held.
    size_t GetAllocatedSize() const { return m_allocatedSize; }
    // Every block freed; the listener and limit stay.
    void FreeAll();

private:
    // By handle, from the first handle given since the last FreeAll; a
    // freed block keeps its place with a null address.
    typedef std::vector<std::pair<void*, size_t>> Allocations;

    void* AllocateMemory(size_t in_size);
    void FreeMemory(void* in_block, size_t in_size);
    std::pair<void*, size_t>& Find(size_t in_handle);

    size_t m_lastHandle;
    size_t m_firstHandle;
    Allocations m_allocations;
    IAllocationListener* m_listener;
    size_t m_allocationLimit;
    size_t m_allocatedSize;
    // m_allocatedSize with each block's bookkeeping.
    size_t m_chargedSize;
};

} // namespace VAZAziruz
} // namespace Tolva
