// The data store's handler of a UNION of two of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEUnion;
class DSIExtResultSet;

class IUnionHandler
{
public:
    virtual ~IUnionHandler() {}

    // The rows of the whole set operation, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEUnion* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
