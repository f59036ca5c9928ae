// The binary hash of an N-byte integer as its value buffer holds it.
#pragma once

#include "DSI/Client/DSIBinaryHasher.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

template <tolva_uint32 N>
class IntegerTypeHasher : public DSIBinaryHasher
{
public:
    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override
    {
        TOLVA_ASSERT_AS(N == in_length, "Invalid length for IntegerTypeHasher");
        return DSIBinaryHasher::Hash(in_value, N);
    }
};

} // namespace DSI
} // namespace Tolva
