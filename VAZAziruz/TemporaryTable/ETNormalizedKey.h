// The keys of a row written as one fixed-width byte string whose unsigned
// order is the key set's order (each key: a NULL-placement byte, then its
// value big-endian, sign bits flipped, inverted when descending): sorting
// and merging compare two integers instead of cells through comparators.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

struct ETNormalizedKey
{
    tolva_uint64 m_high = 0;
    tolva_uint64 m_low = 0;

    bool operator<(const ETNormalizedKey& in_other) const
    {
        return (m_high < in_other.m_high) || ((m_high == in_other.m_high) && (m_low < in_other.m_low));
    }

    // Bytes of keys it holds.
    static const tolva_uint32 CAPACITY = 16;
};

} // namespace VAZAziruz
} // namespace Tolva
