#include "VAZAziruz/DSIExt/DSIExtSupportedConversions.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <sqlext.h>

namespace Tolva {
namespace VAZAziruz {

namespace {

struct SupportedConversionsRow
{
    tolva_int16 m_sqlType;
    tolva_uint32 m_bit;
    // The targets a value of the type converts to.
    tolva_uint32 m_targets;
};

const tolva_uint32 SUPPORTED_CONVERSIONS_ANY = 0x1FFFFFF;
const tolva_uint32 SUPPORTED_CONVERSIONS_LONG_TEXT = 0x1FBF3FF;
const tolva_uint32 SUPPORTED_CONVERSIONS_EXACT = 0x0F863FF;
const tolva_uint32 SUPPORTED_CONVERSIONS_NUMBER = 0x0F87FFF;
const tolva_uint32 SUPPORTED_CONVERSIONS_BINARY = 0x0E40F01;
const tolva_uint32 SUPPORTED_CONVERSIONS_YEAR_MONTH = 0x0E86F1F;
const tolva_uint32 SUPPORTED_CONVERSIONS_DAY_TIME = 0x0F06F1F;

const SupportedConversionsRow s_supportedConversionsRows[] = {
    {SQL_CHAR, SQL_CVT_CHAR, SUPPORTED_CONVERSIONS_ANY},
    {SQL_VARCHAR, SQL_CVT_VARCHAR, SUPPORTED_CONVERSIONS_ANY},
    {SQL_WCHAR, SQL_CVT_WCHAR, SUPPORTED_CONVERSIONS_ANY},
    {SQL_WVARCHAR, SQL_CVT_WVARCHAR, SUPPORTED_CONVERSIONS_ANY},
    {SQL_LONGVARCHAR, SQL_CVT_LONGVARCHAR, SUPPORTED_CONVERSIONS_LONG_TEXT},
    {SQL_WLONGVARCHAR, SQL_CVT_WLONGVARCHAR, SUPPORTED_CONVERSIONS_LONG_TEXT},
    {SQL_NUMERIC, SQL_CVT_NUMERIC, SUPPORTED_CONVERSIONS_EXACT},
    {SQL_DECIMAL, SQL_CVT_DECIMAL, SUPPORTED_CONVERSIONS_EXACT},
    {SQL_INTEGER, SQL_CVT_INTEGER, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_SMALLINT, SQL_CVT_SMALLINT, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_FLOAT, SQL_CVT_FLOAT, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_REAL, SQL_CVT_REAL, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_DOUBLE, SQL_CVT_DOUBLE, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_TINYINT, SQL_CVT_TINYINT, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_BIGINT, SQL_CVT_BIGINT, SUPPORTED_CONVERSIONS_NUMBER},
    {SQL_BIT, SQL_CVT_BIT, 0x0E47FFF},
    {SQL_BINARY, SQL_CVT_BINARY, SUPPORTED_CONVERSIONS_BINARY},
    {SQL_VARBINARY, SQL_CVT_VARBINARY, SUPPORTED_CONVERSIONS_BINARY},
    {SQL_LONGVARBINARY, SQL_CVT_LONGVARBINARY, SUPPORTED_CONVERSIONS_BINARY},
    {SQL_DATE, SQL_CVT_DATE, 0x0E28F01},
    {SQL_TYPE_DATE, SQL_CVT_DATE, 0x0E28F01},
    {SQL_TIME, SQL_CVT_TIME, 0x0E30F01},
    {SQL_TYPE_TIME, SQL_CVT_TIME, 0x0E30F01},
    {SQL_TIMESTAMP, SQL_CVT_TIMESTAMP, 0x0E38F01},
    {SQL_TYPE_TIMESTAMP, SQL_CVT_TIMESTAMP, 0x0E38F01},
    {SQL_INTERVAL_YEAR, SQL_CVT_INTERVAL_YEAR_MONTH, SUPPORTED_CONVERSIONS_YEAR_MONTH},
    {SQL_INTERVAL_MONTH, SQL_CVT_INTERVAL_YEAR_MONTH, SUPPORTED_CONVERSIONS_YEAR_MONTH},
    {SQL_INTERVAL_YEAR_TO_MONTH, SQL_CVT_INTERVAL_YEAR_MONTH, SUPPORTED_CONVERSIONS_YEAR_MONTH},
    {SQL_INTERVAL_DAY, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_HOUR, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_MINUTE, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_SECOND, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_DAY_TO_HOUR, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_DAY_TO_MINUTE, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_DAY_TO_SECOND, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_HOUR_TO_MINUTE, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_HOUR_TO_SECOND, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_INTERVAL_MINUTE_TO_SECOND, SQL_CVT_INTERVAL_DAY_TIME, SUPPORTED_CONVERSIONS_DAY_TIME},
    {SQL_GUID, SQL_CVT_GUID, 0x1E00F01},
};

const SupportedConversionsRow* FindSupportedConversionsRow(tolva_int16 in_sqlType)
{
    for (const SupportedConversionsRow& row : s_supportedConversionsRows)
    {
        if (row.m_sqlType == in_sqlType)
        {
            return &row;
        }
    }
    return nullptr;
}

[[noreturn]] void ThrowUnsupportedConversionType(tolva_int16 in_sqlType, int in_line)
{
    const Support::tolva_wstring name =
        Support::SingletonWrapperT<Support::SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
    std::vector<Support::tolva_wstring> params = SESourcePosition("DSIExtSupportedConversions", in_line);
    params.insert(params.begin(), name);
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
}

} // namespace

tolva_uint32 DSIExtSupportedConversions::SqlTypeToBitMask(tolva_int16 in_sqlType)
{
    const SupportedConversionsRow* row = FindSupportedConversionsRow(in_sqlType);
    return (nullptr == row) ? 0 : row->m_bit;
}

bool DSIExtSupportedConversions::IsSupportedConversion(tolva_int16 in_sourceType, tolva_int16 in_targetType) const
{
    const SupportedConversionsRow* source = FindSupportedConversionsRow(in_sourceType);
    if (nullptr == source)
    {
        if (in_sourceType == in_targetType)
        {
            return true;
        }
        ThrowUnsupportedConversionType(in_sourceType, __LINE__);
    }
    const tolva_uint32 targetBit = SqlTypeToBitMask(in_targetType);
    if (0 == targetBit)
    {
        ThrowUnsupportedConversionType(in_targetType, __LINE__);
    }
    return 0 != (source->m_targets & targetBit);
}

} // namespace VAZAziruz
} // namespace Tolva
