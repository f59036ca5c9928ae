// Character values into character buffers: a plain copy when the bytes are already the target's text.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCChoice.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace Support {

CharToFromWCharCvtFunctor::CharToFromWCharCvtFunctor(const SqlTypeMetadata& in_sqlMetadata,
                                                     const SqlCTypeMetadata& in_cMetadata)
    : m_sourceEncoding(in_sqlMetadata.GetEncoding()), m_targetEncoding(in_cMetadata.GetEncoding())
{
}

void CharToFromWCharCvtFunctor::operator()(const void* in_source, tolva_signed_native in_sourceLength,
                                           void* in_target, tolva_signed_native& io_targetLength,
                                           IConversionListener& in_listener)
{
    // Part of a code unit at the end is broken data: the whole units are
    // converted and the value reported, as the direct path does.
    const tolva_signed_native unit = EncodingInfo::GetNumBytesInCodeUnit(m_sourceEncoding);
    const tolva_signed_native length = CvtLength::GetLength(in_sourceLength);
    const tolva_signed_native whole = length - length % unit;
    tolva_signed_native copied = 0;
    tolva_signed_native converted = 0;
    StringTypesConversion::ConvertCharHelper(in_source, whole, m_sourceEncoding, in_target, io_targetLength,
                                             m_targetEncoding, copied, &converted, true, false, m_converter,
                                             in_listener);
    io_targetLength = converted;
    if (whole != length)
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_DATA());
    }
}

AutoPtr<ISqlToCConverter> SqlToCIdentCharCvtBuilder(const SqlTypeMetadata& in_sourceMeta,
                                                    const SqlCTypeMetadata& in_targetMeta, IConversionFlagsSource*)
{
    return AutoPtr<ISqlToCConverter>(
        CreateSqlToCCharConverter<VelSqlToCConverter, ISqlToCConverter>(in_sourceMeta, in_targetMeta));
}

} // namespace Support
} // namespace Tolva
