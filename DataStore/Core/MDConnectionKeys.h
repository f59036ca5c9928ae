// The connection keys that go by more than one name, and what
// browse-connect offers.
#pragma once

#include "DriverSupport/Core/DSTypes.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

// Key to its other names, built once when the library loads.
extern const DriverSupport::DSAliasMap CONNECTION_KEY_ALIASES_MAP;

DriverSupport::DSAliasMap CreateConnectionKeyAliasesMap();

// The optional entries of browse-connect after Server, in the order they are
// offered.
const std::vector<const char*>& BrowseConnectOptionalKeys();

} // namespace DocODBC
} // namespace Tolva
