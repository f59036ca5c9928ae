// An unbounded blocking FIFO queue: Enqueue never waits, Dequeue waits for
// an entry (without limit, or up to a time).
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Semaphore.h"

#include <deque>

namespace Tolva {
namespace Support {

template <typename T>
class SynchronousQueue
{
public:
    SynchronousQueue() : m_semaphore(0) {}

    void Enqueue(const T& in_value)
    {
        {
            CriticalSectionLock lock(m_criticalSection);
            m_queue.push_back(in_value);
        }
        m_semaphore.Up();
    }

    void Dequeue(T& out_value)
    {
        m_semaphore.Down();
        TakeOldest(out_value);
    }

    // False, out_value untouched, when nothing came within the time.
    bool Dequeue(T& out_value, tolva_uint32 in_msTimeout)
    {
        if (!m_semaphore.Down(in_msTimeout))
        {
            return false;
        }
        TakeOldest(out_value);
        return true;
    }

    size_t GetSize() const
    {
        CriticalSectionLock lock(m_criticalSection);
        return m_queue.size();
    }

    bool IsEmpty() const { return 0 == GetSize(); }

    SynchronousQueue(const SynchronousQueue&) = delete;
    SynchronousQueue& operator=(const SynchronousQueue&) = delete;

private:
    void TakeOldest(T& out_value)
    {
        CriticalSectionLock lock(m_criticalSection);
        out_value = m_queue.front();
        m_queue.pop_front();
    }

    CriticalSection m_criticalSection;
    // One unit per entry that may be taken.
    Semaphore m_semaphore;
    std::deque<T> m_queue;
};

} // namespace Support
} // namespace Tolva
