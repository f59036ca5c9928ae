// One memory scope while a statement is materialized: the consumers built
// in it and the scopes opened inside it. Its scope manager is built when the
// scope closes and handed to the parent's manager when that one is built.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class IMemoryConsumer;

class MemScopeTreeNode
{
public:
    MemScopeTreeNode() {}
    // The manager, if still held, then the sub-scopes in order.
    virtual ~MemScopeTreeNode();

    // Borrowed.
    void AddConsumer(IMemoryConsumer* in_consumer) { m_consumers.push_back(in_consumer); }
    // Owned; returns it.
    MemScopeTreeNode* AddSubScope();
    // Once: takes the sub-scopes' managers over into a new one for this scope.
    void BuildScopeManager();
    // Borrowed; null until built or after it was taken.
    MemScopeManager* GetScopeManager() const { return m_scopeManager.Get(); }
    Support::AutoPtr<MemScopeManager> TakeScopeManager() { return m_scopeManager; }

    const std::vector<IMemoryConsumer*>& GetConsumers() const { return m_consumers; }
    size_t GetSubScopeCount() const { return m_subScopes.size(); }

private:
    MemScopeTreeNode(const MemScopeTreeNode&) = delete;
    MemScopeTreeNode& operator=(const MemScopeTreeNode&) = delete;

    std::vector<IMemoryConsumer*> m_consumers;
    Support::AutoVector<MemScopeTreeNode> m_subScopes;
    Support::AutoPtr<MemScopeManager> m_scopeManager;
};

} // namespace VAZAziruz
} // namespace Tolva
