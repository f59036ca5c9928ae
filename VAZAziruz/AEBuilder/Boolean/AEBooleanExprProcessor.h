// The composing pass over a search condition of a grouped or aggregating
// query (its HAVING, and conditions met inside its values): every value
// operand is composed with the query's aggregation.
#pragma once

#include "VAZAziruz/AEBuilder/Boolean/AEBooleanExprPass.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExprProcessor : public AEBooleanExprPass
{
public:
    // Composes in_condition in place.
    static void Process(AEBooleanExpr& in_condition, Support::SharedPtr<AEQueryScope> in_queryScope);

    explicit AEBooleanExprProcessor(Support::SharedPtr<AEQueryScope> in_queryScope);

    using AEBooleanExprPass::Process;

    // A node that is no search condition the pass knows throws
    // SEInvalidOperationException.
    void DefaultVisit(AENode* in_node) override;

protected:
    Support::SharedPtr<AEValueExpr> ProcessValue(AEValueExpr* in_expr) override;
    void ProcessValueList(AEValueList* in_list) override;
};

} // namespace VAZAziruz
} // namespace Tolva
