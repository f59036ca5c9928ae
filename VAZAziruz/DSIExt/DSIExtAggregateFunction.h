// A data store's own aggregate function, found by name; the engine's tree
// calls it through the operations that come with the aggregates.
#pragma once

#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtAggregateFunction : public Support::UnsafeSharedObject
{
protected:
    ~DSIExtAggregateFunction() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
