// Rewrites a value expression of a grouped or aggregating query so that it
// reads only its aggregation's output: a part equivalent to a grouping
// expression becomes the proxy of that grouping column, an aggregate is
// registered with the query and becomes the proxy of its output column, a
// column of the query that is neither is refused ("NonGroupingColInSelList").
// Constants, parameters, sub-queries, proxies and outer references stay.
// Nothing is typed or copied: the rewrite is in place.
#pragma once

#include "VAZAziruz/AEBuilder/Value/AEValueExprRewriter.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueExprComposer : public AEValueExprRewriter
{
public:
    // The composition, which the caller puts where the expression was.
    static Support::SharedPtr<AEValueExpr> Compose(AEValueExpr& in_expr, Support::SharedPtr<AEQueryScope> in_queryScope);
    // Composes every element in place; an empty list throws
    // SEInvalidArgumentException.
    static void Compose(AEValueList& io_list, Support::SharedPtr<AEQueryScope> in_queryScope);

    // The scope of the query whose aggregation is read; it must be set.
    explicit AEValueExprComposer(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
    void VisitAggrFunction(AEAggrFunction* in_node) override;
    void VisitColumn(AEColumn* in_node) override;
    void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
    void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
    void VisitProxyColumn(AEProxyColumn* in_node) override;

protected:
    bool CreateEquivalent(AEValueExpr* in_expr) override;
    void ProcessCondition(AEBooleanExpr& io_condition) override;

private:
    void RegisterAggregate(AEValueExpr* in_aggregate);
};

} // namespace VAZAziruz
} // namespace Tolva
