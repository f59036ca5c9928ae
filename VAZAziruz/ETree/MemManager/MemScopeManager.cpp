// The memory of one scope of a statement: the outer query, or one subquery that runs again for each outer row.
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/MemManager/MemManagerAgentImpl.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Deals one scope's budget among its consumers and takes it back. Assign sets the budget here and
// in the child scopes; Allocate then grants each own consumer its requirement and passes the
// surplus round m_pending, the consumers that still accept memory. m_cursor marks whose turn is
// next, so a deal set off later by an agent's RecycleMemory goes on from there. Agents also change
// m_available directly. ReturnUnused ends the dealing, and from then on consumers get memory back
// through Reclaim.
const tolva_uint64 MEM_SCOPE_PIECE = static_cast<tolva_uint64>(1) << 20;

} // namespace

MemScopeManager::MemScopeManager(const std::vector<IMemoryConsumer*>& in_consumers,
                                 AutoVector<MemScopeManager>& io_childScopes)
    : m_consumers(in_consumers), m_pendingCount(0), m_total(0), m_available(0), m_cursor(m_pending.end()),
      m_reserve(nullptr)
{
    for (IMemoryConsumer* consumer : m_consumers)
    {
        TOLVA_ASSERT(consumer);
        AutoPtr<MemManagerAgentImpl> agent(new MemManagerAgentImpl(*this));
        consumer->RegisterManagerAgent(agent.Get());
        m_agentConsumerMap[agent.Get()] = consumer;
        // Until the map holds the agent the AutoPtr owns it, so a failed insertion does not leak
        // it. From here the destructor deletes it.
        agent.Detach();
    }
    for (size_t i = 0; i < io_childScopes.size(); ++i)
    {
        MemScopeManager* child = io_childScopes.Release(i);
        // Null entries are dropped because the other methods use each child unchecked.
        if (nullptr != child)
        {
            m_childScopes.push_back(child);
        }
    }
}

MemScopeManager::~MemScopeManager()
{
    for (auto& entry : m_agentConsumerMap)
    {
        delete entry.first;
    }
}

size_t MemScopeManager::GetNumConsumer() const
{
    size_t count = m_consumers.size();
    for (MemScopeManager* child : m_childScopes)
    {
        count += child->GetNumConsumer();
    }
    return count;
}

tolva_uint64 MemScopeManager::GetScopeReqMem() const
{
    tolva_uint64 required = 0;
    for (IMemoryConsumer* consumer : m_consumers)
    {
        required += consumer->GetRequiredMemory();
    }
    return required;
}

tolva_uint64 MemScopeManager::GetRequiredMemory() const
{
    tolva_uint64 required = GetScopeReqMem();
    for (MemScopeManager* child : m_childScopes)
    {
        required += child->GetRequiredMemory();
    }
    return required;
}

void MemScopeManager::Assign(tolva_uint64 in_extraPerConsumer)
{
    // Requirements of 2 and 3 MiB with a share of 4 MiB make a budget of 5 + 4 * 2 = 13 MiB.
    m_total = GetScopeReqMem() + in_extraPerConsumer * m_consumers.size();
    m_available = m_total;
    for (MemScopeManager* child : m_childScopes)
    {
        child->Assign(in_extraPerConsumer);
    }
}

void MemScopeManager::Allocate()
{
    // Dealing starts from the whole budget: either Assign has just set it, or the consumers have
    // handed back all they accepted in the last pass.
    TOLVA_ASSERT_AS(m_available == m_total, "m_available == m_total");
    m_pending.assign(m_consumers.begin(), m_consumers.end());
    m_pendingCount = m_pending.size();
    // The cursor stays at the end during this pass, since ErasePending refuses the entry it stands
    // on.
    m_cursor = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end();)
    {
        IMemoryConsumer* consumer = *it;
        const tolva_uint64 curReq = consumer->GetRequiredMemory();
        TOLVA_ASSERT_AS(curReq <= m_available, "curReq <= m_available");
        const tolva_uint64 curAss = consumer->Assign(static_cast<size_t>(curReq));
        TOLVA_ASSERT_AS(curAss <= m_available, "curAss <= m_available");
        m_available -= curAss;
        if (curAss < curReq)
        {
            // The successor is taken first, as erasing invalidates the iterator to the erased
            // entry.
            auto next = it;
            ++next;
            ErasePending(it);
            it = next;
        }
        else
        {
            ++it;
        }
    }
    if (m_pending.empty())
    {
        return;
    }
    m_cursor = m_pending.begin();
    AssignExtraMemToConsumer();
}

tolva_uint64 MemScopeManager::ReturnUnused()
{
    if (nullptr == m_reserve)
    {
        return 0;
    }
    tolva_uint64 returned = m_available;
    for (IMemoryConsumer* consumer : m_consumers)
    {
        returned += consumer->ReturnUnused();
    }
    // With nobody pending, a later RecycleMemory just raises m_available and starts no new deal.
    m_pending.clear();
    m_pendingCount = 0;
    m_cursor = m_pending.end();
    // Zero makes a consumer's Require fail, which is its cue to try Reclaim.
    m_available = 0;
    m_reserve->Unreserve(returned);
    return returned;
}

size_t MemScopeManager::Reclaim(size_t in_memory)
{
    // Reclaimed bytes go straight to the consumer and do not pass through m_available.
    return ((nullptr != m_reserve) && m_reserve->Reserve(in_memory)) ? in_memory : 0;
}

size_t MemScopeManager::GetReclaimable() const
{
    return (nullptr == m_reserve) ? 0 : static_cast<size_t>(m_reserve->GetOffer());
}

void MemScopeManager::AssignExtraMemToConsumer()
{
    // The loop ends because each offer either lowers m_available or removes a consumer that took
    // less than offered.
    while (!m_pending.empty() && (0 != m_available))
    {
        const tolva_uint64 pending = m_pendingCount;
        // With three pending and 10 MiB left, each is offered a third. With 2.5 MiB, two are
        // offered 1 MiB each, and the next round offers the remaining half to the third.
        if (m_available >= pending * MEM_SCOPE_PIECE)
        {
            AssignEachConsumer(m_available / pending);
        }
        else if (m_available >= MEM_SCOPE_PIECE)
        {
            AssignEachConsumer(MEM_SCOPE_PIECE);
        }
        else
        {
            AssignEachConsumer(m_available);
        }
    }
}

void MemScopeManager::AssignEachConsumer(tolva_uint64 in_amount)
{
    // The count is fixed before entries leave, so one call offers to each consumer at most once.
    const size_t offers = m_pendingCount;
    if ((0 == offers) || (in_amount > m_available))
    {
        return;
    }
    for (size_t i = 0; i < offers; ++i)
    {
        PendingList::iterator offered = m_cursor;
        IMemoryConsumer* consumer = *offered;
        const tolva_uint64 accepted = consumer->Assign(static_cast<size_t>(in_amount));
        TOLVA_ASSERT_AS(accepted <= m_available, "curAss <= m_available");
        // Moving on before a possible erase keeps the cursor off the entry that leaves. If it
        // comes back to the same entry, that was the only one.
        AdvanceCursor();
        if (accepted < in_amount)
        {
            if (m_cursor == offered)
            {
                // The only pending consumer leaves.
                m_pending.erase(offered);
                --m_pendingCount;
                m_cursor = m_pending.end();
            }
            else
            {
                ErasePending(offered);
            }
        }
        m_available -= accepted;
        // Too little is left for another offer of this size; AssignExtraMemToConsumer then picks a
        // smaller one.
        if ((m_available < in_amount) || m_pending.empty())
        {
            break;
        }
    }
}

void MemScopeManager::RemoveConsumerFromPending(IMemoryConsumer* in_consumer)
{
    if ((m_cursor != m_pending.end()) && (*m_cursor == in_consumer))
    {
        PendingList::iterator leaving = m_cursor;
        AdvanceCursor();
        // The cursor wrapped onto the entry itself, so no other consumer is pending.
        if (m_cursor == leaving)
        {
            m_cursor = m_pending.end();
        }
        m_pending.erase(leaving);
        --m_pendingCount;
        if (m_pending.empty())
        {
            m_cursor = m_pending.end();
        }
        return;
    }
    PendingList::iterator found = std::find(m_pending.begin(), m_pending.end(), in_consumer);
    if (found != m_pending.end())
    {
        ErasePending(found);
    }
}

void MemScopeManager::ErasePending(PendingList::iterator in_position)
{
    TOLVA_ASSERT(in_position != m_cursor);
    m_pending.erase(in_position);
    --m_pendingCount;
}

void MemScopeManager::AdvanceCursor()
{
    if (m_pending.empty())
    {
        m_cursor = m_pending.end();
        return;
    }
    if (m_cursor != m_pending.end())
    {
        ++m_cursor;
    }
    // Wraps round: with A and B pending, a cursor on B moves to A. A cursor already at the end
    // also goes to the first entry.
    if (m_cursor == m_pending.end())
    {
        m_cursor = m_pending.begin();
    }
}
