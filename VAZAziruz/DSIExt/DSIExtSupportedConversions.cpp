// The engine's conversions between SQL types.
#include "VAZAziruz/DSIExt/DSIExtSupportedConversions.h"

#include "DSI/DSIConversionDefaults.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// Decides whether one SQL type may be converted to another by a bit test. The source type selects
// a row of the defaults table, SqlTypeToBitMask turns the target type into its bit, and the
// conversion is allowed when the row's target mask holds that bit. A type that cannot be resolved
// ends in the throwing helper here, with its name and the calling line in the error.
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
    const DSI::DSIConversionDefault* row = DSI::DSIConversionDefaults::Find(in_sqlType);
    return (nullptr == row) ? 0 : row->m_bit;
}

bool DSIExtSupportedConversions::IsSupportedConversion(tolva_int16 in_sourceType, tolva_int16 in_targetType) const
{
    const DSI::DSIConversionDefault* source = DSI::DSIConversionDefaults::Find(in_sourceType);
    if (nullptr == source)
    {
        if (in_sourceType == in_targetType)
        {
            return true;
        }
        ThrowUnsupportedConversionType(in_sourceType, __LINE__);
    }
    const tolva_uint32 targetBit = SqlTypeToBitMask(in_targetType);
    // Tested before the mask: a zero bit would make the test below answer false, hiding an unknown
    // type as a refused conversion.
    if (0 == targetBit)
    {
        ThrowUnsupportedConversionType(in_targetType, __LINE__);
    }
    return 0 != (source->m_targets & targetBit);
}

} // namespace VAZAziruz
} // namespace Tolva
