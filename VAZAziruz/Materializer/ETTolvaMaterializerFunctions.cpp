// The value operations of the engine's materializer that call something:
// built-in and data-store functions, aggregates, CASE, native values and
// scalar sub-queries.
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Value/ETAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"
#include "VAZAziruz/ETree/Value/ETNativeValueExpr.h"
#include "VAZAziruz/ETree/Value/ETSearchedCase.h"
#include "VAZAziruz/ETree/Value/ETSimpleCase.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Value/ETValueSubQuery.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETCustomFn.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"
#include "VAZAziruz/Materializer/ETMaterializerContext.h"
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Copies the pointers only: in_owned still owns the metadata, so the result may be used no longer
// than the tree node that holds in_owned lives.
std::vector<SqlTypeMetadata*> Borrowed(const AutoVector<SqlTypeMetadata>& in_owned)
{
    return std::vector<SqlTypeMetadata*>(in_owned.begin(), in_owned.end());
}

// The type of the CASE a WHEN clause belongs to: the clause's list's parent.
SqlTypeMetadata* CaseTypeOf(AEValueExpr* in_whenClause)
{
    AENode* list = in_whenClause->GetParent();
    // The clause must still hang in its tree, clause to list to CASE, when it is materialized; a
    // detached clause fails here.
    TOLVA_ASSERT(list && list->GetParent());
    AEValueExpr* caseExpr = list->GetParent()->GetAsValueExpr();
    TOLVA_ASSERT(caseExpr && caseExpr->GetMetadata());
    return caseExpr->GetMetadata();
}

} // namespace

// Takes one of two ways. CAST and CONVERT become a conversion node over their first argument, or
// that argument itself when there is nothing to convert. The other functions go to the factory as
// a call description with a list of materialized arguments.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeScalarFn(AEScalarFn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const SEScalarFnID function = in_node->GetScalarFnID();
    DSIExtExecutorContext* context = GetExecutorContext();
    AEValueList* arguments = in_node->GetArguments();
    const std::vector<SqlTypeMetadata*>& expected = in_node->GetExpectedArgMetadata();
    if ((SE_FN_CAST != function) && (SE_FN_CONVERT != function))
    {
        ETScalarFnCall call;
        call.m_id = function;
        call.m_resultMetadata = in_node->GetMetadata();
        call.m_argMetadata = expected;
        AutoPtr<ETValueList> values;
        // HasArguments is tested first so that the argument list is not touched for a call without
        // one. Then first stays null, neither branch below runs, and the factory receives an empty
        // values pointer.
        AEValueExpr* first = (in_node->HasArguments() && (0 != arguments->GetChildCount())) ? arguments->GetNode(0)
                                                                                              : nullptr;
        const bool measures =
            (SE_FN_LENGTH == function) || (SE_FN_CHAR_LENGTH == function) || (SE_FN_OCTET_LENGTH == function);
        // A length function over anything but character data, or over an argument without
        // metadata, fails this test and has its arguments converted like those of other functions.
        if (measures && (nullptr != first) && (nullptr != first->GetMetadata()) &&
            first->GetMetadata()->IsAnyCharacterType())
        {
            // The lengths measure text in its own type: converting it
            // would pad or cut it.
            call.m_ownArgMetadata = first->GetMetadata();
            values = MaterializeValueList(arguments);
        }
        else if (nullptr != first)
        {
            // Each argument is brought to the expected type of its own position, so the function
            // sees the types that m_argMetadata announces.
            values = ETMaterializerUtils::MaterializeConvertedValueList(this, arguments, expected);
        }
        // The field name is read from the literal in the tree while materializing, as the call
        // description carries it beside the argument values. If the first argument is not a
        // literal, m_extractField keeps its initial value.
        if ((SE_FN_EXTRACT == function) && (nullptr != first) && (nullptr != first->GetAsLiteral()))
        {
            call.m_extractField = first->GetAsLiteral()->GetLiteralValue();
        }
        return ValueResult(ETScalarFnFactory::MakeNewScalarFn(call, context, values));
    }
    // From here on the function is CAST or CONVERT: the first argument is the value to convert and
    // the first expected type is the target. More than two arguments mean that the target type
    // came with a written length.
    TOLVA_ASSERT(arguments && (0 != arguments->GetChildCount()));
    TOLVA_ASSERT(!expected.empty());
    AEValueExpr* argument = arguments->GetNode(0);
    ValueResult operand = MaterializeValueExpr(argument);
    SqlTypeMetadata* source = argument->GetMetadata();
    SqlTypeMetadata* target = expected[0];
    TOLVA_ASSERT(source && target);
    // A CAST of a text to a shorter character type keeps the declared
    // number of characters, and a CAST to a binary type of a written length
    // that many bytes, the conversion node cutting the rest. The text of any
    // other value (a date, a number, an interval, bytes as hexadecimal) is
    // cut to a written length as a text of that length would be.
    const bool writtenLength = arguments->GetChildCount() > 2;
    // CONVERT sets neither this nor cutsBytes, so the length rules apply to CAST alone. A text
    // source cuts even without a written length; any other source needs one.
    const bool cutsText = (SE_FN_CAST == function) && target->IsAnyCharacterType() &&
                          (source->IsAnyCharacterType() || writtenLength);
    const bool cutsBytes = (SE_FN_CAST == function) && target->IsBinaryType() && writtenLength;
    // Tells whether cutting alone calls for a conversion node. VARCHAR(20) to VARCHAR(5) gives 20
    // > 5, so a node is made although the SQL types match; VARCHAR(5) to VARCHAR(20) gives false.
    // A target length of 0 counts as no limit, and a source that is neither character nor binary
    // has no length to compare, so it cuts whenever the length is given.
    const bool cuts = (cutsText || cutsBytes) && (0 != target->GetLengthOrIntervalPrecision()) &&
                      (!source->IsCharacterOrBinaryType() ||
                       (source->GetLengthOrIntervalPrecision() > target->GetLengthOrIntervalPrecision()));
    // Otherwise a cast to the operand's own type is free.
    const bool differs = cuts || (source->GetSqlType() != target->GetSqlType()) ||
                         (in_node->HasConvertTypeParameter() &&
                          !ETMaterializerUtils::IsMetadataEqual(*source, *target, true));
    // A NULL operand is handed back as it is, whatever the target type, since it has no value to
    // convert.
    if (!differs || (ET_NODE_NULL == operand->GetNodeType()))
    {
        return operand;
    }
    ETConvert* convert = ETConvertFactory::MakeNewConvertNode(*source, operand, *target, *context->GetWarningListener(),
                                                              *GetConnection());
    // Set from the kind of cast, not from cuts: CHAR(3) to VARCHAR(10) needs a node because the
    // types differ, and that node gets the flag although 3 is not greater than 10.
    convert->SetCutsToTargetLength(cutsText || cutsBytes);
    // Depends on the target alone, so it holds for CONVERT as well as for CAST.
    convert->SetDropsFraction(target->IsIntegerType() || target->IsExactNumericType());
    return ValueResult(convert);
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeCustomScalarFn(AECustomScalarFn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    // The refresh has to come before the expected argument types are read below, since the
    // conversions are built from them. With a dynamic parameter among the arguments the metadata
    // is left as it stands.
    if (!in_node->HasDynamicParameterExpr())
    {
        in_node->UpdateMetadata(*GetExecutorContext()->GetDataEngineContext());
    }
    AutoPtr<ETValueList> arguments;
    if (in_node->HasArguments())
    {
        arguments = ETMaterializerUtils::MaterializeConvertedValueList(this, in_node->GetArguments(),
                                                                       in_node->GetExpectedArgMetadata());
    }
    else
    {
        // ETCustomFn gets an empty list here, not a null pointer as the scalar function factory
        // does for a call without arguments.
        arguments = new ETValueList();
    }
    return ValueResult(new ETCustomFn(in_node->GetScalarFunction(), arguments));
}

// Ends in an exception on every path. The metadata is refreshed first, so an error raised by that
// step is reported in place of the unsupported-function error.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeCustomAggregateFn(AECustomAggregateFn* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    if (!in_node->HasDynamicParameterExpr())
    {
        in_node->UpdateMetadata(*GetExecutorContext()->GetDataEngineContext());
    }
    // The engine computes no aggregate of the data store.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CUSTOM_SET_FN_UNSUPP),
                                    std::vector<tolva_wstring>{in_node->GetAggrFnName()}));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeAggrFunction(AEAggrFunction* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    ValueResult operand = MaterializeValueExpr(in_node->GetOperand());
    DSIExtExecutorContext* context = GetExecutorContext();
    const SEAggrFunctionID function = in_node->GetFunctionID();
    // DISTINCT changes nothing for MIN and MAX; the other DISTINCT forms
    // keep the values they have seen and serve the stream aggregation.
    if ((SE_SQ_DISTINCT == in_node->GetSetQuantifier()) && (SE_FUNCT_MAX != function) && (SE_FUNCT_MIN != function))
    {
        // COUNT(DISTINCT x) comes this way, while COUNT(x) and MAX(DISTINCT x) take the hash
        // aggregate wrapper below.
        return ValueResult(ETAggrFnFactory::MakeNewAggrFn(in_node, operand, context->IsCanceled(), context));
    }
    return ValueResult(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(in_node, operand, context->IsCanceled(), context));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return ValueResult(ETHashAggrFnFactory::MakeNewCountStarWrapper());
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeNativeValue(AENativeValueExpr* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETValueList> parameters;
    // These pointers belong to in_node; the native expression built below is given them without
    // ownership passing from the node.
    std::vector<SqlTypeMetadata*> parameterTypes = Borrowed(in_node->GetParamMetadata());
    if (in_node->HasParamsList())
    {
        AEValueList* list = in_node->GetParamList();
        if (list->HasDynamicParameterExpr())
        {
            // The native value has to learn the parameter types before the parameters are
            // converted to those same types, so that both sides agree on them.
            in_node->GetNativeValue()->SetParameterMetadata(parameterTypes);
        }
        parameters = ETMaterializerUtils::MaterializeConvertedValueList(this, list, parameterTypes);
    }
    else
    {
        parameters = new ETValueList();
    }
    SqlTypeMetadata* type = in_node->GetMetadata();
    TOLVA_ASSERT(type);
    SharedPtr<ETNativeValueExpr> native(
        new ETNativeValueExpr(in_node->GetNativeValue(), parameterTypes, in_node->GetParamNames(), parameters));
    // The expression is told the wanted type first and only then asked which type it will return.
    // A null answer, or one equal to the node's type, means that no conversion is added.
    native->UpdateReturningMetadata(*type);
    SqlTypeMetadata* returned = native->GetExpectedReturningMetadata();
    if ((nullptr != returned) && !ETMaterializerUtils::IsMetadataEqual(*returned, *type, false))
    {
        // The data store hands its value over in its own type.
        return ValueResult(ETConvertFactory::MakeNewConvertNode(*returned, native, *type,
                                                                *GetExecutorContext()->GetWarningListener(),
                                                                *GetConnection()));
    }
    return ValueResult(native.Get());
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeSearchedWhenClause(AESearchedWhenClause* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETBooleanExpr> condition = MaterializeBooleanExpr(in_node->GetLeftOperand());
    AEValueExpr* resultNode = in_node->GetRightOperand();
    ValueResult result = MaterializeValueExpr(resultNode);
    // Replaces result by a conversion when its type differs from that of the CASE, so that
    // whichever branch is chosen yields a value of the one type the CASE declares.
    ETMaterializerUtils::AddConversionNode(resultNode, *CaseTypeOf(in_node), result,
                                           GetExecutorContext()->GetWarningListener(), false, GetConnection());
    return ValueResult(new ETSearchedWhenClause(condition, result));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeSearchedCase(AESearchedCase* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AutoPtr<ETValueList> clauses = MaterializeValueList(in_node->GetWhenClauseList());
    // Stays an empty pointer when there is no ELSE. The WHEN results are converted with their own
    // clauses, so only the ELSE value is converted here.
    ValueResult otherwise;
    if (in_node->HasElseClause())
    {
        AEValueExpr* elseNode = in_node->GetElseClause();
        otherwise = MaterializeValueExpr(elseNode);
        ETMaterializerUtils::AddConversionNode(elseNode, *in_node->GetMetadata(), otherwise,
                                               GetExecutorContext()->GetWarningListener(), false, GetConnection());
    }
    return ValueResult(new ETSearchedCase(clauses, otherwise));
}

// Converts towards two different types. In CASE x WHEN 1 THEN 'a' END the 1 goes to the type of
// the comparison with x, and the 'a' to the type of the whole CASE.
ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeSimpleWhenClause(AESimpleWhenClause* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    IWarningListener* warnings = GetExecutorContext()->GetWarningListener();
    AEValueExpr* whenNode = in_node->GetLeftOperand();
    AEValueExpr* resultNode = in_node->GetRightOperand();
    ValueResult whenValue = MaterializeValueExpr(whenNode);
    ValueResult result = MaterializeValueExpr(resultNode);
    ETMaterializerUtils::AddConversionNode(resultNode, *CaseTypeOf(in_node), result, warnings, false, GetConnection());
    // WHEN NULL stays a NULL: the CASE tests it with IS NULL.
    if (ET_NODE_NULL != whenValue->GetNodeType())
    {
        // The comparison type is required only here, so a WHEN NULL clause may come without one.
        SqlTypeMetadata* comparison = in_node->GetComparisonMetadata();
        TOLVA_ASSERT(comparison);
        ETMaterializerUtils::AddConversionNode(whenNode, *comparison, whenValue, warnings, false, GetConnection());
    }
    return ValueResult(new ETSimpleWhenClause(whenValue, result));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeSimpleCase(AESimpleCase* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    DSIExtExecutorContext* context = GetExecutorContext();
    AutoPtr<ETValueList> clauses = MaterializeValueList(in_node->GetWhenClauseList());
    AEValueExpr* operandNode = in_node->GetCaseOperand();
    // The operand is left in its own type, because each WHEN clause may compare in a different
    // one. ETSimpleCase therefore gets the operand's type, the comparison types and columns, and
    // the means to convert and compare.
    ValueResult operand = MaterializeValueExpr(operandNode);
    ValueResult otherwise;
    if (in_node->HasElseClause())
    {
        AEValueExpr* elseNode = in_node->GetElseClause();
        otherwise = MaterializeValueExpr(elseNode);
        ETMaterializerUtils::AddConversionNode(elseNode, *in_node->GetMetadata(), otherwise,
                                               context->GetWarningListener(), false, GetConnection());
    }
    ETSimpleCaseContext comparisons;
    comparisons.m_functorFactory = GetFunctorFactory();
    comparisons.m_isEmptyStringNull = context->GetDataEngineContext()->IsEmptyStringNull();
    comparisons.m_warningListener = context->GetWarningListener();
    comparisons.m_connection = GetConnection();
    // Both vectors passed below hold borrowed pointers; the comparison metadata stays owned by
    // in_node.
    AutoVector<DSIColumnMetadata>& columns = in_node->GetComparisonColumnMetadata();
    return ValueResult(new ETSimpleCase(operand, clauses, otherwise, comparisons, operandNode->GetMetadata(),
                                        Borrowed(in_node->GetComparisonMetadata()),
                                        std::vector<DSIColumnMetadata*>(columns.begin(), columns.end())));
}

ETMaterializer::ValueResult ETTolvaMaterializer::MaterializeValueSubQuery(AEValueSubQuery* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    const bool isCorrelated = in_node->IsCorrelated();
    ETMaterializerContext* scopes = GetMaterializerContext();
    TOLVA_ASSERT(scopes);
    // A correlated sub-query runs again for every outer row, within a
    // memory scope of its own.
    if (isCorrelated)
    {
        // Must precede the materialization of the sub-query, so that memory consumers registered
        // beneath it land in the new scope and not in that of the outer query.
        scopes->AddSubScope();
    }
    AERelationalExpr* relation = in_node->GetOperand();
    TOLVA_ASSERT_AS(1 == relation->GetColumnCount(), "1 == valueSubquery.GetColumnCount()");
    // The single column is marked as needed before the relation is materialized, because the
    // operators built below rely on the mark to know which columns to deliver.
    relation->SetDataNeeded(0, true);
    AutoPtr<ETRelationalExpr> subquery = MaterializeSubQueryRelation(relation);
    // Read only after the sub-query is built. An uncorrelated sub-query opened no scope, so it
    // gets null and not the scope of the enclosing query.
    MemScopeManager* scope = isCorrelated ? GetMaterializerContext()->GetScopeManager() : nullptr;
    ValueResult result(new ETValueSubQuery(subquery, in_node->GetMetadata(), isCorrelated, scope));
    in_node->SetMaterializedExpr(result.Get());
    return result;
}
