// The one rule for the status an ICU call leaves: running out of memory is std::bad_alloc.
#include "Support/PlatformAbstraction/ICU/ICUStatus.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"

#include <new>
#include <vector>

namespace Tolva {
namespace Support {

void CheckICUStatus(UErrorCode in_status, const char* in_function)
{
    if (U_MEMORY_ALLOCATION_ERROR == in_status)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    if (U_FAILURE(in_status))
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(tolva_wstring(in_function));
        parameters.push_back(tolva_wstring(u_errorName(in_status)));
        TOLVA_THROW(SupportException(SupportError(TL_ERR_ICU), parameters));
    }
    if (U_ZERO_ERROR != in_status)
    {
        TR4CE(3, "%s() => %s", in_function, u_errorName(in_status));
    }
}

} // namespace Support
} // namespace Tolva
