// Classification of ODBC C type codes.
#pragma once

#include "Support/AttributeData.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {

class SqlCTypeMetadata;
class SqlTypeMetadata;

class SqlCDataTypeUtilities
{
public:
    SqlCDataTypeUtilities() = default;
    virtual ~SqlCDataTypeUtilities() = default;

    virtual bool IsCharacterOrBinaryType(tolva_int16 in_cType);
    virtual bool IsApproximateNumericType(tolva_int16 in_cType);
    virtual bool IsExactNumericType(tolva_int16 in_cType);
    virtual bool IsDatetimeType(tolva_int16 in_cType);
    virtual bool IsIntegerType(tolva_int16 in_cType);
    virtual bool IsIntervalType(tolva_int16 in_cType);
    virtual bool IsSupportedCustomType(tolva_int16 in_cType);
    virtual bool IsSupportedCustomMetadataField(tolva_int16 in_cType, tolva_int16 in_fieldId);
    virtual AttributeType GetCustomMetadataFieldType(tolva_int16 in_fieldId);
    virtual bool IsTimeType(tolva_int16 in_cType);
    // "SQL_C_..." for the codes that have a name, else the code in decimal.
    virtual tolva_wstring GetStringForCType(tolva_int16 in_cType);
    virtual bool RequiresPrecision(tolva_int16 in_cType);
    virtual bool IsUnsigned(tolva_int16 in_cType);
    // For an input parameter of an integer SQL type: true when the C type
    // decides the parameter's signedness, which goes to out_isUnsigned.
    virtual bool ChangeSignedness(const SqlCTypeMetadata& in_sqlCMetadata, const SqlTypeMetadata& in_sqlMetadata,
                                  bool& out_isUnsigned);
};

} // namespace Support
} // namespace Tolva
