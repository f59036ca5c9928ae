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

ETAggStateAllocator::ETAggStateAllocator()
    : m_lastHandle(0), m_listener(nullptr), m_allocationLimit(0), m_allocatedSize(0)
{
}

ETAggStateAllocator::~ETAggStateAllocator()
{
    FreeAll();
}

void ETAggStateAllocator::FreeAll()
{
    for (Allocations::value_type& entry : m_allocations)
    {
        std::free(entry.second.first);
    }
    m_allocations.clear();
    m_allocatedSize = 0;
}

void ETAggStateAllocator::SetAllocationListener(IAllocationListener& in_listener, size_t in_limit)
{
    FreeAll();
    m_listener = &in_listener;
    m_allocationLimit = in_limit;
}

void* ETAggStateAllocator::AllocateMemory(size_t in_size)
{
    if ((nullptr != m_listener) && (m_allocatedSize + in_size > m_allocationLimit))
    {
        m_allocationLimit = m_listener->IncreaseAllocationLimit(m_allocatedSize + in_size - m_allocationLimit);
    }
    void* block = std::malloc((0 == in_size) ? 1 : in_size);
    if (nullptr == block)
    {
        // The engine's memory error, never a bare exception object.
        DSIClientErrors::ThrowMemManagementError();
    }
    m_allocatedSize += in_size;
    return block;
}

void ETAggStateAllocator::FreeMemory(void* in_block, size_t in_size)
{
    std::free(in_block);
    TOLVA_ASSERT(m_allocatedSize >= in_size);
    m_allocatedSize -= in_size;
}

ETAggStateAllocator::Allocations::iterator ETAggStateAllocator::Find(size_t in_handle)
{
    Allocations::iterator found = m_allocations.find(in_handle);
    if (m_allocations.end() == found)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ALLOCATION_HANDLE),
                                        std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_handle))}));
    }
    return found;
}

size_t ETAggStateAllocator::Create(size_t in_size)
{
    void* block = AllocateMemory(in_size);
    try
    {
        const size_t handle = ++m_lastHandle;
        m_allocations.emplace(handle, std::make_pair(block, in_size));
        return handle;
    }
    catch (...)
    {
        FreeMemory(block, in_size);
        throw;
    }
}

void ETAggStateAllocator::Free(size_t in_handle)
{
    Allocations::iterator found = Find(in_handle);
    FreeMemory(found->second.first, found->second.second);
    m_allocations.erase(found);
}

void ETAggStateAllocator::Resize(size_t in_handle, size_t in_size)
{
    Allocations::iterator found = Find(in_handle);
    if (found->second.second == in_size)
    {
        return;
    }
    void* block = AllocateMemory(in_size);
    FreeMemory(found->second.first, found->second.second);
    found->second = std::make_pair(block, in_size);
}

void* ETAggStateAllocator::GetAllocation(size_t in_handle)
{
    return Find(in_handle)->second.first;
}

size_t ETAggStateAllocator::GetAllocationSize(size_t in_handle)
{
    return Find(in_handle)->second.second;
}
