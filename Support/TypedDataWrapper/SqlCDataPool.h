// Recycles SqlCData objects between statements and connections. The only
// lock of the value layer guards the list; re-typing happens outside it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlCData.h"

namespace Tolva {
namespace Support {

class SqlCTypeMetadataFactory;

class SqlCDataPool
{
public:
    explicit SqlCDataPool(SqlCTypeMetadataFactory& in_metadataFactory);
    // Over the process-wide C metadata factory.
    SqlCDataPool();
    SqlCDataPool(const SqlCDataPool&) = delete;
    SqlCDataPool& operator=(const SqlCDataPool&) = delete;

    // The most recently released object re-typed, or a new one.
    AutoPtr<SqlCData> Get(tolva_int16 in_cType);
    // The pool takes the object over; it must not be null.
    void Release(AutoPtr<SqlCData> in_data);

    static SqlCDataPool& GetInstance();
    static void DestroyInstance();

private:
    AutoVector<SqlCData> m_pool;
    CriticalSection m_criticalSection;
    SqlCTypeMetadataFactory& m_metadataFactory;

    static SqlCDataPool* s_poolInstance;
};

} // namespace Support
} // namespace Tolva
