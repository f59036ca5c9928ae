// COUNT over a literal becomes COUNT(*).
#include "VAZAziruz/AEOptimizer/AEValueExprSimplifier.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// A NULL is a node kind of its own: only a literal is never null.
bool GuaranteedNonNull(const AEValueExpr& in_expr) { return AE_NT_VX_LITERAL == in_expr.GetNodeType(); }

// Evaluating a literal cannot fail.
bool GuaranteedToSucceed(const AEValueExpr& in_expr) { return GuaranteedNonNull(in_expr); }

// COUNT(1) qualifies; COUNT(NULL) and COUNT over a column do not, because COUNT leaves out the
// rows where its operand is NULL.
bool IsCountOfAlwaysValue(AEValueExpr* in_item)
{
    if (AE_NT_VX_AGGR_FN != in_item->GetNodeType())
    {
        return false;
    }
    AEAggrFunction* aggregate = in_item->GetAsAggrFunction();
    const AEValueExpr* operand = aggregate->GetOperand();
    // DISTINCT has to be excluded: over five rows COUNT(1) and COUNT(*) are both 5, but
    // COUNT(DISTINCT 1) is 1. The null test must stay ahead of the two calls that dereference the
    // operand.
    return (SE_FUNCT_COUNT == aggregate->GetFunctionID()) && (SE_SQ_DISTINCT != aggregate->GetSetQuantifier()) &&
           (nullptr != operand) && GuaranteedNonNull(*operand) && GuaranteedToSucceed(*operand);
}

} // namespace

void AEValueExprSimplifier::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_AGGREGATE != node->GetNodeType())
        {
            continue;
        }
        AEValueList* list = node->GetAsRelationalExpr()->GetAsAggregate()->GetAggregationList();
        // An aggregation may come without a list of aggregates; there is then nothing to rewrite.
        if (nullptr == list)
        {
            continue;
        }
        // Each replacement is one entry for one at the same index, so the list can be changed
        // while the loop runs over it.
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            if (IsCountOfAlwaysValue(list->GetNode(i)))
            {
                // The new function is built from the old entry while that is still in the list,
                // since the argument is evaluated before ReplaceNode runs.
                list->ReplaceNode(i, SharedPtr<AEValueExpr>(new AECountStarAggrFunction(*list->GetNode(i))));
            }
        }
    }
}
