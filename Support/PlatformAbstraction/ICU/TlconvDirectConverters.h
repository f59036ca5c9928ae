// The C utility library's direct converters in the form the wide string
// converter takes them.
#pragma once

#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"

namespace Tolva {
namespace Support {

// The tlconv converters and their size bounds, by tlconv encoding number.
WideStringConverter::DirectConverters GetTlconvDirectConverters();

} // namespace Support
} // namespace Tolva
