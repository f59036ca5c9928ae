// The memory of one executable statement: its token with the process-wide
// memory manager and the tree of its memory scopes. Allocate reserves what
// every consumer requires plus what the process can spare, and deals it out
// before the tree opens; Free gives all of it back.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/AutoPtr.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;

class ETMemoryManager
{
public:
    // The root scope may be null (no consumers).
    ETMemoryManager(DSIExtExecutorContext& in_context, Support::AutoPtr<MemScopeManager> in_scopeManager);
    virtual ~ETMemoryManager();

    // A second Allocate before Free throws SEInvalidOperationException
    // ("Allocate"); errors of the reservation pass through with nothing held.
    void Allocate();
    void Free();

    tolva_uint64 GetReservedMemory() const { return m_reservedMemory; }
    // Borrowed; may be null.
    MemScopeManager* GetRootScope() const { return m_scopeManager.Get(); }

private:
    ETMemoryManager(const ETMemoryManager&) = delete;
    ETMemoryManager& operator=(const ETMemoryManager&) = delete;

    DSIExtExecutorContext& m_context;
    DSI::MemoryToken m_token;
    tolva_uint64 m_reservedMemory;
    Support::AutoPtr<MemScopeManager> m_scopeManager;
};

} // namespace VAZAziruz
} // namespace Tolva
