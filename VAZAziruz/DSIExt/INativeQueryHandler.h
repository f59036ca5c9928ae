// The data store's handler of a query in its own language (a native
// relation without PASSING parameters).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AENativeRelationalExpr;
class DSIExtResultSet;

class INativeQueryHandler
{
public:
    // The native query's rows, or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AENativeRelationalExpr* in_node) = 0;

    virtual ~INativeQueryHandler() {}
};

} // namespace VAZAziruz
} // namespace Tolva
