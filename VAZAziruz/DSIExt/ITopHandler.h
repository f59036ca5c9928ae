// The data store's handler of TOP n or LIMIT skip, n over one of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AETop;
class DSIExtResultSet;

class ITopHandler
{
public:
    virtual ~ITopHandler() {}

    // The limited rows, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AETop* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
