// The checks of built-in scalar function calls: one table row per function
// gives its argument count, the class of each argument and the reader of a
// literal argument; a few functions are checked by their own code.
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnArguments.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

#include <cmath>
#include <initializer_list>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Rejects a scalar function call by throwing, and returns nothing when the call is acceptable.
// ValidateMetadata looks up the function's row by id and hands the call either to ValidateByRow or
// to a method written for that function. The checks go from cheap to specific: argument count,
// then the SQL type of the arguments, then the text of literals, then the range of their values,
// and each step relies on the ones before it. Type checks ask the data source's conversion table
// through m_context, while range checks need values and so apply only to literals.
const char AE_FN_VALIDATION_UNIT[] = "AEBuilder/Value/AEScalarFnMetadataFactory";

// What one argument position asks: the class its type must pass (or none)
// and how a literal there is read.
enum AEArgCell
{
    // Must stay the first enumerator, with value 0: a row that lists fewer than four cells has the
    // rest filled with zero, and AERuleOf turns that into no class and no reader.
    AE_ARG_NONE,
    AE_ARG_STR,
    // Same class as AE_ARG_POS_I, but a literal here is not read. LEFT uses this cell, so a
    // literal length is checked by type alone, while SPACE uses the other one and has its literal
    // read as an integer.
    AE_ARG_POS,
    AE_ARG_POS_I,
    AE_ARG_INT_I,
    AE_ARG_NUM_D,
    AE_ARG_FLT,
    AE_ARG_FLT_D,
    // MONTH, MONTHNAME, QUARTER and YEAR use this cell, so their literal is checked by type only.
    // The AE_ARG_DATE_T cell of DAYNAME or WEEK also requires the literal to read as a timestamp.
    AE_ARG_DATE,
    AE_ARG_DATE_T,
    AE_ARG_TIME_T
};

// Chooses which literal conversion AEReadLiteral runs. It is kept apart from the class because one
// class can be used with or without reading, as the float class is by ATAN2 and ACOS.
enum AELiteralReader
{
    AE_READ_NONE,
    AE_READ_DOUBLE,
    AE_READ_INTEGER,
    AE_READ_TIMESTAMP
};

// The domain check run when the arguments it reads are direct literals.
enum AEDomainCheck
{
    AE_DOMAIN_NONE,
    AE_DOMAIN_ACOS,
    AE_DOMAIN_ASIN,
    AE_DOMAIN_ATAN2,
    AE_DOMAIN_COT,
    AE_DOMAIN_LOG,
    AE_DOMAIN_LOG10,
    AE_DOMAIN_SQRT,
    AE_DOMAIN_MOD
};

// The decoded form of a cell. AERuleOf fills it by position with brace lists, so a change in the
// order of these fields must be made there too.
struct AECellRule
{
    bool m_hasClass;
    SEFnArgType m_class;
    AELiteralReader m_reader;
};

// Splits a cell into its two independent parts, the class for the type check and the reader for
// the literal pass. A new cell without a case here falls to the default and would switch off both
// checks for its position without any error.
AECellRule AERuleOf(AEArgCell in_cell)
{
    switch (in_cell)
    {
    case AE_ARG_STR: return {true, SE_FN_ARG_STRING, AE_READ_NONE};
    case AE_ARG_POS: return {true, SE_FN_ARG_POSITION, AE_READ_NONE};
    case AE_ARG_POS_I: return {true, SE_FN_ARG_POSITION, AE_READ_INTEGER};
    case AE_ARG_INT_I: return {true, SE_FN_ARG_INTEGER, AE_READ_INTEGER};
    case AE_ARG_NUM_D: return {true, SE_FN_ARG_NUMERIC, AE_READ_DOUBLE};
    case AE_ARG_FLT: return {true, SE_FN_ARG_FLOAT, AE_READ_NONE};
    case AE_ARG_FLT_D: return {true, SE_FN_ARG_FLOAT, AE_READ_DOUBLE};
    case AE_ARG_DATE: return {true, SE_FN_ARG_DATE, AE_READ_NONE};
    case AE_ARG_DATE_T: return {true, SE_FN_ARG_DATE, AE_READ_TIMESTAMP};
    case AE_ARG_TIME_T: return {true, SE_FN_ARG_TIME, AE_READ_TIMESTAMP};
    default: return {false, SE_FN_ARG_ANY, AE_READ_NONE};
    }
}

// The targets of each class, tried in order.
const std::initializer_list<tolva_int16>& AETargetsOf(SEFnArgType in_class)
{
    // The lists are static so that the arrays behind them live as long as the program; a reference
    // to a local list would dangle once the function returned.
    static const std::initializer_list<tolva_int16> s_string = {SQL_CHAR,  SQL_VARCHAR,  SQL_LONGVARCHAR,
                                                               SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR};
    static const std::initializer_list<tolva_int16> s_numeric = {SQL_NUMERIC, SQL_DECIMAL};
    static const std::initializer_list<tolva_int16> s_float = {SQL_FLOAT, SQL_REAL};
    static const std::initializer_list<tolva_int16> s_integer = {SQL_INTEGER, SQL_TINYINT, SQL_SMALLINT, SQL_BIGINT};
    // Both the ODBC 3 codes, such as SQL_TYPE_DATE, and the older ODBC 2 codes, such as SQL_DATE,
    // are listed, because the conversion table is asked about exact type codes. The character
    // types at the end count only for character arguments, a rule ValidateArgumentType applies.
    static const std::initializer_list<tolva_int16> s_date = {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_DATE,
                                                             SQL_TIMESTAMP, SQL_CHAR,           SQL_VARCHAR,
                                                             SQL_WCHAR,     SQL_WVARCHAR};
    static const std::initializer_list<tolva_int16> s_time = {SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_TIME,
                                                             SQL_TIMESTAMP, SQL_CHAR,           SQL_VARCHAR,
                                                             SQL_WCHAR,     SQL_WVARCHAR};
    // Has no interval types, which is why ValidateExtract lets an interval source through before
    // it asks for this class.
    static const std::initializer_list<tolva_int16> s_datetime = {
        SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME, SQL_TYPE_DATE, SQL_TIMESTAMP, SQL_TIME,
        SQL_DATE,           SQL_CHAR,      SQL_VARCHAR,   SQL_WCHAR,     SQL_WVARCHAR};
    static const std::initializer_list<tolva_int16> s_interval = {
        SQL_INTERVAL_DAY,           SQL_INTERVAL_DAY_TO_HOUR,  SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
        SQL_INTERVAL_HOUR,          SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE,
        SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MONTH,    SQL_INTERVAL_SECOND,        SQL_INTERVAL_YEAR,
        SQL_INTERVAL_YEAR_TO_MONTH, SQL_CHAR,                  SQL_VARCHAR,                SQL_WCHAR,
        SQL_WVARCHAR};
    // Leaves out SQL_BIGINT, unlike the integer class: a type passes as a position only if it
    // converts to one of these four.
    static const std::initializer_list<tolva_int16> s_position = {SQL_NUMERIC, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER};
    static const std::initializer_list<tolva_int16> s_none = {};
    switch (in_class)
    {
    case SE_FN_ARG_STRING: return s_string;
    case SE_FN_ARG_NUMERIC: return s_numeric;
    case SE_FN_ARG_FLOAT: return s_float;
    case SE_FN_ARG_INTEGER: return s_integer;
    case SE_FN_ARG_DATE: return s_date;
    case SE_FN_ARG_TIME: return s_time;
    case SE_FN_ARG_DATETIME: return s_datetime;
    case SE_FN_ARG_INTERVAL: return s_interval;
    case SE_FN_ARG_POSITION: return s_position;
    default: return s_none;
    }
}

// Raises the out-of-domain error shared by the range checks, with the function name as its only
// message parameter.
[[noreturn]] void AEThrowDomainError(const tolva_wstring& in_function)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_DOMAIN_ERROR),
                                    std::vector<tolva_wstring>(1, in_function)));
}

// Reads a literal argument with the reader; the value when it is a number.
double AEReadLiteral(AELiteralReader in_reader, const AEValueExpr* in_argument)
{
    switch (in_reader)
    {
    case AE_READ_DOUBLE: return GetDoubleLiteralValue(in_argument);
    case AE_READ_INTEGER: return GetIntegerLiteralValue(in_argument);
    // The timestamp is dropped, since the call matters only for the exception it may raise. The
    // 0.0 is never tested, because no row with a date or time cell names a domain check.
    case AE_READ_TIMESTAMP: GetTimestampLiteralValue(in_argument); return 0.0;
    default: return 0.0;
    }
}

// The literal node of argument 1 of TIMESTAMPADD, TIMESTAMPDIFF and EXTRACT:
// the parser writes the keyword as one.
const AELiteral& AEKeywordArgument(const AEValueList* in_arguments)
{
    AEValueExpr* keyword = AEArgument(in_arguments, 1);
    // GetAsLiteral is only meaningful on a literal node, so any other node is refused as an
    // invalid argument before the cast.
    if (AE_NT_VX_LITERAL != keyword->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FN_VALIDATION_UNIT);
    }
    return *keyword->GetAsLiteral();
}

} // namespace

// One line of the table in ValidateMetadata. Rows are found by position, so m_id does not drive
// the lookup; it is there to prove that the row sits at its own index.
struct AEScalarFnMetadataFactory::ValidationRow
{
    SEScalarFnID m_id;
    // The name the count error reports; null for the name as written.
    const tolva_wstring* m_name;
    // Must not exceed 4, the size of m_cells and of the two arrays in ValidateByRow, which are
    // indexed up to this count. INSERT uses all four.
    size_t m_count;
    AEArgCell m_cells[4];
    // A domain check tests the value stored by the cell's reader, so the tested position needs a
    // reading cell. With AE_ARG_FLT in the LOG row, the value would stay 0.0 and each literal call
    // would be refused. ATAN2 is the exception, as it reads its own literals.
    AEDomainCheck m_domain;
    // The id an argument-type error names.
    SEScalarFnID m_reportedId;
};

// Lets a caller validate one call without holding a factory: a temporary one is built on the
// context and discarded afterwards, also when the check throws.
void AEScalarFnMetadataFactory::ValidateMetadata(DSIExtDataEngineContext* in_context, const tolva_wstring& in_name,
                                                 SEScalarFnID in_id, AEValueList* in_arguments)
{
    AEScalarFnMetadataFactory factory(in_context);
    factory.ValidateMetadata(in_name, in_id, in_arguments);
}

// Finds the row and picks the checking method. Rows with a null name, count 0 and no cells, such
// as EXTRACT or CAST, are placeholders that keep later rows at their index; their contents are not
// consulted because the switch sends those ids elsewhere.
void AEScalarFnMetadataFactory::ValidateMetadata(const tolva_wstring& in_name, SEScalarFnID in_id,
                                                 AEValueList* in_arguments)
{
    // The functions without checks of their own, in id order.
    static const ValidationRow s_rows[] = {
        {SE_FN_ASCII, &SE_ASCII_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_ASCII},
        {SE_FN_CHAR, &SE_CHARFN_STR, 1, {AE_ARG_INT_I}, AE_DOMAIN_NONE, SE_FN_CHAR},
        {SE_FN_CONCAT, &SE_CONCAT_STR, 2, {AE_ARG_STR, AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_CONCAT},
        {SE_FN_INSERT, &SE_INSERT_SCALAR_STR, 4, {AE_ARG_STR, AE_ARG_POS, AE_ARG_POS, AE_ARG_STR}, AE_DOMAIN_NONE,
         SE_FN_INSERT},
        {SE_FN_LCASE, nullptr, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_LCASE},
        {SE_FN_LEFT, &SE_LEFT_STR, 2, {AE_ARG_STR, AE_ARG_POS}, AE_DOMAIN_NONE, SE_FN_LEFT},
        {SE_FN_LENGTH, &SE_LENGTH_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_LENGTH},
        {SE_FN_LOCATE2, &SE_LOCATE_STR, 2, {AE_ARG_STR, AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_LOCATE2},
        {SE_FN_LOCATE3, &SE_LOCATE_STR, 3, {AE_ARG_STR, AE_ARG_STR, AE_ARG_POS}, AE_DOMAIN_NONE, SE_FN_LOCATE3},
        {SE_FN_LTRIM, &SE_LTRIM_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_LTRIM},
        {SE_FN_REPEAT, &SE_REPEAT_STR, 2, {AE_ARG_STR, AE_ARG_INT_I}, AE_DOMAIN_NONE, SE_FN_REPEAT},
        {SE_FN_REPLACE, &SE_REPLACE_STR, 3, {AE_ARG_STR, AE_ARG_STR, AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_REPLACE},
        {SE_FN_RIGHT, &SE_RIGHT_STR, 2, {AE_ARG_STR, AE_ARG_POS}, AE_DOMAIN_NONE, SE_FN_RIGHT},
        {SE_FN_RTRIM, &SE_RTRIM_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_RTRIM},
        {SE_FN_SOUNDEX, &SE_SOUNDEX_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_SOUNDEX},
        {SE_FN_SPACE, &SE_SPACE_STR, 1, {AE_ARG_POS_I}, AE_DOMAIN_NONE, SE_FN_SPACE},
        {SE_FN_SUBSTRING3, &SE_SUBSTRING_STR, 3, {AE_ARG_STR, AE_ARG_POS, AE_ARG_POS}, AE_DOMAIN_NONE,
         SE_FN_SUBSTRING3},
        {SE_FN_SUBSTRING2, &SE_SUBSTRING_STR, 2, {AE_ARG_STR, AE_ARG_POS}, AE_DOMAIN_NONE, SE_FN_SUBSTRING2},
        {SE_FN_UCASE, nullptr, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_UCASE},
        {SE_FN_CURDATE, &SE_CURDATE_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_CURDATE},
        {SE_FN_CURTIME, &SE_CURTIME_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_CURTIME},
        {SE_FN_CURRENT_DATE, &SE_CURRENT_DATE_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_CURRENT_DATE},
        {SE_FN_CURRENT_TIME, &SE_CURRENT_TIME_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_CURRENT_TIME},
        {SE_FN_CURRENT_TIME1, &SE_CURRENT_TIME_STR, 1, {AE_ARG_POS_I}, AE_DOMAIN_NONE, SE_FN_CURRENT_TIME1},
        {SE_FN_CURRENT_TIMESTAMP, &SE_CURRENT_TIMESTAMP_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_CURRENT_TIMESTAMP},
        {SE_FN_CURRENT_TIMESTAMP1, &SE_CURRENT_TIMESTAMP_STR, 1, {AE_ARG_POS_I}, AE_DOMAIN_NONE,
         SE_FN_CURRENT_TIMESTAMP1},
        {SE_FN_DAYNAME, &SE_DAYNAME_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_DAYNAME},
        {SE_FN_DAYOFMONTH, &SE_DAYOFMONTH_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_DAYOFMONTH},
        {SE_FN_DAYOFWEEK, &SE_DAYOFWEEK_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_DAYOFWEEK},
        {SE_FN_DAYOFYEAR, &SE_DAYOFYEAR_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_DAYOFYEAR},
        {SE_FN_EXTRACT, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_EXTRACT},
        {SE_FN_HOUR, &SE_HOUR_STR, 1, {AE_ARG_TIME_T}, AE_DOMAIN_NONE, SE_FN_HOUR},
        {SE_FN_MINUTE, &SE_MINUTE_STR, 1, {AE_ARG_TIME_T}, AE_DOMAIN_NONE, SE_FN_MINUTE},
        {SE_FN_MONTH, &SE_MONTH_STR, 1, {AE_ARG_DATE}, AE_DOMAIN_NONE, SE_FN_MONTH},
        {SE_FN_MONTHNAME, &SE_MONTHNAME_STR, 1, {AE_ARG_DATE}, AE_DOMAIN_NONE, SE_FN_MONTHNAME},
        {SE_FN_NOW, &SE_NOW_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_NOW},
        {SE_FN_QUARTER, &SE_QUARTER_STR, 1, {AE_ARG_DATE}, AE_DOMAIN_NONE, SE_FN_QUARTER},
        {SE_FN_SECOND, &SE_SECOND_STR, 1, {AE_ARG_TIME_T}, AE_DOMAIN_NONE, SE_FN_SECOND},
        {SE_FN_TIMESTAMPADD, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_TIMESTAMPADD},
        {SE_FN_TIMESTAMPDIFF, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_TIMESTAMPDIFF},
        {SE_FN_WEEK, &SE_WEEK_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_WEEK},
        {SE_FN_WEEK_ISO, &SE_WEEK_ISO_STR, 1, {AE_ARG_DATE_T}, AE_DOMAIN_NONE, SE_FN_WEEK_ISO},
        {SE_FN_YEAR, &SE_YEAR_STR, 1, {AE_ARG_DATE}, AE_DOMAIN_NONE, SE_FN_YEAR},
        {SE_FN_ABS, &SE_ABS_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_ABS},
        {SE_FN_ACOS, &SE_ACOS_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_ACOS, SE_FN_ACOS},
        {SE_FN_ASIN, &SE_ASIN_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_ASIN, SE_FN_ASIN},
        {SE_FN_ATAN, &SE_ATAN_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_NONE, SE_FN_ATAN},
        // Both literals are read together, by the domain check.
        {SE_FN_ATAN2, &SE_ATAN2_STR, 2, {AE_ARG_FLT, AE_ARG_FLT}, AE_DOMAIN_ATAN2, SE_FN_ATAN2},
        {SE_FN_CEILING, &SE_CEILING_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_CEILING},
        {SE_FN_COS, &SE_COS_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_NONE, SE_FN_COS},
        {SE_FN_COT, &SE_COT_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_COT, SE_FN_COT},
        {SE_FN_DEGREES, &SE_DEGREES_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_DEGREES},
        {SE_FN_EXP, &SE_EXP_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_NONE, SE_FN_EXP},
        {SE_FN_FLOOR, &SE_FLOOR_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_FLOOR},
        {SE_FN_LOG, &SE_LOG_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_LOG, SE_FN_LOG},
        {SE_FN_LOG10, &SE_LOG10_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_LOG10, SE_FN_LOG10},
        {SE_FN_MOD, &SE_MOD_STR, 2, {AE_ARG_NUM_D, AE_ARG_NUM_D}, AE_DOMAIN_MOD, SE_FN_MOD},
        {SE_FN_PI, &SE_PI_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_PI},
        {SE_FN_POWER, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_POWER},
        {SE_FN_RADIANS, &SE_RADIANS_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_RADIANS},
        {SE_FN_RAND0, &SE_RAND_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_RAND0},
        {SE_FN_RAND1, &SE_RAND_STR, 1, {AE_ARG_INT_I}, AE_DOMAIN_NONE, SE_FN_RAND1},
        {SE_FN_ROUND, &SE_ROUND_STR, 2, {AE_ARG_NUM_D, AE_ARG_INT_I}, AE_DOMAIN_NONE, SE_FN_ROUND},
        {SE_FN_SIGN, &SE_SIGN_STR, 1, {AE_ARG_NUM_D}, AE_DOMAIN_NONE, SE_FN_SIGN},
        {SE_FN_SIN, &SE_SIN_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_NONE, SE_FN_SIN},
        {SE_FN_SQRT, &SE_SQRT_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_SQRT, SE_FN_SQRT},
        {SE_FN_TAN, &SE_TAN_STR, 1, {AE_ARG_FLT_D}, AE_DOMAIN_NONE, SE_FN_TAN},
        {SE_FN_TRUNCATE, &SE_TRUNCATE_STR, 2, {AE_ARG_NUM_D, AE_ARG_INT_I}, AE_DOMAIN_NONE, SE_FN_TRUNCATE},
        {SE_FN_DATABASE, &SE_DATABASE_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_DATABASE},
        {SE_FN_IFNULL, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_IFNULL},
        {SE_FN_NULL, &SE_NULL_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_NULL},
        {SE_FN_USER, &SE_USER_STR, 0, {}, AE_DOMAIN_NONE, SE_FN_USER},
        {SE_FN_CONVERT, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_CONVERT},
        {SE_FN_CAST, nullptr, 0, {}, AE_DOMAIN_NONE, SE_FN_CAST},
        {SE_FN_LOWER, nullptr, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_LCASE},
        {SE_FN_UPPER, nullptr, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_UCASE},
        {SE_FN_CHAR_LENGTH, nullptr, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_CHAR_LENGTH},
        {SE_FN_OCTET_LENGTH, &SE_OCTET_LENGTH_STR, 1, {AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_OCTET_LENGTH},
        {SE_FN_DIFFERENCE, &SE_DIFFERENCE_STR, 2, {AE_ARG_STR, AE_ARG_STR}, AE_DOMAIN_NONE, SE_FN_DIFFERENCE},
    };
    // Catches an id added to the enumeration without a row here, or the reverse, at compile time.
    // It compares only the number of rows, not their order.
    static_assert(sizeof(s_rows) / sizeof(s_rows[0]) == SE_FN_NONE, "one row per built-in function");

    // Must come before the table is indexed. SE_FN_NONE equals the number of rows, so it is
    // already one past the last valid index and is refused together with negative ids.
    if ((in_id < 0) || (in_id >= SE_FN_NONE))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME),
                                        std::vector<tolva_wstring>(1, in_name)));
    }
    // Covers what the count check cannot: two swapped rows still compile, but would validate each
    // function by the other's rules.
    TOLVA_ASSERT(s_rows[in_id].m_id == in_id);
    // The functions listed by name have rules that one row cannot express, such as a keyword
    // argument, an exponent class that depends on settings, or a type compared with another
    // argument's type.
    switch (in_id)
    {
    case SE_FN_EXTRACT: ValidateExtract(in_arguments); return;
    case SE_FN_TIMESTAMPADD:
    case SE_FN_TIMESTAMPDIFF: ValidateTimestampAddOrDiff(in_id, in_arguments); return;
    case SE_FN_POWER: ValidatePower(in_arguments); return;
    case SE_FN_IFNULL: ValidateIfNull(in_arguments); return;
    case SE_FN_CONVERT: ValidateConvert(in_arguments); return;
    case SE_FN_CAST: ValidateCast(in_arguments); return;
    default: ValidateByRow(s_rows[in_id], in_name, in_arguments); return;
    }
}

// Runs the table-driven checks in a fixed order. For MOD(5, 0) the count 2 matches, both types
// pass as numeric, the literals are read as 5.0 and 0.0, and the divisor check then throws
// division by zero.
void AEScalarFnMetadataFactory::ValidateByRow(const ValidationRow& in_row, const tolva_wstring& in_name,
                                              AEValueList* in_arguments)
{
    // Has to be first, since the loops below fetch arguments 1 to m_count by position. For a
    // function without arguments, such as PI, this is the whole check, as both loops run zero
    // times.
    CheckNumArgs(in_arguments, in_row.m_count, (nullptr == in_row.m_name) ? in_name : *in_row.m_name);
    // All types are checked before any literal is read, so a wrong type in the second argument is
    // reported ahead of unreadable text in the first.
    for (size_t i = 1; i <= in_row.m_count; ++i)
    {
        const AECellRule rule = AERuleOf(in_row.m_cells[i - 1]);
        if (rule.m_hasClass)
        {
            // The reported id can differ from the called function: a type error in LOWER names the
            // function of SE_FN_LCASE, and one in UPPER that of SE_FN_UCASE. The argument number
            // in the message counts from 1.
            ValidateArgumentType(in_row.m_reportedId,
                                 GetOperandMetadata(AEArgument(in_arguments, i))->GetSqlType(), rule.m_class,
                                 static_cast<tolva_uint16>(i));
        }
    }
    // Reading alone proves that a literal's text converts; the domain checks
    // use the values read.
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    // Tells a value that was read from the 0.0 the array starts with. Without it, a column passed
    // to LOG would look like the literal 0 and be refused.
    bool isLiteral[4] = {false, false, false, false};
    for (size_t i = 1; i <= in_row.m_count; ++i)
    {
        AEValueExpr* argument = AEArgument(in_arguments, i);
        // Set even when the cell has no reader, because the ATAN2 check needs to know that both
        // arguments are literals although neither is read in this loop.
        isLiteral[i - 1] = HasDirectLiteralChild(argument);
        const AECellRule rule = AERuleOf(in_row.m_cells[i - 1]);
        if (isLiteral[i - 1] && (AE_READ_NONE != rule.m_reader))
        {
            values[i - 1] = AEReadLiteral(rule.m_reader, argument);
        }
    }
    // An argument that is not a direct literal, such as a column or a parameter, skips these
    // checks because its value is not known here.
    switch (in_row.m_domain)
    {
    case AE_DOMAIN_ACOS:
        if (isLiteral[0])
        {
            ValidateACosArgs(values[0]);
        }
        break;
    case AE_DOMAIN_ASIN:
        if (isLiteral[0])
        {
            ValidateASinArgs(values[0]);
        }
        break;
    case AE_DOMAIN_COT:
        if (isLiteral[0])
        {
            ValidateCotArgs(values[0]);
        }
        break;
    case AE_DOMAIN_LOG:
        if (isLiteral[0])
        {
            ValidateLogArgs(values[0]);
        }
        break;
    case AE_DOMAIN_LOG10:
        if (isLiteral[0])
        {
            ValidateLog10Args(values[0]);
        }
        break;
    case AE_DOMAIN_SQRT:
        if (isLiteral[0])
        {
            ValidateSqrtArgs(values[0]);
        }
        break;
    case AE_DOMAIN_MOD:
        // The divisor alone decides.
        if (isLiteral[1])
        {
            ValidateModArgs(values[1]);
        }
        break;
    case AE_DOMAIN_ATAN2:
        // Only the pair (0, 0) is out of range, so one literal alone can't decide: ATAN2(0,
        // column) passes here, and its literal is not read.
        if (isLiteral[0] && isLiteral[1])
        {
            // SQL writes the call as ATAN2(y, x), so x is the second argument. It is read first,
            // and if neither text converts, the error comes from argument 2.
            const double x = GetDoubleLiteralValue(AEArgument(in_arguments, 2));
            const double y = GetDoubleLiteralValue(AEArgument(in_arguments, 1));
            ValidateATan2Args(y, x);
        }
        break;
    default: break;
    }
}

// Accepts a type when the data source can convert it to at least one target of the class, and
// throws when the list runs out. The type need not be in the list itself: an integer passes as a
// string if it converts to SQL_CHAR.
void AEScalarFnMetadataFactory::ValidateArgumentType(SEScalarFnID in_id, tolva_int16 in_sqlType,
                                                     SEFnArgType in_class, tolva_uint16 in_argNumber)
{
    // Relies on the order of the enumeration, with SE_FN_ARG_STRING lowest and SE_FN_ARG_ANY
    // highest. A class added outside that range would be refused here.
    if ((in_class < SE_FN_ARG_STRING) || (in_class > SE_FN_ARG_ANY))
    {
        SETHROW_INVALID_ARG(AE_FN_VALIDATION_UNIT);
    }
    // Must return before the loop: this class has an empty target list, so going on would end in
    // the error instead of acceptance.
    if (SE_FN_ARG_ANY == in_class)
    {
        return;
    }
    const ISupportedConversions* conversions = m_context->GetCustomBehaviorProvider()->GetSupportedConversions();
    TOLVA_ASSERT(conversions);
    // The date, time and interval classes take text for the values it may
    // spell; a number or a binary value converts to text, but never to a
    // date through it, so it passes only by a target of its own kind.
    const bool textSpellsValue = (SE_FN_ARG_DATE == in_class) || (SE_FN_ARG_TIME == in_class) ||
                                 (SE_FN_ARG_DATETIME == in_class) || (SE_FN_ARG_INTERVAL == in_class);
    SqlDataTypeUtilities& types = m_context->GetSqlDataTypeUtilities();
    for (tolva_int16 target : AETargetsOf(in_class))
    {
        // For an SQL_INTEGER argument to YEAR, the four date and timestamp targets are asked and
        // the four character ones skipped. An SQL_VARCHAR argument is asked about all eight.
        if (textSpellsValue && types.IsAnyCharacterType(target) && !types.IsAnyCharacterType(in_sqlType))
        {
            continue;
        }
        if (conversions->IsSupportedConversion(in_sqlType, target))
        {
            return;
        }
    }
    // The order is type name, argument number, function name, and must match the placeholders of
    // the message. ValidateIfNull fills the same error in the same order.
    std::vector<tolva_wstring> parameters;
    parameters.push_back(m_context->GetSqlDataTypeUtilities().GetStringForSqlType(in_sqlType));
    parameters.push_back(NumberConverter::ConvertUInt16ToWString(in_argNumber));
    parameters.push_back(SEGetStringForScalarFn(in_id));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN), parameters));
}

// Checks the count and the source, which is argument 2. The field in argument 1 is not examined
// here.
void AEScalarFnMetadataFactory::ValidateExtract(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 2, SE_EXTRACT_STR);
    AEValueExpr* source = AEArgument(in_arguments, 2);
    // An interval is a valid source but would fail the datetime class, which has no interval
    // targets. Leaving here also keeps an interval literal away from the timestamp reader below.
    if (source->GetMetadata()->IsIntervalType())
    {
        return;
    }
    // The source is reported as the first argument: the field is no value.
    ValidateArgumentType(SE_FN_EXTRACT, GetOperandMetadata(source)->GetSqlType(), SE_FN_ARG_DATETIME, 1);
    if (HasDirectLiteralChild(source))
    {
        GetTimestampLiteralValue(source);
    }
}

// Checks both functions, which differ in argument 2: TIMESTAMPADD takes an integer count there and
// TIMESTAMPDIFF a second datetime. Argument 3 is a datetime in both.
void AEScalarFnMetadataFactory::ValidateTimestampAddOrDiff(SEScalarFnID in_id, AEValueList* in_arguments)
{
    const bool isAdd = (SE_FN_TIMESTAMPADD == in_id);
    CheckNumArgs(in_arguments, 3, isAdd ? SE_TIMESTAMPADD_STR : SE_TIMESTAMPDIFF_STR);
    // The keyword is checked before the types, so an unknown interval name is reported first, with
    // an error code of its own for each function.
    if (!ValidateIntervalType(AEKeywordArgument(in_arguments).GetLiteralValue()))
    {
        TOLVA_THROW(SESqlErrorException(
            SESqlError(isAdd ? SE_ERR_INVALID_FIRST_ARG_FOR_TSADD : SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF)));
    }
    AEValueExpr* second = AEArgument(in_arguments, 2);
    AEValueExpr* third = AEArgument(in_arguments, 3);
    ValidateArgumentType(in_id, GetOperandMetadata(second)->GetSqlType(),
                         isAdd ? SE_FN_ARG_INTEGER : SE_FN_ARG_DATETIME, 2);
    ValidateArgumentType(in_id, GetOperandMetadata(third)->GetSqlType(), SE_FN_ARG_DATETIME, 3);
    // The values read are discarded; the calls are made for the exception on bad text. The reader
    // has to follow the class chosen above, or a valid count such as 5 would be read as a
    // timestamp.
    if (HasDirectLiteralChild(second))
    {
        if (isAdd)
        {
            GetIntegerLiteralValue(second);
        }
        else
        {
            GetTimestampLiteralValue(second);
        }
    }
    if (HasDirectLiteralChild(third))
    {
        GetTimestampLiteralValue(third);
    }
}

// Decides whether the exponent of POWER is handled as a double or as an integer. The property is
// looked at first and, when set to Y, settles it whatever the exponent's type; otherwise the
// exponent's own metadata decides.
bool AEScalarFnMetadataFactory::IsPowerTypedAsDouble(AEValueList* in_arguments) const
{
    const AttributeData* value = m_context->GetProperty(DSIEXT_DATAENGINE_PROP_POWER_TYPING);
    if ((nullptr != value) && (nullptr != value->GetWStringValue()) &&
        value->GetWStringValue()->IsEqual(tolva_wstring(L"Y"), false))
    {
        return true;
    }
    // The property can answer without any arguments, but the tests below need argument 2. A
    // shorter list gets false instead of a failed fetch.
    if (AEArgumentCount(in_arguments) < 2)
    {
        return false;
    }
    // An untyped marker takes its type from here: an integer, until a
    // binding types it.
    AEValueExpr* argument = AEArgument(in_arguments, 2);
    // Has to come before GetOperandMetadata, since a marker without metadata has no type to
    // examine yet.
    if ((AE_NT_VX_PARAMETER == argument->GetNodeType()) && !argument->GetAsParameter()->HasMetadata())
    {
        return false;
    }
    const SqlTypeMetadata* exponent = GetOperandMetadata(argument);
    return (nullptr != exponent) && (exponent->IsExactNumericType() || exponent->IsApproximateNumericType());
}

// The base is numeric in either mode, while the exponent is checked as float or as integer
// depending on IsPowerTypedAsDouble. The range check needs both values, because neither a zero or
// negative base nor a negative exponent is wrong alone.
void AEScalarFnMetadataFactory::ValidatePower(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 2, SE_POWER_STR);
    AEValueExpr* base = AEArgument(in_arguments, 1);
    AEValueExpr* exponent = AEArgument(in_arguments, 2);
    ValidateArgumentType(SE_FN_POWER, GetOperandMetadata(base)->GetSqlType(), SE_FN_ARG_NUMERIC, 1);
    const bool bothLiterals = HasDirectLiteralChild(base) && HasDirectLiteralChild(exponent);
    if (IsPowerTypedAsDouble(in_arguments))
    {
        ValidateArgumentType(SE_FN_POWER, GetOperandMetadata(exponent)->GetSqlType(), SE_FN_ARG_FLOAT, 2);
        if (bothLiterals)
        {
            // With double typing, POWER(-8, 0.5) reaches the check as -8.0 and 0.5 and is refused,
            // since a negative base has no real result for a fractional exponent.
            ValidatePowerArgs<double>(GetDoubleLiteralValue(base), GetDoubleLiteralValue(exponent));
        }
        return;
    }
    ValidateArgumentType(SE_FN_POWER, GetOperandMetadata(exponent)->GetSqlType(), SE_FN_ARG_INTEGER, 2);
    if (bothLiterals)
    {
        // An exponent with a fraction fails the integer reader first.
        const tolva_int32 power = GetIntegerLiteralValue(exponent);
        ValidatePowerArgs<int>(GetDoubleLiteralValue(base), power);
    }
}

// Has no fixed class for either argument: the two types are checked only against each other, and
// literals are not read.
void AEScalarFnMetadataFactory::ValidateIfNull(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 2, SE_IFNULL_STR);
    const SqlTypeMetadata* first = AEArgument(in_arguments, 1)->GetMetadata();
    const SqlTypeMetadata* second = AEArgument(in_arguments, 2)->GetMetadata();
    TOLVA_ASSERT(first && second);
    const ISupportedConversions* conversions = m_context->GetCustomBehaviorProvider()->GetSupportedConversions();
    // The direction matters. IFNULL with an integer and then a varchar asks whether an integer
    // converts to a varchar, not the reverse. A failure is reported against argument 2 with its
    // type.
    if (!conversions->IsSupportedConversion(first->GetSqlType(), second->GetSqlType()))
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(m_context->GetSqlDataTypeUtilities().GetStringForSqlType(second->GetSqlType()));
        parameters.push_back(tolva_wstring(L"2"));
        parameters.push_back(SEGetStringForScalarFn(SE_FN_IFNULL));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN), parameters));
    }
}

void AEScalarFnMetadataFactory::ValidateModArgs(double in_divisor)
{
    if (0.0 == in_divisor)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
    }
}

// Compares the exact numeric itself, without going through a double, so a very small divisor can't
// be rounded to zero.
void AEScalarFnMetadataFactory::ValidateModArgs(const TDWExactNumericType& in_divisor)
{
    if (in_divisor == 0)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
    }
}

// Both ends of the range are allowed: ACOS(1) and ACOS(-1) pass, ACOS(1.5) throws.
void AEScalarFnMetadataFactory::ValidateACosArgs(double in_value)
{
    if ((in_value < -1.0) || (in_value > 1.0))
    {
        AEThrowDomainError(SE_ACOS_STR);
    }
}

void AEScalarFnMetadataFactory::ValidateASinArgs(double in_value)
{
    if ((in_value < -1.0) || (in_value > 1.0))
    {
        AEThrowDomainError(SE_ASIN_STR);
    }
}

// Throws only when both are zero, where no angle is defined. ATAN2(0, -1) passes. The order is y
// then x, as in the SQL call.
void AEScalarFnMetadataFactory::ValidateATan2Args(double in_y, double in_x)
{
    if ((0.0 == in_y) && (0.0 == in_x))
    {
        AEThrowDomainError(SE_ATAN2_STR);
    }
}

// Testing for zero alone is enough: the other poles lie at multiples of pi, which no double
// represents exactly.
void AEScalarFnMetadataFactory::ValidateCotArgs(double in_value)
{
    if (0.0 == in_value)
    {
        AEThrowDomainError(SE_COT_STR);
    }
}

// Zero is refused along with negative values, as the logarithm has no finite value there.
void AEScalarFnMetadataFactory::ValidateLogArgs(double in_value)
{
    if (in_value <= 0.0)
    {
        AEThrowDomainError(SE_LOG_STR);
    }
}

void AEScalarFnMetadataFactory::ValidateLog10Args(double in_value)
{
    if (in_value <= 0.0)
    {
        AEThrowDomainError(SE_LOG10_STR);
    }
}

// Zero is allowed here, unlike in the logarithm checks, so the comparison is strict: SQRT(0)
// passes and SQRT(-1) throws.
void AEScalarFnMetadataFactory::ValidateSqrtArgs(double in_value)
{
    if (in_value < 0.0)
    {
        AEThrowDomainError(SE_SQRT_STR);
    }
}

// Serves both typings of POWER with one rule. An int exponent converts to double without loss and
// never has a fraction, so for it only the zero-base test can fail.
template <typename ExponentT>
void AEScalarFnMetadataFactory::ValidatePowerArgs(double in_base, ExponentT in_exponent)
{
    const double exponent = static_cast<double>(in_exponent);
    // Receives the integral part because modf requires a place for it; only the returned fraction
    // is used. For -2.5 that is -0.5, which still counts as a fraction.
    double whole = 0.0;
    // modf of a NaN is a NaN, which is not 0: a NaN exponent counts as a fraction.
    const bool hasFraction = !(0.0 == std::modf(exponent, &whole));
    // Two cases have no real result: zero to a negative power, which would divide by zero, and a
    // negative base with a fractional exponent. So POWER(0, -1) throws, while POWER(0, 0) and
    // POWER(-8, 3) pass.
    if (((0.0 == in_base) && (exponent < 0.0)) || ((in_base < 0.0) && hasFraction))
    {
        AEThrowDomainError(SE_POWER_STR);
    }
}

// The template body is in this source file, so other units can link only to the types instantiated
// here. A further exponent type needs its own line.
template void AEScalarFnMetadataFactory::ValidatePowerArgs<int>(double, int);
template void AEScalarFnMetadataFactory::ValidatePowerArgs<double>(double, double);
