// The shared operations of the optimiser passes.
#include "VAZAziruz/AEOptimizer/AEOptimizerUtils.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;
using Support::SharedPtr;

namespace {

// Walks and climbs the algebra tree on behalf of the rewriting passes. Both re-pointing functions
// take their candidates from one list, gathered over the query that holds the old relation but not
// below that relation, and match references by node address. The old relation must therefore still
// hang in its tree when they are called, since its parent chain leads to the query. The operand
// functions check the node type before they cast, so a wrong operand ends in an exception instead
// of a bad pointer.
const char* const AE_OPTIMIZER_UTILS_UNIT = "AEOptimizer/AEOptimizerUtils";

// The nodes of the query holding in_relation, without in_relation's own
// subtree, each with the parent it was reached through, in walk order.
std::vector<std::pair<AENode*, AENode*> > NodesAroundRelation(AERelationalExpr* in_relation)
{
    std::vector<std::pair<AENode*, AENode*> > nodes;
    // The climb starts at the parent because AEFindQueryRoot counts its argument: a relation that
    // is itself a sub-query node would be returned as its own root, the walk would skip it at once
    // and the list would come out empty.
    AENode* start = (nullptr == in_relation->GetParent()) ? in_relation : in_relation->GetParent();
    AENode* root = AEFindQueryRoot(start);
    std::vector<std::pair<AENode*, AENode*> > pending(1, std::make_pair(root, static_cast<AENode*>(nullptr)));
    while (!pending.empty())
    {
        std::pair<AENode*, AENode*> current = pending.back();
        pending.pop_back();
        if (current.first == in_relation)
        {
            // Skipping the relation here also keeps its children off the stack, which is what
            // leaves its whole subtree out.
            continue;
        }
        nodes.push_back(current);
        // Children pushed last first, so that they come out in index order.
        for (size_t i = current.first->GetChildCount(); i > 0; --i)
        {
            if (AENode* child = current.first->GetChild(i - 1))
            {
                pending.push_back(std::make_pair(child, current.first));
            }
        }
    }
    return nodes;
}

AETable* OperandAsTable(AENode* in_operand)
{
    TOLVA_ASSERT_AS(in_operand, "in_node");
    if (AE_NT_RX_TABLE != in_operand->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_OPTIMIZER_UTILS_UNIT);
    }
    return in_operand->GetAsRelationalExpr()->GetAsTable();
}

} // namespace

AENode* AEFindQueryRoot(AENode* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AENode* node = in_node;
    // The parent test comes first, so a node without a parent is returned as it is. A sub-query
    // node ends the climb even when it has a parent, which keeps the columns of the outer query
    // out of reach.
    while ((nullptr != node->GetParent()) && (AE_NT_RX_SUBQUERY != node->GetNodeType()) &&
           (AE_NT_VX_VALUESUBQUERY != node->GetNodeType()))
    {
        node = node->GetParent();
    }
    return node;
}

void AEUpdateColumns(AENamedRelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation)
{
    TOLVA_ASSERT_AS(in_oldRelation, "in_oldRelation");
    TOLVA_ASSERT_AS(in_newRelation, "in_newRelation");
    for (const std::pair<AENode*, AENode*>& entry : NodesAroundRelation(in_oldRelation))
    {
        if (AE_NT_VX_COLUMN != entry.first->GetNodeType())
        {
            continue;
        }
        AEColumn* column = entry.first->GetAsValueExpr()->GetAsColumn();
        if (column->GetNamedRelationalExpr() == in_oldRelation)
        {
            column->SetNamedRelationalExpr(in_newRelation);
        }
    }
}

void AEReplaceProxyColumns(AERelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation)
{
    TOLVA_ASSERT_AS(in_oldRelation, "in_oldRelation");
    TOLVA_ASSERT_AS(in_newRelation, "in_newRelation");
    // Gathered first: replacing changes the tree under the walk.
    std::vector<std::pair<AENode*, AENode*> > proxies;
    for (const std::pair<AENode*, AENode*>& entry : NodesAroundRelation(in_oldRelation))
    {
        // A proxy without a recorded parent is the root of the walk; it is passed over because the
        // replacement is made through the parent.
        if ((AE_NT_VX_PROXYCOLUMN == entry.first->GetNodeType()) && (nullptr != entry.second) &&
            (entry.first->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr() == in_oldRelation))
        {
            proxies.push_back(entry);
        }
    }
    // The walk keeps no record of visited nodes, so a proxy held by two parents is listed twice,
    // once with each parent, and each entry swaps the reference of its own parent.
    for (const std::pair<AENode*, AENode*>& entry : proxies)
    {
        AEProxyColumn* proxy = entry.first->GetAsValueExpr()->GetAsProxyColumn();
        // The proxy may be shared: the reference each parent holds is
        // replaced, and the last one frees it.
        SharedPtr<AEValueExpr> keep(proxy);
        AETreeManipulator::ReplaceValueExprIn(
            *entry.second, proxy, AutoPtr<AEValueExpr>(new AEColumn(in_newRelation, proxy->GetColNum())));
    }
}

AETable* AEGetAsTable(AERelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (AE_NT_RX_TABLE != in_node->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_OPTIMIZER_UTILS_UNIT);
    }
    return in_node->GetAsNamedRelationalExpr()->GetAsTable();
}

AETable* AEGetLeftOperandAsTable(AEBinaryRelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return OperandAsTable(in_node->GetLeftOperand());
}

AETable* AEGetRightOperandAsTable(AEBinaryRelationalExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return OperandAsTable(in_node->GetRightOperand());
}

SharedPtr<DSIExtResultSet> AEGetLeftTableOperand(AEBinaryRelationalExpr* in_node)
{
    return AEGetLeftOperandAsTable(in_node)->GetTable();
}

SharedPtr<DSIExtResultSet> AEGetRightTableOperand(AEBinaryRelationalExpr* in_node)
{
    return AEGetRightOperandAsTable(in_node)->GetTable();
}

AutoPtr<AETable> AETakeLeftTableOperand(AEBinaryRelationalExpr* in_node)
{
    // Called for its check alone: it throws before the operand is taken out, so the node stays
    // complete when the operand is not a table.
    AEGetLeftOperandAsTable(in_node);
    // Ownership passes through the raw pointer, from the pointer to the general type to one for
    // AETable; nothing between Detach and the new owner may throw.
    return AutoPtr<AETable>(in_node->TakeLeftOperand().Detach()->GetAsTable());
}

AutoPtr<AETable> AETakeRightTableOperand(AEBinaryRelationalExpr* in_node)
{
    AEGetRightOperandAsTable(in_node);
    return AutoPtr<AETable>(in_node->TakeRightOperand().Detach()->GetAsTable());
}

} // namespace VAZAziruz
} // namespace Tolva
