// The binding-time conversion checks of TypeConversionInfo.
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

namespace Tolva {
namespace Support {

namespace {

// Decides at binding time whether a SQL type and a C type can be converted, without touching any
// data. The two ODBC-level checks map the type codes to TDWType values, throw with the type's name
// and code when a code has no mapping, and then put the question to the converter factory. Custom
// C types skip the plain TDWType query and are asked about by their raw code. A default C type is
// accepted before the SQL code is looked at, so an unknown SQL code passes unnoticed in that case.
[[noreturn]] void ThrowNotFound(SupportErrorType in_error, const tolva_wstring& in_name, tolva_int16 in_code)
{
    const std::vector<tolva_wstring> params{in_name, tolva_wstring(Impl::SourceToStr(static_cast<int>(in_code)))};
    TOLVA_THROW(SupportException(SupportError(in_error), params));
}

} // namespace

SqlConverterFactory& TypeConversionInfo::Converters() const
{
    // A null member is a normal state and selects the process-wide factory.
    return (nullptr != m_converterFactory) ? *m_converterFactory : *SingletonWrapperT<SqlConverterFactory>::GetInstance();
}

bool TypeConversionInfo::CanConvert(TDWType in_source, TDWType in_target) const
{
    // TDW_SQL_NOTYPE is the exclusive upper bound, so callers must deal with failed lookups before
    // they get here.
    TOLVA_ASSERT((in_source < TDW_SQL_NOTYPE) && (in_target < TDW_SQL_NOTYPE));
    return Converters().CanConvert(in_source, in_target);
}

bool TypeConversionInfo::CanConvertSqlToC(tolva_int16 in_sqlType, tolva_int16 in_cType) const
{
    if (SQL_C_DEFAULT == in_cType)
    {
        return true;
    }
    const TDWType source = GetTDWTypeForSqlType(in_sqlType);
    if (TDW_SQL_NOTYPE == source)
    {
        ThrowNotFound(TL_ERR_TDW_SQL_TYPE_NOT_FOUND, SqlUtils().GetStringForSqlType(in_sqlType), in_sqlType);
    }
    // Driver codes are caught before the C type lookup, but after the SQL code has been validated.
    if (in_cType >= SQL_DRIVER_C_TYPE_BASE)
    {
        return Converters().CanConvertSqlToCustomCType(source, in_cType);
    }
    const TDWType target = GetTDWTypeForCType(in_cType);
    if (TDW_SQL_NOTYPE == target)
    {
        ThrowNotFound(TL_ERR_TDW_C_TYPE_NOT_FOUND, CUtils().GetStringForCType(in_cType), in_cType);
    }
    // Codes below the driver base can map to TDW_C_CUSTOM too, hence the second route to the same
    // query.
    if (TDW_C_CUSTOM == target)
    {
        return Converters().CanConvertSqlToCustomCType(source, in_cType);
    }
    return CanConvert(source, target);
}

bool TypeConversionInfo::CanConvertCToSql(tolva_int16 in_cType, tolva_int16 in_sqlType) const
{
    if (SQL_C_DEFAULT == in_cType)
    {
        return true;
    }
    if (SQL_C_DEFAULT == in_sqlType)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_INVALID_PARAM_SQL_TYPE)));
    }
    const TDWType target = GetTDWTypeForSqlType(in_sqlType);
    if (TDW_SQL_NOTYPE == target)
    {
        ThrowNotFound(TL_ERR_TDW_SQL_TYPE_NOT_FOUND, SqlUtils().GetStringForSqlType(in_sqlType), in_sqlType);
    }
    // Both kinds of custom type fold into TDW_C_CUSTOM here, so one branch serves them; the raw
    // code still identifies which one it is.
    const TDWType source = (in_cType >= SQL_DRIVER_C_TYPE_BASE) ? TDW_C_CUSTOM : GetTDWTypeForCType(in_cType);
    if (TDW_C_CUSTOM == source)
    {
        return Converters().CanConvertCustomCTypeToSql(in_cType, target);
    }
    if (TDW_SQL_NOTYPE == source)
    {
        ThrowNotFound(TL_ERR_TDW_C_TYPE_NOT_FOUND, CUtils().GetStringForCType(in_cType), in_cType);
    }
    return CanConvert(source, target);
}

} // namespace Support
} // namespace Tolva
