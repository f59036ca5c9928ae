// The agent of one memory consumer: it asks, and gives back to, the scope that made it.
#include "VAZAziruz/ETree/MemManager/MemManagerAgentImpl.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

size_t MemManagerAgentImpl::Require(size_t in_memory)
{
    auto iter = m_manager.m_agentConsumerMap.find(this);
    TOLVA_ASSERT_AS(iter != m_manager.m_agentConsumerMap.end(), "iter != m_manager.m_agentConsumerMap.end()");
    if (in_memory > m_manager.m_available)
    {
        return 0;
    }
    m_manager.m_available -= in_memory;
    return in_memory;
}

void MemManagerAgentImpl::RecycleMemory(size_t in_memory)
{
    m_manager.m_available += in_memory;
    if (m_manager.m_pending.empty())
    {
        return;
    }
    auto agt_csm_Itr = m_manager.m_agentConsumerMap.find(this);
    TOLVA_ASSERT_AS(agt_csm_Itr != m_manager.m_agentConsumerMap.end(),
                    "agt_csm_Itr != m_manager.m_agentConsumerMap.end()");
    // A consumer that gives memory back wants no more of it.
    m_manager.RemoveConsumerFromPending(agt_csm_Itr->second);
    m_manager.AssignExtraMemToConsumer();
}

size_t MemManagerAgentImpl::Reclaim(size_t in_memory)
{
    return m_manager.Reclaim(in_memory);
}

size_t MemManagerAgentImpl::GetReclaimable() const
{
    return m_manager.GetReclaimable();
}
