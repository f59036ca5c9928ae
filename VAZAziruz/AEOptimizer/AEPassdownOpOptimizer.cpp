// The pass-down of a statement's operations to the data store.
#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AEPassdownFilter.h"
#include "VAZAziruz/AEOptimizer/AERelationalExprHandler.h"
#include "VAZAziruz/AETree/AEQueryOperation.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The search condition of a DELETE (its right operand) or of an UPDATE or
// UPSERT (its third operand), taken out and put back.
AutoPtr<AEBooleanExpr> TakeCondition(AESearchedDelete& io_node) { return io_node.TakeRightOperand(); }
AutoPtr<AEBooleanExpr> TakeCondition(AESearchedSetStatement& io_node) { return io_node.TakeThirdOperand(); }
void PutCondition(AESearchedDelete& io_node, AutoPtr<AEBooleanExpr> in_cond) { io_node.SetRightOperand(std::move(in_cond)); }
void PutCondition(AESearchedSetStatement& io_node, AutoPtr<AEBooleanExpr> in_cond)
{
    io_node.SetThirdOperand(std::move(in_cond));
}

// The target table's filter handler takes what it can of the condition;
// the table then reads the filtered rows and the statement keeps the rest
// (TRUE when nothing is left). A condition the handler's failure leaves
// behind goes back: a statement never runs without its WHERE.
template <typename StatementT>
void PassdownSearchCondition(StatementT* in_node, DSIExtOperationHandlerFactory* in_factory)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (AE_NT_BX_BOOLEANTRUE == in_node->GetSearchCond()->GetNodeType())
    {
        return;
    }
    AETable* table = in_node->GetTargetTable();
    AutoPtr<IBooleanExprHandler> handler = in_factory->CreateFilterHandler(table->GetTable());
    if (handler.IsNull())
    {
        return;
    }
    AutoPtr<AEBooleanExpr> condition = TakeCondition(*in_node);
    SharedPtr<DSIExtResultSet> result;
    try
    {
        result = AEPassdownFilter(handler.Get()).Passdown(condition);
    }
    catch (...)
    {
        // The filter pass-down cuts clauses only after the handler has
        // answered everything, so the condition is whole here, and the
        // table still reads every row: the condition goes back.
        if (!condition.IsNull())
        {
            PutCondition(*in_node, std::move(condition));
        }
        throw;
    }
    if (!result.IsNull())
    {
        if (condition.IsNull())
        {
            condition = new AEBooleanTrue();
        }
        table->SetTable(result);
    }
    TOLVA_ASSERT_AS(!condition.IsNull(), "!searchCond.IsNull()");
    PutCondition(*in_node, std::move(condition));
}

} // namespace

AEPassdownOpOptimizer::AEPassdownOpOptimizer(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "m_opHandlerFactory");
}

void AEPassdownOpOptimizer::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    TOLVA_ASSERT_AS(m_opHandlerFactory, "m_opHandlerFactory");
    switch (io_node->GetNodeType())
    {
    case AE_NT_STMT_INSERT:
        TOLVA_ASSERT_AS(io_node->GetAsInsert(), "io_insertNode");
        DoPassdown(io_node->GetAsInsert());
        break;
    case AE_NT_STMT_QUERY:
        DoPassdown(io_node->GetAsQuery());
        break;
    case AE_NT_STMT_SEARCHEDDELETE:
        PassdownSearchCondition(io_node->GetAsSearchedDelete(), m_opHandlerFactory);
        break;
    case AE_NT_STMT_SEARCHEDUPDATE:
        PassdownSearchCondition<AESearchedSetStatement>(io_node->GetAsSearchedUpdate(), m_opHandlerFactory);
        break;
    case AE_NT_STMT_SEARCHEDUPSERT:
        PassdownSearchCondition<AESearchedSetStatement>(io_node->GetAsSearchedUpsert(), m_opHandlerFactory);
        break;
    default:
        break;
    }
}

void AEPassdownOpOptimizer::DoPassdown(AEInsert* in_node)
{
    AutoPtr<AERelationalExpr> replacement =
        AERelationalExprHandler(m_opHandlerFactory).Passdown(in_node->GetRightOperand());
    if (!replacement.IsNull())
    {
        AutoPtr<AERelationalExpr> old = in_node->TakeRightOperand();
        in_node->SetRightOperand(std::move(replacement));
    }
}

void AEPassdownOpOptimizer::DoPassdown(AEQuery* in_node)
{
    AEQueryOperation* operation = in_node->GetOperand();
    if ((nullptr == operation) || !operation->IsRelationalExpr())
    {
        return;
    }
    AutoPtr<AERelationalExpr> replacement =
        AERelationalExprHandler(m_opHandlerFactory).Passdown(operation->GetAsRelationalExpr());
    if (!replacement.IsNull())
    {
        AutoPtr<AEQueryOperation> old = in_node->TakeOperand();
        in_node->SetOperand(AutoPtr<AEQueryOperation>(replacement.Detach()));
    }
}
