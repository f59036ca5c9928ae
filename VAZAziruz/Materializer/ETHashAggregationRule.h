// Whether a grouped aggregation runs as hash aggregation or as stream
// aggregation over rows sorted on the keys, and the driver setting that
// forces the stream path.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AEAggregate;
class DSIExtExecutorContext;

class ETHashAggregationRule
{
public:
    enum Choice
    {
        HASH,
        // Hash aggregation whose row buffer holds a kilobyte, so that
        // it flushes and merges runs even over small inputs.
        HASH_SPILL,
        STREAM
    };

    // The row buffer's size under HASH_SPILL.
    static constexpr size_t SPILL_BUFFER_BYTES = 1024;

    // The driver setting "EngineAggregationAlgorithm": "stream" keeps every
    // grouped aggregation on the stream path; "hash" (the default) takes
    // hash aggregation wherever it is allowed, "hash-spill" as well with a
    // buffer of a kilobyte.
    static Choice ReadChoice();

    // True when hash aggregation yields the stream path's groups: keys first
    // in the aggregation list, then aggregates of the engine only, none of
    // them DISTINCT (the distinct stores serve sorted input) nor keeping a
    // state without a fixed length; each key of a type the data store lets
    // hash aggregation group, not long data, and whose sort key gives the
    // value back (a
    // collation that folds values into one key does not, nor does an
    // approximate number, whose -0 and 0 and NaNs would report one value).
    static bool Allows(AEAggregate& in_node, DSIExtExecutorContext& in_context);

private:
    ETHashAggregationRule() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
