// The sub-query operation of the engine's materializer: derived tables and
// the relations of EXISTS, IN and quantified comparisons.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalRetriever.h"
#include "VAZAziruz/ETree/Relational/ETSubQuery.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// A sub-query that refers to no enclosing query and stands under a
// predicate is computed once per open and replayed from a cache; a
// correlated one runs again, in a memory scope of its own, whenever the
// enclosing row changes; a derived table is read where it stands.
//
// Filters offered from above move into the sub-query rewritten over the
// values its projection computes, so that the tables and indexes below may
// take them; those nobody takes are evaluated by the operator that offered
// them. An order asked for above passes unchanged, the sub-query's columns
// being its operand's.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeSubQuery(AESubQuery* in_node,
                                                                          IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const bool isCorrelated = in_node->IsCorrelated();
    const bool isClause = in_node->IsInFromClause() || in_node->IsInPivotClause() || in_node->IsInUnpivotClause();
    ETMaterializerContext* scopes = GetMaterializerContext();
    TOLVA_ASSERT(scopes);
    if (isCorrelated)
    {
        scopes->AddSubScope();
    }
    ETPushDownContainer operandContainer(in_container);
    AutoVector<IPushDownFilter> rewritten;
    ETMaterializerUtils::PushDownThroughSubquery(this, in_node, in_container, operandContainer, rewritten);
    AutoPtr<ETRelationalExpr> operand = MaterializeRelationalExpr(in_node->GetOperand(), &operandContainer);

    RelationalResult result;
    if (!isClause && !isCorrelated && operandContainer.GetSubTreeDependencies().empty())
    {
        DSIExtExecutorContext* context = GetExecutorContext();
        AutoPtr<DSI::IColumns> columns(in_node->CreateResultSetColumns().Detach());
        ETRelationalCache* cache = new ETRelationalCache(
            operand, columns, *context, ETRelationalRetriever::ShouldCompress(*context->GetDataEngineContext()));
        result = cache;
        scopes->AddMemConsumer(&cache->GetMemoryConsumer());
    }
    else
    {
        MemScopeManager* scope = isCorrelated ? scopes->GetScopeManager() : nullptr;
        ETSubQuery* subquery = new ETSubQuery(operand, isCorrelated, in_node->IsOuterJoinExpr(), isClause, scope);
        result = subquery;
        subquery->SetCancelFlag(GetExecutorContext()->IsCanceled());
    }
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
