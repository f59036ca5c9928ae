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
