// The stateless helpers the materializers share.
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include "DSI/IColumn.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Relational/AESetOperation.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "VAZAziruz/Materializer/ETPushDownContainer.h"
#include "VAZAziruz/Materializer/ETPushDownFilter.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Equality here means that no conversion is needed: both AddConversionNode overloads leave an
// expression or column alone when this returns true. The first type family that matches decides
// the result, so the order of the tests matters. Once the SQL types are known to be equal, the
// later tests ask only the left side for its family.
bool ETMaterializerUtils::IsMetadataEqual(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                          bool in_compareCharLength)
{
    if ((in_left.GetUserDataType() != in_right.GetUserDataType()) || (in_left.GetSqlType() != in_right.GetSqlType()))
    {
        return false;
    }
    // Plain character types go first because only here may a length difference be ignored: with
    // in_compareCharLength false, VARCHAR(10) and VARCHAR(20) of one encoding are equal, with true
    // they are not. A character type with a user type falls through to the next test, which
    // compares lengths whatever the flag says and leaves the encoding out.
    if ((0 == in_left.GetUserDataType()) && in_left.IsAnyCharacterType() && in_right.IsAnyCharacterType())
    {
        if (in_left.GetEncoding() != in_right.GetEncoding())
        {
            return false;
        }
        return !in_compareCharLength ||
               (in_left.GetLengthOrIntervalPrecision() == in_right.GetLengthOrIntervalPrecision());
    }
    if (in_left.IsBinaryType() || in_left.IsAnyCharacterType())
    {
        return in_left.GetLengthOrIntervalPrecision() == in_right.GetLengthOrIntervalPrecision();
    }
    // DECIMAL(10,2) and DECIMAL(10,4) differ here by scale. Signedness is not part of this test;
    // only the last return compares it.
    if (in_left.IsExactNumericType())
    {
        return (in_left.GetScale() == in_right.GetScale()) && (in_left.GetPrecision() == in_right.GetPrecision());
    }
    if (in_left.IsIntervalType())
    {
        return (in_left.GetLengthOrIntervalPrecision() == in_right.GetLengthOrIntervalPrecision()) &&
               (in_left.GetPrecision() == in_right.GetPrecision());
    }
    return (in_left.GetLengthOrIntervalPrecision() == in_right.GetLengthOrIntervalPrecision()) &&
           (in_left.GetScale() == in_right.GetScale()) && (in_left.GetPrecision() == in_right.GetPrecision()) &&
           (in_left.IsUnsigned() == in_right.IsUnsigned());
}

void ETMaterializerUtils::AddConversionNode(AEValueExpr* in_aeValueExpr, SqlTypeMetadata& in_target,
                                            SharedPtr<ETValueExpr>& io_expr, IWarningListener* in_warningListener,
                                            bool in_compareCharLength, IConnection* in_connection)
{
    TOLVA_ASSERT_AS(in_aeValueExpr, "in_aeValueExpr");
    TOLVA_ASSERT_AS(in_warningListener, "in_warningListener");
    TOLVA_ASSERT(in_connection);
    // A constant NULL is NULL in every type.
    if (!io_expr.IsNull() && (ET_NODE_NULL == io_expr->GetNodeType()))
    {
        return;
    }
    // The source type comes from the algebraic expression, not from io_expr, so io_expr has to be
    // the operator built for in_aeValueExpr. With another expression's operator the conversion
    // would read its values in the wrong type.
    SqlTypeMetadata* source = in_aeValueExpr->GetMetadata();
    TOLVA_ASSERT(source);
    if (IsMetadataEqual(in_target, *source, in_compareCharLength))
    {
        return;
    }
    // The present operator becomes the operand and io_expr then holds the conversion. The
    // algebraic type stays what it was, so a second call with the same arguments would wrap the
    // expression again.
    io_expr = SharedPtr<ETValueExpr>(
        ETConvertFactory::MakeNewConvertNode(*source, io_expr, in_target, *in_warningListener, *in_connection));
}

void ETMaterializerUtils::AddConversionNode(const std::vector<SqlTypeMetadata*>& in_expected,
                                            AERelationalExpr* in_aeRelationalExpr, AutoPtr<ETRelationalExpr>& io_relation,
                                            IWarningListener* in_warningListener, bool in_compareCharLength,
                                            IConnection* in_connection)
{
    TOLVA_ASSERT_AS(in_aeRelationalExpr, "in_aeRelationalExpr");
    TOLVA_ASSERT_AS(in_warningListener, "in_warningListener");
    // Expected types pair with columns by position and the counts have to match. ReadColumnsAs is
    // the lenient counterpart, which accepts a shorter list and null entries.
    TOLVA_ASSERT(in_expected.size() == in_aeRelationalExpr->GetColumnCount());
    // The relational conversion reads a converted column in its own type
    // and hands it over in the type of the caller's request.
    std::vector<SqlTypeMetadata*> converted(in_expected.size(), nullptr);
    bool any = false;
    for (tolva_uint16 i = 0; i < in_aeRelationalExpr->GetColumnCount(); ++i)
    {
        SqlTypeMetadata* own = in_aeRelationalExpr->GetColumn(i)->GetMetadata();
        TOLVA_ASSERT_AS(own && in_expected[i], "in_expectedMetadata[i]");
        if (!IsMetadataEqual(*own, *in_expected[i], in_compareCharLength))
        {
            // Entries left null mark columns that pass through. With own types INTEGER, VARCHAR
            // and expected types INTEGER, INTEGER, the list becomes null, VARCHAR.
            converted[i] = own;
            any = true;
        }
    }
    if (any)
    {
        io_relation = ETConvertFactory::MakeNewRelationalConvertNode(converted, io_relation, in_warningListener,
                                                                     in_connection);
    }
}

AutoPtr<ETBooleanExpr> ETMaterializerUtils::ChainOrComparisons(ETMaterializer* in_materializer, AENode* in_valueList,
                                                               SharedPtr<ETValueExpr> in_leftOperand,
                                                               SqlTypeMetadata* in_metadata,
                                                               const DSIColumnMetadata& in_columnMetadata)
{
    TOLVA_ASSERT_AS(in_materializer, "in_materializer");
    TOLVA_ASSERT_AS(in_valueList, "in_valueList");
    TOLVA_ASSERT_AS(in_metadata, "in_metadata");
    DSIExtExecutorContext* context = in_materializer->GetExecutorContext();
    const bool isEmptyStringNull = context->GetDataEngineContext()->IsEmptyStringNull();
    AutoPtr<ETBooleanExpr> result;
    for (size_t i = 0; i < in_valueList->GetChildCount(); ++i)
    {
        AEValueExpr* value = in_valueList->GetChild(i)->GetAsValueExpr();
        SharedPtr<ETValueExpr> right = in_materializer->MaterializeValueExpr(value);
        // The false leaves plain text that differs from in_metadata only in length unconverted: a
        // CHAR(3) value is compared with a CHAR(10) operand as it is, while a value of another
        // encoding or SQL type is converted first.
        AddConversionNode(value, *in_metadata, right, context->GetWarningListener(), false,
                          in_materializer->GetConnection());
        AutoPtr<ETBooleanExpr> comparison(ETComparisonFactory::MakeNewComparison(
            SE_COMP_EQ, in_metadata, in_columnMetadata, in_leftOperand, right, in_materializer->GetFunctorFactory(),
            isEmptyStringNull));
        // The first comparison becomes the chain itself, so a list of one value yields a plain
        // comparison without an ETOr. For the values 1, 2, 3 the result grows from x=1 to (x=1 OR
        // x=2) to ((x=1 OR x=2) OR x=3).
        if (result.IsNull())
        {
            result = comparison;
        }
        else
        {
            result = AutoPtr<ETBooleanExpr>(new ETOr(result, comparison));
        }
    }
    return result;
}

AutoPtr<ETValueList> ETMaterializerUtils::MaterializeConvertedValueList(ETMaterializer* in_materializer,
                                                                      AEValueList* in_valueList,
                                                                      const std::vector<SqlTypeMetadata*>& in_targets)
{
    TOLVA_ASSERT_AS(in_materializer, "in_materializer");
    TOLVA_ASSERT_AS(in_valueList, "in_valueList");
    size_t shift = 0;
    AENode* parent = in_valueList->GetParent();
    // shift is how far the targets run ahead of the values. It becomes 1 when the procedure has a
    // return value but the list starts with a parameter of another kind, so that target 0 has no
    // value here. With targets r, a, b and two input parameters, the values are converted to a and
    // b. The child count is tested before GetNode(0) is called.
    if ((nullptr != parent) && (AE_NT_RX_PROCEDURE == parent->GetNodeType()) && !in_targets.empty() &&
        (0 != in_valueList->GetChildCount()) && static_cast<AEProcedure*>(parent)->HasReturnValue())
    {
        AEValueExpr* first = in_valueList->GetNode(0);
        if ((AE_NT_VX_PARAMETER == first->GetNodeType()) &&
            (DSI_PARAM_RETURN_VALUE != static_cast<AEParameter*>(first)->GetParameterType()))
        {
            shift = 1;
        }
    }
    DSIExtExecutorContext* context = in_materializer->GetExecutorContext();
    AutoPtr<ETValueList> list(new ETValueList());
    for (size_t i = 0; i < in_valueList->GetChildCount(); ++i)
    {
        AEValueExpr* value = in_valueList->GetNode(i);
        SharedPtr<ETValueExpr> expr = in_materializer->MaterializeValueExpr(value);
        // Values that run past the targets keep their own type: with targets r, a, b and a shift
        // of 1, a third value would need index 3 and is added unconverted.
        if ((i < in_targets.size()) && ((i + shift) < in_targets.size()))
        {
            SqlTypeMetadata* target = in_targets[i + shift];
            TOLVA_ASSERT(target);
            AddConversionNode(value, *target, expr, context->GetWarningListener(), false,
                              in_materializer->GetConnection());
        }
        list->AddNode(expr);
    }
    return list;
}

void ETMaterializerUtils::ThrowNotSupported()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
}

namespace {

// Whether an operand's values can be read as values of the result column:
// one SQL type and signedness, text and bytes no longer than the result's,
// decimals and intervals of one precision and scale.
bool ReadsAsSetOperationType(const SqlTypeMetadata& in_result, const SqlTypeMetadata& in_operand)
{
    // User types are not compared here, only in the branches below that go through
    // IsMetadataEqual.
    if ((in_result.GetSqlType() != in_operand.GetSqlType()) || (in_result.IsUnsigned() != in_operand.IsUnsigned()))
    {
        return false;
    }
    // The length test works one way: a VARCHAR(10) operand fits a VARCHAR(20) result and is read
    // as it is, while a VARCHAR(30) operand is converted. For binary types IsMetadataEqual already
    // demands equal lengths, so a shorter operand is converted too.
    if (in_result.IsCharacterOrBinaryType())
    {
        return ETMaterializerUtils::IsMetadataEqual(in_result, in_operand, false) &&
               (in_operand.GetLengthOrIntervalPrecision() <= in_result.GetLengthOrIntervalPrecision());
    }
    // The same digits mean another number under another scale, so a DECIMAL(10,2) operand of a
    // DECIMAL(12,4) result is converted although its values would fit.
    if (in_result.IsIntervalType() || (SQL_DECIMAL == in_result.GetSqlType()) || (SQL_NUMERIC == in_result.GetSqlType()))
    {
        return ETMaterializerUtils::IsMetadataEqual(in_result, in_operand, false);
    }
    // For the remaining types, such as INTEGER or DOUBLE, the SQL type and signedness settle it; a
    // difference in their other attributes causes no conversion.
    return true;
}

} // namespace

// The arguments cannot be swapped: a VARCHAR(20) target accepts a VARCHAR(10) column, but not the
// other way round.
bool ETMaterializerUtils::ReadsAsType(const SqlTypeMetadata& in_target, const SqlTypeMetadata& in_own)
{
    return ReadsAsSetOperationType(in_target, in_own);
}

// ReadColumnsAs pairs the result's types with the operand's columns by position, so both must list
// their columns in the same order. A result column without metadata puts null in the list, and
// that operand column is then read as it is.
void ETMaterializerUtils::ConvertToSetOperationTypes(ETMaterializer& in_materializer, AESetOperation& in_node,
                                                     AERelationalExpr& in_operand, AutoPtr<ETRelationalExpr>& io_operand)
{
    std::vector<const SqlTypeMetadata*> targets;
    for (tolva_uint16 i = 0; i < in_node.GetColumnCount(); ++i)
    {
        targets.push_back(in_node.GetColumn(i)->GetMetadata());
    }
    ReadColumnsAs(in_materializer, targets, in_operand, io_operand);
}

void ETMaterializerUtils::ReadColumnsAs(ETMaterializer& in_materializer,
                                        const std::vector<const SqlTypeMetadata*>& in_targets,
                                        AERelationalExpr& in_operand, AutoPtr<ETRelationalExpr>& io_operand)
{
    std::vector<SqlTypeMetadata*> ownTypes;
    bool converts = false;
    for (tolva_uint16 i = 0; i < in_operand.GetColumnCount(); ++i)
    {
        SqlTypeMetadata* own = in_operand.GetColumn(i)->GetMetadata();
        TOLVA_ASSERT_AS(own, "in_expectedMetadata[i]");
        // A missing target and a null one count alike: with two targets and three columns, the
        // third column passes untouched.
        const SqlTypeMetadata* target = (i < in_targets.size()) ? in_targets[i] : nullptr;
        const bool asIs = (nullptr == target) || ReadsAsType(*target, *own);
        // Columns that pass still get an entry, a null one, because entries belong to columns by
        // position; leaving one out would shift the types of the columns after it.
        ownTypes.push_back(asIs ? nullptr : own);
        converts = converts || !asIs;
    }
    if (converts)
    {
        io_operand = new ETRelationalConvert(ownTypes, io_operand,
                                             in_materializer.GetExecutorContext()->GetWarningListener(),
                                             in_materializer.GetConnection());
    }
}

// Call this after the dependencies have been materialized, since the listener is registered with
// their operators and not with the algebraic nodes. One listener serves the whole set; an empty
// set registers nothing.
void ETMaterializerUtils::InvalidateOnMovesOf(const std::set<AERelationalExpr*>& in_dependencies,
                                              ETCacheInvalidationListener& io_listener)
{
    for (AERelationalExpr* curr : in_dependencies)
    {
        TOLVA_ASSERT_AS(curr, "curr");
        ETRelationalExpr* currMaterialized = curr->GetMaterializedExpr();
        TOLVA_ASSERT_AS(currMaterialized, "currMaterialized");
        currMaterialized->RegisterCacheInvalidationListener(&io_listener);
    }
}
