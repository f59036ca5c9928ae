// The one rule for the status an ICU call leaves: running out of memory is
// std::bad_alloc, a failure is SupportException TL_ERR_ICU naming the call
// and ICU's name of the status, and a warning is traced and passed over.
#pragma once

#include <unicode/utypes.h>

namespace Tolva {
namespace Support {

void CheckICUStatus(UErrorCode in_status, const char* in_function);

} // namespace Support
} // namespace Tolva
