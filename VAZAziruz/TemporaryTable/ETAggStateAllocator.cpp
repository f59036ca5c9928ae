// Blocks by handle for the hash aggregation's states.
#include "VAZAziruz/TemporaryTable/ETAggStateAllocator.h"

#include "DSI/Client/DSIClientErrors.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// What a block costs beside its bytes: the heap's header and its place here.
const size_t ET_AGG_STATE_BLOCK_OVERHEAD = 32;

} // namespace

// Handles start at 1, so 0 is never valid. While no slots are held, the first handle is one above
// the last; otherwise the slot of handle h is h - m_firstHandle.
ETAggStateAllocator::ETAggStateAllocator()
    : m_lastHandle(0), m_firstHandle(1), m_listener(nullptr), m_allocationLimit(0), m_allocatedSize(0),
      m_chargedSize(0)
{
}

ETAggStateAllocator::~ETAggStateAllocator()
{
    FreeAll();
}

// m_lastHandle is kept, so old handles fall below the new first one and are refused. After handles
// 1 to 3, m_firstHandle becomes 4, handle 2 is invalid and the next Create returns 4. Slots freed
// earlier hold null, which std::free ignores.
void ETAggStateAllocator::FreeAll()
{
    for (Allocations::value_type& entry : m_allocations)
    {
        std::free(entry.first);
    }
    m_allocations.clear();
    m_firstHandle = m_lastHandle + 1;
    m_allocatedSize = 0;
    m_chargedSize = 0;
}

// Only the listener's address is kept, so it must outlive its use here.
void ETAggStateAllocator::SetAllocationListener(IAllocationListener& in_listener, size_t in_limit)
{
    FreeAll();
    m_listener = &in_listener;
    m_allocationLimit = in_limit;
}

void* ETAggStateAllocator::AllocateMemory(size_t in_size)
{
    const size_t charged = in_size + ET_AGG_STATE_BLOCK_OVERHEAD;
    // The listener is asked for the shortfall and returns the new limit, not an increment. With a
    // limit of 100 and 64 charged, 20 bytes cost 52, so it is asked for 16. Without a listener
    // there is no limit.
    if ((nullptr != m_listener) && (m_chargedSize + charged > m_allocationLimit))
    {
        m_allocationLimit = m_listener->IncreaseAllocationLimit(m_chargedSize + charged - m_allocationLimit);
    }
    // malloc(0) may return null, which would look like a failure here and like a freed slot in
    // Find.
    void* block = std::malloc((0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        // The engine's memory error, never a bare exception object.
        DSIClientErrors::ThrowMemManagementError();
    }
    m_allocatedSize += in_size;
    m_chargedSize += charged;
    return block;
}

// in_size must be the size the block was allocated with, or the totals drift.
void ETAggStateAllocator::FreeMemory(void* in_block, size_t in_size)
{
    std::free(in_block);
    TOLVA_ASSERT(m_allocatedSize >= in_size);
    m_allocatedSize -= in_size;
    m_chargedSize -= in_size + ET_AGG_STATE_BLOCK_OVERHEAD;
}

std::pair<void*, size_t>& ETAggStateAllocator::Find(size_t in_handle)
{
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // handle.
    if ((in_handle < m_firstHandle) || (in_handle - m_firstHandle >= m_allocations.size()) ||
        (nullptr == m_allocations[in_handle - m_firstHandle].first))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ALLOCATION_HANDLE),
                                        std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_handle))}));
    }
    return m_allocations[in_handle - m_firstHandle];
}

size_t ETAggStateAllocator::Create(size_t in_size)
{
    void* block = AllocateMemory(in_size);
    try
    {
        m_allocations.emplace_back(block, in_size);
    }
    catch (...)
    {
        // Growing the vector can throw. The block and its charge are then undone, and no handle
        // has been used up.
        FreeMemory(block, in_size);
        throw;
    }
    return ++m_lastHandle;
}

void ETAggStateAllocator::Free(size_t in_handle)
{
    std::pair<void*, size_t>& found = Find(in_handle);
    FreeMemory(found.first, found.second);
    // The slot stays, so later handles keep their index.
    found = std::make_pair(nullptr, 0);
}

void ETAggStateAllocator::Resize(size_t in_handle, size_t in_size)
{
    std::pair<void*, size_t>& found = Find(in_handle);
    if (found.second == in_size)
    {
        return;
    }
    // The new block comes first, so a failed allocation leaves the old one in place. Both are
    // charged for a moment, and the old bytes are not copied.
    void* block = AllocateMemory(in_size);
    FreeMemory(found.first, found.second);
    found = std::make_pair(block, in_size);
}

void* ETAggStateAllocator::GetAllocation(size_t in_handle)
{
    return Find(in_handle).first;
}

size_t ETAggStateAllocator::GetAllocationSize(size_t in_handle)
{
    return Find(in_handle).second;
}
