// MurmurHash3 x64-128 of a value's bytes, both halves seeded, the first 64-bit half returned.
#include "DSI/Client/DSIBinaryHasher.h"

#include "Support/TypedDataWrapper/TDWHash.h"

namespace Tolva {
namespace DSI {

tolva_uint64 DSIBinaryHasher::Hash(const tolva_byte* in_value, tolva_uint32 in_length)
{
    return Support::TDWHashBytes(in_value, in_length, m_seed);
}

} // namespace DSI
} // namespace Tolva
