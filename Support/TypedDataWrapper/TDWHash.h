// The hash of a stored value's bytes: MurmurHash3 x64-128 with the seed in
// both halves, the first 64-bit half of the result. Any alignment.
#pragma once

#include "Support/TolvaTypes.h"
#include "tools/murmurhash.h"

namespace Tolva {
namespace Support {

// A null in_data gives the seed.
inline tolva_uint64 TDWHashBytes(const void* in_data, tolva_size_t in_length, tolva_uint32 in_seed)
{
    return (nullptr == in_data) ? in_seed : murmurhash3_x64_64(in_data, in_length, in_seed);
}

} // namespace Support
} // namespace Tolva
