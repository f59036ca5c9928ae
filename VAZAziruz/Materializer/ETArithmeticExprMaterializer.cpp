/*
 * Builds executable arithmetic nodes from their algebraic counterparts. Operands are materialized
 * first through the owning ETMaterializer, then wrapped in conversions to the type the operation
 * reads, and finally handed to ETArithmeticExprFactory together with the result type. Binary nodes
 * convert their operands only when the node asks for it, whereas negation always goes through the
 * conversion step. The types passed to the factory must describe the operands after conversion, so
 * both are updated together.
 */
#include "VAZAziruz/Materializer/ETArithmeticExprMaterializer.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_ARITHMETIC_MATERIALIZER_UNIT = "Materializer/ETArithmeticExprMaterializer";

} // namespace

// The pointer is kept but not owned, so the materializer must outlive this object. Rejecting null
// here lets both Materialize methods use it unchecked.
ETArithmeticExprMaterializer::ETArithmeticExprMaterializer(ETMaterializer* in_materializer)
    : m_materializer(in_materializer)
{
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_ARITHMETIC_MATERIALIZER_UNIT);
    }
}

SharedPtr<ETValueExpr> ETArithmeticExprMaterializer::Materialize(AEBinaryValueExpr* in_node,
                                                                SEArithmeticExprType in_type)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_ARITHMETIC_MATERIALIZER_UNIT);
    }
    AEValueExpr* leftNode = in_node->GetLeftOperand();
    AEValueExpr* rightNode = in_node->GetRightOperand();
    SharedPtr<ETValueExpr> left = m_materializer->MaterializeValueExpr(leftNode);
    SharedPtr<ETValueExpr> right = m_materializer->MaterializeValueExpr(rightNode);
    SqlTypeMetadata* result = in_node->GetMetadata();
    SqlTypeMetadata* leftType = leftNode->GetMetadata();
    SqlTypeMetadata* rightType = rightNode->GetMetadata();
    // Checked before the first use, since the code below dereferences all three.
    TOLVA_ASSERT(result && leftType && rightType);
    if (in_node->GetConvertOperands())
    {
        // For an exact result without a user data type, NUMERIC(5,2) and NUMERIC(4,1) operands
        // stay (5,2) and (4,1). Converting them to the result's own precision and scale could
        // round or overflow an operand before the operation runs.
        if ((0 == result->GetUserDataType()) && result->IsExactNumericType())
        {
            // An exact operand keeps its own precision and scale in the
            // result's SQL type.
            const auto exact = [&](const SqlTypeMetadata& in_operand) {
                SqlTypeMetadata* type = m_materializer->MakeTreeType(result->GetSqlType());
                type->SetPrecision(in_operand.GetPrecision());
                type->SetScale(in_operand.GetScale());
                return type;
            };
            leftType = exact(*leftType);
            rightType = exact(*rightType);
        }
        else
        {
            // Otherwise both operands are brought to the result type, and all three pointers name
            // the same metadata object.
            leftType = result;
            rightType = result;
        }
        DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
        // Any conversion comes back through left, which is why the variable is passed on to the
        // factory afterwards.
        ETMaterializerUtils::AddConversionNode(leftNode, *leftType, left, context->GetWarningListener(), false,
                                               m_materializer->GetConnection());
        ETMaterializerUtils::AddConversionNode(rightNode, *rightType, right, context->GetWarningListener(), false,
                                               m_materializer->GetConnection());
    }
    // leftType and rightType are the converted types if a conversion was asked for, and otherwise
    // the operands' own.
    return SharedPtr<ETValueExpr>(ETArithmeticExprFactory::MakeNewBinaryExpr(
        in_type, result, leftType, left, rightType, right, m_materializer->GetFunctorFactory()));
}

SharedPtr<ETValueExpr> ETArithmeticExprMaterializer::Materialize(AENegate* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_ARITHMETIC_MATERIALIZER_UNIT);
    }
    AEValueExpr* operandNode = in_node->GetOperand();
    SqlTypeMetadata* type = in_node->GetMetadata();
    TOLVA_ASSERT(type);
    SharedPtr<ETValueExpr> operand = m_materializer->MaterializeValueExpr(operandNode);
    // Negation has one type for operand and result, so the operand is matched to the node's
    // metadata without consulting a flag.
    ETMaterializerUtils::AddConversionNode(operandNode, *type, operand,
                                           m_materializer->GetExecutorContext()->GetWarningListener(), false,
                                           m_materializer->GetConnection());
    return SharedPtr<ETValueExpr>(
        ETArithmeticExprFactory::MakeNewUnaryExpr(type, operand, m_materializer->GetFunctorFactory()));
}
