// The data store's handler of SELECT DISTINCT over one of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEDistinct;
class DSIExtResultSet;

class IDistinctHandler
{
public:
    virtual ~IDistinctHandler() {}

    // The rows without duplicates, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEDistinct* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
