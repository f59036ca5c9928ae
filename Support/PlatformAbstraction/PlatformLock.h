// A recursive process lock with a scoped holder, for the few process-wide
// services here (the crypto library holder, the GSS-API loader, the swap
// budget) until the platform's CriticalSection replaces it.
#pragma once

#include <mutex>

namespace Tolva {
namespace Support {

class PlatformLock
{
public:
    PlatformLock() = default;
    PlatformLock(const PlatformLock&) = delete;
    PlatformLock& operator=(const PlatformLock&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

    class Holder
    {
    public:
        explicit Holder(PlatformLock& in_lock) : m_lock(in_lock) { m_lock.Enter(); }
        ~Holder() { m_lock.Leave(); }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;

    private:
        PlatformLock& m_lock;
    };

private:
    std::recursive_mutex m_mutex;
};

} // namespace Support
} // namespace Tolva
