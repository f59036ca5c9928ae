// A readers-writer lock with the system's default policy: a writer must not
// take it again, and a reader cannot become a writer.
#pragma once

#include <pthread.h>

namespace Tolva {
namespace Support {

typedef pthread_rwlock_t tolva_rwlock;

class RWLock
{
public:
    RWLock();
    ~RWLock();

    void AcquireRead() const;
    void AcquireWrite() const;
    void ReleaseRead() const;
    void ReleaseWrite() const;

    RWLock(const RWLock&) = delete;
    RWLock& operator=(const RWLock&) = delete;

private:
    mutable tolva_rwlock m_lock;
};

} // namespace Support
} // namespace Tolva
