#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"

#include "DSI/MemoryManager.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETMemoryManager::ETMemoryManager(DSIExtExecutorContext& in_context, AutoPtr<MemScopeManager> in_scopeManager)
    : m_context(in_context), m_token(MemoryManager::GetInstance()->GetUniqueMemoryToken()), m_reservedMemory(0),
      m_scopeManager(in_scopeManager)
{
    TOLVA_ASSERT_AS(m_token, "m_token");
}

ETMemoryManager::~ETMemoryManager()
{
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_token);
    m_scopeManager.Clear();
}

void ETMemoryManager::Allocate()
{
    if (0 != m_reservedMemory)
    {
        SETHROW_INVALID_OPR("ETree/MemManager/ETMemoryManager", "Allocate");
    }
    const tolva_uint64 required = m_scopeManager.IsNull() ? 0 : m_scopeManager->GetRequiredMemory();
    if (0 == required)
    {
        return;
    }
    MemoryManager* manager = MemoryManager::GetInstance();
    // The memory manager only reads the context.
    IMemoryContext& memoryContext = const_cast<IMemoryContext&>(m_context.GetMemoryContext());
    manager->ReserveBlocks(memoryContext, m_token, 1, required);
    m_reservedMemory += required;
    m_reservedMemory += manager->ReserveMax(m_token);
    m_scopeManager->Assign((m_reservedMemory - required) / m_scopeManager->GetNumConsumer());
    m_scopeManager->Allocate();
}

void ETMemoryManager::Free()
{
    MemoryManager::GetInstance()->ReleaseMemoryResources(m_token);
    m_reservedMemory = 0;
}
