// The parameter data pushed before an execution, by parameter set.
#include "VAZAziruz/DSIExt/DSIExtParameterCacheManager.h"

#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Counts the references to a parameter cache and puts off clearing it while one is held. Each
// reference retains the manager when made or copied and releases it when destroyed, so the manager
// has to outlive them all. The count and the pending flag change under one critical section.
DSIExtParameterCacheManager::ParameterCacheReference::ParameterCacheReference(
    DSIExtParameterCacheManager& in_manager)
    : m_manager(&in_manager)
{
    m_manager->Retain();
}

DSIExtParameterCacheManager::ParameterCacheReference::ParameterCacheReference(const ParameterCacheReference& in_other)
    : m_manager(in_other.m_manager)
{
    m_manager->Retain();
}

DSIExtParameterCacheManager::ParameterCacheReference& DSIExtParameterCacheManager::ParameterCacheReference::operator=(
    const ParameterCacheReference& in_other)
{
    // Assigning between references to the same manager, self-assignment included, leaves the count
    // as it is.
    if (m_manager != in_other.m_manager)
    {
        in_other.m_manager->Retain();
        // This may empty the old manager's cache, if this was its last reference and a clear was
        // waiting.
        m_manager->Release();
        m_manager = in_other.m_manager;
    }
    return *this;
}

DSIExtParameterCacheManager::ParameterCacheReference::~ParameterCacheReference()
{
    m_manager->Release();
}

DSIExtParameterCacheManager::DSIExtParameterCacheManager() : m_clearPending(false), m_referenceCount(0)
{
}

DSIExtParameterCacheManager::~DSIExtParameterCacheManager()
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(0 == m_referenceCount);
    ClearNow();
}

void DSIExtParameterCacheManager::ClearCache()
{
    CriticalSectionLock lock(m_criticalSection);
    if (0 == m_referenceCount)
    {
        ClearNow();
    }
    else
    {
        m_clearPending = true;
    }
}

void DSIExtParameterCacheManager::Retain()
{
    CriticalSectionLock lock(m_criticalSection);
    ++m_referenceCount;
}

void DSIExtParameterCacheManager::Release()
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(m_referenceCount > 0);
    --m_referenceCount;
    // With two references held, ClearCache only sets the flag; the first release takes the count
    // from 2 to 1 and keeps the data, the second reaches 0 and clears it.
    if ((0 == m_referenceCount) && m_clearPending)
    {
        ClearNow();
    }
}

void DSIExtParameterCacheManager::ClearNow()
{
    m_cache.clear();
    // Reset with the data, so a clear already done does not also wipe what the next execution
    // fills in.
    m_clearPending = false;
}
