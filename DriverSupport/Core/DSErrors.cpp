// The driver-support library's component id and its one way of raising an error of its own.
#include "DriverSupport/Core/DSErrors.h"

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DriverSupport {

void ThrowKey(const char* in_key, const std::vector<Support::tolva_wstring>& in_params)
{
    TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, DS_ERROR, Support::tolva_wstring(in_key),
                                        in_params));
}

} // namespace DriverSupport
} // namespace Tolva
