// The memory of one executable statement: its token with the process-wide
// memory manager and the tree of its memory scopes. Allocate reserves what
// every consumer requires plus what the process can spare, and deals it out
// before the tree opens; ReturnUnused gives the process back what the
// consumers were dealt and do not hold once they have loaded, and they
// reserve it again, by the process's offer rule, as they need it; Free gives
// all of it back.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/AutoPtr.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/ETree/MemManager/IMemoryReserve.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;

class ETMemoryManager : private IMemoryReserve
{
public:
    // The root scope may be null (no consumers).
    ETMemoryManager(DSIExtExecutorContext& in_context, Support::AutoPtr<MemScopeManager> in_scopeManager);
    virtual ~ETMemoryManager();

    // A second Allocate before Free throws SEInvalidOperationException
    // ("Allocate"); errors of the reservation pass through with nothing held.
    void Allocate();
    // Once the tree is open, and again after its first row: what the outer
    // query's consumers neither hold nor require goes back to the process.
    void ReturnUnused();
    void Free();

    tolva_uint64 GetReservedMemory() const { return m_reservedMemory; }
    // Borrowed; may be null.
    MemScopeManager* GetRootScope() const { return m_scopeManager.Get(); }

private:
    ETMemoryManager(const ETMemoryManager&) = delete;
    ETMemoryManager& operator=(const ETMemoryManager&) = delete;

    // IMemoryReserve, the root scope's: a third of the process's free
    // memory at most (what Allocate's ReserveMax would add), all or nothing.
    tolva_uint64 GetOffer() const override;
    bool Reserve(tolva_uint64 in_bytes) override;
    void Unreserve(tolva_uint64 in_bytes) override;

    DSIExtExecutorContext& m_context;
    DSI::MemoryToken m_token;
    tolva_uint64 m_reservedMemory;
    Support::AutoPtr<MemScopeManager> m_scopeManager;
};

} // namespace VAZAziruz
} // namespace Tolva
