// Moving a filter to its position: the landing rules per kind of position
// and of the position's parent.
#include "VAZAziruz/AEManipulator/AEFilterPushDown.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEManipulator/AENodeExtractor.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;

namespace {

// Moves one filter of a query tree to a given relational node. PushDownFilter picks the rule by
// the kind of that node; the rule has ProcessFilter cut the filter out of its old place, then
// either joins it by AND to a condition already there or puts a new selection above the node.
// Ownership travels with the AutoPtr from the cut to the landing. The has-been-optimized mark is
// also set on some paths that leave the filter where it is, so that the optimiser passes over it.
const char* const AE_FILTER_PUSHDOWN_UNIT = "AEManipulator/AEFilterPushDown";

// The filter cut out of its place and marked. A filter under NOT or OR
// cannot be cut out on its own: refused before anything changed.
AutoPtr<AEBooleanExpr> ProcessFilter(AEBooleanExpr* in_filter)
{
    TOLVA_ASSERT_AS(in_filter, "in_filter");
    AENode* parent = in_filter->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // The parent is the place to cut from, so the filter must still hang in the tree; a null
    // result means it could not be cut out.
    AutoPtr<AEBooleanExpr> filter = AEFilterPushDown::CleanUpAtFilterRemoval(parent, in_filter);
    if (filter.IsNull())
    {
        SETHROW_INVALID_OPR(AE_FILTER_PUSHDOWN_UNIT, "ProcessFilter");
    }
    filter->SetHasBeenOptimized(true);
    return filter;
}

// The condition of the node becomes the filter when it was TRUE, else the
// filter AND the old condition.
AutoPtr<AEBooleanExpr> Merged(AutoPtr<AEBooleanExpr> in_filter, AutoPtr<AEBooleanExpr> in_old)
{
    if (AE_NT_BX_BOOLEANTRUE == in_old->GetNodeType())
    {
        return in_filter;
    }
    // Of two placed conditions the AND is placed too: the optimiser, which
    // walks the tree again after every move, passes over it.
    const bool placed = in_filter->HasBeenOptimized() && in_old->HasBeenOptimized();
    // The filter goes left: b = 2 landing on a = 1 gives b = 2 AND a = 1. If a = 1 was not placed
    // yet, the AND stays unmarked and the optimiser still looks at it. The marks are read before
    // this line because the moves give both conditions away.
    AutoPtr<AEBooleanExpr> merged(new AEAnd(std::move(in_filter), std::move(in_old)));
    merged->SetHasBeenOptimized(placed);
    return merged;
}

void PushToSelect(AutoPtr<AEBooleanExpr> in_filter, AERelationalExpr* in_select)
{
    TOLVA_ASSERT_AS(!in_filter.IsNull(), "!in_filter.IsNull()");
    TOLVA_ASSERT_AS(in_select, "in_select");
    if (AE_NT_RX_SELECT != in_select->GetNodeType())
    {
        SETHROW_INVALID_OPR(AE_FILTER_PUSHDOWN_UNIT, "PushToSelect");
    }
    AESelect* select = in_select->GetAsSelect();
    // The old condition is taken out first, so that it has one owner when it becomes an operand of
    // the AND.
    select->SetSelectCond(Merged(in_filter, select->TakeSelectCond()));
}

// A new selection with the filter takes in_node's place in its parent: a
// one- or two-operand relational node or the query statement.
void InsertSelectAbove(AERelationalExpr* in_node, AutoPtr<AEBooleanExpr> in_filter)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_filter.IsNull())
    {
        SETHROW_INVALID_ARG(AE_FILTER_PUSHDOWN_UNIT);
    }
    in_filter->SetHasBeenOptimized(true);
    // The parent is read here and not handed in by the callers: they have cut the filter by now,
    // and this is the parent as the cut left it.
    AENode* parent = in_node->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    if (AE_NT_STMT_QUERY == parent->GetNodeType())
    {
        AEQuery* query = parent->GetAsStatement()->GetAsQuery();
        AutoPtr<AEQueryOperation> operation = query->TakeOperand();
        TOLVA_ASSERT_AS(operation->IsRelationalExpr(), "operand->IsRelationalExpr()");
        // The query hands out its operand as an AEQueryOperation, but a selection is built over a
        // relational one, so ownership is released and taken up again under the narrower type.
        AutoPtr<AERelationalExpr> operand(operation.Detach()->GetAsRelationalExpr());
        query->SetOperand(AutoPtr<AEQueryOperation>(new AESelect(operand, in_filter)));
        return;
    }
    TOLVA_ASSERT_AS(parent->IsRelationalExpr(), "parent->IsRelationalExpr()");
    AERelationalExpr* relation = parent->GetAsRelationalExpr();
    if (relation->IsUnaryRelationalExpr())
    {
        AEUnaryRelationalExpr* unary = relation->GetAsUnaryRelationalExpr();
        AutoPtr<AERelationalExpr> operand = unary->TakeOperand();
        unary->SetOperand(AutoPtr<AERelationalExpr>(new AESelect(operand, in_filter)));
        return;
    }
    TOLVA_ASSERT_AS(relation->IsBinaryRelationalExpr(), "relation->IsBinaryRelationalExpr()");
    AEBinaryRelationalExpr* binary = relation->GetAsBinaryRelationalExpr();
    // The selection goes back to the side in_node came from: an outer join means something else
    // with its operands swapped.
    if (binary->GetLeftOperand() == in_node)
    {
        AutoPtr<AERelationalExpr> left = binary->TakeLeftOperand();
        binary->SetLeftOperand(AutoPtr<AERelationalExpr>(new AESelect(left, in_filter)));
        return;
    }
    AutoPtr<AERelationalExpr> right = binary->TakeRightOperand();
    binary->SetRightOperand(AutoPtr<AERelationalExpr>(new AESelect(right, in_filter)));
}

bool IsOneOf(const AENode* in_node, std::initializer_list<AENodeType> in_kinds)
{
    for (AENodeType kind : in_kinds)
    {
        if (kind == in_node->GetNodeType())
        {
            return true;
        }
    }
    return false;
}

void PushToJoin(AEBooleanExpr* in_filter, AEJoin* in_join)
{
    in_filter->SetHasBeenOptimized(true);
    AEBooleanExpr* condition = in_join->GetJoinCond();
    // A filter found inside this ON condition has nowhere to go; it is only marked.
    if (nullptr != AETreeSearcher::FindSubtree(condition, in_filter))
    {
        return;
    }
    if (AE_INNER_JOIN != in_join->GetJoinType())
    {
        // A filter over an outer join's rows never enters its ON condition,
        // nor is it dropped when it repeats it: it removes the rows the join
        // extends with NULLs.
        AENode* parent = in_join->GetParent();
        // Take t LEFT JOIN u with the filter u.b = 1: a row of t without a match has NULL in u.b
        // and is removed by a selection above the join, but would come through if the filter stood
        // in ON. Under any other parent, such as the query statement, the filter stays in its
        // place, marked.
        if ((nullptr != parent) && parent->IsRelationalExpr() &&
            (parent->GetAsRelationalExpr()->IsUnaryRelationalExpr() ||
             parent->GetAsRelationalExpr()->IsBinaryRelationalExpr()))
        {
            InsertSelectAbove(in_join, ProcessFilter(in_filter));
        }
        return;
    }
    // The rows of an inner join already meet its ON condition, so a filter that repeats it is cut
    // out and destroyed with the returned pointer.
    if (in_filter->IsEquivalent(condition))
    {
        ProcessFilter(in_filter);
        return;
    }
    AutoPtr<AEBooleanExpr> filter = ProcessFilter(in_filter);
    in_join->SetJoinCond(Merged(filter, in_join->TakeJoinCond()));
}

void PushToCrossJoin(AEBooleanExpr* in_filter, AECrossJoin* in_crossJoin)
{
    AENode* parent = in_crossJoin->GetParent();
    TOLVA_ASSERT_AS(parent, "crossJoinParent");
    // The selection right above already has this filter as its whole condition, so cutting it out
    // and putting it back would change nothing.
    if ((AE_NT_RX_SELECT == parent->GetNodeType()) &&
        in_filter->IsEquivalent(parent->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond()))
    {
        in_filter->SetHasBeenOptimized(true);
        return;
    }
    // An existing selection takes the filter into its condition, which avoids stacking a second
    // one on the cross join.
    if (AE_NT_RX_SELECT == parent->GetNodeType())
    {
        PushToSelect(ProcessFilter(in_filter), parent->GetAsRelationalExpr());
        return;
    }
    // Checked before the cut, so that a refusal leaves the tree as it was. Unlike the rules for
    // tables and derived tables, this one accepts the query statement as parent.
    if (!IsOneOf(parent, {AE_NT_RX_AGGREGATE, AE_NT_RX_DISTINCT, AE_NT_RX_PROJECT, AE_NT_RX_CROSSJOIN, AE_NT_RX_JOIN,
                          AE_NT_STMT_QUERY}))
    {
        SETHROW_INVALID_ARG(AE_FILTER_PUSHDOWN_UNIT);
    }
    InsertSelectAbove(in_crossJoin, ProcessFilter(in_filter));
}

void PushToTable(DSIExtPassdownInformation* in_pdInfo, AEBooleanExpr* in_filter, AERelationalExpr* in_table)
{
    TOLVA_ASSERT_AS(in_pdInfo, "in_pdInfo");
    // Marked before the decision, since the filter may stay where it is when the store prefers the
    // join: without the mark the optimiser would meet it as unplaced on its next walk.
    in_filter->SetHasBeenOptimized(true);
    AENode* parent = in_table->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    if (AE_NT_RX_SELECT == parent->GetNodeType())
    {
        PushToSelect(ProcessFilter(in_filter), parent->GetAsRelationalExpr());
        return;
    }
    if (IsOneOf(parent, {AE_NT_RX_CROSSJOIN, AE_NT_RX_JOIN}))
    {
        // A store that takes the join but not the filter is better offered
        // the filter together with the join.
        if (!in_pdInfo->CanHandlePassdown(in_filter) && in_pdInfo->CanHandlePassdown(parent->GetAsRelationalExpr()))
        {
            return;
        }
        // With t.a = 1 over t CROSS JOIN u, the left operand becomes a selection over t, and the
        // join reads only the rows that pass.
        InsertSelectAbove(in_table, ProcessFilter(in_filter));
        return;
    }
    if (!IsOneOf(parent, {AE_NT_RX_AGGREGATE, AE_NT_RX_DISTINCT, AE_NT_RX_PROJECT}))
    {
        SETHROW_INVALID_ARG(AE_FILTER_PUSHDOWN_UNIT);
    }
    InsertSelectAbove(in_table, ProcessFilter(in_filter));
}

// The filter lands above the derived table, never inside it.
void PushToSubQuery(AEBooleanExpr* in_filter, AERelationalExpr* in_sub)
{
    AENode* parent = in_sub->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // A selection as parent is treated like the others here: the derived table gets a selection of
    // its own below it, and the conditions are not merged.
    if (!IsOneOf(parent, {AE_NT_RX_AGGREGATE, AE_NT_RX_DISTINCT, AE_NT_RX_PROJECT, AE_NT_RX_SELECT,
                          AE_NT_RX_CROSSJOIN, AE_NT_RX_JOIN}))
    {
        SETHROW_INVALID_ARG(AE_FILTER_PUSHDOWN_UNIT);
    }
    InsertSelectAbove(in_sub, ProcessFilter(in_filter));
}

} // namespace

// in_pdInfo is used only when the position is a table, and must not be null then.
void AEFilterPushDown::PushDownFilter(DSIExtPassdownInformation* in_pdInfo, AEBooleanExpr* in_filter,
                                      AERelationalExpr* in_position)
{
    TOLVA_ASSERT_AS(in_filter, "in_filter");
    TOLVA_ASSERT_AS(in_position, "in_position");
    switch (in_position->GetNodeType())
    {
    case AE_NT_RX_CROSSJOIN:
        PushToCrossJoin(in_filter, in_position->GetAsCrossJoin());
        return;
    case AE_NT_RX_JOIN:
        PushToJoin(in_filter, in_position->GetAsJoin());
        return;
    case AE_NT_RX_SELECT:
        PushToSelect(ProcessFilter(in_filter), in_position);
        return;
    case AE_NT_RX_SUBQUERY:
        PushToSubQuery(in_filter, in_position);
        return;
    case AE_NT_RX_TABLE:
        PushToTable(in_pdInfo, in_filter, in_position);
        return;
    // A position of another kind has no landing rule: the filter is neither moved nor marked.
    default:
        return;
    }
}

// in_extractPos has to be the direct holder of in_filter. The caller owns the result, which may be
// null when the filter cannot be separated from its boolean parent.
AutoPtr<AEBooleanExpr> AEFilterPushDown::CleanUpAtFilterRemoval(AENode* in_extractPos, AEBooleanExpr* in_filter)
{
    TOLVA_ASSERT_AS(in_extractPos, "in_extractPos");
    TOLVA_ASSERT_AS(in_filter, "in_filter");
    if (in_extractPos->IsBooleanExpr())
    {
        return AENodeExtractor::ExtractFilterFromBooleanExpr(in_extractPos->GetAsBooleanExpr(), in_filter);
    }
    if (in_extractPos->IsRelationalExpr())
    {
        // in_filter is not passed on, so it must be the whole condition of this relation; a part
        // of an AND has a boolean parent and goes the way above.
        return AENodeExtractor::ExtractFilterFromRelationalExpr(in_extractPos->GetAsRelationalExpr());
    }
    // Neither a boolean nor a relational node, for instance a statement: such a node holds no
    // filter to cut out.
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_FILTER_PUSHDOWN_UNIT, __LINE__)));
}

} // namespace VAZAziruz
} // namespace Tolva
