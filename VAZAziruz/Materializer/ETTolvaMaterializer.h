// The engine's materializer: every node kind's operation. Tables,
// comparisons and the other kinds with a materializer of their own are
// delegated to it; the kinds the engine does not execute (EXCEPT and
// INTERSECT the data store did not take, a PIVOT the optimiser left) are its
// "not supported" (HYC00), never run in part.
#pragma once

#include "VAZAziruz/Materializer/ETMaterializer.h"

namespace Tolva {
namespace VAZAziruz {

// Turns each algebra node into the operation that executes it and adds no state of its own: the
// executor context sits in the base class, and operations reach it through GetExecutorContext.
// Predicates come back as owned boolean operations, values as shared ones. An operation first
// materializes its operands through the base class's MaterializeBooleanExpr, MaterializeValueExpr,
// MaterializeValueList or MaterializeRelationalExpr, then hands the results to the new node.
// Relational operations mostly take a pass-down container too, through which operators above offer
// what could be evaluated lower down; a null one offers nothing.
class ETTolvaMaterializer : public ETMaterializer
{
public:
    // The context is used by the operations and not here: the aggregation asserts that it is
    // there, and the NULL test, LIKE and EXISTS read the data engine's settings through it.
    explicit ETTolvaMaterializer(DSIExtExecutorContext* in_context) : ETMaterializer(in_context) {}

    Support::AutoPtr<ETBooleanExpr> MaterializeAnd(AEAnd* in_node) override;
    Support::SharedPtr<ETValueExpr> MaterializeBooleanValue(AEBooleanValueExpr* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeBooleanTrue(AEBooleanTrue* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeComparison(AEComparison* in_node) override;
    // The sub-query is materialized with a null container, so nothing is offered to it from
    // outside. One that comes out as a bare table leaf is put under a cache.
    Support::AutoPtr<ETBooleanExpr> MaterializeExistsPredicate(AEExistsPredicate* in_node) override;
    // Shares ETComparisonMaterializer with MaterializeComparison and
    // MaterializeQuantifiedComparison, so a change in that helper can reach all three predicates.
    Support::AutoPtr<ETBooleanExpr> MaterializeInPredicate(AEInPredicate* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeLikePredicate(AELikePredicate* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeNot(AENot* in_node) override;
    // Takes a row of exactly one value; a missing row or one of two values is raised as an invalid
    // tree.
    Support::AutoPtr<ETBooleanExpr> MaterializeNullPredicate(AENullPredicate* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeOr(AEOr* in_node) override;
    Support::AutoPtr<ETBooleanExpr> MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node) override;
    // With GROUP BY, in_node is rewritten while its operators are built and put back before the
    // result is returned, so its operand and aggregation list must not be held across the call.
    // Without GROUP BY the input gets a null container.
    RelationalResult MaterializeAggregate(AEAggregate* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeCommonTableExpr(AECommonTableExpr* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeDistinct(AEDistinct* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeExcept(AEExcept* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeIntersect(AEIntersect* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeJoin(AEJoin* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeProject(AEProject* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeSelect(AESelect* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeSort(AESort* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeSubQuery(AESubQuery* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeTable(AETable* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeTableConstructor(AETableConstructor* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeTop(AETop* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeTopNSort(AETopNSort* in_node, IPushDownContainer* in_container) override;
    RelationalResult MaterializeUnion(AEUnion* in_node, IPushDownContainer* in_container) override;
    // Has no container parameter, unlike most relational operations here, so a caller cannot offer
    // it filters through this call.
    RelationalResult MaterializeUnpivot(AEUnpivot* in_node) override;
    RelationalResult MaterializeInsertionTable(AEInsertionTable* in_node, IPushDownContainer* in_container) override;
    ValueResult MaterializeAdd(AEAdd* in_node) override;
    // Under GROUP BY, an operand that reads columns has been swapped for a proxy into the
    // projection by the time the aggregation list is materialized. An operand of constants, as in
    // SUM(1), is left as it was.
    ValueResult MaterializeAggrFunction(AEAggrFunction* in_node) override;
    ValueResult MaterializeColumn(AEColumn* in_node) override;
    ValueResult MaterializeCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
    ValueResult MaterializeCustomAggregateFn(AECustomAggregateFn* in_node) override;
    ValueResult MaterializeCustomScalarFn(AECustomScalarFn* in_node) override;
    ValueResult MaterializeDefault(AEDefault* in_node) override;
    ValueResult MaterializeDivide(AEDivide* in_node) override;
    ValueResult MaterializeLiteral(AELiteral* in_node) override;
    ValueResult MaterializeIntervalLiteral(AEIntervalLiteral* in_node) override;
    ValueResult MaterializeMultiply(AEMultiply* in_node) override;
    ValueResult MaterializeNativeValue(AENativeValueExpr* in_node) override;
    ValueResult MaterializeNegate(AENegate* in_node) override;
    ValueResult MaterializeNull(AENull* in_node) override;
    ValueResult MaterializeParameter(AEParameter* in_node) override;
    // The relation a proxy reads from must be settled first. MaterializeAggregate therefore points
    // the proxies at the hash aggregation's input, or at the distinct move, before it materializes
    // the list that holds them.
    ValueResult MaterializeProxyColumn(AEProxyColumn* in_node) override;
    ValueResult MaterializeRename(AERename* in_node) override;
    ValueResult MaterializeScalarFn(AEScalarFn* in_node) override;
    ValueResult MaterializeSearchedCase(AESearchedCase* in_node) override;
    ValueResult MaterializeSearchedWhenClause(AESearchedWhenClause* in_node) override;
    ValueResult MaterializeSimpleCase(AESimpleCase* in_node) override;
    ValueResult MaterializeSimpleWhenClause(AESimpleWhenClause* in_node) override;
    ValueResult MaterializeSubtract(AESubtract* in_node) override;
    ValueResult MaterializeValueSubQuery(AEValueSubQuery* in_node) override;
    RelationalResult MaterializeProcedure(AEProcedure* in_node) override;
    Support::SharedPtr<ETSetClause> MaterializeSetClause(AESetClause* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
