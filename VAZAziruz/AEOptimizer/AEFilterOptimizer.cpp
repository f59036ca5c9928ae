// The filter optimiser: where each clause of a condition can go, decided
// join by join from the relations the clause reads.
#include "VAZAziruz/AEOptimizer/AEFilterOptimizer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEBooleanChainBalancer.h"
#include "VAZAziruz/AEManipulator/AEFilterPushDown.h"
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

const char* const AE_FILTER_OPTIMIZER_UNIT = "AEOptimizer/AEFilterOptimizer";

bool IsSubQueryNode(const AENode* in_node)
{
    return (AE_NT_RX_SUBQUERY == in_node->GetNodeType()) || (AE_NT_VX_VALUESUBQUERY == in_node->GetNodeType());
}

// Marks the node, and under AND, OR and NOT every operand.
void SetFilterOptimized(AEBooleanExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const AENodeType kind = in_node->GetNodeType();
    if ((AE_NT_BX_AND == kind) || (AE_NT_BX_OR == kind) || (AE_NT_BX_NOT == kind))
    {
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            AENode* child = in_node->GetChild(i);
            if ((nullptr != child) && child->IsBooleanExpr())
            {
                SetFilterOptimized(child->GetAsBooleanExpr());
            }
        }
    }
    in_node->SetHasBeenOptimized(true);
}

// The selection or join whose condition holds the filter, climbing through
// boolean nodes; null when the filter sits in a value (a CASE, a predicate
// used as a value) or elsewhere.
AERelationalExpr* ConditionOwner(AEBooleanExpr* in_filter)
{
    AENode* node = in_filter->GetParent();
    while ((nullptr != node) && node->IsBooleanExpr())
    {
        node = node->GetParent();
    }
    if ((nullptr == node) || ((AE_NT_RX_SELECT != node->GetNodeType()) && (AE_NT_RX_JOIN != node->GetNodeType())))
    {
        return nullptr;
    }
    return node->GetAsRelationalExpr();
}

// Whether the selection's condition reads both operands of the cross join
// below it. A condition that reads one side (a clause the data store would
// not take on its own) or none stays over the cross join, which the store
// can still take as a join on TRUE.
bool LinksOperands(AESelect& in_select)
{
    AEBinaryRelationalExpr* crossJoin = in_select.GetOperand()->GetAsBinaryRelationalExpr();
    AENode& condition = *in_select.GetSelectCond();
    return AETreeSearcher::AreRelationsReferencedInSubTree(
               AETreeSearcher::GetAllRelationsInSubtree(crossJoin->GetLeftOperand()), condition) &&
           AETreeSearcher::AreRelationsReferencedInSubTree(
               AETreeSearcher::GetAllRelationsInSubtree(crossJoin->GetRightOperand()), condition);
}

} // namespace

AEFilterOptimizer::AEFilterOptimizer(DSIExtPassdownInformation* in_pdInfo) : m_pdInfo(in_pdInfo)
{
    if (nullptr == m_pdInfo)
    {
        m_ownInfo = new DSIExtPassdownInformation();
        m_pdInfo = m_ownInfo.Get();
    }
}

AEFilterOptimizer::~AEFilterOptimizer() {}

void AEFilterOptimizer::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    DoOptimize(io_node);
    // The moved clauses were added one by one to the conditions they met.
    AEBooleanChainBalancer::Balance(io_node);
    PostProcessAET(io_node);
}

void AEFilterOptimizer::DoOptimize(AENode* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // Each push marks the filter or takes it from its place, so the walk,
    // started again after every change, ends.
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (AETreeWalker walker(in_node); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            TOLVA_ASSERT_AS(node, "nextNode");
            if (IsSubQueryNode(node) && (node != in_node))
            {
                walker.SkipCurSubTree();
                OptimizeSubQueries(node);
                continue;
            }
            if (!node->IsBooleanExpr())
            {
                continue;
            }
            AEBooleanExpr* filter = node->GetAsBooleanExpr();
            if ((AE_NT_BX_BOOLEANTRUE == filter->GetNodeType()) || filter->HasBeenOptimized())
            {
                walker.SkipCurSubTree();
                continue;
            }
            if (nullptr == ConditionOwner(filter))
            {
                // A condition inside a value (a CASE's WHEN): nothing moves,
                // so the walk goes on into it (sub-queries included) instead
                // of starting again; a CASE of n WHENs took n walks.
                SetFilterOptimized(filter);
                continue;
            }
            if (AETreeSearcher::FindNodeTypeInTree(AE_NT_VX_PROXYCOLUMN, filter))
            {
                // Over aggregates (HAVING): stays above the grouping.
                SetFilterOptimized(filter);
                continue;
            }
            PushDownFilter(filter, false);
            changed = true;
            break;
        }
    }
}

void AEFilterOptimizer::OptimizeSubQueries(AENode* in_tree)
{
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (IsSubQueryNode(node))
        {
            walker.SkipCurSubTree();
            for (size_t i = 0; i < node->GetChildCount(); ++i)
            {
                if (nullptr != node->GetChild(i))
                {
                    DoOptimize(node->GetChild(i));
                }
            }
        }
    }
}

void AEFilterOptimizer::PushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition)
{
    TOLVA_ASSERT_AS(in_filter, "in_node");
    if (in_filter->HasBeenOptimized())
    {
        return;
    }
    // A clause with a sub-query stays where it is: its inside is optimised
    // as a query of its own.
    if (AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SUBQUERY, in_filter) ||
        AETreeSearcher::FindNodeTypeInTree(AE_NT_VX_VALUESUBQUERY, in_filter))
    {
        SetFilterOptimized(in_filter);
        OptimizeSubQueries(in_filter);
        return;
    }
    AERelationalExpr* owner = ConditionOwner(in_filter);
    if (nullptr == owner)
    {
        SetFilterOptimized(in_filter);
        return;
    }
    // A clause of an outer join's ON condition, at any depth under ANDs.
    if ((AE_NT_RX_JOIN == owner->GetNodeType()) && (AE_INNER_JOIN != owner->GetAsJoin()->GetJoinType()))
    {
        in_isOuterJoinCondition = true;
    }
    switch (in_filter->GetNodeType())
    {
    case AE_NT_BX_AND:
        PushDownAnd(in_filter, in_isOuterJoinCondition);
        return;
    case AE_NT_BX_COMPARISON:
    case AE_NT_BX_LIKEPREDICATE:
    case AE_NT_BX_NULLPREDICATE:
    case AE_NT_BX_INPREDICATE:
    case AE_NT_BX_NOT:
    case AE_NT_BX_OR:
        // OR and NOT travel whole; marked first, as the move may free a
        // clause equal to a join's whole condition.
        SetFilterOptimized(in_filter);
        DoPushDownFilter(in_filter, in_isOuterJoinCondition);
        return;
    default:
        SetFilterOptimized(in_filter);
        return;
    }
}

void AEFilterOptimizer::PushDownAnd(AEBooleanExpr* in_and, bool in_isOuterJoinCondition)
{
    TOLVA_ASSERT_AS(in_and, "in_node");
    AENode* left = in_and->GetChild(0);
    AENode* right = in_and->GetChild(1);
    TOLVA_ASSERT_AS(left && left->IsBooleanExpr(), "lOperand");
    TOLVA_ASSERT_AS(right && right->IsBooleanExpr(), "rOperand");
    AEBooleanExpr* leftFilter = left->GetAsBooleanExpr();
    AEBooleanExpr* rightFilter = right->GetAsBooleanExpr();
    const bool leftDone = leftFilter->HasBeenOptimized() || (AE_NT_BX_BOOLEANTRUE == leftFilter->GetNodeType());
    const bool rightDone = rightFilter->HasBeenOptimized() || (AE_NT_BX_BOOLEANTRUE == rightFilter->GetNodeType());
    if (leftDone && rightDone)
    {
        in_and->SetHasBeenOptimized(true);
        return;
    }
    // Moving the left clause may free the AND (the right one takes its
    // place), never the right clause.
    PushDownFilter(leftFilter, in_isOuterJoinCondition);
    PushDownFilter(rightFilter, in_isOuterJoinCondition);
}

void AEFilterOptimizer::DoPushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition)
{
    TOLVA_ASSERT_AS(in_filter, "in_filter");
    Relations relations;
    for (AETreeWalker walker(in_filter); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            const AENamedRelationalExpr* relation = node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr();
            if (nullptr != relation)
            {
                relations.insert(relation);
            }
        }
    }
    AERelationalExpr* start = ConditionOwner(in_filter);
    TOLVA_ASSERT_AS(start, "start");

    // The deepest join operand, or inner join, under which every relation
    // of the filter lies; each choice of an operand restarts the walk there.
    AERelationalExpr* target = nullptr;
    AENode* walkFrom = start;
    while (nullptr != walkFrom)
    {
        AENode* restartAt = nullptr;
        for (AETreeWalker walker(walkFrom); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            // Joins stand among relations only: conditions and values (a
            // WHERE of thousands of clauses) are not looked into.
            if (IsSubQueryNode(node) || !node->IsRelationalExpr())
            {
                walker.SkipCurSubTree();
                continue;
            }
            if ((AE_NT_RX_JOIN != node->GetNodeType()) && (AE_NT_RX_CROSSJOIN != node->GetNodeType()))
            {
                continue;
            }
            PushdownInfo info;
            info.m_joinNode = node->GetAsRelationalExpr();
            info.m_isOuterJoinCondition = in_isOuterJoinCondition;
            info.m_relsOfInterest = relations;
            if (!ProcessJoinNode(info))
            {
                walker.SkipCurSubTree();
                continue;
            }
            AEBinaryRelationalExpr* join = info.m_joinNode->GetAsBinaryRelationalExpr();
            if (info.m_pushLeft)
            {
                restartAt = target = join->GetLeftOperand();
                break;
            }
            if (info.m_inLeft)
            {
                if ((AE_NT_RX_CROSSJOIN == node->GetNodeType()) ||
                    (AE_INNER_JOIN == node->GetAsRelationalExpr()->GetAsJoin()->GetJoinType()))
                {
                    target = info.m_joinNode;
                }
                continue;
            }
            restartAt = target = join->GetRightOperand();
            break;
        }
        // Below the first join the filter reads that join's result.
        in_isOuterJoinCondition = false;
        walkFrom = restartAt;
    }
    if (nullptr != target)
    {
        AEFilterPushDown::PushDownFilter(m_pdInfo, in_filter, target);
    }
}

bool AEFilterOptimizer::ProcessJoinNode(PushdownInfo& io_info)
{
    TOLVA_ASSERT_AS(io_info.m_joinNode, "joinNode");
    AERelationalExpr* node = io_info.m_joinNode;
    bool examineLeft = true;
    bool examineRight = true;
    if (AE_NT_RX_JOIN == node->GetNodeType())
    {
        const AEJoinType type = node->GetAsJoin()->GetJoinType();
        if (AE_FULL_OUTER_JOIN == type)
        {
            return false;
        }
        if (AE_INNER_JOIN != type)
        {
            // The preserved side for a filter over the join, the
            // null-supplying side for the join's own ON condition.
            examineLeft = (AE_LEFT_OUTER_JOIN == type) != io_info.m_isOuterJoinCondition;
            examineRight = !examineLeft;
        }
    }
    else if (AE_NT_RX_CROSSJOIN != node->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FILTER_OPTIMIZER_UNIT);
    }
    AEBinaryRelationalExpr* join = node->GetAsBinaryRelationalExpr();
    if (examineLeft)
    {
        io_info.m_inLeft = FindRelationalExprsOfInterestInTree(io_info, join->GetLeftOperand());
        if (io_info.m_inLeft && io_info.m_relsOfInterest.empty())
        {
            return true;
        }
    }
    io_info.m_pushLeft = false;
    if (!examineRight)
    {
        return false;
    }
    io_info.m_inRight = FindRelationalExprsOfInterestInTree(io_info, join->GetRightOperand());
    return io_info.m_inRight && io_info.m_relsOfInterest.empty();
}

bool AEFilterOptimizer::FindRelationalExprsOfInterestInTree(PushdownInfo& io_info, AENode* in_tree)
{
    bool found = false;
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr() && node->GetAsRelationalExpr()->IsNamed())
        {
            const AENamedRelationalExpr* relation = node->GetAsRelationalExpr()->GetAsNamedRelationalExpr();
            found = (0 != io_info.m_relsOfInterest.erase(relation)) || found;
            if (io_info.m_relsOfInterest.empty())
            {
                return true;
            }
        }
        if (IsSubQueryNode(node))
        {
            walker.SkipCurSubTree();
        }
    }
    return found;
}

void AEFilterOptimizer::PostProcessAET(AEStatement* io_statement)
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (AETreeWalker walker(io_statement); walker.HasMore() && !changed;)
        {
            AENode* node = walker.GetNext();
            AENode* parent = node->GetParent();
            if (AE_NT_RX_JOIN == node->GetNodeType())
            {
                AEJoin* join = node->GetAsRelationalExpr()->GetAsJoin();
                if ((AE_INNER_JOIN == join->GetJoinType()) && (nullptr != join->GetJoinCond()) &&
                    (AE_NT_BX_BOOLEANTRUE == join->GetJoinCond()->GetNodeType()) &&
                    AETreeManipulator::CanReplaceRelationalOperand(parent))
                {
                    AETreeManipulator::ConvertJoinToCrossJoin(*join);
                    changed = true;
                }
                continue;
            }
            if (AE_NT_RX_SELECT != node->GetNodeType())
            {
                continue;
            }
            AESelect* select = node->GetAsRelationalExpr()->GetAsSelect();
            if ((nullptr == select->GetSelectCond()) || (nullptr == select->GetOperand()))
            {
                continue;
            }
            if (AE_NT_BX_BOOLEANTRUE == select->GetSelectCond()->GetNodeType())
            {
                if ((nullptr != parent) && parent->IsRelationalExpr() &&
                    (parent->GetAsRelationalExpr()->IsUnaryRelationalExpr() ||
                     parent->GetAsRelationalExpr()->IsBinaryRelationalExpr()))
                {
                    AETreeManipulator::RemoveSelectNode(select);
                    changed = true;
                }
                continue;
            }
            if ((AE_NT_RX_CROSSJOIN == select->GetOperand()->GetNodeType()) &&
                AETreeManipulator::CanReplaceRelationalOperand(parent) && LinksOperands(*select))
            {
                AETreeManipulator::ConvertCrossJoinToJoin(*select);
                changed = true;
            }
        }
    }
}

} // namespace VAZAziruz
} // namespace Tolva
