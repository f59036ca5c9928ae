// The binary hash of a value's ICU sort key under a collating sequence, so
// values the Unicode collation finds equal hash alike. The empty value
// hashes to 0 whatever the seed.
#pragma once

#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/DSIUnicodeSortKeyBuilder.h"

namespace Tolva {
namespace DSI {

class DSIUnicodeHasher : public IHasher
{
public:
    DSIUnicodeHasher(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding);

    // A null value that is not empty is a broken invariant.
    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override;
    void Seed(tolva_uint32 in_seed) override { m_murmurHasher.Seed(in_seed); }

private:
    DSIUnicodeSortKeyBuilder m_keyBuilder;
    DSIBinaryHasher m_murmurHasher;
};

} // namespace DSI
} // namespace Tolva
