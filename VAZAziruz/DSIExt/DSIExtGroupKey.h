// The bytes by which the engine's hash aggregation tells groups apart: two
// key values are one group exactly when their bytes are equal. A data store
// that merges partial groups of its own keys them the same way.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class DSIExtGroupKey
{
public:
    // Appends one value's key: a flag byte (0 NULL, 1 a value), then the
    // length and bytes of its sort key from in_getter, or without a getter
    // (an approximate number) its own bytes with -0 as 0 and every NaN one.
    static void Append(Support::ISortKeyGetter* in_getter, Support::SqlData& in_value,
                       std::vector<tolva_byte>& io_key);
};

} // namespace VAZAziruz
} // namespace Tolva
