// The data store's component id and its one way of raising an error of its own.
#include "DataStore/Core/MDErrors.h"

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DocODBC {

void ThrowKey(const char* in_key, const std::vector<Support::tolva_wstring>& in_params)
{
    ThrowKeyWithState(Support::DIAG_GENERAL_ERROR, in_key, in_params);
}

void ThrowKeyWithState(Support::DiagState in_state, const char* in_key,
                       const std::vector<Support::tolva_wstring>& in_params)
{
    TOLVA_THROW(Support::ErrorException(in_state, MD_ERROR, Support::tolva_wstring(in_key), in_params));
}

} // namespace DocODBC
} // namespace Tolva
