// From ODBC SQL and C type codes to TDWType, the support checks.
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <sqlext.h>

namespace Tolva {
namespace Support {

namespace {

// Translates ODBC SQL and C type codes to TDWType with two lookup arrays that each instance fills
// in its constructor from constant code tables. A lookup tests the range and shifts the code by
// MAP_OFFSET; the support checks pass certain codes outside the tables to the type utilities,
// either those handed in or the process-wide ones. The way back, the default C types and most
// printable names come from rows indexed by TDWType. The lookup arrays do not change after
// construction.
struct TDWTypeRow
{
    tolva_int16 m_odbcCode;
    const char* m_name;
    bool m_hasDefault;
    TDWType m_default;
};

const TDWType NONE = TDW_SQL_NOTYPE;

// Indexed by TDWType, so the macro list must follow the order of the enum. A row whose default is
// NONE gets m_hasDefault false.
const TDWTypeRow s_rows[TDW_TYPE_COUNT] = {
#define TOLVA_TDW_ROW(name, code, text, def) {code, text, NONE != (def), def},
    TOLVA_TDW_TYPES(TOLVA_TDW_ROW)
#undef TOLVA_TDW_ROW
};

struct CodeMapping
{
    tolva_int16 m_code;
    TDWType m_type;
};

// Several codes may share a type: the older SQL_DATE (9) and SQL_TYPE_DATE (91) both give
// TDW_SQL_TYPE_DATE. SQL_TINYINT maps to the unsigned type, while the wider integers map to signed
// ones.
const CodeMapping s_sqlCodes[] = {
    {SQL_CHAR, TDW_SQL_CHAR}, {SQL_VARCHAR, TDW_SQL_VARCHAR}, {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR},
    {SQL_WCHAR, TDW_SQL_WCHAR}, {SQL_WVARCHAR, TDW_SQL_WVARCHAR}, {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR},
    {SQL_BIT, TDW_SQL_BIT}, {SQL_BINARY, TDW_SQL_BINARY}, {SQL_VARBINARY, TDW_SQL_VARBINARY},
    {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY}, {SQL_NUMERIC, TDW_SQL_NUMERIC}, {SQL_DECIMAL, TDW_SQL_DECIMAL},
    {SQL_TINYINT, TDW_SQL_UTINYINT}, {SQL_SMALLINT, TDW_SQL_SSMALLINT}, {SQL_INTEGER, TDW_SQL_SINTEGER},
    {SQL_BIGINT, TDW_SQL_SBIGINT}, {SQL_REAL, TDW_SQL_REAL}, {SQL_FLOAT, TDW_SQL_FLOAT},
    {SQL_DOUBLE, TDW_SQL_DOUBLE}, {SQL_DATE, TDW_SQL_TYPE_DATE}, {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE},
    {SQL_TIME, TDW_SQL_TYPE_TIME}, {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME}, {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP},
    {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP}, {SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR},
    {SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_MONTH}, {SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY},
    {SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR}, {SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE},
    {SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_SECOND}, {SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_INTERVAL_YEAR_TO_MONTH},
    {SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_HOUR},
    {SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_MINUTE},
    {SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND},
    {SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_MINUTE},
    {SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_HOUR_TO_SECOND},
    {SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MINUTE_TO_SECOND}, {SQL_GUID, TDW_SQL_GUID},
};

// The C codes that name no sign need a choice: SQL_C_TINYINT is read as unsigned, SQL_C_SHORT and
// SQL_C_LONG as signed.
const CodeMapping s_cCodes[] = {
    {SQL_C_CHAR, TDW_C_CHAR}, {SQL_C_WCHAR, TDW_C_WCHAR}, {SQL_C_BINARY, TDW_C_BINARY}, {SQL_C_BIT, TDW_C_BIT},
    {SQL_C_NUMERIC, TDW_C_NUMERIC}, {SQL_C_STINYINT, TDW_C_STINYINT}, {SQL_C_UTINYINT, TDW_C_UTINYINT},
    {SQL_C_TINYINT, TDW_C_UTINYINT}, {SQL_C_SSHORT, TDW_C_SSHORT}, {SQL_C_USHORT, TDW_C_USHORT},
    {SQL_C_SHORT, TDW_C_SSHORT}, {SQL_C_SLONG, TDW_C_SLONG}, {SQL_C_ULONG, TDW_C_ULONG},
    {SQL_C_LONG, TDW_C_SLONG}, {SQL_C_SBIGINT, TDW_C_SBIGINT}, {SQL_C_UBIGINT, TDW_C_UBIGINT},
    {SQL_C_FLOAT, TDW_C_FLOAT}, {SQL_C_DOUBLE, TDW_C_DOUBLE}, {SQL_C_DATE, TDW_C_TYPE_DATE},
    {SQL_C_TYPE_DATE, TDW_C_TYPE_DATE}, {SQL_C_TIME, TDW_C_TYPE_TIME}, {SQL_C_TYPE_TIME, TDW_C_TYPE_TIME},
    {SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP}, {SQL_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP},
    {SQL_C_INTERVAL_YEAR, TDW_C_INTERVAL_YEAR}, {SQL_C_INTERVAL_MONTH, TDW_C_INTERVAL_MONTH},
    {SQL_C_INTERVAL_DAY, TDW_C_INTERVAL_DAY}, {SQL_C_INTERVAL_HOUR, TDW_C_INTERVAL_HOUR},
    {SQL_C_INTERVAL_MINUTE, TDW_C_INTERVAL_MINUTE}, {SQL_C_INTERVAL_SECOND, TDW_C_INTERVAL_SECOND},
    {SQL_C_INTERVAL_YEAR_TO_MONTH, TDW_C_INTERVAL_YEAR_TO_MONTH},
    {SQL_C_INTERVAL_DAY_TO_HOUR, TDW_C_INTERVAL_DAY_TO_HOUR},
    {SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_MINUTE},
    {SQL_C_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_DAY_TO_SECOND},
    {SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_MINUTE},
    {SQL_C_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_HOUR_TO_SECOND},
    {SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MINUTE_TO_SECOND}, {SQL_C_GUID, TDW_C_GUID},
    {SQL_C_DEFAULT, TDW_C_DEFAULT},
};

// Types without a default are left out of the map, and GetCDefaultType relies on their absence to
// throw. The counter is an integer because an enum has no ++ of its own.
DefaultTypesMap BuildDefaults()
{
    DefaultTypesMap result;
    for (tolva_uint32 t = TDW_SQL_MIN; t <= TDW_SQL_MAX; ++t)
    {
        if (s_rows[t].m_hasDefault)
        {
            result[static_cast<TDWType>(t)] = s_rows[t].m_default;
        }
    }
    return result;
}

// True for -28 to 113, the codes whose shifted index lies in 0 to 141. It must hold before either
// array is read.
bool InMap(tolva_int16 in_code)
{
    return -TypeConversionInfo::MAP_OFFSET <= in_code &&
           in_code < TypeConversionInfo::MAP_SIZE - TypeConversionInfo::MAP_OFFSET;
}

} // namespace

// Both statics are built at program start, in this order. Static initializers in other source
// files must not rely on them, since they may run earlier.
const DefaultTypesMap TypeConversionInfo::m_defaultTypesMap = BuildDefaults();
const TypeConversionInfo TypeConversionInfo::s_instance;

// Null utilities are looked up at the time of use, so building s_instance at program start does
// not touch the singletons.
TypeConversionInfo::TypeConversionInfo() : TypeConversionInfo(nullptr, nullptr, nullptr) {}

TypeConversionInfo::TypeConversionInfo(SqlCDataTypeUtilities* in_cTypeUtils, SqlDataTypeUtilities* in_sqlTypeUtils,
                                       SqlConverterFactory* in_converterFactory)
    : m_converterFactory(in_converterFactory), m_cTypeUtils(in_cTypeUtils), m_sqlTypeUtils(in_sqlTypeUtils)
{
    InitializeMaps();
}

void TypeConversionInfo::InitializeMaps()
{
    // The arrays have no initial values of their own. The fill has to come first, so that codes
    // missing from the tables read as TDW_SQL_NOTYPE.
    for (tolva_int16 i = 0; i < MAP_SIZE; ++i)
    {
        m_sqlToTDWMap[i] = TDW_SQL_NOTYPE;
        m_cToTDWMap[i] = TDW_SQL_NOTYPE;
    }
    for (const CodeMapping& m : s_sqlCodes)
    {
        // SQL_CHAR (1) lands at index 29 and SQL_GUID (-11) at 17. The index is not checked, so a
        // new table code outside -28 to 113 needs MAP_OFFSET and MAP_SIZE changed first.
        m_sqlToTDWMap[m.m_code + MAP_OFFSET] = m.m_type;
    }
    for (const CodeMapping& m : s_cCodes)
    {
        m_cToTDWMap[m.m_code + MAP_OFFSET] = m.m_type;
    }
}

SqlDataTypeUtilities& TypeConversionInfo::SqlUtils() const
{
    return (nullptr != m_sqlTypeUtils) ? *m_sqlTypeUtils : *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
}

SqlCDataTypeUtilities& TypeConversionInfo::CUtils() const
{
    return (nullptr != m_cTypeUtils) ? *m_cTypeUtils : *SingletonWrapperT<SqlCDataTypeUtilities>::GetInstance();
}

// Codes from SQL_GUID (-11) to 113 are settled by the array alone: 0 has no entry and is refused
// without asking the utilities. Lower and higher codes are treated as custom, including -28 to
// -12, which the array covers only for the sake of the C codes.
bool TypeConversionInfo::IsSupportedSQLType(tolva_int16 in_sqlType) const
{
    if (SQL_GUID <= in_sqlType && InMap(in_sqlType))
    {
        return TDW_SQL_NOTYPE != m_sqlToTDWMap[in_sqlType + MAP_OFFSET];
    }
    return SqlUtils().IsSupportedCustomType(in_sqlType);
}

bool TypeConversionInfo::IsSupportedCType(tolva_int16 in_cType) const
{
    // Driver-defined C types start at this base, far above the array. Codes between 114 and the
    // base, and those below -28, are unsupported.
    if (in_cType >= SQL_DRIVER_C_TYPE_BASE)
    {
        return CUtils().IsSupportedCustomType(in_cType);
    }
    if (InMap(in_cType))
    {
        return TDW_SQL_NOTYPE != m_cToTDWMap[in_cType + MAP_OFFSET];
    }
    return false;
}

// Does not ask the utilities, so a custom code that IsSupportedSQLType accepts beyond the array
// still gives TDW_SQL_NOTYPE here.
TDWType TypeConversionInfo::GetTDWTypeForSqlType(tolva_int16 in_sqlType) const
{
    return InMap(in_sqlType) ? m_sqlToTDWMap[in_sqlType + MAP_OFFSET] : TDW_SQL_NOTYPE;
}

TDWType TypeConversionInfo::GetTDWTypeForCType(tolva_int16 in_cType) const
{
    return InMap(in_cType) ? m_cToTDWMap[in_cType + MAP_OFFSET] : TDW_SQL_NOTYPE;
}

// Not an exact inverse of the lookup: a row holds one code, so the two date codes 9 and 91 come
// back as the same one. TDW_SQL_NOTYPE and anything above it give 0.
tolva_int16 TypeConversionInfo::GetSqlTypeForTDWType(TDWType in_type)
{
    return (in_type < TDW_SQL_NOTYPE) ? s_rows[in_type].m_odbcCode : 0;
}

TDWType TypeConversionInfo::GetCDefaultType(TDWType in_srcTDWType)
{
    DefaultTypesMap::const_iterator it = m_defaultTypesMap.find(in_srcTDWType);
    if (it == m_defaultTypesMap.end())
    {
        TDWValueSupport::ThrowInvalidArgumentParam("in_srcTDWType", __FILE__, __LINE__);
    }
    return it->second;
}

const TypeConversionInfo& TypeConversionInfo::GetInstance()
{
    return s_instance;
}

// Dereferences in_metadata at once, so it must not be null. Custom types are named by the
// utilities from their ODBC code, and the row text is the last resort.
tolva_wstring TypeConversionInfo::GetNameStringForTypeMetadata(const TypeMetadata* in_metadata) const
{
    const TDWType type = in_metadata->GetTDWType();
    // Keeps the index into s_rows at the end within the table.
    if (type >= TDW_TYPE_COUNT)
    {
        return TN_UNKNOWN;
    }
    if (TDW_C_CUSTOM == type)
    {
        const SqlCTypeMetadata* cMeta = dynamic_cast<const SqlCTypeMetadata*>(in_metadata);
        // The cast gives null when the metadata is not of the C kind; the name is then unknown.
        return (nullptr != cMeta) ? CUtils().GetStringForCType(cMeta->GetSqlCType()) : TN_UNKNOWN;
    }
    const SqlTypeMetadata* sqlMeta = dynamic_cast<const SqlTypeMetadata*>(in_metadata);
    if (TDW_SQL_CUSTOM == type)
    {
        return (nullptr != sqlMeta) ? SqlUtils().GetStringForSqlType(sqlMeta->GetSqlType()) : TN_UNKNOWN;
    }
    // An untyped SQL column with a nonzero user data type carries its own name, which is preferred
    // to the row text.
    if (TDW_SQL_NOTYPE == type && nullptr != sqlMeta && 0 != sqlMeta->GetUserDataType())
    {
        return sqlMeta->GetTypeName();
    }
    return tolva_wstring(s_rows[type].m_name);
}

} // namespace Support
} // namespace Tolva
