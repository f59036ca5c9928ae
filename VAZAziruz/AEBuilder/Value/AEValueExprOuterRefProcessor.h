// Rewrites a value expression of a query nested in another for the
// enclosing queries that read their aggregation at that point (their
// HAVING, or a select list or ORDER BY of a query that aggregates): a part
// whose references all belong to such a query and that is equivalent to one
// of its grouping expressions becomes the proxy of that grouping column; an
// outer column into such a query that matches none is refused
// ("NonGroupingColInSelList"); an aggregate over an enclosing query's
// columns is registered with that query and becomes the proxy of its output
// column. An outer column into an enclosing select list or ORDER BY without
// aggregation so far is registered there, so that the enclosing query can
// refuse it should its select list aggregate.
#pragma once

#include "VAZAziruz/AEBuilder/Value/AEValueExprRewriter.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueExprOuterRefProcessor : public AEValueExprRewriter
{
public:
    // What the caller puts where the expression was.
    static Support::SharedPtr<AEValueExpr> Process(AEValueExpr& in_expr, Support::SharedPtr<AEQueryScope> in_queryScope);
    // Processes every element in place; an empty list throws
    // SEInvalidArgumentException.
    static void Process(AEValueList& io_list, Support::SharedPtr<AEQueryScope> in_queryScope);

    // The scope of the nested query; it must be set.
    explicit AEValueExprOuterRefProcessor(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
    void VisitAggrFunction(AEAggrFunction* in_node) override;
    void VisitColumn(AEColumn* in_node) override;
    void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
    void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
    // A proxy of an enclosing query stays: an operand that two places of
    // the tree share is met twice and was processed the first time.
    void VisitProxyColumn(AEProxyColumn* in_node) override;

protected:
    bool CreateEquivalent(AEValueExpr* in_expr) override;
    void ProcessCondition(AEBooleanExpr& io_condition) override;

private:
    void ProcessAggregate(AEValueExpr* in_aggregate);
};

} // namespace VAZAziruz
} // namespace Tolva
