// Index to coordinates on an n-dimensional Hilbert curve.
#include "tools/hilbert.h"

namespace Tolva {

namespace {

// A mask of the low in_count bits: 3 gives 7. A count of 64 is handled apart because shifting a
// 64-bit value by 64 is undefined.
uint64_t Ones(unsigned int in_count)
{
    return (in_count >= 64) ? ~uint64_t(0) : (uint64_t(1) << in_count) - 1;
}

// Rotates within the low in_width bits, so in_bits must fit them and in_rotation be below
// in_width: 110 rotated by 1 in width 3 gives 101.
uint64_t RotateLeft(uint64_t in_bits, unsigned int in_rotation, unsigned int in_width)
{
    if (0 == in_rotation)
    {
        return in_bits;
    }
    return ((in_bits << in_rotation) | (in_bits >> (in_width - in_rotation))) & Ones(in_width);
}

// Bit j * nDims + d becomes bit d * nBits + j.
uint64_t Transpose(unsigned int in_nDims, unsigned int in_nBits, uint64_t in_word)
{
    uint64_t out = 0;
    for (unsigned int j = 0; j < in_nBits; ++j)
    {
        for (unsigned int d = 0; d < in_nDims; ++d)
        {
            out |= ((in_word >> (j * in_nDims + d)) & 1) << (d * in_nBits + j);
        }
    }
    return out;
}

} // namespace

void hilbert_i2c(unsigned int nDims, unsigned int nBits, uint64_t index, uint64_t* coord)
{
    if (nDims <= 1)
    {
        coord[0] = index;
        return;
    }
    uint64_t w = 0;
    if (nBits < 2)
    {
        // With one bit per coordinate the Gray code of the index is the point: in two dimensions
        // index 2 becomes 3, which is (1, 1).
        w = index ^ (index >> 1);
    }
    else
    {
        const unsigned int nDimsBits = nDims * nBits;
        const uint64_t ndOnes = Ones(nDims);
        // The quotient has the lowest bit of each nDims group set, 15 / 3 = 5 for two dimensions
        // of two bits. Index 2 becomes 2 ^ ((2 ^ 5) >> 1) = 1, which ends as (1, 1) again.
        index ^= (index ^ (Ones(nDimsBits) / ndOnes)) >> 1;
        unsigned int rotation = 0;
        uint64_t flip = 0;
        for (unsigned int b = nDimsBits; b > 0;)
        {
            b -= nDims;
            uint64_t bits = (index >> b) & ndOnes;
            w = (w << nDims) | (RotateLeft(bits, rotation, nDims) ^ flip);
            flip = uint64_t(1) << rotation;
            // One more, and the position + 1 of the lowest set bit below the top one.
            bits &= (0 - bits) & (ndOnes >> 1);
            for (; 0 != bits; bits >>= 1)
            {
                ++rotation;
            }
            // One subtraction is enough: the loop adds at most nDims - 1, so the sum stays below 2
            // * nDims.
            if (++rotation >= nDims)
            {
                rotation -= nDims;
            }
        }
        // Doubling the shift leaves each group as the XOR of itself and all groups above it.
        for (unsigned int s = nDims; s < nDimsBits; s *= 2)
        {
            w ^= w >> s;
        }
        w = Transpose(nDims, nBits, w);
    }
    for (unsigned int d = 0; d < nDims; ++d)
    {
        coord[d] = (0 == nBits) ? w : (w >> (d * nBits)) & Ones(nBits);
    }
}

} // namespace Tolva
