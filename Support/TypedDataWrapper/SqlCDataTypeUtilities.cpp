// Classification of ODBC C type codes.
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace Support {

namespace {

// Sorts ODBC C type codes into families and gives them printable names. Apart from interval codes,
// which TDWValueSupport recognises, each test compares against a fixed list, and the older
// SQL_C_DATE, SQL_C_TIME and SQL_C_TIMESTAMP are listed beside their SQL_C_TYPE_ forms. The public
// tests are virtual, and some call others, so overriding one can change the answer of another.
const char* CTypeName(tolva_int16 in_cType)
{
    switch (in_cType)
    {
    case SQL_C_UTINYINT: return "SQL_C_UTINYINT";
    case SQL_C_UBIGINT: return "SQL_C_UBIGINT";
    case SQL_C_STINYINT: return "SQL_C_STINYINT";
    case SQL_C_SBIGINT: return "SQL_C_SBIGINT";
    case SQL_C_ULONG: return "SQL_C_ULONG";
    case SQL_C_USHORT: return "SQL_C_USHORT";
    case SQL_C_SLONG: return "SQL_C_SLONG";
    case SQL_C_SSHORT: return "SQL_C_SSHORT";
    case SQL_C_WCHAR: return "SQL_C_WCHAR";
    case SQL_C_BIT: return "SQL_C_BIT";
    case SQL_C_TINYINT: return "SQL_C_TINYINT";
    case SQL_C_BINARY: return "SQL_C_BINARY";
    case SQL_C_CHAR: return "SQL_C_CHAR";
    case SQL_C_NUMERIC: return "SQL_C_NUMERIC";
    case SQL_C_LONG: return "SQL_C_LONG";
    case SQL_C_SHORT: return "SQL_C_SHORT";
    case SQL_C_FLOAT: return "SQL_C_FLOAT";
    case SQL_C_DOUBLE: return "SQL_C_DOUBLE";
    case SQL_C_DATE: return "SQL_C_DATE";
    case SQL_C_TIME: return "SQL_C_TIME";
    case SQL_C_TIMESTAMP: return "SQL_C_TIMESTAMP";
    case SQL_C_TYPE_DATE: return "SQL_C_TYPE_DATE";
    case SQL_C_TYPE_TIME: return "SQL_C_TYPE_TIME";
    case SQL_C_TYPE_TIMESTAMP: return "SQL_C_TYPE_TIMESTAMP";
    case SQL_C_INTERVAL_YEAR: return "SQL_C_INTERVAL_YEAR";
    case SQL_C_INTERVAL_MONTH: return "SQL_C_INTERVAL_MONTH";
    case SQL_C_INTERVAL_DAY: return "SQL_C_INTERVAL_DAY";
    case SQL_C_INTERVAL_HOUR: return "SQL_C_INTERVAL_HOUR";
    case SQL_C_INTERVAL_MINUTE: return "SQL_C_INTERVAL_MINUTE";
    case SQL_C_INTERVAL_SECOND: return "SQL_C_INTERVAL_SECOND";
    case SQL_C_INTERVAL_YEAR_TO_MONTH: return "SQL_C_INTERVAL_YEAR_TO_MONTH";
    case SQL_C_INTERVAL_DAY_TO_HOUR: return "SQL_C_INTERVAL_DAY_TO_HOUR";
    case SQL_C_INTERVAL_DAY_TO_MINUTE: return "SQL_C_INTERVAL_DAY_TO_MINUTE";
    case SQL_C_INTERVAL_DAY_TO_SECOND: return "SQL_C_INTERVAL_DAY_TO_SECOND";
    case SQL_C_INTERVAL_HOUR_TO_MINUTE: return "SQL_C_INTERVAL_HOUR_TO_MINUTE";
    case SQL_C_INTERVAL_HOUR_TO_SECOND: return "SQL_C_INTERVAL_HOUR_TO_SECOND";
    case SQL_C_INTERVAL_MINUTE_TO_SECOND: return "SQL_C_INTERVAL_MINUTE_TO_SECOND";
    // SQL_C_GUID and SQL_C_DEFAULT also end here, as do driver-specific codes.
    default: return nullptr;
    }
}

} // namespace

bool SqlCDataTypeUtilities::IsCharacterOrBinaryType(tolva_int16 in_cType)
{
    return SQL_C_CHAR == in_cType || SQL_C_WCHAR == in_cType || SQL_C_BINARY == in_cType;
}

bool SqlCDataTypeUtilities::IsApproximateNumericType(tolva_int16 in_cType)
{
    return SQL_C_FLOAT == in_cType || SQL_C_DOUBLE == in_cType;
}

// Integer codes are exact too, but they are reported only by IsIntegerType.
bool SqlCDataTypeUtilities::IsExactNumericType(tolva_int16 in_cType)
{
    return SQL_C_NUMERIC == in_cType;
}

// True for types with a time of day, so timestamps count and plain dates do not.
bool SqlCDataTypeUtilities::IsTimeType(tolva_int16 in_cType)
{
    return SQL_C_TIME == in_cType || SQL_C_TIMESTAMP == in_cType || SQL_C_TYPE_TIME == in_cType ||
           SQL_C_TYPE_TIMESTAMP == in_cType;
}

// The two date codes are added to whatever IsTimeType accepts, so an override of that method
// widens this one as well.
bool SqlCDataTypeUtilities::IsDatetimeType(tolva_int16 in_cType)
{
    return SQL_C_DATE == in_cType || SQL_C_TYPE_DATE == in_cType || IsTimeType(in_cType);
}

// SQL_C_BIT is not counted as an integer.
bool SqlCDataTypeUtilities::IsIntegerType(tolva_int16 in_cType)
{
    switch (in_cType)
    {
    case SQL_C_UTINYINT:
    case SQL_C_UBIGINT:
    case SQL_C_STINYINT:
    case SQL_C_SBIGINT:
    case SQL_C_ULONG:
    case SQL_C_USHORT:
    case SQL_C_SLONG:
    case SQL_C_SSHORT:
    case SQL_C_TINYINT:
    case SQL_C_LONG:
    case SQL_C_SHORT: return true;
    default: return false;
    }
}

bool SqlCDataTypeUtilities::IsIntervalType(tolva_int16 in_cType)
{
    return TDWValueSupport::IsIntervalCode(in_cType);
}

// The base class knows no custom types. SqlCTypeMetadataFactory asks this before it takes its
// custom path, so with these utilities that path is not entered.
bool SqlCDataTypeUtilities::IsSupportedCustomType(tolva_int16)
{
    return false;
}

bool SqlCDataTypeUtilities::IsSupportedCustomMetadataField(tolva_int16, tolva_int16)
{
    return false;
}

// The answer is the same for every field; it does not check whether the field is supported.
AttributeType SqlCDataTypeUtilities::GetCustomMetadataFieldType(tolva_int16)
{
    return ATTR_UINT32;
}

tolva_wstring SqlCDataTypeUtilities::GetStringForCType(tolva_int16 in_cType)
{
    const char* name = CTypeName(in_cType);
    if (nullptr != name)
    {
        return tolva_wstring(name);
    }
    // Codes without a name still give usable text: SQL_C_GUID comes out as "-11" and SQL_C_DEFAULT
    // as "99".
    return NumberConverter::ConvertInt16ToWString(in_cType);
}

// Works by exclusion: integers, character, binary and date types and SQL_C_DEFAULT give false.
// Everything else gives true, which covers numeric, floating-point, time, timestamp and interval
// types, but also SQL_C_BIT, SQL_C_GUID and unknown codes. The factory stores the result in the
// metadata when it creates it.
bool SqlCDataTypeUtilities::RequiresPrecision(tolva_int16 in_cType)
{
    // The base list, whatever a subclass counts as an integer.
    if (SqlCDataTypeUtilities::IsIntegerType(in_cType))
    {
        return false;
    }
    switch (in_cType)
    {
    case SQL_C_WCHAR:
    case SQL_C_BINARY:
    case SQL_C_CHAR:
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
    case SQL_C_DEFAULT: return false;
    default: return true;
    }
}

// The codes that state no sign, SQL_C_LONG, SQL_C_SHORT and SQL_C_TINYINT, count as signed here.
// ChangeSignedness asks this method about those three, so an override can make them unsigned.
bool SqlCDataTypeUtilities::IsUnsigned(tolva_int16 in_cType)
{
    return SQL_C_UTINYINT == in_cType || SQL_C_UBIGINT == in_cType || SQL_C_ULONG == in_cType ||
           SQL_C_USHORT == in_cType;
}

} // namespace Support
} // namespace Tolva
