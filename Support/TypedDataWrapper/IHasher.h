// A seeded 64-bit hash of a column value, equal for values its column's
// collation finds equal. One thread at a time.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IHasher
{
public:
    virtual ~IHasher() {}

    virtual tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) = 0;
    // For the calls that follow.
    virtual void Seed(tolva_uint32 in_seed) = 0;
};

} // namespace Support
} // namespace Tolva
