// The in-place replacements of values, conditions, sub-queries and
// relational nodes, and the conversions between selections, joins and cross
// joins.
#include "VAZAziruz/AEManipulator/AETreeManipulator.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Boolean/AEInPredicate.h"
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Boolean/AEQuantifiedComparison.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Statement/AEMerge.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedSetStatement.h"
#include "VAZAziruz/AETree/Statement/AESetClause.h"
#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AESearchedCase.h"
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"
#include "VAZAziruz/AETree/Value/AESimpleCase.h"
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <functional>

namespace Tolva {
namespace VAZAziruz {

using Support::AutoPtr;
using Support::SharedPtr;

namespace {

// Puts one node of an algebraic tree in another's place, whatever kind of parent holds it. The
// public methods find the parent and hand over to one helper per family of slots: the ReplaceUnder
// functions and ReplaceInList for values, SwapCondition for conditions, PlaceRelationalOperand for
// relations. Values are held by shared references and the old one is handed back, while conditions
// and relations have a single owner and are mostly freed when replaced. The selection and join
// conversions take the old node apart first and then place the new one, so references to the old
// node are dead afterwards.
const char* const AE_TREE_MANIPULATOR_UNIT = "AEManipulator/AETreeManipulator";

// Receives the condition taken from a slot and returns the one to put there. It must cope with an
// empty pointer where SwapCondition is called with in_allowValue set, since a predicate used as a
// value passes none.
typedef std::function<AutoPtr<AEBooleanExpr>(AutoPtr<AEBooleanExpr>)> FilterMaker;

// A value slot of a two-operand value node: the left one when it holds the
// value, else the right one, which must.
template <typename NodeT>
SharedPtr<AEValueExpr> ReplaceLeftOrRight(NodeT& io_parent, AEValueExpr* in_old, SharedPtr<AEValueExpr> in_new,
                                          const char* in_rightInvariant)
{
    // One call changes one slot. When the same shared value stands on both sides, as in x + x, the
    // left slot is changed and the right one keeps the old value.
    if (io_parent.GetLeftOperand() == in_old)
    {
        SharedPtr<AEValueExpr> old = io_parent.TakeLeftOperand();
        io_parent.SetLeftOperand(in_new);
        return old;
    }
    TOLVA_ASSERT_AS(io_parent.GetRightOperand() == in_old, in_rightInvariant);
    SharedPtr<AEValueExpr> old = io_parent.TakeRightOperand();
    io_parent.SetRightOperand(in_new);
    return old;
}

SharedPtr<AEValueExpr> ReplaceInList(AEValueList& io_list, AEValueExpr* in_old, SharedPtr<AEValueExpr> in_new)
{
    size_t index = 0;
    // The search runs over the whole list and yields the position in index, which is meaningful
    // only when found is true.
    const bool found = io_list.FindNode(in_old, 0, io_list.GetChildCount(), index);
    TOLVA_ASSERT_AS(found, "found");
    // A reference is taken before ReplaceNode overwrites the position, so the old value outlives
    // the exchange and can be returned.
    SharedPtr<AEValueExpr> old(io_list.GetNode(index));
    io_list.ReplaceNode(index, in_new);
    return old;
}

SharedPtr<AEValueExpr> ReplaceUnderValue(AEValueExpr& io_parent, AEValueExpr* in_old, SharedPtr<AEValueExpr> in_new)
{
    // The general two-operand and one-operand forms are tried first; the switch below deals with
    // the CASE nodes, whose slots have accessors of their own.
    if (io_parent.IsBinaryValueExpr())
    {
        return ReplaceLeftOrRight(*io_parent.GetAsBinaryValueExpr(), in_old, in_new,
                                  "parentAsBinaryValueExpr->GetRightOperand() == in_toReplace");
    }
    if (io_parent.IsUnaryValueExpr())
    {
        AEUnaryValueExpr& parent = *io_parent.GetAsUnaryValueExpr();
        TOLVA_ASSERT_AS(parent.GetOperand() == in_old, "parentAsUnaryValueExpr->GetOperand() == in_toReplace");
        return parent.ReplaceOperand(in_new);
    }
    switch (io_parent.GetNodeType())
    {
    case AE_NT_VX_SEARCHEDCASE:
    {
        AESearchedCase& parent = *io_parent.GetAsSearchedCase();
        // The ELSE value is the one slot served for a searched CASE itself. A result after THEN
        // has the WHEN clause as its parent and arrives through the next case.
        TOLVA_ASSERT_AS(parent.HasElseClause(), "parentAsSearchedCase->HasElseClause()");
        TOLVA_ASSERT_AS(parent.GetElseClause() == in_old, "parentAsSearchedCase->GetElseClause() == in_toReplace");
        SharedPtr<AEValueExpr> old = parent.TakeElseClause();
        parent.SetElseClause(in_new);
        return old;
    }
    case AE_NT_VX_SEARCHEDWHENCLAUSE:
    {
        AESearchedWhenClause& parent = *io_parent.GetAsSearchedWhenClause();
        // Only the right operand, the result, is a value here. The left operand is the clause's
        // condition and is exchanged through SwapCondition.
        TOLVA_ASSERT_AS(parent.GetRightOperand() == in_old,
                        "parentAsSearchedWhenClause->GetRightOperand() == in_toReplace");
        SharedPtr<AEValueExpr> old = parent.TakeRightOperand();
        parent.SetRightOperand(in_new);
        return old;
    }
    case AE_NT_VX_SIMPLECASE:
    {
        AESimpleCase& parent = *io_parent.GetAsSimpleCase();
        // A simple CASE has two slots of its own: the operand being compared and the ELSE value.
        // The operand is tried first, and HasElseClause is asked before the ELSE value is read.
        if (parent.GetCaseOperand() == in_old)
        {
            SharedPtr<AEValueExpr> old = parent.TakeCaseOperand();
            parent.SetCaseOperand(in_new);
            return old;
        }
        TOLVA_ASSERT_AS(parent.HasElseClause() && (parent.GetElseClause() == in_old),
                        "parentAsSimpleCase->HasElseClause() && (parentAsSimpleCase->GetElseClause() == in_toReplace)");
        SharedPtr<AEValueExpr> old = parent.TakeElseClause();
        parent.SetElseClause(in_new);
        return old;
    }
    case AE_NT_VX_SIMPLEWHENCLAUSE:
        return ReplaceLeftOrRight(*io_parent.GetAsSimpleWhenClause(), in_old, in_new,
                                  "parentAsSimpleWhenClause->GetRightOperand() == in_toReplace");
    default:
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceValueExpr");
    }
}

SharedPtr<AEValueExpr> ReplaceUnderLike(AELikePredicate& io_like, AEValueExpr* in_old, SharedPtr<AEValueExpr> in_new)
{
    // The two operands are tested before calling the helper, because the helper insists that a
    // value not on the left is on the right, which would fail for the escape character.
    if ((io_like.GetLeftOperand() == in_old) || (io_like.GetRightOperand() == in_old))
    {
        return ReplaceLeftOrRight(io_like, in_old, in_new, "parentAsLike->GetRightOperand() == in_toReplace");
    }
    TOLVA_ASSERT_AS(io_like.GetEscapeCharacter() == in_old, "parentAsLike->GetEscapeCharacter() == in_toReplace");
    SharedPtr<AEValueExpr> old = io_like.TakeEscapeCharacter();
    io_like.SetEscapeCharacter(in_new);
    return old;
}

SharedPtr<AEValueExpr> ReplaceUnderTop(AETop& io_top, AEValueExpr* in_old, SharedPtr<AEValueExpr> in_new)
{
    // The value must be the row count or the skip count. If both slots share one value, the row
    // count is the one replaced.
    TOLVA_ASSERT_AS((io_top.GetTopValueExpr().Get() == in_old) || (io_top.GetSkipValueExpr().Get() == in_old),
                    "parentAsTop->GetTopValueExpr() == in_toReplace || parentAsTop->GetSkipValueExpr() == in_toReplace");
    if (io_top.GetTopValueExpr().Get() == in_old)
    {
        return io_top.ReplaceTopValueExpr(in_new);
    }
    return io_top.ReplaceSkipValueExpr(in_new);
}

// Takes the condition in_node out of its slot in in_parent, hands it to
// in_make and puts what that gives back in the same slot. A parent that has
// no such slot throws before anything changes. in_allowValue: a predicate
// used as a value may have its condition replaced.
void SwapCondition(AENode& in_parent, AEBooleanExpr* in_node, const FilterMaker& in_make, bool in_allowValue)
{
    // Apart from a predicate used as a value, each branch works alike: the condition is taken out,
    // in_make becomes its owner, and the result goes into the same slot. While in_make runs the
    // slot is empty, so the maker must not look for the condition through the parent.
    switch (in_parent.GetNodeType())
    {
    case AE_NT_BX_AND:
    case AE_NT_BX_OR:
    {
        AEBinaryBooleanExpr& parent = *in_parent.GetAsBooleanExpr()->GetAsBinaryBooleanExpr();
        if (parent.GetLeftOperand() == in_node)
        {
            parent.SetLeftOperand(in_make(parent.TakeLeftOperand()));
        }
        else
        {
            // Anything that is not the left operand is treated as the right one, so in_node has to
            // be a child of in_parent. The callers ensure this by passing the node's own parent.
            parent.SetRightOperand(in_make(parent.TakeRightOperand()));
        }
        return;
    }
    case AE_NT_BX_NOT:
    {
        AENot& parent = *in_parent.GetAsBooleanExpr()->GetAsNot();
        parent.SetOperand(in_make(parent.TakeOperand()));
        return;
    }
    case AE_NT_RX_JOIN:
    {
        AEJoin& parent = *in_parent.GetAsRelationalExpr()->GetAsJoin();
        parent.SetJoinCond(in_make(parent.TakeJoinCond()));
        return;
    }
    case AE_NT_RX_SELECT:
    {
        AESelect& parent = *in_parent.GetAsRelationalExpr()->GetAsSelect();
        parent.SetSelectCond(in_make(parent.TakeSelectCond()));
        return;
    }
    case AE_NT_VX_SEARCHEDWHENCLAUSE:
    {
        AESearchedWhenClause& parent = *in_parent.GetAsValueExpr()->GetAsSearchedWhenClause();
        // In a searched WHEN clause the condition is the left operand; the right one is the result
        // value, handled by ReplaceUnderValue.
        parent.SetLeftOperand(in_make(parent.TakeLeftOperand()));
        return;
    }
    case AE_NT_STMT_SEARCHEDDELETE:
    {
        AESearchedDelete& parent = *in_parent.GetAsStatement()->GetAsSearchedDelete();
        parent.SetRightOperand(in_make(parent.TakeRightOperand()));
        return;
    }
    case AE_NT_STMT_SEARCHEDUPDATE:
    case AE_NT_STMT_SEARCHEDUPSERT:
    {
        // Update and upsert share this base class, which keeps the condition as third operand. The
        // static_cast checks nothing at run time, so a further statement kind may join these
        // labels only if it derives from the class.
        AESearchedSetStatement& parent = static_cast<AESearchedSetStatement&>(*in_parent.GetAsStatement());
        parent.SetThirdOperand(in_make(parent.TakeThirdOperand()));
        return;
    }
    case AE_NT_STMT_MERGE:
    {
        AEMerge& parent = *in_parent.GetAsStatement()->GetAsMerge();
        parent.SetThirdOperand(in_make(parent.TakeThirdOperand()));
        return;
    }
    case AE_NT_VX_BOOLEANVALUE:
        // The maker gets an empty pointer in this branch, as the old condition stays with the
        // value until it is replaced. That suits FindAndReplaceFilter, which ignores the old
        // condition, but AddNotAbove would build a NOT over nothing and therefore passes false.
        if (in_allowValue)
        {
            AEBooleanValueExpr& parent = *in_parent.GetAsValueExpr()->GetAsBooleanValueExpr();
            // The value holds the replacement and frees the old condition.
            parent.ReplaceBooleanExpr(in_make(AutoPtr<AEBooleanExpr>()));
            return;
        }
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    default:
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    }
}

// Whether a one-operand node of this kind takes a relational operand
// through ReplaceOperand.
AEUnaryRelationalExpr* AsUnaryRelational(AENode& in_node)
{
    if (in_node.IsRelationalExpr() && in_node.GetAsRelationalExpr()->IsUnaryRelationalExpr())
    {
        return in_node.GetAsRelationalExpr()->GetAsUnaryRelationalExpr();
    }
    return nullptr;
}

// Puts in_new in in_old's slot of the relational parent in_parent (a one-
// or two-operand relational node, a derived table, or the query
// statement); in_old is freed.
void PlaceRelationalOperand(AENode& in_parent, AERelationalExpr* in_old, AutoPtr<AERelationalExpr> in_new)
{
    // Checked before a slot is emptied, so that a null replacement cannot leave a hole in the
    // tree.
    if (in_new.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    }
    if (AEUnaryRelationalExpr* unary = AsUnaryRelational(in_parent))
    {
        // There is a single operand, so in_old is not compared with it; the caller must have found
        // in_parent as the parent of in_old.
        unary->ReplaceOperand(in_new);
        return;
    }
    if (in_parent.IsRelationalExpr() && in_parent.GetAsRelationalExpr()->IsBinaryRelationalExpr())
    {
        AEBinaryRelationalExpr& binary = *in_parent.GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
        // The new node goes to the same side as the old one. Swapping sides would change the
        // result of EXCEPT or an outer join and the order of the columns.
        if (binary.GetLeftOperand() == in_old)
        {
            // The result is dropped, which frees in_old together with all it still owns. Parts to
            // be reused in in_new must have been taken out of it earlier.
            binary.TakeLeftOperand();
            binary.SetLeftOperand(in_new);
            return;
        }
        TOLVA_ASSERT_AS(binary.GetRightOperand() == in_old,
                        "Failed to replace node: the old node is not found within its parent's children.");
        binary.TakeRightOperand();
        binary.SetRightOperand(in_new);
        return;
    }
    // A derived table is not covered by the one-operand test above and needs this branch of its
    // own. CanReplaceRelationalOperand lists the same kinds of parent and has to be kept in step.
    if (AE_NT_RX_SUBQUERY == in_parent.GetNodeType())
    {
        in_parent.GetAsRelationalExpr()->GetAsSubQuery()->ReplaceOperand(in_new);
        return;
    }
    if (AE_NT_STMT_QUERY == in_parent.GetNodeType())
    {
        AEQuery& query = *in_parent.GetAsStatement()->GetAsQuery();
        query.TakeOperand();
        // The query's slot is typed as a query operation, so ownership is released from one
        // pointer type and taken up by the other.
        query.SetOperand(AutoPtr<AEQueryOperation>(in_new.Detach()));
        return;
    }
    SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceRelExprOperand");
}

} // namespace

SharedPtr<AEValueExpr> AETreeManipulator::ReplaceValueExpr(AEValueExpr* in_toReplace,
                                                           AutoPtr<AEValueExpr> in_toReplaceWith)
{
    TOLVA_ASSERT_AS(in_toReplace, "in_toReplace");
    // The value's own link decides which slot changes. For a value shared by several parents that
    // link names one of them, and ReplaceValueExprIn has to be called for the others.
    TOLVA_ASSERT_AS(in_toReplace->GetParent(), "toReplaceParent");
    return ReplaceValueExprIn(*in_toReplace->GetParent(), in_toReplace, in_toReplaceWith);
}

SharedPtr<AEValueExpr> AETreeManipulator::ReplaceValueExprIn(AENode& in_parent, AEValueExpr* in_toReplace,
                                                             AutoPtr<AEValueExpr> in_toReplaceWith)
{
    TOLVA_ASSERT_AS(in_toReplace, "in_toReplace");
    TOLVA_ASSERT_AS(!in_toReplaceWith.IsNull(), "!in_toReplaceWith.IsNull()");
    // Value slots hold shared references, so the sole ownership handed in is turned into a shared
    // one before any slot is touched.
    SharedPtr<AEValueExpr> replacement(in_toReplaceWith.Detach());
    if (AE_NT_VALUELIST == in_parent.GetNodeType())
    {
        return ReplaceInList(*in_parent.GetAsValueList(), in_toReplace, replacement);
    }
    if (in_parent.IsValueExpr())
    {
        return ReplaceUnderValue(*in_parent.GetAsValueExpr(), in_toReplace, replacement);
    }
    if (in_parent.IsBooleanExpr())
    {
        // LIKE is the one condition with value slots served here; other conditions are refused. A
        // value inside a value list has the list as its parent and was dealt with above.
        if (AE_NT_BX_LIKEPREDICATE != in_parent.GetNodeType())
        {
            SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceValueExpr");
        }
        return ReplaceUnderLike(*in_parent.GetAsBooleanExpr()->GetAsLikePredicate(), in_toReplace, replacement);
    }
    if (in_parent.IsRelationalExpr())
    {
        if (AE_NT_RX_TOP != in_parent.GetNodeType())
        {
            SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceValueExpr");
        }
        return ReplaceUnderTop(*in_parent.GetAsRelationalExpr()->GetAsTop(), in_toReplace, replacement);
    }
    if (AE_NT_SETCLAUSE != in_parent.GetNodeType())
    {
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceValueExpr");
    }
    AESetClause& clause = *in_parent.GetAsSetClause();
    // Only the right side of a SET clause, the assigned value, can be replaced; the target column
    // on the left is not.
    TOLVA_ASSERT_AS(clause.GetRightOperand() == in_toReplace, "parentAsSetClause->GetRightOperand() == in_toReplace");
    SharedPtr<AEValueExpr> old = clause.TakeRightOperand();
    clause.SetRightOperand(replacement);
    return old;
}

void AETreeManipulator::FindAndReplaceFilter(AEBooleanExpr* in_replace, AutoPtr<AEBooleanExpr> in_replacement)
{
    TOLVA_ASSERT_AS(in_replace, "in_replace");
    AENode* parent = in_replace->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // The maker frees the old condition and gives up the replacement, which works once;
    // SwapCondition calls it at most once. If the parent is refused the maker does not run, and
    // the replacement is freed with the parameter while the tree stays as it was.
    SwapCondition(
        *parent, in_replace,
        [&in_replacement](AutoPtr<AEBooleanExpr> in_old) {
            in_old.Clear();
            return in_replacement;
        },
        true);
}

void AETreeManipulator::AddNotAbove(AEBooleanExpr* in_toNegate)
{
    TOLVA_ASSERT_AS(in_toNegate, "in_toNegate");
    AENode* parent = in_toNegate->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // The old condition moves into the new NOT and is not copied, so pointers to it stay valid.
    // For a selection on p the slot then holds NOT p, with p one level deeper.
    SwapCondition(
        *parent, in_toNegate,
        [](AutoPtr<AEBooleanExpr> in_old) { return AutoPtr<AEBooleanExpr>(new AENot(in_old)); }, false);
}

AutoPtr<AENode> AETreeManipulator::ReplaceSubQueryNode(AESubQuery* in_subQuery,
                                                       AutoPtr<AERelationalExpr> in_replacement)
{
    TOLVA_ASSERT_AS(in_subQuery, "in_subQuery");
    AENode* parent = in_subQuery->GetParent();
    TOLVA_ASSERT_AS(parent && parent->IsBooleanExpr(), "parent && parent->IsBooleanExpr()");
    // A null replacement is refused before the sub-query is detached, so the predicate keeps its
    // operand.
    if (in_replacement.IsNull())
    {
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    }
    AutoPtr<AENode> subQuery;
    switch (parent->GetNodeType())
    {
    case AE_NT_BX_INPREDICATE:
    {
        AEInPredicate& in = *parent->GetAsBooleanExpr()->GetAsInPredicate();
        // The right operand of an IN is typed as a plain node, not as a relation, so its kind is
        // checked before it is treated as the sub-query.
        TOLVA_ASSERT_AS(AE_NT_RX_SUBQUERY == in.GetRightOperand()->GetNodeType(),
                        "AE_NT_RX_SUBQUERY == subquery->GetNodeType()");
        subQuery = in.TakeRightOperand();
        in.SetRightOperand(AutoPtr<AENode>(in_replacement.Detach()));
        break;
    }
    case AE_NT_BX_QUANTIFIEDCOMPARISON:
    {
        AEQuantifiedComparison& comparison = *parent->GetAsBooleanExpr()->GetAsQuantifiedComparison();
        TOLVA_ASSERT_AS(AE_NT_RX_SUBQUERY == comparison.GetRightOperand()->GetNodeType(),
                        "AE_NT_RX_SUBQUERY == subquery->GetNodeType()");
        // Here the slot is typed as a relation, so ownership is released and taken up again as a
        // plain node, the type in which all three branches return the sub-query.
        subQuery = AutoPtr<AENode>(comparison.TakeRightOperand().Detach());
        comparison.SetRightOperand(in_replacement);
        break;
    }
    case AE_NT_BX_EXISTSPREDICATE:
    {
        AEExistsPredicate& exists = *parent->GetAsBooleanExpr()->GetAsExistsPredicate();
        TOLVA_ASSERT_AS(AE_NT_RX_SUBQUERY == exists.GetOperand()->GetNodeType(),
                        "AE_NT_RX_SUBQUERY == subquery->GetNodeType()");
        subQuery = AutoPtr<AENode>(exists.TakeOperand().Detach());
        exists.SetOperand(in_replacement);
        break;
    }
    default:
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceSubQueryNode");
    }
    // Unlike the other relational replacements, this one does not free the old node: the caller
    // owns the sub-query and may go on using it.
    return subQuery;
}

void AETreeManipulator::RemoveSelectNode(AESelect* in_selectRef)
{
    TOLVA_ASSERT_AS(in_selectRef, "in_selectRef");
    AENode* parent = in_selectRef->GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // This list is narrower than what PlaceRelationalOperand can serve: TOP, a derived table and
    // the query statement are refused. The test comes before the operand is taken, so a refusal
    // leaves the selection whole.
    switch (parent->GetNodeType())
    {
    case AE_NT_RX_CROSSJOIN:
    case AE_NT_RX_EXCEPT:
    case AE_NT_RX_INTERSECT:
    case AE_NT_RX_JOIN:
    case AE_NT_RX_UNION:
    case AE_NT_RX_AGGREGATE:
    case AE_NT_RX_DISTINCT:
    case AE_NT_RX_PROJECT:
    case AE_NT_RX_SELECT:
        break;
    default:
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    }
    TOLVA_ASSERT_AS(nullptr != in_selectRef->GetOperand(), "!child.IsNull()");
    // The operand is saved first, because placing it frees the selection with its condition.
    // in_selectRef is dead after the next call.
    AutoPtr<AERelationalExpr> child = in_selectRef->TakeOperand();
    PlaceRelationalOperand(*parent, in_selectRef, child);
}

void AETreeManipulator::ConvertCrossJoinToJoin(AESelect& in_select)
{
    // The condition, the operand and the parent are all needed below, so a selection lacking one
    // of them is refused before anything is taken.
    if ((nullptr == in_select.GetSelectCond()) || (nullptr == in_select.GetOperand()) ||
        (nullptr == in_select.GetParent()))
    {
        SETHROW_INVALID_ARG(AE_TREE_MANIPULATOR_UNIT);
    }
    AENode* parent = in_select.GetParent();
    AECrossJoin& crossJoin = *in_select.GetOperand()->GetAsCrossJoin();
    // Asked before the cross join is taken apart. PlaceRelationalOperand would refuse the same
    // parents, but only after the operands and the condition had left the tree.
    if (!CanReplaceRelationalOperand(parent))
    {
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceRelExprOperand");
    }
    AutoPtr<AERelationalExpr> left = crossJoin.TakeLeftOperand();
    AutoPtr<AERelationalExpr> right = crossJoin.TakeRightOperand();
    // Operands and condition are moved, not copied. A selection on a = b over T1 cross join T2
    // becomes T1 inner join T2 on a = b; the emptied cross join still hangs under the selection
    // and is freed with it when the join is placed.
    AutoPtr<AERelationalExpr> join(new AEJoin(AE_INNER_JOIN, left, right, in_select.TakeSelectCond()));
    PlaceRelationalOperand(*parent, &in_select, join);
}

void AETreeManipulator::ConvertJoinToCrossJoin(AEJoin& in_join)
{
    // Dropping the condition loses nothing only if it is TRUE. That is what
    // ExtractFilterFromRelationalExpr leaves in a join whose condition was taken; a join without a
    // condition is refused as well.
    if ((nullptr == in_join.GetJoinCond()) || (AE_NT_BX_BOOLEANTRUE != in_join.GetJoinCond()->GetNodeType()))
    {
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ConvertJoinToCrossJoin");
    }
    AENode* parent = in_join.GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // As in ConvertCrossJoinToJoin, the parent is checked while the join is still whole, so a
    // refusal changes nothing.
    if (!CanReplaceRelationalOperand(parent))
    {
        SETHROW_INVALID_OPR(AE_TREE_MANIPULATOR_UNIT, "ReplaceRelExprOperand");
    }
    AutoPtr<AERelationalExpr> left = in_join.TakeLeftOperand();
    AutoPtr<AERelationalExpr> right = in_join.TakeRightOperand();
    // Left and right keep their sides, so the columns keep their order. Placing the cross join
    // frees the join and its TRUE, after which in_join must not be used.
    PlaceRelationalOperand(*parent, &in_join, AutoPtr<AERelationalExpr>(new AECrossJoin(left, right)));
}

bool AETreeManipulator::CanReplaceRelationalOperand(const AENode* in_parent)
{
    if (nullptr == in_parent)
    {
        return false;
    }
    // Repeats the tests of PlaceRelationalOperand without changing anything, so the conversions
    // can ask first. A null parent gives false, as do value and condition nodes, even though some
    // of those hold a sub-query.
    if (in_parent->IsRelationalExpr())
    {
        const AERelationalExpr* relation = in_parent->GetAsRelationalExpr();
        return relation->IsUnaryRelationalExpr() || relation->IsBinaryRelationalExpr() ||
               (AE_NT_RX_SUBQUERY == in_parent->GetNodeType());
    }
    return AE_NT_STMT_QUERY == in_parent->GetNodeType();
}

void AETreeManipulator::UpdateProxyColumns(AERelationalExpr& in_relExpr, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxy : in_queryScope.GetProxyColumns())
    {
        TOLVA_ASSERT_AS(proxy->GetQueryScopeResolved() == &in_queryScope,
                        "proxyCol->GetQueryScopeResolved() == &in_queryScope");
        TOLVA_ASSERT_AS(SE_INVALID_COLUMN_NUMBER != proxy->GetColNum(),
                        "SE_INVALID_COLUMN_NUMBER != proxyCol->GetColumnNum()");
        // Only the relation is set here and no column number, so the numbers the proxies already
        // carry must fit the columns of in_relExpr. The checks run proxy by proxy, which means
        // earlier ones are already redirected when a later one fails.
        proxy->SetRelationalExpr(&in_relExpr);
    }
}

void AETreeManipulator::ReplaceNodeWithExpression(AutoPtr<AERelationalExpr> in_new, AERelationalExpr& in_old)
{
    AENode* parent = in_old.GetParent();
    TOLVA_ASSERT_AS(parent, "parent");
    // Frees in_old with whatever it still owns, so a caller building in_new from parts of in_old
    // must have taken them out before. A null in_new is refused there with the tree unchanged.
    PlaceRelationalOperand(*parent, &in_old, in_new);
}

} // namespace VAZAziruz
} // namespace Tolva
