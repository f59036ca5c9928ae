// What one statement's materialization records about memory: the tree of
// scopes (the statement's, and one per correlated subquery), the current one
// on top of a stack, and the consumers built in each; and the types made
// for the tree's conversions and the algebraic nodes built for the tree
// alone, until the statement keeps them.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETStatement.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/Materializer/MemScopeTreeNode.h"

#include <deque>
#include <set>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class DSIExtExecutorContext;
class IMemoryConsumer;

class ETMaterializerContext
{
public:
    // The root scope, current.
    explicit ETMaterializerContext(DSIExtExecutorContext& in_context);
    virtual ~ETMaterializerContext();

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

    // Kept until HandOverTypes; borrowed.
    Support::SqlTypeMetadata* KeepType(Support::AutoPtr<Support::SqlTypeMetadata> in_type);
    // Kept until HandOverTypes; null is a broken invariant.
    void KeepNode(Support::AutoPtr<AENode> in_node);
    // Every type and node kept so far goes to the statement.
    void HandOverTypes(ETStatement& io_statement)
    {
        io_statement.KeepTypes(m_keptTypes);
        io_statement.KeepNodes(m_keptNodes);
    }

    // True the first time it is asked for the node: whether this
    // materialization may use the node itself rather than a copy.
    bool TakeFirstUse(const AENode* in_node) { return m_usedNodes.insert(in_node).second; }

    size_t GetOpenScopeCount() const { return m_scopeStack.size(); }
    // Borrowed.
    MemScopeTreeNode* GetRootScope() const { return m_rootScope.Get(); }

private:
    DSIExtExecutorContext& m_executorContext;
    Support::AutoPtr<MemScopeTreeNode> m_rootScope;
    std::deque<MemScopeTreeNode*> m_scopeStack;
    Support::AutoVector<Support::SqlTypeMetadata> m_keptTypes;
    Support::AutoVector<AENode> m_keptNodes;
    std::set<const AENode*> m_usedNodes;
};

} // namespace VAZAziruz
} // namespace Tolva
