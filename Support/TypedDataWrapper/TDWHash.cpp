/*
 * Hashes a byte range with MurmurHash3 x64 and returns the seed itself when the data pointer is
 * null.
 */
#include "Support/TypedDataWrapper/TDWHash.h"

#include "tools/murmurhash.h"

namespace Tolva {
namespace Support {

tolva_uint64 TDWHashBytes(const void* in_data, tolva_size_t in_length, tolva_uint32 in_seed)
{
    if (nullptr == in_data)
    {
        return in_seed;
    }
    return murmurhash3_x64_64(in_data, in_length, in_seed);
}

} // namespace Support
} // namespace Tolva
