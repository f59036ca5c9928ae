// The hook through which the data store hands the bootstrap its driver.
// The data store defines it; until a data store is linked, a default
// definition fails the bootstrap with a clear error.
#pragma once

#include "Support/AttributeData.h"

namespace Tolva {
namespace DSI {

class IDriver;

// Sets out_instanceID to the process id, records the product information
// and returns a new driver, owned by the caller; never null.
IDriver* DSIDriverFactory(tolva_handle& out_instanceID);

} // namespace DSI
} // namespace Tolva
