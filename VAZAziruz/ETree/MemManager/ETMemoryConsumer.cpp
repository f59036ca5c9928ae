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
      m_used(0)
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

void ETMemoryConsumer::Recycle()
{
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
    return (m_granted > m_used) ? m_granted - m_used : 0;
}
