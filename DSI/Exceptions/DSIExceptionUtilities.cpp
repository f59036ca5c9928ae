// The two DSI failures thrown most often.
#include "DSI/Exceptions/DSIExceptionUtilities.h"

#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

void DSIExceptionUtilities::DSIThrowFunctionNotSupportedException()
{
    // The state argument selects the overload without message parameters, and row and column keep
    // their default of -1.
    TOLVA_THROW(DSIException(DIAG_OPTL_FEAT_NOT_IMPLD, "FuncNotSupported"));
}

void DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(const tolva_wstring& in_settingName)
{
    // The one-element vector carries the setting's name as the message's single parameter, with
    // row and column again -1.
    Tolva::_tolva_dothrow(
        DSIException(DIAG_INVALID_AUTH_SPEC, "DSIReqSettingNotFound", std::vector<tolva_wstring>(1, in_settingName)));
}

} // namespace DSI
} // namespace Tolva
