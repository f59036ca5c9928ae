// malloc, realloc and free that remember every block handed out.
#include "Support/TrackedMallocWrapper.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <new>

using namespace Tolva;
using namespace Tolva::Support;

// Keeps each block from malloc or realloc in a list of owning pointers until Free or Realloc takes
// it out through Untrack. One critical section guards the list in Malloc, Realloc and Free. The
// destructor takes no lock, so no other thread may still be using the object; it traces the
// leftovers, and the list then frees them as it is destroyed.
TrackedMallocWrapper::~TrackedMallocWrapper()
{
    if (tolva_trace_enabled(1))
    {
        for (const MallocBlock& block : m_allocatedBlocks)
        {
            tolva_trace(1, __func__, __FILE__, __LINE__, "%p leaked", block.get());
        }
    }
}

// Searches from the front, so the cost grows with the number of live blocks. The caller must hold
// the lock.
TrackedMallocWrapper::MallocBlock TrackedMallocWrapper::Untrack(void* in_block)
{
    auto it = m_allocatedBlocks.begin();
    while ((m_allocatedBlocks.end() != it) && (it->get() != in_block))
    {
        ++it;
    }
    TOLVA_ASSERT(it != m_allocatedBlocks.end());
    // Ownership moves out before the erase; otherwise erasing the entry would free the block.
    MallocBlock block(std::move(*it));
    m_allocatedBlocks.erase(it);
    return block;
}

void* TrackedMallocWrapper::Malloc(size_t in_size)
{
    void* block = malloc(in_size);
    if (nullptr == block)
    {
        if (0 == in_size)
        {
            return nullptr;
        }
        TR4CE(1, "malloc(%zu) failed", in_size);
        TOLVA_THROW(std::bad_alloc());
    }
    CriticalSectionLock lock(m_criticalSection);
    try
    {
        m_allocatedBlocks.push_back(MallocBlock(block));
    }
    catch (...)
    {
        free(block);
        throw;
    }
    return block;
}

void* TrackedMallocWrapper::Realloc(void* in_toRealloc, size_t in_newSize)
{
    // Handled before the lock is taken, because Malloc takes it itself.
    if (nullptr == in_toRealloc)
    {
        return Malloc(in_newSize);
    }
    CriticalSectionLock lock(m_criticalSection);
    MallocBlock old = Untrack(in_toRealloc);
    // Room for the result is made first, so that tracking it cannot fail.
    m_allocatedBlocks.reserve(m_allocatedBlocks.size() + 1);
    void* resized = realloc(old.get(), in_newSize);
    if (nullptr != resized)
    {
        // realloc has already disposed of the old address, so the deleter must not free it again.
        old.release();
        m_allocatedBlocks.push_back(MallocBlock(resized));
        return resized;
    }
    if (0 == in_newSize)
    {
        // realloc released the block.
        old.release();
        return nullptr;
    }
    m_allocatedBlocks.push_back(std::move(old));
    TR4CE(1, "realloc(%p, %zu) failed", in_toRealloc, in_newSize);
    TOLVA_THROW(std::bad_alloc());
}

void TrackedMallocWrapper::Free(void* in_toFree)
{
    if (nullptr == in_toFree)
    {
        return;
    }
    // Declared outside the locked scope, so that the memory is freed after the lock is released.
    MallocBlock block;
    {
        CriticalSectionLock lock(m_criticalSection);
        block = Untrack(in_toFree);
    }
}
