// A recursive mutex and its scope guard.
#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/TolvaAbort.h"

using namespace Tolva::Support;

CriticalSection::CriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int res = pthread_mutex_init(&m_criticalSection, &attributes);
    pthread_mutexattr_destroy(&attributes);
    TOLVA_ASSERT(0 == res);
}

CriticalSection::~CriticalSection()
{
    pthread_mutex_destroy(&m_criticalSection);
}
