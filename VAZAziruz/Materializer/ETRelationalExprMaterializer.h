// Routes one algebraic relational node to the materializer's operation for
// its kind, with the container its parent offers. It walks nothing itself.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

namespace Tolva {
namespace VAZAziruz {

class ETRelationalExprMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException; the container
    // may be null.
    ETRelationalExprMaterializer(ETMaterializer* in_materializer, IPushDownContainer* in_container);

    // A null node throws SEInvalidArgumentException; kinds without an
    // operation are refused by DefaultVisit.
    Support::AutoPtr<ETRelationalExpr> Materialize(AERelationalExpr* in_node);

    void VisitAggregate(AEAggregate* in_node) override;
    // Refused: SEInvalidOperationException naming VisitCommonTableExpr.
    void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
    // The body under the WITH clause, through this same visitor.
    void VisitCommonTableExprScope(AECommonTableExprScope* in_node) override;
    void VisitCrossJoin(AECrossJoin* in_node) override;
    void VisitDistinct(AEDistinct* in_node) override;
    void VisitDummyTable(AEDummyTable* in_node) override;
    void VisitExcept(AEExcept* in_node) override;
    void VisitIntersect(AEIntersect* in_node) override;
    void VisitJoin(AEJoin* in_node) override;
    // The optimiser turns every PIVOT into an aggregation over a derived
    // table: one that still reaches the materializer is "not supported".
    void VisitPivot(AEPivot* in_node) override;
    void VisitProject(AEProject* in_node) override;
    void VisitSelect(AESelect* in_node) override;
    void VisitSubQuery(AESubQuery* in_node) override;
    void VisitTable(AETable* in_node) override;
    void VisitTableConstructor(AETableConstructor* in_node) override;
    void VisitTop(AETop* in_node) override;
    void VisitTopNSort(AETopNSort* in_node) override;
    void VisitUnion(AEUnion* in_node) override;
    void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
    void VisitProcedure(AEProcedure* in_node) override;
    void VisitSort(AESort* in_node) override;
    void VisitInsertionTable(AEInsertionTable* in_node) override;
    void VisitUnpivot(AEUnpivot* in_node) override;

private:
    ETMaterializer* m_materializer;
    IPushDownContainer* m_container;
    Support::AutoPtr<ETRelationalExpr> m_etRelExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
