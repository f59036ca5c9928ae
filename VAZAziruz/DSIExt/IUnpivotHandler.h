// The data store's handler of an UNPIVOT over one of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEUnpivot;
class DSIExtResultSet;

class IUnpivotHandler
{
public:
    virtual ~IUnpivotHandler() {}

    // The unpivoted rows, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEUnpivot* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
