// Texts of the driver library's string table (Windows).
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DriverSupport {

// Ids of the setup texts in the string table.
enum DSSetupStringId : tolva_uint32
{
    DS_STRING_CONFIGURATION_ERROR_CAPTION = 9101,
    DS_STRING_EMPTY_DSN = 9108,
    DS_STRING_DIALOG_UNAVAILABLE = 9130
};

class DSStringResource
{
public:
    // The text of in_id in the driver library (DSProductHelper's module
    // instance); "Error loading the string." when there is none.
    static Support::tolva_wstring Load(tolva_uint32 in_id);

private:
    DSStringResource() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
