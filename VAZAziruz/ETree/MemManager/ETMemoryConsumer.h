// An operator's share of its statement's memory: the memory consumer that
// the materializer registers with the statement's memory scope, and the
// memory context the operator's storage asks for memory with. Once the
// scope has registered it, every charge under this context is taken from
// what the scope assigned (the statement reserved it with the process-wide
// manager already), asking the scope for more when that runs out; before
// that (an operator built outside a statement's scopes) charges go to the
// process-wide manager as under the statement's own context. What it gives
// up once its operator has taken what it needs (ReturnUnused) it may
// reclaim later, up to that amount, as the process can spare it.
#pragma once

#include "DSI/IMemoryBudget.h"
#include "DSI/IMemoryContext.h"
#include "VAZAziruz/ETree/MemManager/IMemoryConsumer.h"

namespace Tolva {
namespace VAZAziruz {

class IMemManagerAgent;

class ETMemoryConsumer : public IMemoryConsumer, public DSI::IMemoryContext, public DSI::IMemoryBudget
{
public:
    // The statement's context is borrowed; in_requiredBytes: the least the
    // operator runs with.
    ETMemoryConsumer(const DSI::IMemoryContext& in_statementContext, tolva_uint64 in_requiredBytes);
    ~ETMemoryConsumer() override;
    ETMemoryConsumer(const ETMemoryConsumer&) = delete;
    ETMemoryConsumer& operator=(const ETMemoryConsumer&) = delete;

    // The context the operator's storage charges.
    const DSI::IMemoryContext& GetContext() const { return *this; }
    void SetRequiredMemory(tolva_uint64 in_requiredBytes) { m_required = in_requiredBytes; }
    // At the end of a pass: the grant goes back to the scope (what is still
    // in use counts against the next one).
    void Recycle();
    tolva_uint64 GetGranted() const { return m_granted; }
    tolva_uint64 GetUsed() const { return m_used; }
    // Given up and not reclaimed yet.
    tolva_uint64 GetReturned() const { return m_returned; }
    bool IsRegistered() const { return nullptr != m_agent; }

    // IMemoryConsumer: it takes all it is offered, so that it keeps
    // receiving its share of what the scope has.
    void RegisterManagerAgent(IMemManagerAgent* in_agent) override;
    size_t Assign(size_t in_memory) override;
    size_t GetRequiredMemory() const override;
    // The grant beyond what is in use and beyond the requirement.
    size_t ReturnUnused() override;

    // IMemoryContext: the statement's, with this budget once registered.
    const DSI::CancelFlag& IsCanceled() const override;
    DSI::MemoryToken GetQuerySpecificID() const override;
    tolva_uint32 GetQueryTimeOut() const override;
    DSI::IMemoryBudget* GetMemoryBudget() const override;

    // IMemoryBudget: the grant, then the scope's spare memory, then what
    // was given up, reclaimed.
    bool Take(tolva_uint64 in_bytes) override;
    void Give(tolva_uint64 in_bytes) override;
    tolva_uint64 GetAvailable() const override;

protected:
    // Owned by its operator, never released through a shared holder.
    void OnFinalRelease() const override {}

private:
    // Up to in_shortfall or a step more of what was given up; 0 when the
    // process will not give it now.
    tolva_uint64 Reclaim(tolva_uint64 in_shortfall);

    const DSI::IMemoryContext& m_statementContext;
    IMemManagerAgent* m_agent;
    tolva_uint64 m_required;
    tolva_uint64 m_granted;
    tolva_uint64 m_used;
    tolva_uint64 m_returned;
};

} // namespace VAZAziruz
} // namespace Tolva
