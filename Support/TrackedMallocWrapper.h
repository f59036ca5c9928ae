// malloc, realloc and free that remember every block handed out, so that an
// owner that gives up half way (a generated parser) frees everything it
// still holds; leftovers are reported to the trace as leaks.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Tolva {
namespace Support {

class TrackedMallocWrapper
{
public:
    TrackedMallocWrapper() {}
    // Frees every block still tracked.
    ~TrackedMallocWrapper();
    TrackedMallocWrapper(const TrackedMallocWrapper&) = delete;
    TrackedMallocWrapper& operator=(const TrackedMallocWrapper&) = delete;

    // Null only for a size of 0; otherwise failure throws std::bad_alloc.
    void* Malloc(size_t in_size);
    // A failure leaves the old block tracked and valid.
    void* Realloc(void* in_toRealloc, size_t in_newSize);
    void Free(void* in_toFree);

private:
    struct StdLibDeleter
    {
        void operator()(void* in_block) const { free(in_block); }
    };
    typedef std::unique_ptr<void, StdLibDeleter> MallocBlock;

    // Takes the block out of the list; an unknown pointer is a broken invariant.
    MallocBlock Untrack(void* in_block);

    CriticalSection m_criticalSection;
    std::vector<MallocBlock> m_allocatedBlocks;
};

} // namespace Support
} // namespace Tolva
