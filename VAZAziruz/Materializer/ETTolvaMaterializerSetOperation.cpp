// EXCEPT and INTERSECT in the engine's materializer: each operand read in
// the result's column types, sorted on every column, and the two merged.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/ETree/Relational/ETSort.h"
#include "VAZAziruz/ETree/Relational/ETSortedSetOperation.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// One operand in the result's types, sorted ascending on every column in
// the engine (a data store's order of its own types could differ from the
// converted values' order). Neither filters nor an order from above pass.
AutoPtr<ETRelationalExpr> SortedSetOperand(ETMaterializer& in_materializer, AESetOperation& in_node,
                                           AERelationalExpr* in_operand, IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_operand, "in_operand");
    ETPushDownContainer operandContainer(in_container);
    AutoPtr<ETRelationalExpr> operand = in_materializer.MaterializeRelationalExpr(in_operand, &operandContainer);
    ETMaterializerUtils::ConvertToSetOperationTypes(in_materializer, in_node, *in_operand, operand);
    std::vector<SESortSpec> specs;
    for (tolva_uint16 i = 0; i < in_node.GetColumnCount(); ++i)
    {
        specs.push_back(SESortSpec(i, true));
    }
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    AutoPtr<IColumns> columns(in_node.CreateResultSetColumns().Detach());
    AutoPtr<ETSort> sort(new ETSort(context->GetMemoryContext(), operand, columns, specs, 0, context->IsCanceled(),
                                    context->GetDataEngineContext()));
    in_materializer.GetMaterializerContext()->AddMemConsumer(&sort->GetMemoryConsumer());
    // A sort under a correlated operand sorts again for every outer row.
    ETMaterializerUtils::InvalidateOnMovesOf(operandContainer.GetSubTreeDependencies(), *sort);
    return AutoPtr<ETRelationalExpr>(sort.Detach());
}

AutoPtr<ETRelationalExpr> MaterializeSortedSetOperation(ETMaterializer& in_materializer, AESetOperation& in_node,
                                                        ETSortedSetOperation::Kind in_kind,
                                                        IPushDownContainer* in_container)
{
    // Rows compare on every column: each is needed from both operands.
    for (tolva_uint16 i = 0; i < in_node.GetColumnCount(); ++i)
    {
        in_node.SetDataNeeded(i, true);
    }
    AutoPtr<ETRelationalExpr> left =
        SortedSetOperand(in_materializer, in_node, in_node.GetLeftOperand(), in_container);
    AutoPtr<ETRelationalExpr> right =
        SortedSetOperand(in_materializer, in_node, in_node.GetRightOperand(), in_container);
    DSIExtExecutorContext* context = in_materializer.GetExecutorContext();
    AutoPtr<IColumns> columns(in_node.CreateResultSetColumns().Detach());
    AutoPtr<ETRelationalExpr> result(new ETSortedSetOperation(in_kind, in_node.IsAllOptPresent(), left, right,
                                                              columns, context->IsCanceled(),
                                                              *context->GetDataEngineContext()));
    in_node.SetMaterializedExpr(result.Get());
    return result;
}

} // namespace

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeExcept(AEExcept* in_node,
                                                                        IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return MaterializeSortedSetOperation(*this, *in_node, ETSortedSetOperation::SET_EXCEPT, in_container);
}

ETMaterializer::RelationalResult ETTolvaMaterializer::MaterializeIntersect(AEIntersect* in_node,
                                                                           IPushDownContainer* in_container)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return MaterializeSortedSetOperation(*this, *in_node, ETSortedSetOperation::SET_INTERSECT, in_container);
}
