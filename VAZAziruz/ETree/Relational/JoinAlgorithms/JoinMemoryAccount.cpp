// Charges of a join's own buffers to the memory manager.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IMemoryBudget.h"
#include "DSI/IMemoryContext.h"
#include "DSI/MemoryManager.h"
#include "Support/TolvaAbort.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

// Keeps a join's running total of charged bytes in step with the memory manager, with one token
// for ordinary charges and a second for bytes taken past the budget. TryCharge honours the cap and
// gives up at the first refusal, while Charge ignores the cap, turns to the reliever and then
// falls back on ChargeBeyondBudget. Release takes only bytes charged before and splits them
// between the two tokens.
JoinMemoryAccount::JoinMemoryAccount(const IMemoryContext& in_context, tolva_uint64 in_cap)
    : m_context(const_cast<IMemoryContext&>(in_context)), m_unbudgeted(in_context),
      m_token(MemoryManager::GetInstance()->GetUniqueMemoryToken()),
      m_overflowToken(MemoryManager::GetInstance()->GetUniqueMemoryToken()), m_overflow(0),
      m_cap(((0 == in_cap) || (in_cap >= MIN_CAP)) ? in_cap : MIN_CAP), m_charged(0)
{
}

JoinMemoryAccount::~JoinMemoryAccount()
{
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_overflowToken);
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_token);
}

bool JoinMemoryAccount::TryCharge(tolva_uint64 in_bytes)
{
    if ((0 != m_cap) && (m_charged + in_bytes > m_cap))
    {
        return false;
    }
    if (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_token, in_bytes))
    {
        return false;
    }
    m_charged += in_bytes;
    return true;
}

void JoinMemoryAccount::Charge(tolva_uint64 in_bytes)
{
    if (0 == in_bytes)
    {
        return;
    }
    while (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_token, in_bytes))
    {
        // Each relief that freed something leads to a new try at the ordinary allocation, so the
        // loop goes on until the bytes are granted or the reliever has nothing left. m_charged has
        // not grown yet, so the reliever may release other buffers through this same account.
        if (m_reliever && m_reliever())
        {
            continue;
        }
        if (!ChargeBeyondBudget(in_bytes))
        {
            DSIClientErrors::ThrowMemManagementError();
        }
        // These bytes sit under m_overflowToken, and Release needs the amount to give them back
        // under the same token.
        m_overflow += in_bytes;
        break;
    }
    m_charged += in_bytes;
}

bool JoinMemoryAccount::ChargeBeyondBudget(tolva_uint64 in_bytes)
{
    MemoryManager& manager = *MemoryManager::GetInstance();
    // The process's free memory below the threshold, once the share of the
    // statement's memory dealt to the join is spent; then the headroom
    // between the threshold and the limit, which unreserved requests never
    // reach.
    if ((nullptr != m_context.GetMemoryBudget()) &&
        manager.AllocateUnreservedBlock(m_unbudgeted, m_overflowToken, in_bytes))
    {
        return true;
    }
    return 1 == manager.AllocateBlocks(m_unbudgeted, m_overflowToken, 1, in_bytes, false);
}

void JoinMemoryAccount::Release(tolva_uint64 in_bytes)
{
    TOLVA_ASSERT(in_bytes <= m_charged);
    if (0 == in_bytes)
    {
        return;
    }
    // What was charged beyond the budget goes back first.
    const tolva_uint64 overflow = std::min(in_bytes, m_overflow);
    // With 100 bytes charged, 30 of them overflow, a release of 50 returns 30 under
    // m_overflowToken and 20 under m_token.
    if (0 != overflow)
    {
        MemoryManager::GetInstance()->ReleaseBlock(m_overflowToken, overflow);
        m_overflow -= overflow;
    }
    if (in_bytes > overflow)
    {
        MemoryManager::GetInstance()->ReleaseBlock(m_token, in_bytes - overflow);
    }
    m_charged -= in_bytes;
}

tolva_uint64 JoinMemoryAccount::GetManagerAvailable() const
{
    const IMemoryBudget* budget = m_context.GetMemoryBudget();
    return (nullptr != budget) ? budget->GetAvailable() : MemoryManager::GetInstance()->AvailableMemory();
}

tolva_uint64 JoinMemoryAccount::GetAvailable() const
{
    tolva_uint64 available = GetManagerAvailable();
    if (0 != m_cap)
    {
        // Charge may have gone past the cap; the room is then 0, not a wrapped unsigned
        // difference.
        available = std::min(available, (m_charged < m_cap) ? m_cap - m_charged : 0);
    }
    return available;
}

// Allocates for real and hands the bytes straight back, so m_charged does not move. Neither the
// reliever nor the overflow path is tried, so Charge may still succeed after a false here.
bool JoinMemoryAccount::CanCharge(tolva_uint64 in_bytes)
{
    if (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_token, in_bytes))
    {
        return false;
    }
    MemoryManager::GetInstance()->ReleaseBlock(m_token, in_bytes);
    return true;
}
