// The entry of the scalar-function typing and the functions whose result
// type is fixed or follows a numeric argument; the string functions, CAST
// and CONVERT and the checks are typed in the units beside this one.
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnArguments.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char AE_FN_TYPING_UNIT[] = "AEBuilder/Value/AEScalarFnMetadataFactory";

// A type of the code with the precision given.
AutoPtr<SqlTypeMetadata> AECreateTypeWithPrecision(tolva_int16 in_sqlType, tolva_int16 in_precision)
{
    AutoPtr<SqlTypeMetadata> type(AECreateType(in_sqlType));
    type->SetPrecision(in_precision);
    return type;
}

// A copy of the argument's numeric type; DOUBLE for any other. BIT counts
// as a number, but no numeric function computes over it: a BIT argument
// takes the smallest signed integer, to which its 0 and 1 convert.
AutoPtr<SqlTypeMetadata> AENumericOrDouble(AEValueExpr* in_argument)
{
    // The type is read through a unary minus and still belongs to the argument, so a numeric one
    // is returned below as a copy that the caller can own and change.
    const SqlTypeMetadata* type = GetOperandMetadata(in_argument);
    // This test has to come before the numeric one: BIT passes IsTypeNumeric as well and would
    // otherwise be copied as BIT.
    if (SQL_BIT == type->GetSqlType())
    {
        return AECreateType(SQL_TINYINT);
    }
    if (AEUtils::IsTypeNumeric(type))
    {
        return AEUtils::CloneMetadata(type);
    }
    return AECreateType(SQL_DOUBLE);
}

// True only for a bare parameter. A unary minus over a parameter is a different node, so it is
// typed through AENumericOrDouble like an ordinary expression.
bool AEIsParameter(const AEValueExpr* in_argument)
{
    return AE_NT_VX_PARAMETER == in_argument->GetNodeType();
}

// The precision written as the argument of CURRENT_TIME and
// CURRENT_TIMESTAMP; 9 for anything but a literal, and for a literal
// beyond 0 to 9, which the checks refuse.
tolva_int16 AEWrittenPrecision(AEValueExpr* in_argument)
{
    // GetIntegerLiteralValue reads only direct literals, so columns, parameters and computed
    // arguments must leave here. A unary minus over a literal counts as direct and passes on to
    // the range test.
    if (!HasDirectLiteralChild(in_argument))
    {
        return 9;
    }
    // The fallback to 9 covers range, not form: a literal whose text is no integer raises
    // "ScalarFnIntegerLiteralConvError" from this call.
    const tolva_int32 precision = GetIntegerLiteralValue(in_argument);
    // A written 3 gives 3, while 12 and -1 both give 9. Testing the range first also keeps the
    // narrowing to 16 bits from changing the value.
    return ((0 <= precision) && (precision <= 9)) ? static_cast<tolva_int16>(precision) : 9;
}

} // namespace

// Keeps the plain pointer, so the context must outlive the factory. MOD, DATABASE and the type
// names of CAST are resolved through it.
AEScalarFnMetadataFactory::AEScalarFnMetadataFactory(DSIExtDataEngineContext* in_context) : m_context(in_context)
{
    TOLVA_ASSERT(in_context);
}

// Types a single call with a factory that lives just as long as that call, so no state passes from
// one typed function to the next.
void AEScalarFnMetadataFactory::MakeNewMetadata(DSIExtDataEngineContext* in_context, const tolva_wstring& in_name,
                                                SEScalarFnID in_id, AEValueList* in_arguments,
                                                TypeHolder& out_scalarMetadata, ColumnHolder& out_columnMetadata,
                                                ArgumentTypes& out_argsMetadata)
{
    AEScalarFnMetadataFactory factory(in_context);
    factory.MakeNewMetadata(in_name, in_id, in_arguments, out_scalarMetadata, out_columnMetadata, out_argsMetadata);
}

// Picks the typing method by function id. Each method fills the result type, adds a column
// description where it has one to give, and calls Expect once for each argument it types, in
// argument order. The caller hands in empty holders and owns what they contain afterwards; when an
// error is raised they may be partly filled.
void AEScalarFnMetadataFactory::MakeNewMetadata(const tolva_wstring& in_name, SEScalarFnID in_id,
                                                AEValueList* in_arguments, TypeHolder& out_scalarMetadata,
                                                ColumnHolder& out_columnMetadata, ArgumentTypes& out_argsMetadata)
{
    // The expected types are matched to the arguments by position, so an entry left from an
    // earlier call would shift all those added here.
    TOLVA_ASSERT_AS(out_argsMetadata.size() <= 0, "out_argsMetadata.size() <= 0");
    TOLVA_ASSERT_AS(out_scalarMetadata.IsNull(), "out_scalarMetadata.IsNull()");
    TOLVA_ASSERT_AS(out_columnMetadata.IsNull(), "out_columnMetadata.IsNull()");
    // Has to precede the switch. An id out of range would otherwise fall to the default case and
    // end as a general invalid argument error, without the function name that this one carries.
    if ((in_id < 0) || (in_id >= SE_FN_NONE))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME),
                                        std::vector<tolva_wstring>(1, in_name)));
    }
    Outputs outputs = {out_scalarMetadata, out_columnMetadata, out_argsMetadata};
    switch (in_id)
    {
    case SE_FN_ABS:
    case SE_FN_CEILING:
    case SE_FN_FLOOR:
    case SE_FN_ROUND:
    case SE_FN_TRUNCATE:
    case SE_FN_SIGN:
        MakeFollowingNumericMetadata(in_id, in_arguments, outputs);
        break;
    case SE_FN_MOD: MakeMod(in_arguments, outputs); break;
    case SE_FN_LTRIM:
    case SE_FN_RTRIM:
    case SE_FN_UCASE:
    case SE_FN_UPPER:
    case SE_FN_LCASE:
    case SE_FN_LOWER:
    case SE_FN_LEFT:
    case SE_FN_RIGHT:
    case SE_FN_SUBSTRING2:
    case SE_FN_SUBSTRING3:
        // The four case-changing functions take exactly one argument. The message uses the name
        // passed in, so the spellings that share this branch are still told apart.
        if ((SE_FN_LCASE == in_id) || (SE_FN_LOWER == in_id) || (SE_FN_UCASE == in_id) || (SE_FN_UPPER == in_id))
        {
            CheckNumArgs(in_arguments, 1, in_name);
        }
        MakeShapeKeepingString(in_id, in_arguments, outputs);
        break;
    case SE_FN_REPEAT: MakeRepeat(in_arguments, outputs); break;
    case SE_FN_SPACE: MakeSpace(in_arguments, outputs); break;
    case SE_FN_CONCAT: MakeConcat(in_arguments, outputs); break;
    case SE_FN_INSERT: MakeInsert(in_arguments, outputs); break;
    case SE_FN_REPLACE: MakeReplace(in_arguments, outputs); break;
    case SE_FN_LOCATE2:
    case SE_FN_LOCATE3:
        MakeLocate(in_id, in_arguments, outputs);
        break;
    case SE_FN_IFNULL: MakeIfNull(in_arguments, outputs); break;
    case SE_FN_EXTRACT: MakeExtract(in_arguments, outputs); break;
    case SE_FN_TIMESTAMPADD: MakeTimestampAdd(in_arguments, outputs); break;
    case SE_FN_CAST: MakeNewMetadataCast(in_arguments, outputs); break;
    case SE_FN_CONVERT: MakeNewMetadataConvert(in_arguments, outputs); break;
    // An id without a case above must have one in MakeFixedMetadata, which raises an error for
    // those it does not know.
    default: MakeFixedMetadata(in_id, in_arguments, outputs); break;
    }
    // Holds every typing method to its duty: returning without an error means that a result type
    // was set.
    TOLVA_ASSERT(!out_scalarMetadata.IsNull());
}

// Handles the functions whose result type code does not depend on their arguments' types; at most
// a length or precision varies. The order of the Expect calls is the order of the arguments. A
// column description is given only for text results, and its size has to agree with the length of
// the result type.
void AEScalarFnMetadataFactory::MakeFixedMetadata(SEScalarFnID in_id, AEValueList* in_arguments,
                                                  Outputs& io_outputs)
{
    switch (in_id)
    {
    case SE_FN_ASCII:
    case SE_FN_LENGTH:
    case SE_FN_CHAR_LENGTH:
    case SE_FN_OCTET_LENGTH:
    {
        CheckNumArgs(in_arguments, 1,
                     (SE_FN_ASCII == in_id)          ? SE_ASCII_STR
                     : (SE_FN_LENGTH == in_id)       ? SE_LENGTH_STR
                     : (SE_FN_CHAR_LENGTH == in_id)  ? SE_CHAR_LENGTH_STR
                                                     : SE_OCTET_LENGTH_STR);
        io_outputs.m_result = AECreateType(SQL_INTEGER);
        // GetTypeAndLength spares a parameter from being asked for its type: LENGTH(?) expects
        // SQL_CHAR of 255 characters. An argument that is no text is expected as a wide string of
        // 256 characters.
        const AETypeAndLength first = GetTypeAndLength(AEArgument(in_arguments, 1));
        io_outputs.Expect(CreateStringMetadata(first.m_type, first.m_length));
        return;
    }
    case SE_FN_CHAR:
        io_outputs.m_result = AECreateType(SQL_CHAR);
        // A single narrow character takes one byte, so length and octet length are both 1 in place
        // of the factory defaults.
        io_outputs.m_result->SetLengthOrIntervalPrecision(1);
        io_outputs.m_result->SetOctetLength(1);
        io_outputs.Expect(AECreateType(SQL_INTEGER));
        return;
    case SE_FN_DIFFERENCE:
    {
        CheckNumArgs(in_arguments, 2, SE_DIFFERENCE_STR);
        io_outputs.m_result = AECreateType(SQL_INTEGER);
        // Argument positions count from 1, as AEArgument requires. Each side is expected with its
        // own type and length; the two are not brought to a common one.
        for (size_t i = 1; i <= 2; ++i)
        {
            const AETypeAndLength argument = GetTypeAndLength(AEArgument(in_arguments, i));
            io_outputs.Expect(CreateStringMetadata(argument.m_type, argument.m_length));
        }
        return;
    }
    case SE_FN_SOUNDEX:
    {
        CheckNumArgs(in_arguments, 1, SE_SOUNDEX_STR);
        AEValueExpr* argument = AEArgument(in_arguments, 1);
        // The result is four narrow characters whatever the argument's length or width.
        io_outputs.m_result = CreateStringMetadata(SQL_CHAR, 4);
        // The column description is cloned because the original belongs to the argument. The clone
        // keeps its other properties, and only the size is replaced: a column of 50 characters
        // still gives a result of 4.
        io_outputs.m_column = ColumnHolder(GetOperandColumnMetadata(argument).Clone());
        io_outputs.m_column->m_charOrBinarySize = 4;
        const AETypeAndLength first = GetTypeAndLength(argument);
        io_outputs.Expect(CreateStringMetadata(first.m_type, first.m_length));
        return;
    }
    case SE_FN_CURDATE:
    case SE_FN_CURRENT_DATE: io_outputs.m_result = AECreateType(SQL_TYPE_DATE); return;
    case SE_FN_CURTIME:
    case SE_FN_CURRENT_TIME: io_outputs.m_result = AECreateType(SQL_TYPE_TIME); return;
    case SE_FN_CURRENT_TIMESTAMP:
    case SE_FN_NOW: io_outputs.m_result = AECreateType(SQL_TYPE_TIMESTAMP); return;
    case SE_FN_CURRENT_TIME1:
    case SE_FN_CURRENT_TIMESTAMP1:
        // The written argument shapes the result type itself: CURRENT_TIME(3) is a TIME of
        // precision 3. The forms without an argument, above, keep the factory's default precision.
        io_outputs.m_result =
            AECreateTypeWithPrecision((SE_FN_CURRENT_TIME1 == in_id) ? SQL_TYPE_TIME : SQL_TYPE_TIMESTAMP,
                                      AEWrittenPrecision(AEArgument(in_arguments, 1)));
        io_outputs.Expect(AECreateType(SQL_INTEGER));
        return;
    case SE_FN_DAYNAME:
    case SE_FN_MONTHNAME:
        io_outputs.m_result = CreateStringMetadata(SQL_WCHAR, 64);
        io_outputs.m_column = AECreateCoercibleColumnMetadata(64);
        io_outputs.Expect(AECreateType(SQL_TYPE_TIMESTAMP));
        return;
    case SE_FN_DAYOFMONTH:
    case SE_FN_DAYOFWEEK:
    case SE_FN_DAYOFYEAR:
    case SE_FN_HOUR:
    case SE_FN_MINUTE:
    case SE_FN_MONTH:
    case SE_FN_QUARTER:
    case SE_FN_SECOND:
    case SE_FN_WEEK:
    case SE_FN_WEEK_ISO:
    case SE_FN_YEAR:
        // The argument is expected as a timestamp for every part, so even YEAR of a date or HOUR
        // of a time asks for a TIMESTAMP.
        io_outputs.m_result = AECreateType(SQL_INTEGER);
        io_outputs.Expect(AECreateType(SQL_TYPE_TIMESTAMP));
        return;
    case SE_FN_TIMESTAMPDIFF:
    {
        CheckNumArgs(in_arguments, 3, SE_TIMESTAMPDIFF_STR);
        AEValueExpr* keyword = AEArgument(in_arguments, 1);
        // The node type is tested before GetAsLiteral, because the keyword can be read only from a
        // literal. Any other node is an invalid argument, while a literal that is no interval
        // keyword gets the SQL error below.
        if (AE_NT_VX_LITERAL != keyword->GetNodeType())
        {
            SETHROW_INVALID_ARG(AE_FN_TYPING_UNIT);
        }
        if (!ValidateIntervalType(keyword->GetAsLiteral()->GetLiteralValue()))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF)));
        }
        io_outputs.m_result = AECreateType(SQL_BIGINT);
        // The keyword counts as an argument and needs an expected type too; without it the two
        // timestamps would move to positions 1 and 2.
        io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 256));
        io_outputs.Expect(AECreateTypeWithPrecision(SQL_TYPE_TIMESTAMP, 9));
        io_outputs.Expect(AECreateTypeWithPrecision(SQL_TYPE_TIMESTAMP, 9));
        return;
    }
    case SE_FN_ACOS:
    case SE_FN_ASIN:
    case SE_FN_ATAN:
    case SE_FN_COS:
    case SE_FN_COT:
    case SE_FN_DEGREES:
    case SE_FN_EXP:
    case SE_FN_LOG:
    case SE_FN_LOG10:
    case SE_FN_RADIANS:
    case SE_FN_SIN:
    case SE_FN_SQRT:
    case SE_FN_TAN:
        io_outputs.m_result = AECreateType(SQL_DOUBLE);
        io_outputs.Expect(AECreateType(SQL_DOUBLE));
        return;
    case SE_FN_ATAN2:
        io_outputs.m_result = AECreateType(SQL_DOUBLE);
        io_outputs.Expect(AECreateType(SQL_DOUBLE));
        io_outputs.Expect(AECreateType(SQL_DOUBLE));
        return;
    case SE_FN_PI:
    case SE_FN_RAND0: io_outputs.m_result = AECreateType(SQL_DOUBLE); return;
    case SE_FN_RAND1:
        io_outputs.m_result = AECreateType(SQL_DOUBLE);
        io_outputs.Expect(AECreateType(SQL_INTEGER));
        return;
    case SE_FN_POWER:
        io_outputs.m_result = AECreateType(SQL_DOUBLE);
        io_outputs.Expect(AECreateType(SQL_DOUBLE));
        // IsPowerTypedAsDouble decides only what is expected of the second argument. The first
        // argument and the result are DOUBLE either way.
        io_outputs.Expect(AECreateType(IsPowerTypedAsDouble(in_arguments) ? SQL_DOUBLE : SQL_INTEGER));
        return;
    case SE_FN_DATABASE:
    {
        const AttributeData* property = m_context->GetProperty(DSI_CONN_MAX_CATALOG_NAME_LEN);
        tolva_uint16 length = (nullptr == property) ? 0 : property->GetUInt16Value();
        // A missing property and a reported 0 both lead to 128, so the result never has length 0.
        // A reported 64 is used as it is.
        if (0 == length)
        {
            length = 128;
        }
        io_outputs.m_result = CreateStringMetadata(SQL_WCHAR, length);
        io_outputs.m_column = AECreateCoercibleColumnMetadata(length);
        return;
    }
    case SE_FN_NULL:
    {
        io_outputs.m_result = AECreateType(SQL_WCHAR);
        io_outputs.m_result->SetLengthOrIntervalPrecision(1);
        tolva_signed_native octets = 1;
        // The octet length of the one wide character follows the configured encoding: 2 for
        // UTF-16, 4 for UTF-32, and 1 for any other.
        switch (SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->GetSqlWCharEncoding())
        {
        case ENC_UTF16_LE:
        case ENC_UTF16_BE: octets = 2; break;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE: octets = 4; break;
        default: break;
        }
        io_outputs.m_result->SetOctetLength(octets);
        io_outputs.m_column = AECreateCoercibleColumnMetadata(1);
        return;
    }
    case SE_FN_USER:
        io_outputs.m_result = CreateStringMetadata(SQL_WCHAR, 128);
        io_outputs.m_column = AECreateCoercibleColumnMetadata(128);
        return;
    // Reached by an id that neither switch handles. A new function id therefore needs a case here
    // or in MakeNewMetadata.
    default: SETHROW_INVALID_ARG(AE_FN_TYPING_UNIT);
    }
}

// Types the functions whose result follows their first argument. The default case counts as
// TRUNCATE, so a further function routed here needs its own case or its count error would carry
// the wrong name.
void AEScalarFnMetadataFactory::MakeFollowingNumericMetadata(SEScalarFnID in_id, AEValueList* in_arguments,
                                                             Outputs& io_outputs)
{
    switch (in_id)
    {
    case SE_FN_ABS: CheckNumArgs(in_arguments, 1, SE_ABS_STR); break;
    case SE_FN_CEILING: CheckNumArgs(in_arguments, 1, SE_CEILING_STR); break;
    case SE_FN_FLOOR: CheckNumArgs(in_arguments, 1, SE_FLOOR_STR); break;
    case SE_FN_SIGN: CheckNumArgs(in_arguments, 1, SE_SIGN_STR); break;
    case SE_FN_ROUND: CheckNumArgs(in_arguments, 2, SE_ROUND_STR); break;
    default: CheckNumArgs(in_arguments, 2, SE_TRUNCATE_STR); break;
    }
    // Safe to fetch only after the count check, since AEArgument requires the position to exist.
    AEValueExpr* argument = AEArgument(in_arguments, 1);
    const bool isParameter = AEIsParameter(argument);
    if (SE_FN_SIGN == in_id)
    {
        // The sign of a parameter follows its type, its expected type is DOUBLE.
        io_outputs.m_result = AENumericOrDouble(argument);
        io_outputs.Expect(isParameter ? AECreateType(SQL_DOUBLE) : AENumericOrDouble(argument));
        return;
    }
    // A parameter is not asked for its type here; result and expected type are both DOUBLE.
    // Otherwise ABS of an INTEGER stays INTEGER, of a BIT becomes TINYINT and of a text becomes
    // DOUBLE. The type is built twice because the result and the expected type are owned
    // separately.
    io_outputs.m_result = isParameter ? AECreateType(SQL_DOUBLE) : AENumericOrDouble(argument);
    io_outputs.Expect(isParameter ? AECreateType(SQL_DOUBLE) : AENumericOrDouble(argument));
    if ((SE_FN_ROUND == in_id) || (SE_FN_TRUNCATE == in_id))
    {
        // Added after the first argument's type, as it describes the second argument.
        io_outputs.Expect(AECreateType(SQL_INTEGER));
    }
}

// Finds one common type for both operands, first from the data store's coercion handler and then
// from the lookup table, and uses it for the result and for both expected arguments.
void AEScalarFnMetadataFactory::MakeMod(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 2, SE_MOD_STR);
    AEValueExpr* first = AEArgument(in_arguments, 1);
    AEValueExpr* second = AEArgument(in_arguments, 2);
    // With two parameters neither can lend the other a type, so BIGINT is set for everything. With
    // a single parameter the code goes on and reads its type like that of any other operand.
    if (AEIsParameter(first) && AEIsParameter(second))
    {
        io_outputs.m_result = AECreateType(SQL_BIGINT);
        io_outputs.Expect(AECreateType(SQL_BIGINT));
        io_outputs.Expect(AECreateType(SQL_BIGINT));
        return;
    }
    // From here on both sides are numeric: text and other types have become DOUBLE and BIT has
    // become TINYINT, so neither the handler nor the table sees them.
    AutoPtr<SqlTypeMetadata> left(AENumericOrDouble(first));
    AutoPtr<SqlTypeMetadata> right(AENumericOrDouble(second));
    // The length is of native width but GetColumnSize takes 32 bits, hence the checked cast
    // instead of a silent truncation.
    const auto sizeOf = [](const SqlTypeMetadata& in_type) {
        return in_type.GetColumnSize(tolva_number_cast_throw<tolva_uint32>(in_type.GetLengthOrIntervalPrecision(),
                                                                           __func__, __FILE__, __LINE__));
    };
    ICoercionHandler* handler = m_context->GetCustomBehaviorProvider()->GetCoercionHandler();
    io_outputs.m_result = handler->CoerceOtherType(*left, *right, sizeOf(*left), sizeOf(*right));
    // A null result means that the handler has no answer for this pair. A type it does return is
    // used unchanged, without the precision and scale computed below.
    if (io_outputs.m_result.IsNull())
    {
        const tolva_int16 code = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, left.Get(), right.Get());
        // The result is unsigned only when both operands are; one signed side makes it signed.
        io_outputs.m_result = AutoPtr<SqlTypeMetadata>(
            SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
                code, left->IsUnsigned() && right->IsUnsigned()));
        // Only an exact numeric code needs precision and scale worked out. Both are derived from
        // the two operands under the same SE_OP_UNION rule, so a change to one calculation has to
        // be matched in the other.
        if (m_context->GetSqlDataTypeUtilities().IsExactNumericType(code))
        {
            io_outputs.m_result->SetPrecision(AEMetadataUtils::CalcPrecision(
                SE_OP_UNION, left->GetPrecision(), right->GetPrecision(), left->GetScale(), right->GetScale()));
            io_outputs.m_result->SetScale(AEMetadataUtils::CalcScale(
                SE_OP_UNION, left->GetPrecision(), right->GetPrecision(), left->GetScale(), right->GetScale()));
        }
    }
    // Both operands are expected in the common type, not in their own. Each gets its own clone,
    // because the result holder keeps the original.
    io_outputs.Expect(AEUtils::CloneMetadata(io_outputs.m_result.Get()));
    io_outputs.Expect(AEUtils::CloneMetadata(io_outputs.m_result.Get()));
}
