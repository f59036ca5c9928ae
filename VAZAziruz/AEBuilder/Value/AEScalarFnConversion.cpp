// CAST and CONVERT: the written type name resolved to an SQL type (CAST
// knows the data store's names, the SQL-92 names and the ODBC names,
// CONVERT only the ODBC names), the check that the value converts to it,
// and the result type with the written length, precision and scale.
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"

#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnArguments.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SETypeNameMaps.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

#include <cstdint>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_FN_CONVERSION_UNIT[] = "AEBuilder/Value/AEScalarFnMetadataFactory";

// The maps hold upper-case names: a written name is compared ignoring case.
tolva_wstring AEUpperCase(const tolva_wstring& in_name)
{
    tolva_wstring upper(in_name);
    upper.ToUpper();
    return upper;
}

tolva_int16 ValidateCastDataType(const tolva_wstring& in_name)
{
    const SETypeNameMaps& maps = SETypeNameMaps::GetInstance();
    const tolva_wstring upper(AEUpperCase(in_name));
    const tolva_int16 sql92 = maps.SQL92TypeNameToSQLType(upper);
    return (0 != sql92) ? sql92 : maps.TypeNameToSQLType(upper);
}

tolva_int16 ValidateConvertDataType(const tolva_wstring& in_name)
{
    return SETypeNameMaps::GetInstance().TypeNameToSQLType(AEUpperCase(in_name));
}

bool AEIsSecondsInterval(tolva_int16 in_type)
{
    return (SQL_INTERVAL_SECOND == in_type) || (SQL_INTERVAL_DAY_TO_SECOND == in_type) ||
           (SQL_INTERVAL_HOUR_TO_SECOND == in_type) || (SQL_INTERVAL_MINUTE_TO_SECOND == in_type);
}

bool AEIsAnyText(const SqlTypeMetadata& in_type)
{
    return in_type.IsCharacterType() || in_type.IsWideCharacterType();
}

// The text of a written size, which the builder made sure is a literal.
const tolva_wstring& AEWrittenSize(const AEValueList* in_arguments, size_t in_position)
{
    AEValueExpr* size = AEArgument(in_arguments, in_position);
    if (AE_NT_VX_LITERAL != size->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FN_CONVERSION_UNIT);
    }
    return size->GetAsLiteral()->GetLiteralValue();
}

// A written size no larger than in_max; a larger one, however many digits
// it has, is "MaxPrecisionExceeded" (22003) with the text and the maximum.
tolva_uint64 AEWrittenNumber(const AEValueList* in_arguments, size_t in_position, tolva_uint64 in_max)
{
    const tolva_wstring& text = AEWrittenSize(in_arguments, in_position);
    bool fits = false;
    tolva_uint64 value = 0;
    try
    {
        value = NumberConverter::ConvertWStringToUInt64(text, true);
        fits = (value <= in_max);
    }
    catch (const Support::NumberConversionOutOfRangeException&)
    {
    }
    if (!fits)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_PRECISION_EXCEEDED),
                                        std::vector<tolva_wstring>{text, NumberConverter::ConvertUInt64ToWString(in_max)}));
    }
    return value;
}

} // namespace

tolva_int16 AEScalarFnMetadataFactory::ResolveConversionTarget(SEScalarFnID in_id, AEValueList* in_arguments,
                                                              tolva_wstring& out_typeName)
{
    const bool isCast = (SE_FN_CAST == in_id);
    const tolva_wstring& name = isCast ? SE_CAST_STR : SE_CONVERT_STR;
    CheckMinNumArgs(in_arguments, 2, name);
    CheckMaxNumArgs(in_arguments, 4, name);
    AEValueExpr* typeName = AEArgument(in_arguments, 2);
    if (AE_NT_VX_LITERAL != typeName->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FN_CONVERSION_UNIT);
    }
    out_typeName = typeName->GetAsLiteral()->GetLiteralValue();
    if (!isCast)
    {
        const tolva_int16 target = ValidateConvertDataType(out_typeName);
        if (0 == target)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT)));
        }
        return target;
    }
    tolva_int16 target = m_context->GetSqlTypeForTypeName(out_typeName);
    if (0 == target)
    {
        target = ValidateCastDataType(out_typeName);
    }
    if (0 == target)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED),
                                        std::vector<tolva_wstring>(1, out_typeName)));
    }
    return target;
}

void AEScalarFnMetadataFactory::ValidateCast(AEValueList* in_arguments)
{
    ValidateConversion(SE_FN_CAST, in_arguments);
}

void AEScalarFnMetadataFactory::ValidateConvert(AEValueList* in_arguments)
{
    ValidateConversion(SE_FN_CONVERT, in_arguments);
}

void AEScalarFnMetadataFactory::ValidateConversion(SEScalarFnID in_id, AEValueList* in_arguments)
{
    tolva_wstring typeName;
    const tolva_int16 target = ResolveConversionTarget(in_id, in_arguments, typeName);
    const SqlTypeMetadata* source = GetOperandMetadata(AEArgument(in_arguments, 1));
    TOLVA_ASSERT(source);
    if (!ConvertsTo(source->GetSqlType(), target))
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(source->GetTypeName());
        parameters.push_back(typeName);
        TOLVA_THROW(SESqlErrorException(
            SESqlError((SE_FN_CAST == in_id) ? SE_ERR_CAST_CONV_NOT_SUPPORTED : SE_ERR_CONVERT_CONV_NOT_SUPPORTED),
            parameters));
    }
}

void AEScalarFnMetadataFactory::MakeNewMetadataCast(AEValueList* in_arguments, Outputs& io_outputs)
{
    tolva_wstring typeName;
    MakeConversionMetadata(ResolveConversionTarget(SE_FN_CAST, in_arguments, typeName), in_arguments, io_outputs);
}

void AEScalarFnMetadataFactory::MakeNewMetadataConvert(AEValueList* in_arguments, Outputs& io_outputs)
{
    tolva_wstring typeName;
    MakeConversionMetadata(ResolveConversionTarget(SE_FN_CONVERT, in_arguments, typeName), in_arguments, io_outputs);
}

void AEScalarFnMetadataFactory::MakeConversionMetadata(tolva_int16 in_target, AEValueList* in_arguments,
                                                       Outputs& io_outputs)
{
    AEValueExpr* value = AEArgument(in_arguments, 1);
    // A parameter takes the result's type once the call is made.
    const AEArgumentType sourceType(value);
    const SqlTypeMetadata* source = &sourceType.Type();
    io_outputs.m_result = AECreateType(in_target);
    SqlTypeMetadata& result = *io_outputs.m_result;
    if (result.IsApproximateNumericType() && (0 == result.GetUserDataType()))
    {
        io_outputs.Expect(AEUtils::CloneMetadata(&result));
        io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 256));
        return;
    }

    // The length: a text keeps the length of a text, a binary that of a
    // binary; an interval gets the widest leading precision.
    if ((AEIsAnyText(result) && AEIsAnyText(*source)) || (result.IsBinaryType() && source->IsBinaryType()))
    {
        result.SetLengthOrIntervalPrecision(source->GetLengthOrIntervalPrecision());
    }
    else if (result.IsIntervalType())
    {
        result.SetLengthOrIntervalPrecision(9);
    }
    else
    {
        result.SetLengthOrIntervalPrecision(256);
    }

    // Fractional digits and scale: from the text of a character literal,
    // from a numeric literal retyped to the target, else from the source;
    // a scale only for an exact numeric result.
    const bool takesFraction = result.IsDateTimeType() || AEIsSecondsInterval(in_target);
    bool isNegated = false;
    AELiteral* literal = const_cast<AELiteral*>(GetDirectLiteral(value, isNegated));
    const bool isNumericSource = source->IsIntegerType() || source->IsApproximateNumericType() ||
                                 source->IsExactNumericType();
    if ((nullptr != literal) && (PS_LITERAL_CHARSTR == literal->GetLiteralType()))
    {
        tolva_wstring text(literal->GetLiteralValue());
        text.Trim();
        const tolva_int32 point = text.Find(tolva_wstring(L"."));
        const tolva_int16 digits = (point < 0) ? 0 : static_cast<tolva_int16>(text.GetLength() - point - 1);
        if (takesFraction)
        {
            result.SetPrecision(digits);
        }
        else if (result.IsExactNumericType())
        {
            result.SetScale(digits);
        }
    }
    else if ((nullptr != literal) && isNumericSource && ((SQL_NUMERIC == in_target) || (SQL_DECIMAL == in_target)))
    {
        literal->UpdateSqlType(in_target);
        result.SetScale(literal->GetMetadata()->GetScale());
    }
    else if ((SQL_INTERVAL_DAY_TO_SECOND == in_target) || (SQL_INTERVAL_HOUR_TO_SECOND == in_target) ||
             result.IsDateTimeType() || (SQL_INTERVAL_SECOND == in_target) ||
             (SQL_INTERVAL_MINUTE_TO_SECOND == in_target))
    {
        result.SetPrecision(9);
    }
    else if (result.IsExactNumericType())
    {
        // Only an exact number has digits after the point: an integer,
        // text or bit result has none, whatever the source had.
        result.SetScale(source->GetScale());
    }

    // The sizes written after the type name.
    const size_t count = AEArgumentCount(in_arguments);
    if ((result.IsBinaryType() || AEIsAnyText(result)) && (count > 2))
    {
        // A column's size is 32 bits wide.
        result.SetLengthOrIntervalPrecision(
            static_cast<tolva_unsigned_native>(AEWrittenNumber(in_arguments, 3, UINT32_MAX)));
    }
    if (result.IsExactNumericType())
    {
        if (count > 2)
        {
            result.SetPrecision(static_cast<tolva_int16>(AEWrittenNumber(in_arguments, 3, INT16_MAX)));
        }
        if (4 == count)
        {
            result.SetScale(static_cast<tolva_int16>(AEWrittenNumber(in_arguments, 4, INT16_MAX)));
        }
    }

    if (AEIsAnyText(result))
    {
        io_outputs.m_column = AEIsAnyText(*source) ? ColumnHolder(GetOperandColumnMetadata(value).Clone())
                                                   : AECreateCoercibleColumnMetadata(0);
    }
    io_outputs.Expect(AEUtils::CloneMetadata(&result));
    io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 256));
}
