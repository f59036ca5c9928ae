// The hash of an exact numeric value by its character key, so equal values
// of different scales hash alike.
#pragma once

#include "DSI/Client/DSIBinaryHasher.h"

namespace Tolva {
namespace DSI {

class ExactNumericHasher : public DSIBinaryHasher
{
public:
    // A null value hashes to the seed.
    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override;
};

} // namespace DSI
} // namespace Tolva
