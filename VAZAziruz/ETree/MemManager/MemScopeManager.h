// The memory of one scope of a statement: the outer query, or one subquery
// that runs again for each outer row. It holds the scope's budget, deals it
// to the scope's consumers (their requirements first, then the surplus in
// equal shares or 1 MiB pieces, round robin) and owns the scopes below it.
// The root scope's budget comes from a reserve: what its consumers return
// goes back there, and they reclaim it from there.
#pragma once

#include "Support/AutoVector.h"
#include "Support/TolvaTypes.h"
#include "VAZAziruz/ETree/MemManager/IMemoryConsumer.h"
#include "VAZAziruz/ETree/MemManager/IMemoryReserve.h"

#include <list>
#include <map>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class MemScopeManager
{
public:
    // The consumers are borrowed; each gets its agent here. Every child
    // scope is taken out of in_childScopes, which keeps null entries.
    MemScopeManager(const std::vector<IMemoryConsumer*>& in_consumers, Support::AutoVector<MemScopeManager>& io_childScopes);
    virtual ~MemScopeManager();

    // Own consumers and, recursively, those of the child scopes.
    size_t GetNumConsumer() const;
    // What the own consumers require.
    tolva_uint64 GetScopeReqMem() const;
    // What the whole scope tree requires.
    tolva_uint64 GetRequiredMemory() const;
    // The budget: the own requirements plus in_extraPerConsumer for each own
    // consumer; the same share goes down to every child scope.
    void Assign(tolva_uint64 in_extraPerConsumer);
    // Deals the budget to the own consumers; child scopes are dealt by the
    // operators that run them.
    void Allocate();
    // Borrowed; null (the default) for a scope without one.
    void SetReserve(IMemoryReserve* in_reserve) { m_reserve = in_reserve; }
    // What the own consumers give up (ReturnUnused) and what the scope has
    // not dealt, handed to the reserve; the consumers are dealt nothing more
    // and reclaim what they need. Returns the bytes; nothing without a reserve.
    tolva_uint64 ReturnUnused();

    tolva_uint64 GetTotal() const { return m_total; }
    tolva_uint64 GetAvailable() const { return m_available; }
    size_t GetPendingCount() const { return m_pendingCount; }
    size_t GetChildCount() const { return m_childScopes.size(); }
    // Borrowed.
    MemScopeManager* GetChild(size_t in_index) const { return m_childScopes[in_index]; }

private:
    friend class MemManagerAgentImpl;

    typedef std::list<IMemoryConsumer*> PendingList;

    size_t Reclaim(size_t in_memory);
    size_t GetReclaimable() const;
    void AssignExtraMemToConsumer();
    void AssignEachConsumer(tolva_uint64 in_amount);
    // Removes the consumer if it is pending; a cursor on it moves to the
    // following consumer, wrapping to the first.
    void RemoveConsumerFromPending(IMemoryConsumer* in_consumer);
    // Removes the entry; the cursor must not stand on it.
    void ErasePending(PendingList::iterator in_position);
    void AdvanceCursor();

    std::vector<IMemoryConsumer*> m_consumers;
    PendingList m_pending;
    size_t m_pendingCount;
    // Agents owned.
    std::map<IMemManagerAgent*, IMemoryConsumer*> m_agentConsumerMap;
    tolva_uint64 m_total;
    tolva_uint64 m_available;
    PendingList::iterator m_cursor;
    Support::AutoVector<MemScopeManager> m_childScopes;
    IMemoryReserve* m_reserve;
};

} // namespace VAZAziruz
} // namespace Tolva
