// Turns one optimised algebraic statement into an executable statement.
#include "VAZAziruz/Materializer/ETMaterializer.h"

#include "DSI/IStatement.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Statement/ETProcedureCall.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/ETree/Statement/ETSetClauseList.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETBooleanExprMaterializer.h"
#include "VAZAziruz/Materializer/ETDdlMaterializer.h"
#include "VAZAziruz/Materializer/ETDmlMaterializer.h"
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

// Routes algebraic nodes to the materializers that build their executable counterparts.
// Materialize starts a statement: it makes a fresh context and hands the node to
// ETStatementMaterializer, while the other methods pass relations, conditions, values, DML and DDL
// to short-lived helpers that are given this object. The shared state is m_materializerContext,
// which keeps the types made for the tree until MaterializeQuery hands them to the finished query.
// It must therefore be in place, through Materialize or taken from another materializer, before
// MakeTreeType or MaterializeQuery runs. A subquery's relation is built by a second materializer
// that borrows this context.
const char* const ET_MATERIALIZER_UNIT = "Materializer/ETMaterializer";

} // namespace

// Reads the functor factory once, through the data engine context's behavior provider, so both
// must exist by now. The executor context is kept as a plain pointer that nothing here deletes, so
// it has to outlive this object. No materializer context is made yet.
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

// Moves in_other's context to this object; ContextLoan uses it in both directions.
void ETMaterializer::TakeMaterializerContext(ETMaterializer* in_other)
{
    TOLVA_ASSERT(in_other);
    // When both hold the same pointer, in_other lets go and this object keeps it, leaving one
    // holder. Two materializers without a context also compare equal and end here with nothing to
    // move.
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

// Needs an executor context whose data engine context already has its statement.
IConnection* ETMaterializer::GetConnection() const
{
    return GetExecutorContext()->GetDataEngineContext()->GetStatement()->GetParentConnection();
}

ILogger* ETMaterializer::GetDSILog() const
{
    return GetExecutorContext()->GetDSILog();
}

// in_container carries the filters that operators above offer to this relation; null means none
// are offered, as for the root of a query, a subquery or a procedure call.
AutoPtr<ETRelationalExpr> ETMaterializer::MaterializeRelationalExpr(AERelationalExpr* in_node,
                                                                   IPushDownContainer* in_container)
{
    return ETRelationalExprMaterializer(this, in_container).Materialize(in_node);
}

AutoPtr<ETBooleanExpr> ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node);
}

// The set is keyed by node address, so two conjuncts that read the same are still separate
// entries.
AutoPtr<ETBooleanExpr> ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node,
                                                              const std::set<AEBooleanExpr*>& in_conjuncts)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node, in_conjuncts);
}

SharedPtr<ETValueExpr> ETMaterializer::MaterializeValueExpr(AEValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // An untyped NULL is settled here, so ETValueExprMaterializer is not asked for it by this
    // method.
    if (in_node->IsUntypedNull())
    {
        return SharedPtr<ETValueExpr>(new ETNull());
    }
    return ETValueExprMaterializer(this).Materialize(in_node);
}

// Elements are added in index order, and each goes through MaterializeValueExpr, so an untyped
// NULL in the list becomes an ETNull. An empty node gives an empty list, not a null one.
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

namespace {

// Lends a materializer's context to another for as long as it lives.
class ContextLoan
{
public:
    // Keeps references only, so both materializers must outlive the loan.
    ContextLoan(ETMaterializer& in_lender, ETMaterializer& in_borrower) : m_lender(in_lender), m_borrower(in_borrower)
    {
        m_borrower.TakeMaterializerContext(&m_lender);
    }
    // Runs when an exception unwinds too, so a failed subquery still returns the context. If both
    // hold the same pointer by then, the equal case in TakeMaterializerContext leaves it with the
    // lender alone.
    ~ContextLoan() { m_lender.TakeMaterializerContext(&m_borrower); }

private:
    ETMaterializer& m_lender;
    ETMaterializer& m_borrower;
};

} // namespace

AutoPtr<ETRelationalExpr> ETMaterializer::MaterializeSubQueryRelation(AERelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    DSIExtQueryExecutor* executor = GetExecutorContext()->GetExecutor();
    TOLVA_ASSERT(executor);
    AutoPtr<ETMaterializer> second = executor->CreateMaterializer();
    TOLVA_ASSERT(!second.IsNull());
    // Declared after second, so it is destroyed first: the context is back with this object before
    // the second materializer goes away. Swapping the two declarations would leave the loan with a
    // dangling reference.
    ContextLoan loan(*this, *second);
    // The result is built before the loan ends, so types made for the subquery land in the same
    // context as those of the outer statement.
    return second->MaterializeRelationalExpr(in_node, nullptr);
}

// The context keeps the new type, so callers use the returned pointer but must not delete it.
SqlTypeMetadata* ETMaterializer::MakeTreeType(tolva_int16 in_sqlType)
{
    TOLVA_ASSERT(!m_materializerContext.IsNull());
    return m_materializerContext->KeepType(AutoPtr<SqlTypeMetadata>(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, false)));
}

// Keeps a clone, so the tree does not depend on how long in_type lives.
SqlTypeMetadata* ETMaterializer::MakeTreeType(const SqlTypeMetadata& in_type)
{
    TOLVA_ASSERT(!m_materializerContext.IsNull());
    return m_materializerContext->KeepType(AutoPtr<SqlTypeMetadata>(in_type.Clone()));
}

AutoPtr<ETStatement> ETMaterializer::Materialize(AEStatement* in_aet)
{
    TOLVA_ASSERT_AS(in_aet, "in_aet");
    // Must come before the statement is materialized, because MakeTreeType and MaterializeQuery
    // assert that a context exists. Each call replaces the context of the previous one.
    m_materializerContext = new ETMaterializerContext(*GetExecutorContext());
    return ETStatementMaterializer(this).Materialize(in_aet);
}

AutoPtr<ETStatement> ETMaterializer::MaterializeQuery(AEQuery* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEQueryOperation* queryOp = in_node->GetOperand();
    TOLVA_ASSERT_AS(queryOp, "queryOp");
    // Only a relational operand can become an ETQuery; any other operation throws before anything
    // is built.
    if (!queryOp->IsRelationalExpr())
    {
        SETHROW_INVALID_ARG(ET_MATERIALIZER_UNIT);
    }
    // The tree comes first, since building it can still add to the context; the memory manager and
    // the types are collected from the context afterwards.
    AutoPtr<ETRelationalExpr> tree = MaterializeRelationalExpr(queryOp->GetAsRelationalExpr(), nullptr);
    TOLVA_ASSERT(!m_materializerContext.IsNull());
    AutoPtr<ETMemoryManager> memoryManager = m_materializerContext->BuildETreeMemManager();
    AutoPtr<ETStatement> query(new ETQuery(tree, memoryManager));
    // Gives the kept types to the query, whose tree may point to them after this materializer has
    // moved on to another statement.
    m_materializerContext->HandOverTypes(*query);
    return query;
}

AutoPtr<ETSetClauseList> ETMaterializer::MaterializeSetClauseList(AESetClauseList* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETSetClauseList> list(new ETSetClauseList());
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        list->AddNode(MaterializeSetClause(in_node->GetNode(i)));
    }
    return list;
}

AutoPtr<ETStatement> ETMaterializer::MaterializeProcedureCall(AEProcedureCall* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return AutoPtr<ETStatement>(new ETProcedureCall(MaterializeRelationalExpr(in_node->GetOperand(), nullptr)));
}

// Insert, for example, expands to MaterializeInsert(AEInsert*). The cast picks the overload for
// row count statements, so ETDmlMaterializer must learn the concrete kind from the node itself.
#define ET_MATERIALIZER_DML(kind)                                                                           \
    AutoPtr<ETStatement> ETMaterializer::Materialize##kind(AE##kind* in_node)                               \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        return ETDmlMaterializer(this).Materialize(static_cast<AERowCountStatement*>(in_node));             \
    }
#define ET_MATERIALIZER_DDL(kind)                                                                           \
    AutoPtr<ETStatement> ETMaterializer::Materialize##kind(AE##kind* in_node)                               \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        return ETDdlMaterializer(this).Materialize(static_cast<AERowCountStatement*>(in_node));             \
    }
// Defines the method for a kind that cannot be executed. The text pieces join, so Grant reports
// "MaterializeGrant". There is no return statement because the throw leaves the method. To support
// a kind, move its line below to another macro or write its method out.
#define ET_MATERIALIZER_REFUSAL(kind)                                                                       \
    AutoPtr<ETStatement> ETMaterializer::Materialize##kind(AE##kind* in_node)                               \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        SETHROW_INVALID_OPR(ET_MATERIALIZER_UNIT, "Materialize" #kind);                                      \
    }

// Written out because the node is passed under its own type, without the cast to
// AERowCountStatement that the DML macro makes.
AutoPtr<ETStatement> ETMaterializer::MaterializeModifiedRows(AEModifiedRows* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ETDmlMaterializer(this).Materialize(in_node);
}

ET_MATERIALIZER_DML(Insert)
ET_MATERIALIZER_DML(InsertDefaults)
ET_MATERIALIZER_DML(SearchedDelete)
ET_MATERIALIZER_DML(SearchedUpdate)
ET_MATERIALIZER_DML(SearchedUpsert)
ET_MATERIALIZER_DDL(CreateIndex)
ET_MATERIALIZER_DDL(CreateTable)
ET_MATERIALIZER_DDL(CreateTableAsSelect)
ET_MATERIALIZER_DDL(DropIndex)
ET_MATERIALIZER_DDL(DropTable)
ET_MATERIALIZER_REFUSAL(AlterTable)
ET_MATERIALIZER_REFUSAL(CreateView)
ET_MATERIALIZER_REFUSAL(DropView)
ET_MATERIALIZER_REFUSAL(Grant)
ET_MATERIALIZER_REFUSAL(Merge)
ET_MATERIALIZER_REFUSAL(Revoke)
ET_MATERIALIZER_REFUSAL(SetCatalog)
ET_MATERIALIZER_REFUSAL(SetSchema)

#undef ET_MATERIALIZER_REFUSAL
#undef ET_MATERIALIZER_DDL
#undef ET_MATERIALIZER_DML
