// The data store's handler of an INTERSECT of two of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEIntersect;
class DSIExtResultSet;

class IIntersectHandler
{
public:
    virtual ~IIntersectHandler() {}

    // The rows of the whole set operation, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEIntersect* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
