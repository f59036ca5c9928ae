// Classification of ODBC SQL type codes: families, names, default column
// sizes, the TDWType and OLE DB type of a code. Every hook a data store may
// widen is virtual; combined predicates go through the single ones.
#pragma once

#include "Support/AttributeData.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <map>

namespace Tolva {
namespace Support {

typedef std::map<tolva_wstring, tolva_int16> SqlNameToTypeMap;

class SqlDataTypeUtilities
{
public:
    SqlDataTypeUtilities();
    virtual ~SqlDataTypeUtilities();

    virtual bool IsAnyCharacterType(tolva_int16 in_sqlType);
    virtual bool IsApproximateNumericType(tolva_int16 in_sqlType);
    virtual bool IsBinaryType(tolva_int16 in_sqlType);
    virtual bool IsCharacterType(tolva_int16 in_sqlType);
    virtual bool IsCharacterOrBinaryType(tolva_int16 in_sqlType);
    virtual bool IsDatetimeType(tolva_int16 in_sqlType);
    virtual bool IsExactNumericType(tolva_int16 in_sqlType);
    virtual bool IsIntegerType(tolva_int16 in_sqlType);
    virtual bool IsIntervalType(tolva_int16 in_sqlType);
    virtual bool IsLOBType(tolva_int16 in_sqlType);
    virtual bool IsNumericType(tolva_int16 in_sqlType);
    virtual bool IsSupportedCustomType(tolva_int16 in_sqlType);
    virtual bool IsSupportedType(tolva_int16 in_sqlType);
    virtual bool IsTimeType(tolva_int16 in_sqlType);
    virtual bool IsGUIDType(tolva_int16 in_sqlType);
    virtual bool IsWideCharacterType(tolva_int16 in_sqlType);
    virtual bool IsSupportedCustomMetadataField(tolva_int16 in_sqlType, tolva_int16 in_fieldId);
    virtual AttributeType GetCustomMetadataFieldType(tolva_int16 in_fieldId);
    virtual tolva_uint32 GetColumnSizeForSqlType(tolva_int16 in_sqlType, bool in_isUnsigned);
    virtual tolva_wstring GetStringForSqlType(tolva_int16 in_sqlType);
    virtual tolva_wstring GetStringForTDWType(TDWType in_type);

    TDWType GetTDWTypeForSQLType(tolva_int16 in_sqlType, bool in_isSigned);
    tolva_uint16 GetDBTYPEForSQLType(tolva_int16 in_sqlType, bool in_isSigned);
    tolva_int16 GetVerboseTypeFromConciseType(tolva_int16 in_sqlType);
    tolva_int16 GetIntervalCodeFromConciseType(tolva_int16 in_sqlType);
    // Exact and case-sensitive after trimming; 0 when unknown.
    tolva_int16 GetTypeForSqlTypeString(tolva_wstring in_typeName);

private:
    void InitializeSqlTypeMap();

    SqlNameToTypeMap m_sqlNameToIntMap;
};

} // namespace Support
} // namespace Tolva
