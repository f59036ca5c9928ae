// The data store's handler of a grouping and its aggregates over one of its
// tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEAggregate;
class DSIExtResultSet;

class IAggregationHandler
{
public:
    virtual ~IAggregationHandler() {}

    // The result set whose columns are the aggregation's output columns in
    // order (the grouping expressions first), or null when declined.
    virtual Support::SharedPtr<DSIExtResultSet> Passdown(AEAggregate* in_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
