#include "VAZAziruz/Materializer/ETComparisonMaterializer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The one value of a row; a row of another degree is refused.
AEValueExpr* SingleValue(AEValueList* in_row)
{
    if ((nullptr == in_row) || (1 != in_row->GetChildCount()))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED)));
    }
    return in_row->GetNode(0);
}

} // namespace

ETComparisonMaterializer::ETComparisonMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG("Materializer/ETComparisonMaterializer");
    }
}

AutoPtr<ETBooleanExpr> ETComparisonMaterializer::Materialize(AEComparison* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AEValueExpr* leftNode = SingleValue(in_node->GetLeftOperand());
    AEValueExpr* rightNode = SingleValue(in_node->GetRightOperand());
    SqlTypeMetadata* metadata = in_node->GetMetadata();
    const DSI::DSIColumnMetadata* columnMetadata = in_node->GetColumnMetadata();
    TOLVA_ASSERT_AS(metadata && columnMetadata, "meta");

    SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(leftNode);
    SharedPtr<ETValueExpr> right = m_materializer->MaterializeValueExpr(rightNode);
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    ETMaterializerUtils::AddConversionNode(leftNode, *metadata, left, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    ETMaterializerUtils::AddConversionNode(rightNode, *metadata, right, context->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    return AutoPtr<ETBooleanExpr>(ETComparisonFactory::MakeNewComparison(
        in_node->GetComparisonOp(), metadata, *columnMetadata, left, right, m_materializer->GetFunctorFactory(),
        context->GetDataEngineContext()->IsEmptyStringNull()));
}
