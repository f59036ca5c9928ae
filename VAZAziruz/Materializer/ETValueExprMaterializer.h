// Routes one algebraic value expression to the materializer's operation for
// its kind and records the execution node on the algebraic one.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

namespace Tolva {
namespace VAZAziruz {

class ETValueExprMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETValueExprMaterializer(ETMaterializer* in_materializer);

    // A null node throws SEInvalidArgumentException; value lists and kinds
    // without an operation are refused by DefaultVisit.
    Support::SharedPtr<ETValueExpr> Materialize(AEValueExpr* in_node);

    void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
    // A CAST with a format string is refused ("CastFormatNotSupported");
    // every other one is a scalar function.
    void VisitCastFn(AECastFn* in_node) override;
    void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
    void VisitAdd(AEAdd* in_node) override;
    void VisitAggrFunction(AEAggrFunction* in_node) override;
    void VisitColumn(AEColumn* in_node) override;
    void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
    void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
    void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
    void VisitDefault(AEDefault* in_node) override;
    void VisitDivide(AEDivide* in_node) override;
    void VisitLiteral(AELiteral* in_node) override;
    void VisitIntervalLiteral(AEIntervalLiteral* in_node) override;
    void VisitMultiply(AEMultiply* in_node) override;
    void VisitNegate(AENegate* in_node) override;
    void VisitNull(AENull* in_node) override;
    void VisitParameter(AEParameter* in_node) override;
    void VisitProxyColumn(AEProxyColumn* in_node) override;
    void VisitRename(AERename* in_node) override;
    void VisitScalarFn(AEScalarFn* in_node) override;
    void VisitSearchedCase(AESearchedCase* in_node) override;
    void VisitSearchedWhenClause(AESearchedWhenClause* in_node) override;
    void VisitSimpleCase(AESimpleCase* in_node) override;
    void VisitSimpleWhenClause(AESimpleWhenClause* in_node) override;
    void VisitSubtract(AESubtract* in_node) override;
    void VisitValueSubQuery(AEValueSubQuery* in_node) override;

private:
    ETMaterializer* m_materializer;
    Support::SharedPtr<ETValueExpr> m_etValExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
