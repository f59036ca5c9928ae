// The names the driver-support library shares: the support layer's names
// unqualified inside Tolva::DriverSupport, and the settings maps.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <map>
#include <vector>

namespace Tolva {
namespace DriverSupport {

using namespace Tolva::Support;

// The connection settings: names compared without case.
typedef DSI::DSIConnSettingRequestMap DSSettingsMap;
// The browse-connect response; owns its settings.
typedef DSI::DSIConnSettingResponseMap DSResponseMap;
// A key's other names, tried in order; keys compare exactly.
typedef std::map<tolva_wstring, std::vector<tolva_wstring>> DSAliasMap;

} // namespace DriverSupport
} // namespace Tolva
