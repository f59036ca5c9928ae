// What a converter template asks of the functor it wraps beyond the call:
// whether it reads conversion flags, and whether its largest result follows
// the length of each source value.
#pragma once

#include "Support/TolvaTypes.h"

#include <type_traits>
#include <utility>

namespace Tolva {
namespace Support {

class IConversionFlagsSource;

namespace Impl {

template <class F, class = void>
struct HasConversionFlags : std::false_type
{
};

template <class F>
struct HasConversionFlags<F, decltype(std::declval<F&>().SetConversionFlagsSource(
                                 static_cast<IConversionFlagsSource*>(nullptr)))> : std::true_type
{
};

template <class F, class = void>
struct HasMaxTargetSizeUpdate : std::false_type
{
};

template <class F>
struct HasMaxTargetSizeUpdate<F, decltype(std::declval<F&>().UpdateMaxTargetSize(tolva_signed_native()))>
    : std::true_type
{
};

} // namespace Impl
} // namespace Support
} // namespace Tolva
