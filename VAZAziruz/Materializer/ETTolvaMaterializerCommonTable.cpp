// The common-table-expression operation of the engine's materializer: a
// reference to a definition of a WITH clause read as a derived table.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETSubQuery.h"
#include "VAZAziruz/Materializer/ETDefinitionCopier.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Whether the subtree reads a definition whose query refers to an enclosing
// query. A definition that reads such a definition refers to the enclosing
// query through it, although its own builder saw no outer column.
bool ReadsCorrelatedDefinition(const AENode& in_node)
{
    if (AE_NT_RX_COMMONTABLEEXPR == in_node.GetNodeType())
    {
        const AENamedRelationalExpr& definition =
            static_cast<const AECommonTableExpr&>(in_node).GetCTERef().GetCommonTableExpr();
        if (AE_NT_RX_SUBQUERY == definition.GetNodeType())
        {
            const AESubQuery& query = static_cast<const AESubQuery&>(definition);
            return query.IsCorrelated() || ReadsCorrelatedDefinition(*query.GetOperand());
        }
        return false;
    }
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        const AENode* child = in_node.GetChild(i);
        if ((nullptr != child) && ReadsCorrelatedDefinition(*child))
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Every reference computes the definition's query afresh, as a derived table
// standing where the reference stands: the query is deterministic, so each
// reference reads the same rows, and a definition that reads an enclosing
// row runs again whenever that row changes, as a correlated derived table
// does. Sharing one computed copy between references would need a spooled
// table with a reader per reference; reading in place keeps filters, orders
// and outer references exactly as for a derived table.
//
// The first reference materializes the definition's own query; every
// further one a copy of it with its tables opened again, since two
// references may read at once (a self-join) and a table's cursor serves one
// reader.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeCommonTableExpr(AECommonTableExpr* in_node,
                                                                                 IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AENamedRelationalExpr& definition = in_node->GetCTERef().GetCommonTableExpr();
    if (AE_NT_RX_SUBQUERY != definition.GetNodeType())
    {
        // The builder defines every common table expression by a query.
        ETMaterializerUtils::ThrowNotSupported();
    }
    AESubQuery& query = static_cast<AESubQuery&>(definition);
    AERelationalExpr* body = query.GetOperand();
    TOLVA_ASSERT(body);
    const bool isCorrelated = query.IsCorrelated() || ReadsCorrelatedDefinition(*body);

    ETMaterializerContext* scopes = GetMaterializerContext();
    TOLVA_ASSERT(scopes);
    if (!scopes->TakeFirstUse(&definition))
    {
        DSIExtSqlDataEngine* engine = GetExecutorContext()->GetDataEngineContext()->GetDataEngine();
        TOLVA_ASSERT(engine);
        AutoPtr<AERelationalExpr> copy = ETDefinitionCopier(*engine).Copy(*body);
        body = copy.Get();
        scopes->KeepNode(AutoPtr<AENode>(copy.Detach()));
    }
    if (isCorrelated)
    {
        scopes->AddSubScope();
    }
    ETPushDownContainer operandContainer(in_container);
    if ((nullptr != in_container) && (nullptr != in_container->GetSort()))
    {
        operandContainer.SetSort(in_container->GetSort());
    }
    AutoPtr<ETRelationalExpr> operand = MaterializeRelationalExpr(body, &operandContainer);
    MemScopeManager* scope = isCorrelated ? scopes->GetScopeManager() : nullptr;
    RelationalResult result(new ETSubQuery(operand, isCorrelated, in_node->IsOuterJoinExpr(), true, scope));
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
