// The parameter data pushed before an execution, by parameter set. Counted
// references keep it while an execution uses it: a clear asked for
// meanwhile waits for the last reference to go.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "VAZAziruz/DSIExt/PushedParamData.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtParameterCacheManager
{
public:
    // The data of each parameter set (1-based).
    typedef std::map<size_t, PushedParamDataMap> ParameterCache;

    class ParameterCacheReference
    {
    public:
        explicit ParameterCacheReference(DSIExtParameterCacheManager& in_manager);
        ParameterCacheReference(const ParameterCacheReference& in_other);
        ParameterCacheReference& operator=(const ParameterCacheReference& in_other);
        ~ParameterCacheReference();

        // Filled and read on the statement's thread only.
        ParameterCache& GetParameterCache() const { return m_manager->m_cache; }

    private:
        DSIExtParameterCacheManager* m_manager;
    };

    DSIExtParameterCacheManager();
    // No reference may remain.
    ~DSIExtParameterCacheManager();

    ParameterCacheReference GetParameterCacheReference() { return ParameterCacheReference(*this); }
    // At once without references, else when the last one goes.
    void ClearCache();

private:
    DSIExtParameterCacheManager(const DSIExtParameterCacheManager&) = delete;
    DSIExtParameterCacheManager& operator=(const DSIExtParameterCacheManager&) = delete;

    void Retain();
    void Release();
    // Under m_criticalSection.
    void ClearNow();

    Support::CriticalSection m_criticalSection;
    bool m_clearPending;
    size_t m_referenceCount;
    ParameterCache m_cache;
};

} // namespace VAZAziruz
} // namespace Tolva
