// The outer-reference pass over a search condition of a query that is
// itself a sub-query (its WHERE, HAVING and ON conditions): each value
// operand is processed for references to the columns of enclosing queries.
#pragma once

#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprPass.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExprOuterRefProcessor : public AEBooleanExprPass
{
public:
    // Processes in_condition in place.
    static void Process(AEBooleanExpr& in_condition, Support::SharedPtr<AEQueryScope> in_queryScope);

    explicit AEBooleanExprOuterRefProcessor(Support::SharedPtr<AEQueryScope> in_queryScope);

    using AEBooleanExprPass::Process;

    // A node that is no search condition the pass knows raises
    // "NonGroupingColInSelList" with the node's log string.
    void DefaultVisit(AENode* in_node) override;

protected:
    Support::SharedPtr<AEValueExpr> ProcessValue(AEValueExpr* in_expr) override;
    void ProcessValueList(AEValueList* in_list) override;
};

} // namespace VAZAziruz
} // namespace Tolva
