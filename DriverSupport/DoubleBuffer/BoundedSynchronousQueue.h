// A FIFO queue with a fixed number of slots: a producer takes a slot
// before it enqueues, a consumer frees one after it dequeues. The two steps
// are separate so that a producer can wait for a slot with a timeout.
#pragma once

#include "DriverSupport/DoubleBuffer/SynchronousQueue.h"

namespace Tolva {
namespace Support {

template <typename T>
class BoundedSynchronousQueue
{
public:
    explicit BoundedSynchronousQueue(tolva_uint32 in_capacity) : m_slots(in_capacity) {}

    void AcquireSlot() { m_slots.Down(); }
    bool AcquireSlot(tolva_uint32 in_msTimeout) { return m_slots.Down(in_msTimeout); }
    void ReleaseSlot() { m_slots.Up(); }

    // A slot, then the entry.
    void Enqueue(const T& in_value)
    {
        AcquireSlot();
        m_queue.Enqueue(in_value);
    }

    // The entry, then its slot back.
    void Dequeue(T& out_value)
    {
        m_queue.Dequeue(out_value);
        ReleaseSlot();
    }

    // The entries themselves, for the slot steps done apart.
    SynchronousQueue<T>& GetQueue() { return m_queue; }
    size_t GetSize() const { return m_queue.GetSize(); }

    BoundedSynchronousQueue(const BoundedSynchronousQueue&) = delete;
    BoundedSynchronousQueue& operator=(const BoundedSynchronousQueue&) = delete;

private:
    Semaphore m_slots;
    SynchronousQueue<T> m_queue;
};

} // namespace Support
} // namespace Tolva
