// The algebraic tree's rewrites that put one node in another's place in
// whatever parent holds it, keeping the parent links and the ownership of
// the slots: values, conditions, sub-queries and relational nodes; the
// clean-up conversions after filter push-down (selections over cross joins,
// joins on TRUE).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AEJoin;
class AENode;
class AEPivot;
class DSIExtOperationHandlerFactory;
class AEQueryScope;
class AERelationalExpr;
class AESelect;
class AESubQuery;
class AEValueExpr;

class AETreeManipulator
{
public:
    // in_toReplaceWith takes in_toReplace's place in its parent; the
    // reference the parent held is handed back. A parent that cannot hold
    // a value there throws SEInvalidOperationException naming
    // ReplaceValueExpr; the value must have a parent.
    static Support::SharedPtr<AEValueExpr> ReplaceValueExpr(AEValueExpr* in_toReplace,
                                                            Support::AutoPtr<AEValueExpr> in_toReplaceWith);
    // The same in a parent given explicitly: for a value shared by several
    // parents, whose own link names one of them.
    static Support::SharedPtr<AEValueExpr> ReplaceValueExprIn(AENode& in_parent, AEValueExpr* in_toReplace,
                                                              Support::AutoPtr<AEValueExpr> in_toReplaceWith);

    // in_replacement takes in_replace's place, which is freed. A parent that
    // holds no condition there throws SEInvalidArgumentException and
    // changes nothing.
    static void FindAndReplaceFilter(AEBooleanExpr* in_replace, Support::AutoPtr<AEBooleanExpr> in_replacement);
    // A new NOT over in_toNegate takes its place; the same parents, except
    // that a predicate used as a value refuses.
    static void AddNotAbove(AEBooleanExpr* in_toNegate);

    // in_replacement takes the place of the sub-query of an IN, EXISTS or
    // quantified comparison; the sub-query comes back detached. Another
    // parent throws SEInvalidOperationException naming ReplaceSubQueryNode.
    static Support::AutoPtr<AENode> ReplaceSubQueryNode(AESubQuery* in_subQuery,
                                                        Support::AutoPtr<AERelationalExpr> in_replacement);

    // Splices the selection out: its operand takes its place; the selection
    // is freed with its condition. A parent other than a join, cross join,
    // set operation, aggregation, DISTINCT, projection or selection throws
    // SEInvalidArgumentException and changes nothing.
    static void RemoveSelectNode(AESelect* in_selectRef);
    // A selection over a cross join becomes an inner join of the cross
    // join's operands on the selection's condition, in the selection's place.
    static void ConvertCrossJoinToJoin(AESelect& in_select);
    // A join on TRUE becomes a cross join of its operands in its place; the
    // join is freed. Another condition throws SEInvalidOperationException
    // naming ConvertJoinToCrossJoin and changes nothing.
    static void ConvertJoinToCrossJoin(AEJoin& in_join);
    // Whether the selection and join conversions can put a node in a child's
    // place of in_parent.
    static bool CanReplaceRelationalOperand(const AENode* in_parent);

    // The PIVOT becomes a derived table of its name over a grouping of its
    // operand by the implicit grouping columns, computing
    // f(CASE WHEN c1 = u1 AND ... THEN x END) per aggregate f(x) and IN item,
    // and is freed. With a factory the derived table is offered to the data
    // store. COUNT(*), an IN item longer than the FOR list, or a parent
    // that cannot take a relation throw SEInvalidArgumentException.
    static void ConvertPivotToAggregate(AEPivot& in_pivot, DSIExtOperationHandlerFactory* in_opHandlerFactory);

    // Every proxy column of the scope reads its value from in_relExpr.
    static void UpdateProxyColumns(AERelationalExpr& in_relExpr, AEQueryScope& in_queryScope);

private:
    // in_new takes in_old's place in its parent (a relational node, a
    // derived table or the query statement); in_old is freed.
    static void ReplaceNodeWithExpression(Support::AutoPtr<AERelationalExpr> in_new, AERelationalExpr& in_old);
};

} // namespace VAZAziruz
} // namespace Tolva
