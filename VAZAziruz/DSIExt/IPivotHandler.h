// The data store's handler of a whole PIVOT over one of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEPivot;
class DSIExtResultSet;

class IPivotHandler
{
public:
    virtual ~IPivotHandler() {}

    // The pivoted rows, or null: then the engine turns the PIVOT into an
    // aggregation.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEPivot& in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
