// The data store's handler of an EXCEPT of two of its tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEExcept;
class DSIExtResultSet;

class IExceptHandler
{
public:
    virtual ~IExceptHandler() {}

    // The rows of the whole set operation, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEExcept* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
