// The pairs of encodings that have a direct converter, and the selector that
// hands a creator the converter of a pair. The pair is a template argument
// of the converter it makes, so nothing is tested per value.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/OptimizedSqlToCEncodingConverter.h"

#include <utility>

namespace Tolva {
namespace Support {
namespace Impl {

template <EncodingType S, EncodingType T>
struct OptimizedEncodingPair
{
    static constexpr EncodingType SOURCE = S;
    static constexpr EncodingType TARGET = T;
};

template <class... Pairs>
struct OptimizedEncodingPairList
{
};

// The 22 pairs of the direct converters, and the 8 in which IBM-5348 stands
// for Windows-1252.
using OptimizedEncodingPairs = OptimizedEncodingPairList<
    OptimizedEncodingPair<ENC_UTF8, ENC_UTF16_LE>, OptimizedEncodingPair<ENC_UTF8, ENC_UTF16_BE>,
    OptimizedEncodingPair<ENC_UTF8, ENC_UTF32_LE>, OptimizedEncodingPair<ENC_UTF8, ENC_UTF32_BE>,
    OptimizedEncodingPair<ENC_UTF8, ENC_LATIN1>, OptimizedEncodingPair<ENC_UTF8, ENC_CP1252>,
    OptimizedEncodingPair<ENC_UTF8, ENC_IBM_5348_LATIN1_V2>,
    OptimizedEncodingPair<ENC_UTF16_LE, ENC_UTF8>, OptimizedEncodingPair<ENC_UTF16_LE, ENC_LATIN1>,
    OptimizedEncodingPair<ENC_UTF16_LE, ENC_CP1252>, OptimizedEncodingPair<ENC_UTF16_LE, ENC_IBM_5348_LATIN1_V2>,
    OptimizedEncodingPair<ENC_UTF16_BE, ENC_UTF8>, OptimizedEncodingPair<ENC_UTF16_BE, ENC_LATIN1>,
    OptimizedEncodingPair<ENC_UTF16_BE, ENC_CP1252>, OptimizedEncodingPair<ENC_UTF16_BE, ENC_IBM_5348_LATIN1_V2>,
    OptimizedEncodingPair<ENC_LATIN1, ENC_UTF8>, OptimizedEncodingPair<ENC_LATIN1, ENC_UTF16_LE>,
    OptimizedEncodingPair<ENC_LATIN1, ENC_UTF16_BE>, OptimizedEncodingPair<ENC_LATIN1, ENC_UTF32_LE>,
    OptimizedEncodingPair<ENC_LATIN1, ENC_UTF32_BE>, OptimizedEncodingPair<ENC_LATIN1, ENC_CP1252>,
    OptimizedEncodingPair<ENC_LATIN1, ENC_IBM_5348_LATIN1_V2>,
    OptimizedEncodingPair<ENC_CP1252, ENC_UTF8>, OptimizedEncodingPair<ENC_CP1252, ENC_UTF16_LE>,
    OptimizedEncodingPair<ENC_CP1252, ENC_UTF16_BE>, OptimizedEncodingPair<ENC_CP1252, ENC_LATIN1>,
    OptimizedEncodingPair<ENC_IBM_5348_LATIN1_V2, ENC_UTF8>,
    OptimizedEncodingPair<ENC_IBM_5348_LATIN1_V2, ENC_UTF16_LE>,
    OptimizedEncodingPair<ENC_IBM_5348_LATIN1_V2, ENC_UTF16_BE>,
    OptimizedEncodingPair<ENC_IBM_5348_LATIN1_V2, ENC_LATIN1>>;

template <class R, class F, class... Pairs, class... Args>
R InvokeForOptimizedPair(EncodingType in_source, EncodingType in_target, R&& in_fallback, F& in_functor,
                         OptimizedEncodingPairList<Pairs...>, Args&&... in_args)
{
    R result = std::forward<R>(in_fallback);
    (void)(... || ((in_source == Pairs::SOURCE) && (in_target == Pairs::TARGET) &&
                   ((result = in_functor.template operator()<OptimizedSqlToCEncodingConverter<Pairs::SOURCE, Pairs::TARGET>>(
                         std::forward<Args>(in_args)...)),
                    true)));
    return result;
}

// Makes a new Converter<F> from the arguments, for the selector.
template <template <class> class Converter, class... Args>
struct CreateOptimizedSqlToCEncodingConverterWrapper
{
    template <class F>
    Converter<F>* operator()(Args... in_args) const
    {
        return new Converter<F>(in_args...);
    }
};

} // namespace Impl

// What in_functor gives for the direct converter of the pair, or in_fallback
// when the pair has none.
template <class R, class F, class... Args>
R AttemptToInvokeFunctorForOptimizedConverterPair(EncodingType in_sourceEncoding, EncodingType in_targetEncoding,
                                                  R&& in_fallback, F&& in_functor, Args&&... in_args)
{
    return Impl::InvokeForOptimizedPair<R>(in_sourceEncoding, in_targetEncoding, std::forward<R>(in_fallback),
                                           in_functor, Impl::OptimizedEncodingPairs(),
                                           std::forward<Args>(in_args)...);
}

} // namespace Support
} // namespace Tolva
