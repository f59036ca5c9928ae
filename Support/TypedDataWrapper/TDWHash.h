// The hash of a stored value's bytes: MurmurHash3 x64-128 with the seed in
// both halves, the first 64-bit half of the result. Any alignment.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

// A null in_data gives the seed.
tolva_uint64 TDWHashBytes(const void* in_data, tolva_size_t in_length, tolva_uint32 in_seed);

} // namespace Support
} // namespace Tolva
