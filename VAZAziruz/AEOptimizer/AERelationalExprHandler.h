// Offers a relational subtree to the data store operator by operator, from
// the leaves up: each operand is first turned into a data-store table by a
// visitor of its own, and only an operator whose operands all became tables
// is offered to the matching handler of the data store's factory. What the
// data store takes is replaced by a table over its result; what it declines
// stays for the engine, over whatever was passed down beneath it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AERelationalExpr;
class DSIExtOperationHandlerFactory;
class DSIExtResultSet;

class AERelationalExprHandler : public AENodeVisitor
{
public:
    // The factory is borrowed and must be given.
    explicit AERelationalExprHandler(DSIExtOperationHandlerFactory* in_opHandlerFactory);
    ~AERelationalExprHandler() override;

    // The node that is to take io_queryOp's place, or null when it stays;
    // the caller grafts the replacement and frees io_queryOp.
    Support::AutoPtr<AERelationalExpr> Passdown(AERelationalExpr* io_queryOp);

    void VisitAggregate(AEAggregate* in_node) override;
    void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
    void VisitCommonTableExprScope(AECommonTableExprScope* in_node) override;
    void VisitCrossJoin(AECrossJoin* in_node) override;
    void VisitDistinct(AEDistinct* in_node) override;
    void VisitDummyTable(AEDummyTable* in_node) override;
    void VisitExcept(AEExcept* in_node) override;
    void VisitIntersect(AEIntersect* in_node) override;
    void VisitJoin(AEJoin* in_node) override;
    void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
    // To the pivot handler; a PIVOT the store does not compute becomes a
    // grouping in its place (and the visit leaves nothing to replace).
    void VisitPivot(AEPivot* in_node) override;
    void VisitProject(AEProject* in_node) override;
    void VisitSelect(AESelect* in_node) override;
    void VisitSort(AESort* in_node) override;
    void VisitSubQuery(AESubQuery* in_node) override;
    void VisitTable(AETable* in_node) override;
    void VisitTableConstructor(AETableConstructor* in_node) override;
    void VisitTop(AETop* in_node) override;
    void VisitTopNSort(AETopNSort* in_node) override;
    void VisitUnion(AEUnion* in_node) override;
    // Only the sub-queries in its rows are offered.
    void VisitInsertionTable(AEInsertionTable* in_node) override;
    // Any other node (a procedure) is not offered: it stays for the engine.
    void DefaultVisit(AENode* in_node) override;

private:
    // Makes m_result and hands back the aggregation's old operand.
    Support::AutoPtr<AERelationalExpr> CreateAggregateTable(AEAggregate* in_node,
                                                            Support::SharedPtr<DSIExtResultSet> in_result);
    // An inner join whose operands are tables or selections over tables,
    // offered as the join of the tables under the selections' conditions;
    // null (the join as it was) when the data store does not take it.
    Support::AutoPtr<AERelationalExpr> PassdownJoinOfSelections(AEJoin* in_node);
    // Puts a selection taken out back over its table.
    static void RestoreSelection(AEJoin* io_node, bool in_left, Support::AutoPtr<AERelationalExpr>& io_select);

    DSIExtOperationHandlerFactory* m_opHandlerFactory;
    Support::AutoPtr<AERelationalExpr> m_result;
};

} // namespace VAZAziruz
} // namespace Tolva
