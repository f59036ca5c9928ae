// Character values into character buffers: a plain copy when the bytes are already the target's text.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionFunctors/OptimizedConverterPairs.h"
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
    const EncodingType source = in_sourceMeta.GetEncoding();
    const EncodingType target = in_targetMeta.GetEncoding();
    if (EncodingInfo::AreEquivalent(source, target) ||
        ((ENC_US_ASCII == source) && EncodingInfo::IsAsciiCompatible(target)))
    {
        switch (EncodingInfo::GetNumBytesInCodeUnit(target))
        {
        case 2:
            return AutoPtr<ISqlToCConverter>(
                new VelSqlToCConverter<CharToCharIdentEncCvtFunctor<2>>(in_sourceMeta, in_targetMeta));
        case 4:
            return AutoPtr<ISqlToCConverter>(
                new VelSqlToCConverter<CharToCharIdentEncCvtFunctor<4>>(in_sourceMeta, in_targetMeta));
        default:
            return AutoPtr<ISqlToCConverter>(
                new VelSqlToCConverter<CharToCharIdentEncCvtFunctor<1>>(in_sourceMeta, in_targetMeta));
        }
    }
    ISqlToCConverter* direct = AttemptToInvokeFunctorForOptimizedConverterPair<ISqlToCConverter*>(
        source, target, nullptr,
        Impl::CreateOptimizedSqlToCEncodingConverterWrapper<VelSqlToCConverter, const SqlTypeMetadata&,
                                                            const SqlCTypeMetadata&>(),
        in_sourceMeta, in_targetMeta);
    if (nullptr != direct)
    {
        return AutoPtr<ISqlToCConverter>(direct);
    }
    return AutoPtr<ISqlToCConverter>(new VelSqlToCConverter<CharToFromWCharCvtFunctor>(in_sourceMeta, in_targetMeta));
}

} // namespace Support
} // namespace Tolva
