// The macOS counting semaphore over a dispatch semaphore.
#include "Support/PlatformAbstraction/Semaphore_MacOS.h"

#include "Support/PlatformAbstraction/MacOSCalls.h"

namespace Tolva {
namespace Support {
namespace MacOS {

Semaphore::Semaphore() : Semaphore(0)
{
}

// Created empty and signalled up to the count: a dispatch semaphore may not
// be released below the value it was created with.
Semaphore::Semaphore(tolva_uint32 in_initialCount) : m_semaphore(dispatch_semaphore_create(0))
{
    for (tolva_uint32 count = 0; count < in_initialCount; ++count)
    {
        dispatch_semaphore_signal(m_semaphore);
    }
}

Semaphore::~Semaphore()
{
    dispatch_release(m_semaphore);
}

void Semaphore::Up() const
{
    dispatch_semaphore_signal(m_semaphore);
}

bool Semaphore::Down() const
{
    return 0 == dispatch_semaphore_wait(m_semaphore, DISPATCH_TIME_FOREVER);
}

bool Semaphore::Down(tolva_uint32 in_milliseconds) const
{
    const int64_t nanoseconds = static_cast<int64_t>(in_milliseconds) * 1000000;
    return 0 == dispatch_semaphore_wait(m_semaphore, dispatch_time(DISPATCH_TIME_NOW, nanoseconds));
}

bool Semaphore::TryDown() const
{
    return 0 == dispatch_semaphore_wait(m_semaphore, DISPATCH_TIME_NOW);
}

} // namespace MacOS
} // namespace Support
} // namespace Tolva
