// Decimal text of an integer for diagnostics.
#pragma once

#include "Support/TolvaTypes.h"

#include <sstream>
#include <type_traits>

namespace Tolva {
namespace Support {
namespace Impl {

template <typename T>
tolva_string SourceToStr(T in_value)
{
    static_assert(std::is_integral<T>::value, "SourceToStr takes integers");
    std::ostringstream text;
    // Unary + promotes the char-sized types, which a stream would print as characters.
    text << +in_value;
    return text.str();
}

} // namespace Impl
} // namespace Support
} // namespace Tolva
