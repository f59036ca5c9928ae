// What one statement's materialization records about memory: the tree of
// scopes (the statement's, and one per correlated subquery), the current one
// on top of a stack, and the consumers built in each.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/Materializer/MemScopeTreeNode.h"

#include <deque>

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;
class IMemoryConsumer;

class ETMaterializerContext
{
public:
    // The root scope, current.
    explicit ETMaterializerContext(DSIExtExecutorContext& in_context);
    virtual ~ETMaterializerContext() {}

    // Into the current scope; borrowed.
    void AddMemConsumer(IMemoryConsumer* in_consumer);
    // A new scope inside the current one becomes current.
    void AddSubScope();
    // Closes the current scope: its manager, borrowed (the scope keeps it
    // until its parent's manager takes it).
    MemScopeManager* GetScopeManager();
    // Once, with only the root open: the statement's memory manager over
    // the whole scope tree.
    Support::AutoPtr<ETMemoryManager> BuildETreeMemManager();

    size_t GetOpenScopeCount() const { return m_scopeStack.size(); }
    // Borrowed.
    MemScopeTreeNode* GetRootScope() const { return m_rootScope.Get(); }

private:
    DSIExtExecutorContext& m_executorContext;
    Support::AutoPtr<MemScopeTreeNode> m_rootScope;
    std::deque<MemScopeTreeNode*> m_scopeStack;
};

} // namespace VAZAziruz
} // namespace Tolva
