// Classification of ODBC SQL type codes: families, names, default column sizes.
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <sqlext.h>

namespace Tolva {
namespace Support {

namespace {

// Classifies ODBC SQL type codes and translates them into names, TDWTypes, DBTYPE numbers, verbose
// types and default column sizes. One static table of codes and names serves both directions:
// GetStringForSqlType scans it, while the constructor loads it into a map that
// GetTypeForSqlTypeString searches. The family tests build on one another, from single families up
// to IsSupportedType. Most translations are switches with a neutral result for codes they do not
// list, so a new type code has to be added to each of them separately.
struct SqlTypeName
{
    tolva_int16 m_code;
    const tolva_wstring* m_name;
};

// The 39 named codes.
const SqlTypeName* NameTable(size_t& out_count)
{
    // Built on the first call and shared afterwards. Its entries hold addresses of the name
    // constants, so building it does not read the strings, which must simply exist by the time a
    // caller dereferences them.
    static const SqlTypeName s_names[] = {
        {SQL_CHAR, &TN_CHAR}, {SQL_NUMERIC, &TN_NUMERIC}, {SQL_DECIMAL, &TN_DECIMAL},
        {SQL_INTEGER, &TN_INTEGER}, {SQL_SMALLINT, &TN_SMALLINT}, {SQL_FLOAT, &TN_FLOAT},
        {SQL_REAL, &TN_REAL}, {SQL_DOUBLE, &TN_DOUBLE}, {SQL_DATE, &TN_DATE}, {SQL_TIME, &TN_TIME},
        {SQL_TIMESTAMP, &TN_TIMESTAMP}, {SQL_VARCHAR, &TN_VARCHAR}, {SQL_TYPE_DATE, &TN_TYPE_DATE},
        {SQL_TYPE_TIME, &TN_TYPE_TIME}, {SQL_TYPE_TIMESTAMP, &TN_TYPE_TIMESTAMP},
        {SQL_INTERVAL_YEAR, &TN_INTERVAL_YEAR}, {SQL_INTERVAL_MONTH, &TN_INTERVAL_MONTH},
        {SQL_INTERVAL_DAY, &TN_INTERVAL_DAY}, {SQL_INTERVAL_HOUR, &TN_INTERVAL_HOUR},
        {SQL_INTERVAL_MINUTE, &TN_INTERVAL_MINUTE}, {SQL_INTERVAL_SECOND, &TN_INTERVAL_SECOND},
        {SQL_INTERVAL_YEAR_TO_MONTH, &TN_INTERVAL_YEAR_TO_MONTH},
        {SQL_INTERVAL_DAY_TO_HOUR, &TN_INTERVAL_DAY_TO_HOUR},
        {SQL_INTERVAL_DAY_TO_MINUTE, &TN_INTERVAL_DAY_TO_MINUTE},
        {SQL_INTERVAL_DAY_TO_SECOND, &TN_INTERVAL_DAY_TO_SECOND},
        {SQL_INTERVAL_HOUR_TO_MINUTE, &TN_INTERVAL_HOUR_TO_MINUTE},
        {SQL_INTERVAL_HOUR_TO_SECOND, &TN_INTERVAL_HOUR_TO_SECOND},
        {SQL_INTERVAL_MINUTE_TO_SECOND, &TN_INTERVAL_MINUTE_TO_SECOND}, {SQL_GUID, &TN_GUID},
        {SQL_WLONGVARCHAR, &TN_WLONGVARCHAR}, {SQL_WVARCHAR, &TN_WVARCHAR}, {SQL_WCHAR, &TN_WCHAR},
        {SQL_BIT, &TN_BIT}, {SQL_TINYINT, &TN_TINYINT}, {SQL_BIGINT, &TN_BIGINT},
        {SQL_LONGVARBINARY, &TN_LONGVARBINARY}, {SQL_VARBINARY, &TN_VARBINARY}, {SQL_BINARY, &TN_BINARY},
        {SQL_LONGVARCHAR, &TN_LONGVARCHAR},
    };
    // The count follows from the array itself, so adding a row needs no other change in the loops
    // that use it.
    out_count = sizeof(s_names) / sizeof(s_names[0]);
    return s_names;
}

// Generated from the type list and indexed directly by TDWType in GetStringForTDWType, so the
// order of the list must agree with the enum values.
const char* const s_tdwNames[] = {
#define TOLVA_TDW_NAME(name, code, text, def) #name,
    TOLVA_TDW_TYPES(TOLVA_TDW_NAME)
#undef TOLVA_TDW_NAME
};

} // namespace

SqlDataTypeUtilities::SqlDataTypeUtilities()
{
    InitializeSqlTypeMap();
}

SqlDataTypeUtilities::~SqlDataTypeUtilities() = default;

void SqlDataTypeUtilities::InitializeSqlTypeMap()
{
    size_t count = 0;
    const SqlTypeName* names = NameTable(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Assignment through the index operator means that, if two rows had the same name, the
        // later code would win.
        m_sqlNameToIntMap[*names[i].m_name] = names[i].m_code;
    }
}

// Covers the narrow types only; callers that also accept the wide ones use IsAnyCharacterType.
bool SqlDataTypeUtilities::IsCharacterType(tolva_int16 in_sqlType)
{
    return SQL_CHAR == in_sqlType || SQL_VARCHAR == in_sqlType || SQL_LONGVARCHAR == in_sqlType;
}

bool SqlDataTypeUtilities::IsWideCharacterType(tolva_int16 in_sqlType)
{
    return SQL_WCHAR == in_sqlType || SQL_WVARCHAR == in_sqlType || SQL_WLONGVARCHAR == in_sqlType;
}

bool SqlDataTypeUtilities::IsAnyCharacterType(tolva_int16 in_sqlType)
{
    return IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
}

bool SqlDataTypeUtilities::IsBinaryType(tolva_int16 in_sqlType)
{
    return SQL_BINARY == in_sqlType || SQL_VARBINARY == in_sqlType || SQL_LONGVARBINARY == in_sqlType;
}

bool SqlDataTypeUtilities::IsCharacterOrBinaryType(tolva_int16 in_sqlType)
{
    return IsBinaryType(in_sqlType) || IsCharacterType(in_sqlType) || IsWideCharacterType(in_sqlType);
}

// The long form of each of the three families: narrow text, wide text and binary. Each is also a
// member of its own family test.
bool SqlDataTypeUtilities::IsLOBType(tolva_int16 in_sqlType)
{
    return SQL_LONGVARCHAR == in_sqlType || SQL_WLONGVARCHAR == in_sqlType || SQL_LONGVARBINARY == in_sqlType;
}

bool SqlDataTypeUtilities::IsApproximateNumericType(tolva_int16 in_sqlType)
{
    return SQL_FLOAT == in_sqlType || SQL_REAL == in_sqlType || SQL_DOUBLE == in_sqlType;
}

bool SqlDataTypeUtilities::IsExactNumericType(tolva_int16 in_sqlType)
{
    return SQL_NUMERIC == in_sqlType || SQL_DECIMAL == in_sqlType;
}

bool SqlDataTypeUtilities::IsIntegerType(tolva_int16 in_sqlType)
{
    return SQL_TINYINT == in_sqlType || SQL_SMALLINT == in_sqlType || SQL_INTEGER == in_sqlType ||
           SQL_BIGINT == in_sqlType;
}

bool SqlDataTypeUtilities::IsNumericType(tolva_int16 in_sqlType)
{
    return IsApproximateNumericType(in_sqlType) || IsExactNumericType(in_sqlType) || IsIntegerType(in_sqlType);
}

// True for types that carry a time of day, so timestamps count and plain dates do not. The older
// ODBC codes such as SQL_TIME are accepted beside the SQL_TYPE_ forms.
bool SqlDataTypeUtilities::IsTimeType(tolva_int16 in_sqlType)
{
    return SQL_TIME == in_sqlType || SQL_TIMESTAMP == in_sqlType || SQL_TYPE_TIME == in_sqlType ||
           SQL_TYPE_TIMESTAMP == in_sqlType;
}

bool SqlDataTypeUtilities::IsDatetimeType(tolva_int16 in_sqlType)
{
    // Adds the two date codes to the time family, which completes the set that
    // GetVerboseTypeFromConciseType maps to SQL_DATETIME.
    return SQL_DATE == in_sqlType || SQL_TYPE_DATE == in_sqlType || IsTimeType(in_sqlType);
}

bool SqlDataTypeUtilities::IsIntervalType(tolva_int16 in_sqlType)
{
    return TDWValueSupport::IsIntervalCode(in_sqlType);
}

bool SqlDataTypeUtilities::IsGUIDType(tolva_int16 in_sqlType)
{
    return SQL_GUID == in_sqlType;
}

bool SqlDataTypeUtilities::IsSupportedCustomType(tolva_int16)
{
    // No custom code is recognized here, so this term adds nothing to IsSupportedType as it
    // stands.
    return false;
}

bool SqlDataTypeUtilities::IsSupportedCustomMetadataField(tolva_int16, tolva_int16)
{
    return false;
}

AttributeType SqlDataTypeUtilities::GetCustomMetadataFieldType(tolva_int16)
{
    return ATTR_UINT32;
}

bool SqlDataTypeUtilities::IsSupportedType(tolva_int16 in_sqlType)
{
    return IsCharacterOrBinaryType(in_sqlType) || IsNumericType(in_sqlType) || IsDatetimeType(in_sqlType) ||
           IsIntervalType(in_sqlType) || IsGUIDType(in_sqlType) || IsSupportedCustomType(in_sqlType);
}

// Integer sizes are counts of decimal digits without the sign: TINYINT needs 3 for 255 and INTEGER
// 10 for 2147483647. The unsigned flag matters only for BIGINT, where the maximum grows from 19
// digits to 20.
tolva_uint32 SqlDataTypeUtilities::GetColumnSizeForSqlType(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    switch (in_sqlType)
    {
    case SQL_BIT: return 1;
    case SQL_TINYINT: return 3;
    case SQL_SMALLINT: return 5;
    case SQL_INTEGER: return 10;
    case SQL_BIGINT: return in_isUnsigned ? 20 : 19;
    case SQL_REAL: return 7;
    case SQL_DOUBLE: return 15;
    case SQL_DATE:
    // Ten characters, as in 2024-01-31.
    case SQL_TYPE_DATE: return 10;
    // The text form has 32 hexadecimal digits and 4 hyphens.
    case SQL_GUID: return 36;
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    // Two digits for the single field. The sizes below fit two digits per field, one separator
    // between fields and, where seconds occur, a point with six fraction digits.
    case SQL_INTERVAL_MINUTE: return 2;
    // 2 + 1 + 6: the seconds, the point and the fraction.
    case SQL_INTERVAL_SECOND: return 9;
    case SQL_INTERVAL_YEAR_TO_MONTH:
    case SQL_INTERVAL_DAY_TO_HOUR:
    case SQL_INTERVAL_HOUR_TO_MINUTE: return 5;
    case SQL_INTERVAL_DAY_TO_MINUTE: return 8;
    // Day, hour, minute and second take 4 * 2 digits and 3 separators, then the fraction adds 7,
    // which makes 18. HOUR_TO_SECOND drops one field with its separator for 15, and
    // MINUTE_TO_SECOND another for 12.
    case SQL_INTERVAL_DAY_TO_SECOND: return 18;
    case SQL_INTERVAL_HOUR_TO_SECOND: return 15;
    case SQL_INTERVAL_MINUTE_TO_SECOND: return 12;
    // Zero means that the code alone gives no size here. Character, binary, NUMERIC and DECIMAL
    // codes end up here, among others.
    default: return 0;
    }
}

tolva_wstring SqlDataTypeUtilities::GetStringForSqlType(tolva_int16 in_sqlType)
{
    size_t count = 0;
    const SqlTypeName* names = NameTable(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (names[i].m_code == in_sqlType)
        {
            return *names[i].m_name;
        }
    }
    // A code without a table row gets a fixed name instead of an error, so the result cannot be
    // used to validate a code.
    return TN_UNKNOWN;
}

tolva_wstring SqlDataTypeUtilities::GetStringForTDWType(TDWType in_type)
{
    // Keeps the array index within the SQL range. Other values, the C types among them, yield the
    // name of TDW_SQL_NOTYPE.
    if (TDW_SQL_MIN <= in_type && in_type <= TDW_SQL_MAX)
    {
        return tolva_wstring(s_tdwNames[in_type]);
    }
    return tolva_wstring(s_tdwNames[TDW_SQL_NOTYPE]);
}

// The sign flag selects between two TDWTypes for the four integer codes and is ignored for the
// rest. Its sense is opposite to the flag of GetColumnSizeForSqlType, which takes true for
// unsigned.
TDWType SqlDataTypeUtilities::GetTDWTypeForSQLType(tolva_int16 in_sqlType, bool in_isSigned)
{
    switch (in_sqlType)
    {
    case SQL_CHAR: return TDW_SQL_CHAR;
    case SQL_VARCHAR: return TDW_SQL_VARCHAR;
    case SQL_LONGVARCHAR: return TDW_SQL_LONGVARCHAR;
    case SQL_WCHAR: return TDW_SQL_WCHAR;
    case SQL_WVARCHAR: return TDW_SQL_WVARCHAR;
    case SQL_WLONGVARCHAR: return TDW_SQL_WLONGVARCHAR;
    case SQL_BIT: return TDW_SQL_BIT;
    case SQL_BINARY: return TDW_SQL_BINARY;
    case SQL_VARBINARY: return TDW_SQL_VARBINARY;
    case SQL_LONGVARBINARY: return TDW_SQL_LONGVARBINARY;
    case SQL_NUMERIC: return TDW_SQL_NUMERIC;
    case SQL_DECIMAL: return TDW_SQL_DECIMAL;
    case SQL_TINYINT: return in_isSigned ? TDW_SQL_STINYINT : TDW_SQL_UTINYINT;
    case SQL_SMALLINT: return in_isSigned ? TDW_SQL_SSMALLINT : TDW_SQL_USMALLINT;
    case SQL_INTEGER: return in_isSigned ? TDW_SQL_SINTEGER : TDW_SQL_UINTEGER;
    case SQL_BIGINT: return in_isSigned ? TDW_SQL_SBIGINT : TDW_SQL_UBIGINT;
    case SQL_REAL: return TDW_SQL_REAL;
    case SQL_FLOAT: return TDW_SQL_FLOAT;
    case SQL_DOUBLE: return TDW_SQL_DOUBLE;
    // Old and new datetime codes fold into one TDWType, so the original code cannot be recovered
    // from the result.
    case SQL_DATE:
    case SQL_TYPE_DATE: return TDW_SQL_TYPE_DATE;
    case SQL_TIME:
    case SQL_TYPE_TIME: return TDW_SQL_TYPE_TIME;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return TDW_SQL_TYPE_TIMESTAMP;
    case SQL_INTERVAL_YEAR: return TDW_SQL_INTERVAL_YEAR;
    case SQL_INTERVAL_MONTH: return TDW_SQL_INTERVAL_MONTH;
    case SQL_INTERVAL_DAY: return TDW_SQL_INTERVAL_DAY;
    case SQL_INTERVAL_HOUR: return TDW_SQL_INTERVAL_HOUR;
    case SQL_INTERVAL_MINUTE: return TDW_SQL_INTERVAL_MINUTE;
    case SQL_INTERVAL_SECOND: return TDW_SQL_INTERVAL_SECOND;
    case SQL_INTERVAL_YEAR_TO_MONTH: return TDW_SQL_INTERVAL_YEAR_TO_MONTH;
    case SQL_INTERVAL_DAY_TO_HOUR: return TDW_SQL_INTERVAL_DAY_TO_HOUR;
    case SQL_INTERVAL_DAY_TO_MINUTE: return TDW_SQL_INTERVAL_DAY_TO_MINUTE;
    case SQL_INTERVAL_DAY_TO_SECOND: return TDW_SQL_INTERVAL_DAY_TO_SECOND;
    case SQL_INTERVAL_HOUR_TO_MINUTE: return TDW_SQL_INTERVAL_HOUR_TO_MINUTE;
    case SQL_INTERVAL_HOUR_TO_SECOND: return TDW_SQL_INTERVAL_HOUR_TO_SECOND;
    case SQL_INTERVAL_MINUTE_TO_SECOND: return TDW_SQL_INTERVAL_MINUTE_TO_SECOND;
    case SQL_GUID: return TDW_SQL_GUID;
    // An unknown code is not an error at this point; SqlDataFactory::CreateNewSqlData raises one
    // if metadata of this type reaches its switch.
    default: return TDW_SQL_NOTYPE;
    }
}

// The sign flag again affects only the four integer codes: SMALLINT gives 2 when signed and 18
// when unsigned.
tolva_uint16 SqlDataTypeUtilities::GetDBTYPEForSQLType(tolva_int16 in_sqlType, bool in_isSigned)
{
    switch (in_sqlType)
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    // Intervals with a seconds part or several fields share the number of the narrow character
    // types, whereas the other single-field intervals below share 3 with signed INTEGER.
    case SQL_INTERVAL_SECOND:
    case SQL_INTERVAL_YEAR_TO_MONTH:
    case SQL_INTERVAL_DAY_TO_HOUR:
    case SQL_INTERVAL_DAY_TO_MINUTE:
    case SQL_INTERVAL_DAY_TO_SECOND:
    case SQL_INTERVAL_HOUR_TO_MINUTE:
    case SQL_INTERVAL_HOUR_TO_SECOND:
    case SQL_INTERVAL_MINUTE_TO_SECOND: return 129;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return 130;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return 128;
    case SQL_BIT: return 11;
    case SQL_TINYINT: return in_isSigned ? 16 : 17;
    case SQL_SMALLINT: return in_isSigned ? 2 : 18;
    case SQL_INTEGER: return in_isSigned ? 3 : 19;
    case SQL_BIGINT: return in_isSigned ? 20 : 21;
    case SQL_NUMERIC: return 131;
    case SQL_DECIMAL: return 14;
    case SQL_FLOAT:
    case SQL_REAL: return 4;
    case SQL_DOUBLE: return 5;
    case SQL_DATE:
    case SQL_TYPE_DATE: return 133;
    case SQL_TIME:
    case SQL_TYPE_TIME: return 134;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return 135;
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE: return 3;
    case SQL_GUID: return 72;
    default: return 0;
    }
}

// Expects a concise code and should not be applied to its own result: in the ODBC headers
// SQL_INTERVAL has the same value as SQL_TIME, so a second pass would turn an interval into
// SQL_DATETIME.
tolva_int16 SqlDataTypeUtilities::GetVerboseTypeFromConciseType(tolva_int16 in_sqlType)
{
    if (TDWValueSupport::IsIntervalCode(in_sqlType))
    {
        return SQL_INTERVAL;
    }
    switch (in_sqlType)
    {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: return SQL_DATETIME;
    // Types outside the datetime and interval families have the same concise and verbose code.
    default: return in_sqlType;
    }
}

// Gives the subcode that, together with the verbose type, identifies a datetime or interval type
// again. Despite the name, datetime codes are covered as well.
tolva_int16 SqlDataTypeUtilities::GetIntervalCodeFromConciseType(tolva_int16 in_sqlType)
{
    if (TDWValueSupport::IsIntervalCode(in_sqlType))
    {
        // The concise interval codes are consecutive, so the distance from the first gives the
        // subcode: SQL_INTERVAL_YEAR becomes 1, and SQL_INTERVAL_DAY_TO_SECOND, 9 places further,
        // becomes 10.
        return static_cast<tolva_int16>(in_sqlType - SQL_INTERVAL_YEAR + 1);
    }
    switch (in_sqlType)
    {
    case SQL_DATE:
    case SQL_TYPE_DATE: return SQL_CODE_DATE;
    case SQL_TIME:
    case SQL_TYPE_TIME: return SQL_CODE_TIME;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return SQL_CODE_TIMESTAMP;
    // Zero marks a type that has no subcode.
    default: return 0;
    }
}

tolva_int16 SqlDataTypeUtilities::GetTypeForSqlTypeString(tolva_wstring in_typeName)
{
    // The parameter is a copy, so trimming leaves the caller's string unchanged.
    in_typeName.Trim();
    SqlNameToTypeMap::const_iterator it = m_sqlNameToIntMap.find(in_typeName);
    // Using find instead of the index operator keeps a failed lookup from adding an entry. An
    // unknown name gives 0, the value of SQL_UNKNOWN_TYPE, which no row of the table uses.
    return (it == m_sqlNameToIntMap.end()) ? 0 : it->second;
}

} // namespace Support
} // namespace Tolva
