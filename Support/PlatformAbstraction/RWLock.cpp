// A readers-writer lock with the system's default policy: a writer must not take it again.
#include "Support/PlatformAbstraction/RWLock.h"

#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cerrno>
#include <new>

using namespace Tolva::Support;

// Wraps a pthread readers-writer lock so that callers get no error codes: a failed initialisation
// throws std::bad_alloc, and any later failure is fatal.
RWLock::RWLock()
{
    const int rc = pthread_rwlock_init(&m_lock, nullptr);
    if (0 != rc)
    {
        // pthread functions return their error instead of setting errno, so it is copied there
        // before tracing.
        errno = rc;
        TR4CE(1, "pthread_rwlock_init() failed:");
        throw std::bad_alloc();
    }
}

RWLock::~RWLock()
{
    // The lock must be free by now; destroying a held one is undefined in POSIX.
    const int rc = pthread_rwlock_destroy(&m_lock);
    if (0 != rc)
    {
        TOLVA_ABORT("pthread_rwlock_destroy() failed with %d", rc);
    }
}

void RWLock::AcquireRead() const
{
    const int rc = pthread_rwlock_rdlock(&m_lock);
    if (0 != rc)
    {
        TOLVA_ABORT("pthread_rwlock_rdlock() failed with %d", rc);
    }
}

void RWLock::AcquireWrite() const
{
    const int rc = pthread_rwlock_wrlock(&m_lock);
    if (0 != rc)
    {
        TOLVA_ABORT("pthread_rwlock_wrlock() failed with %d", rc);
    }
}

void RWLock::ReleaseRead() const
{
    const int rc = pthread_rwlock_unlock(&m_lock);
    if (0 != rc)
    {
        TOLVA_ABORT("pthread_rwlock_unlock() failed with %d", rc);
    }
}

void RWLock::ReleaseWrite() const
{
    // pthread has one unlock call for both modes, so the read release serves writers too.
    ReleaseRead();
}
