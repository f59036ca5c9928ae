// The memory of one executable statement.
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"

#include "DSI/MemoryManager.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Keeps one token's reservation with the process-wide manager and feeds it to the root scope.
// Allocate reserves what the scope tree requires plus a surplus, and the root scope deals it out;
// later that scope calls back through GetOffer, Reserve and Unreserve. m_reservedMemory follows
// what the token has reserved, and zero means that no reservation stands. Free resets it, which
// has to happen before the next Allocate.
ETMemoryManager::ETMemoryManager(DSIExtExecutorContext& in_context, AutoPtr<MemScopeManager> in_scopeManager)
    : m_context(in_context), m_token(MemoryManager::GetInstance()->GetUniqueMemoryToken()), m_reservedMemory(0),
      m_scopeManager(in_scopeManager)
{
    TOLVA_ASSERT_AS(m_token, "m_token");
    if (!m_scopeManager.IsNull())
    {
        // Just the root scope gets a reserve here; scopes below it keep their null default.
        m_scopeManager->SetReserve(this);
    }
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
    // Counted after the reservation succeeded, so an error above leaves zero and Allocate may be
    // tried again.
    m_reservedMemory += required;
    m_reservedMemory += manager->ReserveMax(m_token);
    // The surplus is split evenly over the consumers of the whole tree: 7 MiB over two gives 3.5
    // MiB each. A requirement above zero means there is at least one consumer, so the divisor is
    // not zero.
    m_scopeManager->Assign((m_reservedMemory - required) / m_scopeManager->GetNumConsumer());
    m_scopeManager->Allocate();
}

void ETMemoryManager::ReturnUnused()
{
    if ((0 != m_reservedMemory) && !m_scopeManager.IsNull())
    {
        m_scopeManager->ReturnUnused();
    }
}

tolva_uint64 ETMemoryManager::GetOffer() const
{
    if (0 == m_reservedMemory)
    {
        return 0;
    }
    MemoryManager* manager = MemoryManager::GetInstance();
    const tolva_uint64 limit = manager->GetMaximumMemorySize();
    const tolva_uint64 allocated = manager->GetAllocatedMemorySize();
    // With a limit of 900 and 600 allocated the offer is 100. The comparison keeps the unsigned
    // subtraction from wrapping.
    return (allocated >= limit) ? 0 : (limit - allocated) / 3;
}

bool ETMemoryManager::Reserve(tolva_uint64 in_bytes)
{
    // Only while Allocate's reservation stands: the token has its record.
    if ((0 == m_reservedMemory) || (0 == in_bytes))
    {
        return false;
    }
    const tolva_uint64 extra = MemoryManager::GetInstance()->ReserveMax(m_token);
    // Added in full first, because Unreserve checks against this total and subtracts from it. If 4
    // MiB are asked and 10 arrive, 6 go back below.
    m_reservedMemory += extra;
    if (extra < in_bytes)
    {
        Unreserve(extra);
        return false;
    }
    Unreserve(extra - in_bytes);
    return true;
}

void ETMemoryManager::Unreserve(tolva_uint64 in_bytes)
{
    if (0 == in_bytes)
    {
        return;
    }
    TOLVA_ASSERT_AS(in_bytes <= m_reservedMemory, "in_bytes <= m_reservedMemory");
    // Reserved bytes become allocated ones, which are then released: the
    // books lose them and waiting reservations are woken.
    MemoryManager* manager = MemoryManager::GetInstance();
    IMemoryContext& memoryContext = const_cast<IMemoryContext&>(m_context.GetMemoryContext());
    const tolva_uint32 granted = manager->AllocateBlocks(memoryContext, m_token, 1, in_bytes, true);
    TOLVA_ASSERT_AS(1 == granted, "1 == granted");
    manager->ReleaseBlock(m_token, in_bytes);
    m_reservedMemory -= in_bytes;
}

void ETMemoryManager::Free()
{
    MemoryManager::GetInstance()->ReleaseMemoryResources(m_token);
    m_reservedMemory = 0;
}
