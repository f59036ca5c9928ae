// The hash of one fixed-size value record (a date, time, interval or GUID)
// by the record type's own hash.
#pragma once

#include "DSI/Client/DSIBinaryHasher.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

template <typename T>
class FixedLenTypeHasher : public DSIBinaryHasher
{
public:
    tolva_uint64 Hash(const tolva_byte* in_value, tolva_uint32 in_length) override
    {
        TOLVA_ASSERT_AS(sizeof(T) == in_length, "Invalid length for FixedLenTypeHasher");
        // The record's hash reads the bytes given, not the object it is called on.
        static const T s_reader;
        return s_reader.Hash(in_value, m_seed);
    }
};

} // namespace DSI
} // namespace Tolva
