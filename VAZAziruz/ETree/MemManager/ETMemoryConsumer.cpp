// An operator's share of its statement's memory.
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/MemManager/IMemManagerAgent.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

namespace {

// More is asked of the scope in pieces of at least this much, so that a
// growing operator does not ask at every block.
const tolva_uint64 REQUIRE_STEP = tolva_uint64(1) << 20;

} // namespace

ETMemoryConsumer::ETMemoryConsumer(const IMemoryContext& in_statementContext, tolva_uint64 in_requiredBytes)
    : m_statementContext(in_statementContext), m_agent(nullptr), m_required(in_requiredBytes), m_granted(0),
      m_used(0), m_returned(0)
{
}

ETMemoryConsumer::~ETMemoryConsumer()
{
}

void ETMemoryConsumer::RegisterManagerAgent(IMemManagerAgent* in_agent)
{
    m_agent = in_agent;
}

size_t ETMemoryConsumer::Assign(size_t in_memory)
{
    m_granted += in_memory;
    return in_memory;
}

size_t ETMemoryConsumer::GetRequiredMemory() const
{
    return static_cast<size_t>(m_required);
}

size_t ETMemoryConsumer::ReturnUnused()
{
    const tolva_uint64 kept = std::max(m_used, m_required);
    if ((nullptr == m_agent) || (m_granted <= kept))
    {
        return 0;
    }
    const tolva_uint64 spare = m_granted - kept;
    m_granted = kept;
    m_returned += spare;
    return static_cast<size_t>(spare);
}

void ETMemoryConsumer::Recycle()
{
    // What was given up goes with the pass: the next is dealt afresh.
    m_returned = 0;
    if (nullptr == m_agent)
    {
        return;
    }
    // All of it, so that the scope can deal its whole budget again; what
    // is still in use counts against the next grant.
    const tolva_uint64 granted = m_granted;
    m_granted = 0;
    m_agent->RecycleMemory(static_cast<size_t>(granted));
}

const DSI::CancelFlag& ETMemoryConsumer::IsCanceled() const
{
    return m_statementContext.IsCanceled();
}

MemoryToken ETMemoryConsumer::GetQuerySpecificID() const
{
    return m_statementContext.GetQuerySpecificID();
}

tolva_uint32 ETMemoryConsumer::GetQueryTimeOut() const
{
    return m_statementContext.GetQueryTimeOut();
}

IMemoryBudget* ETMemoryConsumer::GetMemoryBudget() const
{
    return (nullptr == m_agent) ? nullptr : const_cast<ETMemoryConsumer*>(this);
}

bool ETMemoryConsumer::Take(tolva_uint64 in_bytes)
{
    const tolva_uint64 spare = (m_granted > m_used) ? m_granted - m_used : 0;
    if (spare < in_bytes)
    {
        TOLVA_ASSERT(m_agent);
        const tolva_uint64 shortfall = in_bytes - spare;
        tolva_uint64 got = m_agent->Require(static_cast<size_t>(std::max(shortfall, REQUIRE_STEP)));
        if (0 == got)
        {
            got = m_agent->Require(static_cast<size_t>(shortfall));
        }
        if ((0 == got) && (m_returned >= shortfall))
        {
            got = Reclaim(shortfall);
        }
        if (0 == got)
        {
            return false;
        }
        m_granted += got;
    }
    m_used += in_bytes;
    return true;
}

void ETMemoryConsumer::Give(tolva_uint64 in_bytes)
{
    m_used = (in_bytes > m_used) ? 0 : m_used - in_bytes;
}

tolva_uint64 ETMemoryConsumer::GetAvailable() const
{
    const tolva_uint64 spare = (m_granted > m_used) ? m_granted - m_used : 0;
    if ((nullptr == m_agent) || (0 == m_returned))
    {
        return spare;
    }
    return spare + std::min<tolva_uint64>(m_returned, m_agent->GetReclaimable());
}

tolva_uint64 ETMemoryConsumer::Reclaim(tolva_uint64 in_shortfall)
{
    // In steps as Require, within what was given up.
    const tolva_uint64 step = std::min(m_returned, std::max(in_shortfall, REQUIRE_STEP));
    tolva_uint64 got = m_agent->Reclaim(static_cast<size_t>(step));
    if ((0 == got) && (step > in_shortfall))
    {
        got = m_agent->Reclaim(static_cast<size_t>(in_shortfall));
    }
    m_returned -= got;
    return got;
}
