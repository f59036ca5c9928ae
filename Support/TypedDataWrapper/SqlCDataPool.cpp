// Recycles SqlCData objects between statements and connections.
#include "Support/TypedDataWrapper/SqlCDataPool.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"


namespace Tolva {
namespace Support {

// Keeps released SqlCData objects in a last-in, first-out list and re-types one on the next Get,
// allocating only when the list is empty. One lock guards each pool's list and another guards
// creating and destroying the shared instance.
SqlCDataPool* SqlCDataPool::s_poolInstance = nullptr;

namespace {

// A function-local static is built on first use, so the lock exists even if another static
// initialiser asks for the pool.
const CriticalSection& InstanceLock()
{
    static const CriticalSection s_lock;
    return s_lock;
}

} // namespace

SqlCDataPool::SqlCDataPool(SqlCTypeMetadataFactory& in_metadataFactory) : m_metadataFactory(in_metadataFactory)
{
}

SqlCDataPool::SqlCDataPool() : m_metadataFactory(*SingletonWrapperT<SqlCTypeMetadataFactory>::GetInstance())
{
}

AutoPtr<SqlCData> SqlCDataPool::Get(tolva_int16 in_cType)
{
    SqlCData* recycled = nullptr;
    {
        CriticalSectionLock lock(m_criticalSection);
        if (!m_pool.empty())
        {
            recycled = m_pool.back();
            m_pool.pop_back();
        }
    }
    if (nullptr == recycled)
    {
        return AutoPtr<SqlCData>(new SqlCData(m_metadataFactory, in_cType));
    }
    // Owned before re-typing, so the object is freed if SetSqlCType throws.
    AutoPtr<SqlCData> data(recycled);
    data->SetSqlCType(in_cType);
    return data;
}

void SqlCDataPool::Release(AutoPtr<SqlCData> in_data)
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(!in_data.IsNull());
    m_pool.push_back(in_data.Detach());
}

SqlCDataPool& SqlCDataPool::GetInstance()
{
    CriticalSectionLock lock(InstanceLock());
    if (nullptr == s_poolInstance)
    {
        s_poolInstance = new SqlCDataPool();
    }
    return *s_poolInstance;
}

// References from GetInstance dangle after this; a later GetInstance builds a new, empty pool.
void SqlCDataPool::DestroyInstance()
{
    CriticalSectionLock lock(InstanceLock());
    delete s_poolInstance;
    s_poolInstance = nullptr;
}

} // namespace Support
} // namespace Tolva
