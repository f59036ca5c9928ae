// The sub-query pass-down.
#include "VAZAziruz/AEOptimizer/AEPassdownSubQuery.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AERelationalExprHandler.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Sends the operand of an uncorrelated sub-query through a fresh AERelationalExprHandler and puts
// what comes back into the tree. For a predicate's sub-query the parent node and the width of the
// result decide whether the whole node or just its operand is replaced. A null from the visitor
// means there is nothing to put in place here, though nodes deeper in the operand may already have
// changed.
AEPassdownSubQuery::AEPassdownSubQuery(DSIExtOperationHandlerFactory* in_opHandlerFactory)
    : m_opHandlerFactory(in_opHandlerFactory)
{
    TOLVA_ASSERT_AS(m_opHandlerFactory, "in_opHandlerFactory");
}

void AEPassdownSubQuery::Passdown(AESubQuery* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_node->IsCorrelated())
    {
        return;
    }
    AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(m_opHandlerFactory).Passdown(in_node->GetOperand());
    if (replacement.IsNull())
    {
        return;
    }
    AENode* parent = in_node->GetParent();
    TOLVA_ASSERT_AS(parent && parent->IsBooleanExpr(), "parent && parent->IsBooleanExpr()");
    // EXISTS asks just whether a row is there, so a table of any width may stand directly below
    // it. With a two-column table EXISTS takes the replacement, while IN goes on to the last step
    // and keeps its sub-query node.
    const bool isExists = AE_NT_BX_EXISTSPREDICATE == parent->GetNodeType();
    // A data store's table of another width than IN or a comparison reads
    // stays inside the sub-query, as any replacement that is not a table.
    if ((AE_NT_RX_TABLE == replacement->GetNodeType()) && (isExists || (1 == replacement->GetColumnCount())))
    {
        // IN and a comparison read the value of the one column, so it is marked as needed; EXISTS
        // reads no value.
        if (!isExists)
        {
            replacement->SetDataNeeded(0, true);
        }
        // After this call in_node is out of the tree and is freed with the returned pointer, so it
        // must not be used again.
        AutoPtr<AENode> replaced = AETreeManipulator::ReplaceSubQueryNode(in_node, std::move(replacement));
        TOLVA_ASSERT_AS(!replaced.IsNull(), "!replaced.IsNull()");
        return;
    }
    // Not a table: the sub-query stays, reading what replaced its operand.
    AutoPtr<AERelationalExpr> old = in_node->ReplaceOperand(std::move(replacement));
}

void AEPassdownSubQuery::Passdown(AEValueSubQuery* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_node->IsCorrelated())
    {
        return;
    }
    AutoPtr<AERelationalExpr> replacement = AERelationalExprHandler(m_opHandlerFactory).Passdown(in_node->GetOperand());
    if (!replacement.IsNull())
    {
        AutoPtr<AERelationalExpr> old = in_node->TakeOperand();
        in_node->SetOperand(std::move(replacement));
    }
}
