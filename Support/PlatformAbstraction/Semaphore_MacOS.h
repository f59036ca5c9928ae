// The macOS counting semaphore, over a dispatch semaphore: no maximum count
// and no error state. On macOS it is the platform's Semaphore.
#pragma once

#include "Support/TolvaTypes.h"

#if defined(__APPLE__)
#include <dispatch/dispatch.h>
#else
#include "Support/PlatformAbstraction/MacOSShim.h"
#endif

namespace Tolva {
namespace Support {
namespace MacOS {

class Semaphore
{
public:
    Semaphore();
    explicit Semaphore(tolva_uint32 in_initialCount);
    ~Semaphore();

    void Up() const;
    // Waits for a unit and takes it.
    bool Down() const;
    // False when no unit came within the time; 0 does not block.
    bool Down(tolva_uint32 in_milliseconds) const;
    bool TryDown() const;

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

private:
#if defined(__APPLE__)
    dispatch_semaphore_t m_semaphore;
#else
    MacOSShim::dispatch_semaphore_t m_semaphore;
#endif
};

} // namespace MacOS
} // namespace Support
} // namespace Tolva
