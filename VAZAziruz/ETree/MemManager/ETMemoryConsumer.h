// An operator's share of its statement's memory: the memory consumer that
// the materializer registers with the statement's memory scope, and the
// memory context the operator's storage asks for memory with. Once the
// scope has registered it, every charge under this context is taken from
// what the scope assigned (the statement reserved it with the process-wide
// manager already), asking the scope for more when that runs out; before
// that (an operator built outside a statement's scopes) charges go to the
// process-wide manager as under the statement's own context.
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
    bool IsRegistered() const { return nullptr != m_agent; }

    // IMemoryConsumer: it takes all it is offered, so that it keeps
    // receiving its share of what the scope has.
    void RegisterManagerAgent(IMemManagerAgent* in_agent) override;
    size_t Assign(size_t in_memory) override;
    size_t GetRequiredMemory() const override;

    // IMemoryContext: the statement's, with this budget once registered.
    const DSI::CancelFlag& IsCanceled() const override;
    DSI::MemoryToken GetQuerySpecificID() const override;
    tolva_uint32 GetQueryTimeOut() const override;
    DSI::IMemoryBudget* GetMemoryBudget() const override;

    // IMemoryBudget.
    bool Take(tolva_uint64 in_bytes) override;
    void Give(tolva_uint64 in_bytes) override;
    tolva_uint64 GetAvailable() const override;

protected:
    // Owned by its operator, never released through a shared holder.
    void OnFinalRelease() const override {}

private:
    const DSI::IMemoryContext& m_statementContext;
    IMemManagerAgent* m_agent;
    tolva_uint64 m_required;
    tolva_uint64 m_granted;
    tolva_uint64 m_used;
};

} // namespace VAZAziruz
} // namespace Tolva
