// The memory of aggregate states that have no fixed length (character MIN
// and MAX): a state keeps a handle, never an address, since an allocator may
// move or spill what it holds. Handles are non-zero.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class IAllocationListener
{
public:
    // Called by an allocator that would go beyond its limit by in_needed
    // bytes; returns the new limit.
    virtual size_t IncreaseAllocationLimit(size_t in_needed) = 0;

protected:
    ~IAllocationListener() = default;
};

class ETAllocator
{
public:
    virtual void SetAllocationListener(IAllocationListener& in_listener, size_t in_limit) = 0;
    // A new allocation of in_size bytes.
    virtual size_t Create(size_t in_size) = 0;
    virtual void Free(size_t in_handle) = 0;
    // The allocation holds in_size bytes afterwards; its earlier bytes are
    // not promised to stay.
    virtual void Resize(size_t in_handle, size_t in_size) = 0;
    // Valid until the next Create or Resize; never null.
    virtual void* GetAllocation(size_t in_handle) = 0;
    virtual size_t GetAllocationSize(size_t in_handle) = 0;

protected:
    ~ETAllocator() = default;
};

} // namespace VAZAziruz
} // namespace Tolva
