// Builds the node of one built-in scalar function call.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/SEExtractFields.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETCaseAndLengthFns.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETDateTimeFns.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETMathFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETNumericFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETRandFn.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSoundExFn.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSubstringFns.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETSystemFns.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTrimAndConcatFns.h"

#include <sqlext.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns a function id with its result and argument metadata into a new expression node. One switch
// over the id either constructs a class directly or goes through a helper that picks a template
// instance: by the result's type for numbers, by narrow or wide text for strings, by the source
// type for EXTRACT. The choice is made once, when the node is built, so the nodes need no type
// switch for each row. A type without an instance ends in an SQL error, an id without a node in a
// logic error.
const char* const ET_SCALAR_FN_FACTORY_UNIT = "ETree/Value/ScalarFunctions/ETScalarFnFactory";

typedef std::vector<SqlTypeMetadata*> Metadata;
// The helpers take this by non-const reference, so the smart pointer itself is handed on just
// once, to the constructor of the chosen node.
typedef AutoPtr<ETValueList> Arguments;

// Callers pass their own __LINE__, so the position in the error tells which switch refused the
// type. Being noreturn, it can end a default branch of a function that must return a value.
[[noreturn]] void RefuseType(tolva_int16 in_sqlType, int in_line)
{
    std::vector<tolva_wstring> parameters = SESourcePosition(ET_SCALAR_FN_FACTORY_UNIT, in_line);
    // The type's name goes in front of the source position, so it is the first parameter of the
    // error.
    parameters.insert(parameters.begin(),
                      SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), parameters));
}

// The instance of a numeric family F over the value type of the result.
template <template <class> class F>
ETScalarFn* ByNumericType(const SqlTypeMetadata& in_result, const Metadata& in_args, Arguments& io_arguments)
{
    // The TDW type is used because it tells signed from unsigned, which the plain SQL type codes
    // do not: a signed INTEGER result gets the tolva_int32 instance, an unsigned one tolva_uint32.
    // NUMERIC and DECIMAL share the exact number class, FLOAT and DOUBLE the 64 bit float.
    switch (in_result.GetTDWType())
    {
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return new F<TDWExactNumericType>(in_args, io_arguments);
    case TDW_SQL_STINYINT:
        return new F<tolva_int8>(in_args, io_arguments);
    case TDW_SQL_UTINYINT:
        return new F<tolva_uint8>(in_args, io_arguments);
    case TDW_SQL_SSMALLINT:
        return new F<tolva_int16>(in_args, io_arguments);
    case TDW_SQL_USMALLINT:
        return new F<tolva_uint16>(in_args, io_arguments);
    case TDW_SQL_SINTEGER:
        return new F<tolva_int32>(in_args, io_arguments);
    case TDW_SQL_UINTEGER:
        return new F<tolva_uint32>(in_args, io_arguments);
    case TDW_SQL_SBIGINT:
        return new F<tolva_int64>(in_args, io_arguments);
    case TDW_SQL_UBIGINT:
        return new F<tolva_uint64>(in_args, io_arguments);
    case TDW_SQL_REAL:
        return new F<tolva_double32>(in_args, io_arguments);
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return new F<tolva_double64>(in_args, io_arguments);
    default:
        // The switch is on the TDW type, but the error names the SQL type.
        RefuseType(in_result.GetSqlType(), __LINE__);
    }
}

// Selects by SQL type, so a signed and an unsigned argument of one width get the same signed
// instance. That works because ETNumeric::Sign asks the argument's metadata first: an unsigned
// TINYINT 200 has the bits of -56 as tolva_int8, is seen to be unsigned and not zero, and gives 1.
// A new integer case here must keep to that arrangement.
ETScalarFn* Sign(const SqlTypeMetadata& in_result, const Metadata& in_args, Arguments& io_arguments)
{
    switch (in_result.GetSqlType())
    {
    case SQL_TINYINT:
        return new ETSignFn<tolva_int8>(in_args, io_arguments);
    case SQL_SMALLINT:
        return new ETSignFn<tolva_int16>(in_args, io_arguments);
    case SQL_INTEGER:
        return new ETSignFn<tolva_int32>(in_args, io_arguments);
    case SQL_BIGINT:
        return new ETSignFn<tolva_int64>(in_args, io_arguments);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return new ETSignFn<TDWExactNumericType>(in_args, io_arguments);
    case SQL_REAL:
        return new ETSignFn<tolva_double32>(in_args, io_arguments);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return new ETSignFn<tolva_double64>(in_args, io_arguments);
    default:
        RefuseType(in_result.GetSqlType(), __LINE__);
    }
}

// True for a wide character type, false for a narrow one; any other type
// is refused.
bool IsWideText(const SqlTypeMetadata& in_metadata)
{
    switch (in_metadata.GetSqlType())
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
        return false;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return true;
    default:
        // Callers work out this flag before ByTextKind runs, so a type that is not text stops the
        // call before a node exists.
        RefuseType(in_metadata.GetSqlType(), __LINE__);
    }
}

// The narrow or the wide instance of a string family F.
template <template <class> class F>
ETScalarFn* ByTextKind(bool in_isWide, const Metadata& in_args, Arguments& io_arguments)
{
    // The flag comes from the caller because families differ in what decides it: the result for
    // functions that return text, the first argument for those that return a number.
    if (in_isWide)
    {
        return new F<tolva_wstring>(in_args, io_arguments);
    }
    return new F<std::string>(in_args, io_arguments);
}

// Builds the EXTRACT node for source values of type V, or raises the extract error if the caller
// found that the field does not belong to the source type. The caller makes that test, since the
// rule differs between timestamps and intervals.
template <class V>
ETScalarFn* Extract(bool in_isAccepted, SEExtractType in_field, tolva_int16 in_namedType, const tolva_wstring& in_text,
                    const Metadata& in_args, Arguments& io_arguments)
{
    if (in_isAccepted)
    {
        return new ETExtractFn<V>(in_args, io_arguments, in_field);
    }
    // The parameters are the source type's name and then the field as the call spelled it, not the
    // decoded enumerator.
    TOLVA_THROW(SESqlErrorException(
        SESqlError(SE_ERR_INVALID_EXTRACT_TYPE),
        std::vector<tolva_wstring>{
            SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_namedType), in_text}));
}

// The field is decoded from the text in the call, not from an argument's value, so it is fixed for
// the life of the node. The second argument's type then selects the value class that the field is
// taken from.
ETScalarFn* MakeExtract(const ETScalarFnCall& in_call, Arguments& io_arguments)
{
    const SEExtractType field = SEExtractFields::FieldOf(in_call.m_extractField);
    const tolva_wstring& text = in_call.m_extractField;
    const Metadata& args = in_call.m_argMetadata;
    // The source type is read from index 1 just below, so the call must describe two arguments at
    // least.
    TOLVA_ASSERT(2 <= args.size());
    const tolva_int16 type = args[1]->GetSqlType();
    // Used by the interval cases alone; the timestamp case has its own test.
    const bool isField = SEExtractFields::IsIntervalField(type, field);
    switch (type)
    {
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        // The comparison relies on the order of the enumerators: those up to SE_EXTRACT_SECOND are
        // accepted, so a new one placed before it would be accepted too. SE_EXTRACT_NONE also
        // passes and reaches the node instead of raising the error here. Both timestamp codes are
        // reported as SQL_TIMESTAMP.
        return Extract<TDWTimestamp>((field <= SE_EXTRACT_SECOND) || (SE_EXTRACT_NONE == field), field, SQL_TIMESTAMP,
                                     text, args, io_arguments);
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE:
        // One value class covers these five types, so the field test must use the exact type code,
        // not the class.
        return Extract<TDWSingleFieldInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_SECOND: return Extract<TDWSecondInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_YEAR_TO_MONTH:
        return Extract<TDWYearMonthInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_DAY_TO_HOUR: return Extract<TDWDayHourInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_DAY_TO_MINUTE:
        return Extract<TDWDayMinuteInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_DAY_TO_SECOND:
        return Extract<TDWDaySecondInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_HOUR_TO_MINUTE:
        return Extract<TDWHourMinuteInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_HOUR_TO_SECOND:
        return Extract<TDWHourSecondInterval>(isField, field, type, text, args, io_arguments);
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return Extract<TDWMinuteSecondInterval>(isField, field, type, text, args, io_arguments);
    default:
        // Date and time sources have no case above, so they are refused here as an invalid SQL
        // type.
        RefuseType(type, __LINE__);
    }
}

// One class serves all the date fields and receives the field as a constructor argument, so a new
// field needs an enumerator and a case below, but no new instance here.
ETScalarFn* MakeDateField(ETDateField in_field, const Metadata& in_args, Arguments& io_arguments)
{
    return new ETDateFieldFn(in_args, io_arguments, in_field);
}

} // namespace

// Returns a node made with new as a raw pointer, so the caller has to take ownership. The context
// and the result metadata must not be null, even for functions that use neither.
ETScalarFn* ETScalarFnFactory::MakeNewScalarFn(const ETScalarFnCall& in_call, DSIExtExecutorContext* in_context,
                                               AutoPtr<ETValueList> in_arguments)
{
    TOLVA_ASSERT(in_context);
    // SE_FN_NONE is the upper bound and is itself out of range, so it is turned away here and does
    // not reach its label in the switch.
    if ((in_call.m_id < 0) || (in_call.m_id >= SE_FN_NONE))
    {
        SETHROW_INVALID_ARG(ET_SCALAR_FN_FACTORY_UNIT);
    }
    TOLVA_ASSERT(in_call.m_resultMetadata);
    const SqlTypeMetadata& result = *in_call.m_resultMetadata;
    const Metadata& args = in_call.m_argMetadata;
    // Another name for the parameter, not a second smart pointer.
    Arguments& arguments = in_arguments;
    switch (in_call.m_id)
    {
    // Numbers.
    case SE_FN_ABS:
        // The family names are templates of one parameter with the operation already bound, which
        // is the shape ByNumericType expects. An SINTEGER result, for example, builds
        // ETAbsFn<tolva_int32>.
        return ByNumericType<ETAbsFn>(result, args, arguments);
    case SE_FN_CEILING:
        return ByNumericType<ETCeilingFn>(result, args, arguments);
    case SE_FN_FLOOR:
        return ByNumericType<ETFloorFn>(result, args, arguments);
    case SE_FN_MOD:
        // The result's type sets how both operands are read, so MOD needs them in that same value
        // type.
        return ByNumericType<ETModFn>(result, args, arguments);
    case SE_FN_ROUND:
        // Here the result's type governs the first argument alone; the number of places is read as
        // a 32 bit integer in every instance.
        return ByNumericType<ETRoundFn>(result, args, arguments);
    case SE_FN_TRUNCATE:
        return ByNumericType<ETTruncateFn>(result, args, arguments);
    case SE_FN_SIGN:
        return Sign(result, args, arguments);
    case SE_FN_POWER:
    {
        TOLVA_ASSERT(2 <= args.size());
        // The base is read as a double in both instances, so the exponent's type alone decides.
        // The match is exact: SMALLINT or FLOAT is not widened but refused.
        const tolva_int16 exponent = args[1]->GetSqlType();
        if (SQL_INTEGER == exponent)
        {
            return new ETPowerFn<tolva_int32>(args, arguments);
        }
        if (SQL_DOUBLE == exponent)
        {
            return new ETPowerFn<tolva_double64>(args, arguments);
        }
        // The parameters are the type code as a number, the argument's position counted from one,
        // and the function. A SMALLINT exponent, whose ODBC code is 5, gives 5, 2 and POWER.
        TOLVA_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN),
            std::vector<tolva_wstring>{tolva_wstring(std::to_string(exponent)), tolva_wstring("2"),
                                       tolva_wstring("POWER")}));
    }
    // From here to PI the classes are fixed, so neither the result's type nor the arguments' types
    // are checked in this switch.
    case SE_FN_ACOS:
        return new ETACosFn(args, arguments);
    case SE_FN_ASIN:
        return new ETASinFn(args, arguments);
    case SE_FN_ATAN:
        return new ETATanFn(args, arguments);
    case SE_FN_COS:
        return new ETCosFn(args, arguments);
    case SE_FN_COT:
        return new ETCotFn(args, arguments);
    case SE_FN_DEGREES:
        return new ETDegreesFn(args, arguments);
    case SE_FN_EXP:
        return new ETExpFn(args, arguments);
    case SE_FN_LOG:
        return new ETLogFn(args, arguments);
    case SE_FN_LOG10:
        return new ETLog10Fn(args, arguments);
    case SE_FN_RADIANS:
        return new ETRadiansFn(args, arguments);
    case SE_FN_SIN:
        return new ETSinFn(args, arguments);
    case SE_FN_SQRT:
        return new ETSqrtFn(args, arguments);
    case SE_FN_TAN:
        return new ETTanFn(args, arguments);
    case SE_FN_ATAN2:
        return new ETATan2Fn(args, arguments);
    case SE_FN_PI:
        return new ETPiFn();
    case SE_FN_RAND0:
        // Both RAND nodes keep a reference to the context's generator, so it must outlive them.
        return new ETRand0Fn(*in_context);
    case SE_FN_RAND1:
        return new ETRand1Fn(args, arguments, *in_context);

    // Strings.
    case SE_FN_ASCII:
        // The result is a number, so the text kind has to come from the argument. With no argument
        // metadata, at() throws std::out_of_range.
        return ByTextKind<ETAsciiFn>(IsWideText(*args.at(0)), args, arguments);
    case SE_FN_INSERT:
        // Unlike IsWideText, this test refuses nothing: whenever IsCharacterType is false, the
        // wide instance is built.
        return ByTextKind<ETInsertFn>(!result.IsCharacterType(), args, arguments);
    case SE_FN_LCASE:
    case SE_FN_LOWER:
        return ByTextKind<ETLCaseFn>(IsWideText(result), args, arguments);
    case SE_FN_UCASE:
    case SE_FN_UPPER:
        return ByTextKind<ETUCaseFn>(IsWideText(result), args, arguments);
    case SE_FN_LEFT:
        return ByTextKind<ETLeftFn>(IsWideText(result), args, arguments);
    case SE_FN_RIGHT:
        return ByTextKind<ETRightFn>(IsWideText(result), args, arguments);
    case SE_FN_LENGTH:
    {
        // The argument's own metadata, when the call supplies it, takes the place of the first
        // entry, and the node gets a list of just that one. The narrow or wide choice follows the
        // same metadata, so the two cannot disagree.
        SqlTypeMetadata* own = (nullptr != in_call.m_ownArgMetadata) ? in_call.m_ownArgMetadata : args.at(0);
        return ByTextKind<ETLengthFn>(!own->IsCharacterType(), Metadata{own}, arguments);
    }
    case SE_FN_LOCATE2:
        // LOCATE returns a position, so the first argument decides the text kind for the whole
        // call; the type of the second is not looked at here.
        return ByTextKind<ETLocate2Fn>(IsWideText(*args.at(0)), args, arguments);
    case SE_FN_LOCATE3:
        return ByTextKind<ETLocate3Fn>(IsWideText(*args.at(0)), args, arguments);
    case SE_FN_LTRIM:
        return ByTextKind<ETLTrimFn>(IsWideText(result), args, arguments);
    case SE_FN_RTRIM:
        return ByTextKind<ETRTrimFn>(IsWideText(result), args, arguments);
    case SE_FN_REPLACE:
        return ByTextKind<ETReplaceFn>(IsWideText(result), args, arguments);
    case SE_FN_CHAR_LENGTH:
    case SE_FN_OCTET_LENGTH:
    {
        // Picks the metadata as LENGTH does, but these two classes are not templates over the text
        // kind, so no choice between narrow and wide is made.
        SqlTypeMetadata* own = (nullptr != in_call.m_ownArgMetadata) ? in_call.m_ownArgMetadata : args.at(0);
        if (SE_FN_CHAR_LENGTH == in_call.m_id)
        {
            return new ETCharLengthFn(Metadata{own}, arguments);
        }
        return new ETOctetLengthFn(Metadata{own}, arguments);
    }
    case SE_FN_SOUNDEX:
        return ByTextKind<ETSoundExFn>(IsWideText(*args.at(0)), args, arguments);
    case SE_FN_DIFFERENCE:
        return new ETDifferenceFn(args, arguments);
    case SE_FN_SUBSTRING3:
        return ByTextKind<ETSubstring3Fn>(IsWideText(result), args, arguments);
    case SE_FN_SUBSTRING2:
        return ByTextKind<ETSubstring2Fn>(IsWideText(result), args, arguments);
    case SE_FN_CHAR:
        return new ETCharFn(args, arguments);
    case SE_FN_CONCAT:
        return new ETConcatFn(args, arguments);
    case SE_FN_REPEAT:
        return new ETRepeatFn(args, arguments);
    case SE_FN_SPACE:
        // SPACE takes a count and has no text argument to follow, so the encoding must come from
        // the result.
        return new ETSpaceFn(args, arguments, result.GetEncoding());

    // System.
    case SE_FN_IFNULL:
        return new ETIfNullFn(args, arguments);
    case SE_FN_DATABASE:
        // The data engine context is handed over in place of arguments, for DATABASE and USER
        // alike.
        return new ETDatabaseFn(in_context->GetDataEngineContext());
    case SE_FN_USER:
        return new ETUserFn(in_context->GetDataEngineContext());
    case SE_FN_NULL:
        return new ETNullFn();

    // Dates and times.
    case SE_FN_CURDATE:
    case SE_FN_CURRENT_DATE:
        // Synonyms share a node and its name, so CURRENT_DATE also carries ETCurDateFn.
        return new ETClockFnT<ET_CLOCK_DATE>("ETCurDateFn");
    case SE_FN_CURTIME:
    case SE_FN_CURRENT_TIME:
        return new ETClockFnT<ET_CLOCK_TIME>("ETCurTimeFn");
    case SE_FN_CURRENT_TIMESTAMP:
        return new ETClockFnT<ET_CLOCK_TIMESTAMP>("ETCurTimestampFn");
    case SE_FN_NOW:
        // The same instance as CURRENT_TIMESTAMP; the name passed in is the sole difference.
        return new ETClockFnT<ET_CLOCK_TIMESTAMP>("ETNowFn");
    case SE_FN_CURRENT_TIME1:
        // The variants with a precision need the argument list, hence a separate template over the
        // same clock kinds.
        return new ETClockPrecisionFnT<ET_CLOCK_TIME>(args, arguments, "ETCurrentTime1Fn");
    case SE_FN_CURRENT_TIMESTAMP1:
        return new ETClockPrecisionFnT<ET_CLOCK_TIMESTAMP>(args, arguments, "ETCurTimestamp1Fn");
    case SE_FN_DAYNAME:
        return MakeDateField(ET_FIELD_DAYNAME, args, arguments);
    case SE_FN_DAYOFMONTH:
        return MakeDateField(ET_FIELD_DAYOFMONTH, args, arguments);
    case SE_FN_DAYOFWEEK:
        return MakeDateField(ET_FIELD_DAYOFWEEK, args, arguments);
    case SE_FN_DAYOFYEAR:
        return MakeDateField(ET_FIELD_DAYOFYEAR, args, arguments);
    case SE_FN_HOUR:
        return MakeDateField(ET_FIELD_HOUR, args, arguments);
    case SE_FN_MINUTE:
        return MakeDateField(ET_FIELD_MINUTE, args, arguments);
    case SE_FN_MONTH:
        return MakeDateField(ET_FIELD_MONTH, args, arguments);
    case SE_FN_MONTHNAME:
        return MakeDateField(ET_FIELD_MONTHNAME, args, arguments);
    case SE_FN_QUARTER:
        return MakeDateField(ET_FIELD_QUARTER, args, arguments);
    case SE_FN_SECOND:
        return MakeDateField(ET_FIELD_SECOND, args, arguments);
    case SE_FN_WEEK:
        return MakeDateField(ET_FIELD_WEEK, args, arguments);
    case SE_FN_WEEK_ISO:
        return MakeDateField(ET_FIELD_WEEK_ISO, args, arguments);
    case SE_FN_YEAR:
        return MakeDateField(ET_FIELD_YEAR, args, arguments);
    case SE_FN_TIMESTAMPADD:
        return new ETTimestampAddFn(args, arguments);
    case SE_FN_TIMESTAMPDIFF:
        return new ETTimestampDiffFn(args, arguments);
    case SE_FN_EXTRACT:
        // The whole call is passed because the field's text is in it and not in the argument
        // metadata.
        return MakeExtract(in_call, arguments);

    // CAST and CONVERT pass the range check above but have no node in this factory, so asking for
    // one ends in the logic error below.
    case SE_FN_CAST:
    case SE_FN_CONVERT:
    case SE_FN_NONE:
        break;
    }
    // With no default label in the switch, an id added to the range without a case would also
    // arrive here.
    TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(ET_SCALAR_FN_FACTORY_UNIT, __LINE__)));
}
