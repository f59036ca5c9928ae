/*
 * Rewrites the parts of a nested query's expression that refer to enclosing queries. For a column,
 * an aggregate or a larger expression it finds the query that owns the references, checks which
 * clause that query is in, and takes the replacement from that query's scope. The nested query's
 * own columns and aggregates stay, for its composer to handle afterwards. Enclosing scopes are
 * changed on the way, by AddAggrFunction and RegisterSelListSubQueryColRef, so the pass must run
 * while the clause holding the sub-query is still their current one.
 */
#include "VAZAziruz/AEBuilder/Value/AEValueExprOuterRefProcessor.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_OUTER_REF_UNIT[] = "AEBuilder/Value/AEValueExprOuterRefProcessor";

// Whether the clause of the enclosing query is evaluated over the rows of
// its result: its select list, and its ORDER BY, whose keys are hidden
// items of that list.
bool AEInResultClause(const AEQueryScope& in_scope)
{
    const AEQSClauseType clause = in_scope.GetCurrentClause();
    return (AE_QS_SELECT_LIST == clause) || (AE_QS_ORDER_BY == clause);
}

// Whether the enclosing query reads the rows of its aggregation where the
// sub-query stands.
bool AEReadsAggregation(const AEQueryScope& in_scope)
{
    // HAVING counts even when no aggregation is recorded, while a select list or ORDER BY counts
    // only once there is one. In a WHERE clause the answer is false, so outer columns used there
    // stay plain columns.
    return (AE_QS_HAVING == in_scope.GetCurrentClause()) || (AEInResultClause(in_scope) && in_scope.HasAggregation());
}

} // namespace

SharedPtr<AEValueExpr> AEValueExprOuterRefProcessor::Process(AEValueExpr& in_expr,
                                                             SharedPtr<AEQueryScope> in_queryScope)
{
    AEValueExprOuterRefProcessor processor(in_queryScope);
    return processor.Rewrite(&in_expr);
}

void AEValueExprOuterRefProcessor::Process(AEValueList& io_list, SharedPtr<AEQueryScope> in_queryScope)
{
    AEValueExprOuterRefProcessor processor(in_queryScope);
    processor.RewriteList(io_list);
}

AEValueExprOuterRefProcessor::AEValueExprOuterRefProcessor(SharedPtr<AEQueryScope> in_queryScope)
    : AEValueExprRewriter(in_queryScope, AE_OUTER_REF_UNIT)
{
}

bool AEValueExprOuterRefProcessor::CreateEquivalent(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    AEQueryScope* scope = AESemantics::FindUniqueQueryScope(in_expr, false);
    // The null test has to come before AEReadsAggregation, which dereferences the scope.
    if ((nullptr == scope) || (scope == GetQueryScope().Get()) || !AEReadsAggregation(*scope))
    {
        return false;
    }
    // The lookup goes to the enclosing scope, not to GetQueryScope(). If the outer query groups by
    // o.a + o.b and the sub-query stands in its HAVING, the whole sum becomes one proxy, although
    // o.a alone would be refused.
    SharedPtr<AEValueExpr> proxy(scope->ProxyGroupingExpr(in_expr));
    if (proxy.IsNull())
    {
        return false;
    }
    SetResult(proxy);
    return true;
}

void AEValueExprOuterRefProcessor::ProcessCondition(AEBooleanExpr& io_condition)
{
    AEBooleanExprOuterRefProcessor::Process(io_condition, GetQueryScope());
}

void AEValueExprOuterRefProcessor::VisitColumn(AEColumn* in_node)
{
    TOLVA_ASSERT(in_node);
    AEQueryScope* scope = in_node->GetQueryScopeResolved();
    TOLVA_ASSERT(scope);
    if (scope == GetQueryScope().Get())
    {
        Keep(in_node);
        return;
    }
    if (AEReadsAggregation(*scope))
    {
        // The scope is asked directly because a missing match is an error at this point, whereas a
        // false from CreateEquivalent can also mean that the test did not apply.
        SharedPtr<AEValueExpr> proxy(scope->ProxyGroupingExpr(in_node));
        if (proxy.IsNull())
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                            std::vector<tolva_wstring>(1, AEUtils::GetQColString(in_node))));
        }
        SetResult(proxy);
        return;
    }
    // The enclosing query has no aggregation yet but may still gain one: in SELECT (SELECT o.a
    // FROM t), SUM(o.b) FROM o, the column o.a can be met before the SUM is registered.
    if (AEInResultClause(*scope))
    {
        // Refused by the enclosing query should its select list aggregate.
        scope->RegisterSelListSubQueryColRef(in_node);
    }
    Keep(in_node);
}

void AEValueExprOuterRefProcessor::ProcessAggregate(AEValueExpr* in_aggregate)
{
    TOLVA_ASSERT(in_aggregate);
    AEQueryScope* scope = AESemantics::FindUniqueQueryScope(in_aggregate, true);
    if ((nullptr == scope) || (scope == GetQueryScope().Get()))
    {
        // The sub-query's own aggregate, registered by its own composer.
        Keep(in_aggregate);
        return;
    }
    // A select list may take an aggregate even if it is the query's first, but ORDER BY only if
    // the query already aggregates. Other clauses, such as WHERE, fail the assertion.
    TOLVA_ASSERT(AEReadsAggregation(*scope) || (AE_QS_SELECT_LIST == scope->GetCurrentClause()));
    SetResult(scope->AddAggrFunction(SharedPtr<AEValueExpr>(in_aggregate)));
}

void AEValueExprOuterRefProcessor::VisitAggrFunction(AEAggrFunction* in_node)
{
    ProcessAggregate(in_node);
}

void AEValueExprOuterRefProcessor::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    ProcessAggregate(in_node);
}

void AEValueExprOuterRefProcessor::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    // COUNT(*) belongs to the query in which it is written.
    Keep(in_node);
}

// Unlike the composer, this pass does not offer the predicate whole to CreateEquivalent; it only
// processes the operands of the condition.
void AEValueExprOuterRefProcessor::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    TOLVA_ASSERT(in_node->GetBooleanExpr());
    ProcessCondition(*in_node->GetBooleanExpr());
    Keep(in_node);
}

void AEValueExprOuterRefProcessor::VisitProxyColumn(AEProxyColumn* in_node)
{
    TOLVA_ASSERT(in_node);
    // DefaultVisit throws, so Keep below is reached only for a proxy of another query. This is why
    // the pass cannot run on an expression after the query's own composer has put proxies in it.
    if (in_node->GetQueryScopeResolved() == GetQueryScope().Get())
    {
        // The query's own aggregation is not built yet.
        DefaultVisit(in_node);
    }
    Keep(in_node);
}
