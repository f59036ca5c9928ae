// Where a data store offers to compute the operators of a statement (filters,
// joins, projections, aggregations, TOP); without one the engine computes
// them all. The handler operations come with the optimiser.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class DSIExtOperationHandlerFactory
{
public:
    virtual ~DSIExtOperationHandlerFactory() {}
};

} // namespace VAZAziruz
} // namespace Tolva
