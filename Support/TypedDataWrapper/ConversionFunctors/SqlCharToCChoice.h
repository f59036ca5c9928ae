// The choice of functor for character data into C CHAR and C WCHAR, made
// once per converter from the two encodings: a plain copy when the bytes
// already are the target's text, the direct converter of a pair that has
// one, else the general stream converter. Converter<F> is the converter
// class over functor F; it is built from the two metadata and in_args.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionFunctors/OptimizedConverterPairs.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCFunctor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace Support {

template <template <class> class Converter, class Base, class... Args>
Base* CreateSqlToCCharConverter(const SqlTypeMetadata& in_sourceMeta, const SqlCTypeMetadata& in_targetMeta,
                                Args&... in_args)
{
    const EncodingType source = in_sourceMeta.GetEncoding();
    const EncodingType target = in_targetMeta.GetEncoding();
    if (EncodingInfo::AreEquivalent(source, target) ||
        ((ENC_US_ASCII == source) && EncodingInfo::IsAsciiCompatible(target)))
    {
        switch (EncodingInfo::GetNumBytesInCodeUnit(target))
        {
        case 2:
            return new Converter<CharToCharIdentEncCvtFunctor<2>>(in_sourceMeta, in_targetMeta, in_args...);
        case 4:
            return new Converter<CharToCharIdentEncCvtFunctor<4>>(in_sourceMeta, in_targetMeta, in_args...);
        default:
            return new Converter<CharToCharIdentEncCvtFunctor<1>>(in_sourceMeta, in_targetMeta, in_args...);
        }
    }
    Base* direct = AttemptToInvokeFunctorForOptimizedConverterPair<Base*>(
        source, target, nullptr,
        Impl::CreateOptimizedSqlToCEncodingConverterWrapper<Converter, const SqlTypeMetadata&,
                                                            const SqlCTypeMetadata&, Args&...>(),
        in_sourceMeta, in_targetMeta, in_args...);
    if (nullptr != direct)
    {
        return direct;
    }
    return new Converter<CharToFromWCharCvtFunctor>(in_sourceMeta, in_targetMeta, in_args...);
}

} // namespace Support
} // namespace Tolva
