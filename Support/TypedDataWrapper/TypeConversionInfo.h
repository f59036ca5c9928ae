// From ODBC SQL and C type codes to TDWType, the support checks, the default
// C type of each SQL type and printable type names.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <map>

namespace Tolva {
namespace Support {

class SqlCDataTypeUtilities;
class SqlDataTypeUtilities;
class SqlConverterFactory;
class TypeMetadata;

typedef std::map<TDWType, TDWType> DefaultTypesMap;

class TypeConversionInfo
{
public:
    // Codes -28 to 113, indexed by code + 28.
    static const tolva_int16 MAP_OFFSET = 28;
    static const tolva_int16 MAP_SIZE = 142;
    typedef TDWType TDWFromSQLMap[MAP_SIZE];

    TypeConversionInfo();
    // The three are borrowed; null means the process-wide instance.
    TypeConversionInfo(SqlCDataTypeUtilities* in_cTypeUtils, SqlDataTypeUtilities* in_sqlTypeUtils,
                       SqlConverterFactory* in_converterFactory);

    bool IsSupportedSQLType(tolva_int16 in_sqlType) const;
    bool IsSupportedCType(tolva_int16 in_cType) const;

    // TDW_SQL_NOTYPE for an unsupported code.
    TDWType GetTDWTypeForSqlType(tolva_int16 in_sqlType) const;
    TDWType GetTDWTypeForCType(tolva_int16 in_cType) const;

    tolva_wstring GetNameStringForTypeMetadata(const TypeMetadata* in_metadata) const;

    SqlConverterFactory* GetConverterFactory() const { return m_converterFactory; }

    // Binding-time checks: is there a converter for the pair? SQL_C_DEFAULT
    // is always accepted; unknown codes throw TL_ERR_TDW_SQL_TYPE_NOT_FOUND
    // or TL_ERR_TDW_C_TYPE_NOT_FOUND, a parameter's SQL type 99
    // TL_ERR_INVALID_PARAM_SQL_TYPE.
    bool CanConvertSqlToC(tolva_int16 in_sqlType, tolva_int16 in_cType) const;
    bool CanConvertCToSql(tolva_int16 in_cType, tolva_int16 in_sqlType) const;
    // Both below TDW_SQL_NOTYPE; a builder in any of the factory's tables.
    bool CanConvert(TDWType in_source, TDWType in_target) const;

    static bool IsSqlType(TDWType in_type) { return in_type > TDW_C_SQL_DIVIDER; }
    static tolva_int16 GetSqlTypeForTDWType(TDWType in_type);
    // Throws InvalidArgumentException when the type has no default.
    static TDWType GetCDefaultType(TDWType in_srcTDWType);
    static const TypeConversionInfo& GetInstance();

private:
    void InitializeMaps();
    SqlDataTypeUtilities& SqlUtils() const;
    SqlCDataTypeUtilities& CUtils() const;
    SqlConverterFactory& Converters() const;

    TDWFromSQLMap m_sqlToTDWMap;
    TDWFromSQLMap m_cToTDWMap;
    SqlConverterFactory* m_converterFactory;
    SqlCDataTypeUtilities* m_cTypeUtils;
    SqlDataTypeUtilities* m_sqlTypeUtils;

    static const DefaultTypesMap m_defaultTypesMap;
    static const TypeConversionInfo s_instance;
};

} // namespace Support
} // namespace Tolva
