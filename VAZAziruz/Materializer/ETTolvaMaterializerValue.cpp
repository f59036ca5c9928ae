// The value operations of the engine's materializer.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEIntervalLiteral.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/AETree/Value/AEScalarFn.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_TOLVA_VALUE_UNIT = "Materializer/ETTolvaMaterializerValue";

} // namespace

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeColumn(AEColumn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AENamedRelationalExpr* named = in_node->GetNamedRelationalExpr();
    ETRelationalExpr* relation = in_node->GetMaterializedRelationalExpr();
    TOLVA_ASSERT((nullptr != named) || (nullptr != relation));
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != in_node->GetColumnNum());
    if ((nullptr == relation) && (nullptr != named))
    {
        relation = named->GetMaterializedExpr();
    }
    if (nullptr == relation)
    {
        // The relation was not materialized before the reference.
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TOLVA_VALUE_UNIT, __LINE__)));
    }
    return ValueResult(new ETColumnRef(relation, in_node->GetColumnNum(), in_node->IsOuterRef()));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeProxyColumn(AEProxyColumn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    TOLVA_ASSERT(SE_INVALID_COLUMN_NUMBER != in_node->GetColNum());
    ETRelationalExpr* relation = in_node->GetMaterializedRelationalExpr();
    TOLVA_ASSERT_AS((nullptr != relation) || (nullptr != in_node->GetRelationalExpr()),
                    "NULL != in_node->GetMaterializedRelationalExpr() || NULL != in_node->GetRelationalExpr()");
    if (nullptr == relation)
    {
        relation = in_node->GetRelationalExpr()->GetMaterializedExpr();
    }
    if (nullptr == relation)
    {
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_TOLVA_VALUE_UNIT, __LINE__)));
    }
    // A proxy column is never an outer reference.
    return ValueResult(new ETColumnRef(relation, in_node->GetColNum(), false));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeParameter(AEParameter* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (in_node->IsStaticDefault())
    {
        return ValueResult(new ETDefault());
    }
    AEStatement* statement = GetExecutorContext()->GetCurrentlyMaterializingStatement();
    TOLVA_ASSERT_AS(statement, "statement");
    // Every reference to the parameter reads the one value holder.
    return ValueResult(new ETParameter(statement->GetOrCreateParameterData(in_node)));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeRename(AERename* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return MaterializeValueExpr(in_node->GetOperand());
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeBooleanValue(AEBooleanValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETBooleanValueExpr(MaterializeBooleanExpr(in_node->GetBooleanExpr())));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeScalarFn(AEScalarFn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const SEScalarFnID function = in_node->GetScalarFnID();
    if ((SE_FN_CAST != function) && (SE_FN_CONVERT != function))
    {
        // The built-in scalar functions are not part of this engine yet.
        ETMaterializerUtils::ThrowNotSupported();
    }
    AEValueList* arguments = in_node->GetArguments();
    TOLVA_ASSERT(arguments && (0 != arguments->GetChildCount()));
    TOLVA_ASSERT(!in_node->GetExpectedArgMetadata().empty());
    AEValueExpr* argument = arguments->GetNode(0);
    ValueResult operand = MaterializeValueExpr(argument);
    SqlTypeMetadata* source = argument->GetMetadata();
    SqlTypeMetadata* target = in_node->GetExpectedArgMetadata()[0];
    TOLVA_ASSERT(source && target);
    // A CAST of a text to a shorter character type keeps the declared
    // number of characters, the conversion node cutting the rest.
    const bool cuts = (SE_FN_CAST == function) && source->IsAnyCharacterType() && target->IsAnyCharacterType() &&
                      (0 != target->GetLengthOrIntervalPrecision()) &&
                      (source->GetLengthOrIntervalPrecision() > target->GetLengthOrIntervalPrecision());
    // Otherwise a cast to the operand's own type is free.
    const bool differs = cuts || (source->GetSqlType() != target->GetSqlType()) ||
                         (in_node->HasConvertTypeParameter() &&
                          !ETMaterializerUtils::IsMetadataEqual(*source, *target, true));
    if (!differs || (ET_NODE_NULL == operand->GetNodeType()))
    {
        return operand;
    }
    ETConvert* convert = ETConvertFactory::MakeNewConvertNode(*source, operand, *target,
                                                              *GetExecutorContext()->GetWarningListener(),
                                                              *GetConnection());
    convert->SetCutsToTargetLength((SE_FN_CAST == function) && source->IsAnyCharacterType() &&
                                   target->IsAnyCharacterType());
    return ValueResult(convert);
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeLiteral(AELiteral* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), in_node->GetMetadata()));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeIntervalLiteral(AEIntervalLiteral* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(ETLiteralFactory::MakeNewLiteral(in_node->GetLiteralValue(), in_node->GetMetadata()));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeNull(AENull* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETNull());
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeDefault(AEDefault* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(new ETDefault());
}

// The execution nodes of these kinds are not part of this engine yet.
#define ET_VALUE_NOT_YET(kind, node)                                                                        \
    ETMaterializer::ValueResult ETTolvaMaterializer::Materialize##kind(node* in_node)                       \
    {                                                                                                       \
        TOLVA_ASSERT_AS(in_node, "in_node");                                                                \
        ETMaterializerUtils::ThrowNotSupported();                                                           \
    }

ET_VALUE_NOT_YET(Add, AEAdd)
ET_VALUE_NOT_YET(Subtract, AESubtract)
ET_VALUE_NOT_YET(Multiply, AEMultiply)
ET_VALUE_NOT_YET(Divide, AEDivide)
ET_VALUE_NOT_YET(Negate, AENegate)
ET_VALUE_NOT_YET(AggrFunction, AEAggrFunction)
ET_VALUE_NOT_YET(CountStarAggrFunction, AECountStarAggrFunction)
ET_VALUE_NOT_YET(CustomAggregateFn, AECustomAggregateFn)
ET_VALUE_NOT_YET(CustomScalarFn, AECustomScalarFn)
ET_VALUE_NOT_YET(NativeValue, AENativeValueExpr)
ET_VALUE_NOT_YET(SearchedCase, AESearchedCase)
ET_VALUE_NOT_YET(SearchedWhenClause, AESearchedWhenClause)
ET_VALUE_NOT_YET(SimpleCase, AESimpleCase)
ET_VALUE_NOT_YET(SimpleWhenClause, AESimpleWhenClause)
ET_VALUE_NOT_YET(ValueSubQuery, AEValueSubQuery)
ET_VALUE_NOT_YET(SetClause, AESetClause)

#undef ET_VALUE_NOT_YET
