// MurmurHash3, x64 128-bit variant: a non-cryptographic hash of a byte string.
#include "tools/murmurhash.h"

namespace {

// in_r must lie between 1 and 63, since 0 would shift right by 64.
inline uint64_t rotl64(uint64_t in_x, int in_r)
{
    return (in_x << in_r) | (in_x >> (64 - in_r));
}

// Each step can be undone, so different inputs keep different outputs while high bits spread into
// low ones.
inline uint64_t fmix64(uint64_t in_k)
{
    in_k ^= in_k >> 33;
    in_k *= 0xff51afd7ed558ccdULL;
    in_k ^= in_k >> 33;
    in_k *= 0xc4ceb9fe1a85ec53ULL;
    in_k ^= in_k >> 33;
    return in_k;
}

// The first in_count (at most 8) bytes at in_p, little-endian.
inline uint64_t load_le(const uint8_t* in_p, size_t in_count)
{
    // Going from the last byte to the first gives the same value on any host and needs no
    // alignment: bytes 01 02 load as 0x0201. A count of 0 gives 0.
    uint64_t v = 0;
    for (size_t i = in_count; i > 0; --i)
    {
        v = (v << 8) | in_p[i - 1];
    }
    return v;
}

const uint64_t C1 = 0x87c37b91114253d5ULL;
const uint64_t C2 = 0x4cf5ad432745937fULL;

// The scrambling of each half of a block before it goes into its hash.
inline uint64_t mix_k1(uint64_t in_k)
{
    return rotl64(in_k * C1, 31) * C2;
}

inline uint64_t mix_k2(uint64_t in_k)
{
    return rotl64(in_k * C2, 33) * C1;
}

} // namespace

// Folds 16-byte blocks into two running halves, then the tail and the length, and finally mixes
// the halves. Changing any constant, rotation or order changes the hash of existing keys.
void murmurhash3_x64_128(const void* in_key, size_t in_length, uint32_t in_seed, uint64_t out_hash[2])
{
    const uint8_t* data = static_cast<const uint8_t*>(in_key);
    const size_t blocks = in_length / 16;
    uint64_t h1 = in_seed;
    uint64_t h2 = in_seed;

    for (size_t i = 0; i < blocks; ++i)
    {
        h1 ^= mix_k1(load_le(data + 16 * i, 8));
        h1 = rotl64(h1, 27);
        // The halves are chained: h1 takes in the old h2, and h2 below takes in the h1 just
        // finished, so the two updates cannot be swapped.
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        h2 ^= mix_k2(load_le(data + 16 * i + 8, 8));
        h2 = rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }

    const uint8_t* tail = data + 16 * blocks;
    // For 29 bytes there is one block and a rest of 13: h2 takes the last 5 bytes and h1 the 8
    // before them.
    const size_t rest = in_length & 15;
    if (rest > 8)
    {
        h2 ^= mix_k2(load_le(tail + 8, rest - 8));
    }
    if (rest > 0)
    {
        h1 ^= mix_k1(load_le(tail, rest > 8 ? 8 : rest));
    }

    // The length tells apart keys whose tails load alike, such as one byte and the same byte
    // followed by a zero.
    h1 ^= in_length;
    h2 ^= in_length;
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;
    out_hash[0] = h1;
    out_hash[1] = h2;
}

uint64_t murmurhash3_x64_64(const void* in_key, size_t in_length, uint32_t in_seed)
{
    uint64_t hash[2];
    murmurhash3_x64_128(in_key, in_length, in_seed, hash);
    return hash[0];
}
