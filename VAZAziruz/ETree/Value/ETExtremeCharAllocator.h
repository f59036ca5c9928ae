// The allocator of a single state: one allocation, handle 1, over a byte
// buffer that keeps its memory after Free for the next Create, so a stream
// aggregation allocates only when a value longer than every earlier one
// arrives. Misuse (a second Create, another handle, no allocation) is a
// broken invariant.
#pragma once

#include "VAZAziruz/ETree/Value/ETAllocator.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETExtremeCharAllocator : public ETAllocator
{
public:
    ETExtremeCharAllocator() : m_handleAllocated(false) {}
    ~ETExtremeCharAllocator() = default;

    // Not supported: SEInvalidOperationException.
    void SetAllocationListener(IAllocationListener& in_listener, size_t in_limit) override;
    size_t Create(size_t in_size) override;
    void Free(size_t in_handle) override;
    // Keeps the leading bytes; bytes added at the end are zeros.
    void Resize(size_t in_handle, size_t in_size) override;
    void* GetAllocation(size_t in_handle) override;
    size_t GetAllocationSize(size_t in_handle) override;

private:
    bool m_handleAllocated;
    std::vector<unsigned char> m_buffer;
};

} // namespace VAZAziruz
} // namespace Tolva
