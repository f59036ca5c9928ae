// A SQL value of one SQL type: null flag, length and a buffer laid out as the metadata's TDWType says.
#include "Support/TypedDataWrapper/SqlData.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace Support {

SqlData::SqlData(SqlTypeMetadata* in_metadata)
    : m_metadata(in_metadata), m_length(0), m_conversionLength(0), m_isNull(false)
{
}

void SqlData::AttachBuffer(tolva_byte*, tolva_uint32)
{
    TDWValueSupport::ThrowInvalidOperation("AttachBuffer", __FILE__, __LINE__);
}

void SqlData::Convert(SqlCData& io_source, IWarningListener* in_warningListener)
{
    AutoPtr<ICToSqlConverter> converter =
        SingletonWrapperT<SqlConverterFactory>::GetInstance()->CreateNewCToSqlConverter(io_source, *this,
                                                                                          in_warningListener);
    ConversionUtilities::CheckOwnedConversionResult(in_warningListener, converter->Convert(io_source, *this));
}

} // namespace Support
} // namespace Tolva
