/*
 * Builds memory scope managers bottom-up: BuildScopeManager drains the manager of each sub-scope
 * into the new one, so a sub-scope has to be built before its parent, or a null is passed on in
 * its place.
 */
#include "VAZAziruz/Materializer/MemScopeTreeNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

MemScopeTreeNode::~MemScopeTreeNode()
{
    m_scopeManager.Clear();
    m_subScopes.DeleteClear();
}

MemScopeTreeNode* MemScopeTreeNode::AddSubScope()
{
    AutoPtr<MemScopeTreeNode> scope(new MemScopeTreeNode());
    m_subScopes.push_back(scope.Get());
    return scope.Detach();
}

void MemScopeTreeNode::BuildScopeManager()
{
    // A second build would find the sub-scopes already emptied, so the first manager is kept.
    if (!m_scopeManager.IsNull())
    {
        return;
    }
    AutoVector<MemScopeManager> subManagers;
    for (MemScopeTreeNode* scope : m_subScopes)
    {
        subManagers.push_back(scope->TakeScopeManager().Detach());
    }
    m_scopeManager = new MemScopeManager(m_consumers, subManagers);
}
