// MurmurHash3 x64-128 of a value's bytes, both halves seeded, the first
// 64-bit half returned; a null value hashes to the seed. The same bytes give
// the same hash wherever they lie.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/TypedDataWrapper/IHasher.h"

namespace Tolva {
namespace DSI {

class DSIBinaryHasher : public IHasher
{
public:
    DSIBinaryHasher() : m_seed(0) {}

    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override;
    void Seed(tolva_uint32 in_seed) override { m_seed = in_seed; }

protected:
    tolva_uint32 m_seed;
};

} // namespace DSI
} // namespace Tolva
