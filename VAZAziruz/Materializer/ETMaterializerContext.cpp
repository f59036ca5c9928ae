// What one statement's materialization records about memory.
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETMaterializerContext::ETMaterializerContext(DSIExtExecutorContext& in_context)
    : m_executorContext(in_context), m_rootScope(new MemScopeTreeNode())
{
    // The stack only borrows scopes. The root stays at its bottom until BuildETreeMemManager pops
    // it.
    m_scopeStack.push_back(m_rootScope.Get());
}

ETMaterializerContext::~ETMaterializerContext()
{
}

void ETMaterializerContext::KeepNode(AutoPtr<AENode> in_node)
{
    TOLVA_ASSERT_AS(!in_node.IsNull(), "in_node");
    m_keptNodes.push_back(in_node.Detach());
}

void ETMaterializerContext::AddMemConsumer(IMemoryConsumer* in_consumer)
{
    TOLVA_ASSERT(!m_scopeStack.empty());
    m_scopeStack.back()->AddConsumer(in_consumer);
}

void ETMaterializerContext::AddSubScope()
{
    TOLVA_ASSERT(!m_scopeStack.empty());
    // Each call needs one matching GetScopeManager: two nested calls take the stack from 1 to 3,
    // and two closes bring it back to 1.
    m_scopeStack.push_back(m_scopeStack.back()->AddSubScope());
}

MemScopeManager* ETMaterializerContext::GetScopeManager()
{
    TOLVA_ASSERT(!m_scopeStack.empty());
    MemScopeTreeNode* scope = m_scopeStack.back();
    scope->BuildScopeManager();
    // Consumers added from here on land in the enclosing scope. Closing the root this way would
    // leave BuildETreeMemManager's size check to fail.
    m_scopeStack.pop_back();
    return scope->GetScopeManager();
}

AutoPtr<ETMemoryManager> ETMaterializerContext::BuildETreeMemManager()
{
    TOLVA_ASSERT_AS(1 == m_scopeStack.size(), "1 == m_scopeStack.size()");
    m_rootScope->BuildScopeManager();
    AutoPtr<MemScopeManager> rootManager = m_rootScope->TakeScopeManager();
    // With the stack now empty, a second build or any later consumer or sub-scope fails its
    // assertion.
    m_scopeStack.pop_back();
    return AutoPtr<ETMemoryManager>(new ETMemoryManager(m_executorContext, rootManager));
}

SqlTypeMetadata* ETMaterializerContext::KeepType(AutoPtr<SqlTypeMetadata> in_type)
{
    TOLVA_ASSERT(!in_type.IsNull());
    m_keptTypes.push_back(in_type.Detach());
    // The list holds pointers, so the returned one stays good as more types are added.
    return m_keptTypes.back();
}
