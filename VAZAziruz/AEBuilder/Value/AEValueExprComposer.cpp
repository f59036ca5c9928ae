/*
 * Walks a value expression of a grouped query and swaps its parts for proxies taken from that
 * query's scope. The base class walk offers an operator or call whole to CreateEquivalent before
 * going into its operands, while columns and aggregates end the descent here. The scope is the
 * shared state: it finds grouping proxies and takes in aggregates. The outer reference processor
 * has to run first, because RegisterAggregate treats an aggregate of another query as a logic
 * error.
 */
#include "VAZAziruz/AEBuilder/Value/AEValueExprComposer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_COMPOSER_UNIT[] = "AEBuilder/Value/AEValueExprComposer";

} // namespace

SharedPtr<AEValueExpr> AEValueExprComposer::Compose(AEValueExpr& in_expr, SharedPtr<AEQueryScope> in_queryScope)
{
    AEValueExprComposer composer(in_queryScope);
    return composer.Rewrite(&in_expr);
}

void AEValueExprComposer::Compose(AEValueList& io_list, SharedPtr<AEQueryScope> in_queryScope)
{
    AEValueExprComposer composer(in_queryScope);
    composer.RewriteList(io_list);
}

AEValueExprComposer::AEValueExprComposer(SharedPtr<AEQueryScope> in_queryScope)
    : AEValueExprRewriter(in_queryScope, AE_COMPOSER_UNIT)
{
}

bool AEValueExprComposer::CreateEquivalent(AEValueExpr* in_expr)
{
    TOLVA_ASSERT(in_expr);
    AEQueryScope* scope = AESemantics::FindUniqueQueryScope(in_expr, false);
    // In a + o.b, with o an enclosing query, the sum fails this test, but the walk goes on to its
    // operands and a can still match alone.
    if (scope != GetQueryScope().Get())
    {
        // No reference (a constant matches nothing), or references of
        // another query or of several.
        return false;
    }
    SharedPtr<AEValueExpr> proxy(GetQueryScope()->ProxyGroupingExpr(in_expr));
    if (proxy.IsNull())
    {
        return false;
    }
    // The result must be set before true is returned, since callers then return at once and
    // Rewrite asserts that a result exists.
    SetResult(proxy);
    return true;
}

void AEValueExprComposer::ProcessCondition(AEBooleanExpr& io_condition)
{
    AEBooleanExprProcessor::Process(io_condition, GetQueryScope());
}

void AEValueExprComposer::VisitColumn(AEColumn* in_node)
{
    TOLVA_ASSERT(in_node);
    // Tested first because CreateEquivalent turns down a column of another query, which would then
    // be refused as non-grouping.
    if (in_node->IsOuterRef())
    {
        Keep(in_node);
        return;
    }
    // With GROUP BY a + b, the expression a + b is matched before its columns are visited; in a +
    // c the walk gets down to a, which is refused.
    if (!CreateEquivalent(in_node))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                        std::vector<tolva_wstring>(1, AEUtils::GetQColString(in_node))));
    }
}

void AEValueExprComposer::RegisterAggregate(AEValueExpr* in_aggregate)
{
    TOLVA_ASSERT(in_aggregate);
    AEQueryScope* scope = AESemantics::FindUniqueQueryScope(in_aggregate, true);
    if ((nullptr != scope) && (scope != GetQueryScope().Get()))
    {
        // An aggregate of an enclosing query was taken there by the outer
        // reference processor before the composer ran.
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_COMPOSER_UNIT, __LINE__)));
    }
    // The aggregate's argument is not walked, so in SUM(a) the column a needs no grouping match.
    SetResult(GetQueryScope()->AddAggrFunction(SharedPtr<AEValueExpr>(in_aggregate)));
}

void AEValueExprComposer::VisitAggrFunction(AEAggrFunction* in_node)
{
    RegisterAggregate(in_node);
}

void AEValueExprComposer::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    RegisterAggregate(in_node);
}

void AEValueExprComposer::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    TOLVA_ASSERT(in_node);
    SetResult(GetQueryScope()->AddAggrFunction(SharedPtr<AEValueExpr>(in_node)));
}

void AEValueExprComposer::VisitProxyColumn(AEProxyColumn* in_node)
{
    Keep(in_node);
}

void AEValueExprComposer::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    // The predicate is tried whole first; only without a match are its operands rewritten, in
    // place, under the same value node.
    if (CreateEquivalent(in_node))
    {
        return;
    }
    TOLVA_ASSERT(in_node->GetBooleanExpr());
    ProcessCondition(*in_node->GetBooleanExpr());
    Keep(in_node);
}
