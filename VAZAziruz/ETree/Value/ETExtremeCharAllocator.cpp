/*
 * Serves a single state from one reusable byte vector: Create hands out handle 1, the calls that
 * take a handle accept only that one while it is allocated, and Free merely clears the flag.
 */
#include "VAZAziruz/ETree/Value/ETExtremeCharAllocator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETExtremeCharAllocator::SetAllocationListener(IAllocationListener&, size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/ETExtremeCharAllocator", "ETExtremeCharAllocator::SetAllocationListener");
}

size_t ETExtremeCharAllocator::Create(size_t in_size)
{
    TOLVA_ASSERT_AS(!m_handleAllocated, "!m_handleAllocated");
    // Only bytes added by growth are zeroed. After a 10-byte value was freed, Create(6) shows its
    // first six bytes again.
    m_buffer.resize(in_size);
    m_handleAllocated = true;
    return 1;
}

void ETExtremeCharAllocator::Free(size_t in_handle)
{
    TOLVA_ASSERT_AS(m_handleAllocated, "m_handleAllocated");
    TOLVA_ASSERT_AS(1 == in_handle, "1 == in_hndle");
    m_handleAllocated = false;
}

void ETExtremeCharAllocator::Resize(size_t in_handle, size_t in_size)
{
    TOLVA_ASSERT_AS(m_handleAllocated, "m_handleAllocated");
    TOLVA_ASSERT_AS(1 == in_handle, "1 == in_hndle");
    m_buffer.resize(in_size);
}

void* ETExtremeCharAllocator::GetAllocation(size_t in_handle)
{
    TOLVA_ASSERT_AS(m_handleAllocated, "m_handleAllocated");
    TOLVA_ASSERT_AS(1 == in_handle, "1 == in_source");
    // Some memory even for an empty value: comparisons refuse null addresses.
    if (m_buffer.capacity() == 0)
    {
        // Reserving leaves the size at 0, so GetAllocationSize still reports an empty value.
        m_buffer.reserve(1);
    }
    // Growth past the capacity in Resize or a later Create moves the buffer, so fetch the address
    // again afterwards.
    return m_buffer.data();
}

size_t ETExtremeCharAllocator::GetAllocationSize(size_t in_handle)
{
    TOLVA_ASSERT_AS(m_handleAllocated, "m_handleAllocated");
    TOLVA_ASSERT_AS(1 == in_handle, "1 == in_source");
    return m_buffer.size();
}
