// The aggregate registry of AEQueryScope: each registration hands out a new
// proxy column of the registered position.
#include "VAZAziruz/AEBuilder/AEQueryScope.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Registers aggregates and grouping expressions with the query specification and answers with
// proxy columns that stand for their positions. The three public methods get a position from
// m_querySpecInfo and finish in NewProxy, which records the proxy in the scope. The current clause
// must be set beforehand, since the assertions and the aggregate registration depend on it.
SharedPtr<AEValueExpr> AEQueryScope::NewProxy(SharedPtr<AEValueExpr> in_registered, tolva_uint16 in_position)
{
    // The relation that computes the value is known once the aggregation
    // node exists.
    AEProxyColumn* proxy = new AEProxyColumn(in_registered, this, nullptr, in_position);
    // The shared pointer takes the proxy before it is registered, so the proxy is released if
    // growing the list throws.
    SharedPtr<AEValueExpr> result(proxy);
    RegisterProxyColumn(proxy);
    return result;
}

SharedPtr<AEValueExpr> AEQueryScope::AddAggrFunction(SharedPtr<AEValueExpr> in_function)
{
    TOLVA_ASSERT(!in_function.IsNull());
    TOLVA_ASSERT(AE_QS_GROUP_BY != m_currentClause);
    SharedPtr<AEValueExpr> registered;
    const tolva_uint16 position = m_querySpecInfo.AddAggrFunctionIfNotFound(in_function, m_currentClause, registered);
    // Equivalent aggregates share a position but not a proxy: two uses of one sum registered at
    // position 2 give two proxies, both for position 2.
    return NewProxy(registered, position);
}

SharedPtr<AEValueExpr> AEQueryScope::AddGroupingExpr(SharedPtr<AEValueExpr> in_expr)
{
    TOLVA_ASSERT(!in_expr.IsNull());
    TOLVA_ASSERT((AE_QS_GROUP_BY == m_currentClause) || (AE_QS_PIVOT == m_currentClause));
    // With coalescing, GROUP BY a, a registers a once and the second call returns an empty
    // pointer, which the caller must test for. Without it both are registered, each with its own
    // proxy.
    if (m_coalesceDuplicateGroupByExprs)
    {
        tolva_uint16 position = 0;
        SharedPtr<AEValueExpr> registered;
        if (m_querySpecInfo.FindGroupingExpr(in_expr.Get(), position, registered))
        {
            return SharedPtr<AEValueExpr>();
        }
    }
    const tolva_uint16 position = m_querySpecInfo.AddGroupingExpr(in_expr);
    return NewProxy(in_expr, position);
}

SharedPtr<AEValueExpr> AEQueryScope::ProxyGroupingExpr(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    tolva_uint16 position = 0;
    SharedPtr<AEValueExpr> registered;
    if (!m_querySpecInfo.FindGroupingExpr(in_expr, position, registered))
    {
        return SharedPtr<AEValueExpr>();
    }
    return NewProxy(registered, position);
}
