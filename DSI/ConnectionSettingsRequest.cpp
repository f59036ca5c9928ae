// The settings of one connect call as the ODBC layer hands them over.
#include "DSI/ConnectionSettingsRequest.h"

#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

const DSIConnSettingRequestMap& ConnectionSettingsRequest::GetOdbcSectionSettings() const
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "FuncNotSupported"));
}

bool ConnectionSettingsRequest::HasOdbcSettings() const
{
    return false;
}

} // namespace DSI
} // namespace Tolva
