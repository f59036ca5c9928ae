#include "VAZAziruz/Materializer/ETMaterializer.h"

#include "DSI/IStatement.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETBooleanExprMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETRelationalExprMaterializer.h"
#include "VAZAziruz/Materializer/ETStatementMaterializer.h"
#include "VAZAziruz/Materializer/ETValueExprMaterializer.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_MATERIALIZER_UNIT = "Materializer/ETMaterializer";

} // namespace

ETMaterializer::ETMaterializer(DSIExtExecutorContext* in_context)
    : m_executorContext(in_context), m_functorFactory(nullptr)
{
    TOLVA_ASSERT_AS(in_context, "in_context");
    DSIExtDataEngineContext* engineContext = m_executorContext->GetDataEngineContext();
    TOLVA_ASSERT(engineContext);
    DSIExtCustomBehaviorProvider* provider = engineContext->GetCustomBehaviorProvider();
    TOLVA_ASSERT(provider);
    m_functorFactory = provider->GetFunctorFactory();
}

ETMaterializer::~ETMaterializer()
{
}

void ETMaterializer::TakeMaterializerContext(ETMaterializer* in_other)
{
    TOLVA_ASSERT(in_other);
    if (in_other->m_materializerContext.Get() == m_materializerContext.Get())
    {
        in_other->m_materializerContext.Detach();
        return;
    }
    m_materializerContext = in_other->m_materializerContext;
}

DSIExtExecutorContext* ETMaterializer::GetExecutorContext() const
{
    TOLVA_ASSERT_AS(m_executorContext, "m_executorContext");
    return m_executorContext;
}

IConnection* ETMaterializer::GetConnection() const
{
    return GetExecutorContext()->GetDataEngineContext()->GetStatement()->GetParentConnection();
}

ILogger* ETMaterializer::GetDSILog() const
{
    return GetExecutorContext()->GetDSILog();
}

AutoPtr<ETRelationalExpr> ETMaterializer::MaterializeRelationalExpr(AERelationalExpr* in_node,
                                                                   IPushDownContainer* in_container)
{
    return ETRelationalExprMaterializer(this, in_container).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node,
                                                              const std::set<AEBooleanExpr*>& in_conjuncts)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node, in_conjuncts);
}

SharedPtr<ETValueExpr> ETMaterializer::MaterializeValueExpr(AEValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_node->IsUntypedNull())
    {
        return SharedPtr<ETValueExpr>(new ETNull());
    }
    return ETValueExprMaterializer(this).Materialize(in_node);
}

AutoPtr<ETValueList> ETMaterializer::MaterializeValueList(AEValueList* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETValueList> list(new ETValueList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        list->AddNode(MaterializeValueExpr(in_node->GetNode(i)));
    }
    return list;
}

AutoPtr<ETStatement> ETMaterializer::Materialize(AEStatement* in_aet)
{
    TOLVA_ASSERT_AS(in_aet, "in_aet");
    m_materializerContext = new ETMaterializerContext(*GetExecutorContext());
    return ETStatementMaterializer(this).Materialize(in_aet);
}

AutoPtr<ETStatement> ETMaterializer::MaterializeQuery(AEQuery* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEQueryOperation* queryOp = in_node->GetOperand();
    TOLVA_ASSERT_AS(queryOp, "queryOp");
    if (!queryOp->IsRelationalExpr())
    {
        SETHROW_INVALID_ARG(ET_MATERIALIZER_UNIT);
    }
    AutoPtr<ETRelationalExpr> tree = MaterializeRelationalExpr(queryOp->GetAsRelationalExpr(), nullptr);
    TOLVA_ASSERT(!m_materializerContext.IsNull());
    AutoPtr<ETMemoryManager> memoryManager = m_materializerContext->BuildETreeMemManager();
    return AutoPtr<ETStatement>(new ETQuery(tree, memoryManager));
}

// The procedure call, the data-changing and the data-definition statements
// come with their own materializers, which this engine does not have yet.
#define ET_MATERIALIZER_NOT_YET(kind)                                                                       \
    AutoPtr<ETStatement> ETMaterializer::Materialize##kind(AE##kind* in_node)                               \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        ETMaterializerUtils::ThrowNotSupported();                                                           \
    }
#define ET_MATERIALIZER_REFUSAL(kind)                                                                       \
    AutoPtr<ETStatement> ETMaterializer::Materialize##kind(AE##kind* in_node)                               \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        SETHROW_INVALID_OPR(ET_MATERIALIZER_UNIT, "Materialize" #kind);                                      \
    }

ET_MATERIALIZER_NOT_YET(ProcedureCall)
ET_MATERIALIZER_NOT_YET(Insert)
ET_MATERIALIZER_NOT_YET(InsertDefaults)
ET_MATERIALIZER_NOT_YET(SearchedDelete)
ET_MATERIALIZER_NOT_YET(SearchedUpdate)
ET_MATERIALIZER_NOT_YET(SearchedUpsert)
ET_MATERIALIZER_NOT_YET(ModifiedRows)
ET_MATERIALIZER_NOT_YET(CreateIndex)
ET_MATERIALIZER_NOT_YET(CreateTable)
ET_MATERIALIZER_NOT_YET(CreateTableAsSelect)
ET_MATERIALIZER_NOT_YET(DropIndex)
ET_MATERIALIZER_NOT_YET(DropTable)
ET_MATERIALIZER_REFUSAL(AlterTable)
ET_MATERIALIZER_REFUSAL(CreateView)
ET_MATERIALIZER_REFUSAL(DropView)
ET_MATERIALIZER_REFUSAL(Grant)
ET_MATERIALIZER_REFUSAL(Merge)
ET_MATERIALIZER_REFUSAL(Revoke)
ET_MATERIALIZER_REFUSAL(SetCatalog)
ET_MATERIALIZER_REFUSAL(SetSchema)

#undef ET_MATERIALIZER_REFUSAL
#undef ET_MATERIALIZER_NOT_YET
