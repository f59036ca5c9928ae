// Aggregation through the materializer: the scalar stream aggregation (no GROUP BY).
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETAggregation.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Without GROUP BY the aggregation reads its whole input and yields one
// row, also over no rows. The input takes no filter or order from above: a
// filter over an aggregate (HAVING) reads the aggregate's values. Grouped
// aggregation is not supported yet.
ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeAggregate(AEAggregate* in_node, IPushDownContainer*)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_node->HasGroupingList())
    {
        ETMaterializerUtils::ThrowNotSupported();
    }
    AutoPtr<ETRelationalExpr> input = MaterializeRelationalExpr(in_node->GetOperand(), nullptr);
    AEValueList* aggregates = in_node->GetAggregationList();
    TOLVA_ASSERT_AS(aggregates, "in_node->GetAggregationList()");
    AutoPtr<ETValueList> values = MaterializeValueList(aggregates);
    DSIExtExecutorContext* context = GetExecutorContext();
    TOLVA_ASSERT(context);
    AutoPtr<ETRelationalExpr> aggregation(
        new ETAggregation(input, values, aggregates, context->IsCanceled(), false));
    in_node->SetMaterializedExpr(aggregation.Get());
    return aggregation;
}
