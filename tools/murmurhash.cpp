#include "tools/murmurhash.h"

namespace {

inline uint64_t rotl64(uint64_t in_x, int in_r)
{
    return (in_x << in_r) | (in_x >> (64 - in_r));
}

inline uint64_t fmix64(uint64_t in_k)
{
    in_k ^= in_k >> 33;
    in_k *= 0xff51afd7ed558ccdULL;
    in_k ^= in_k >> 33;
    in_k *= 0xc4ceb9fe1a85ec53ULL;
    in_k ^= in_k >> 33;
    return in_k;
}

inline uint64_t load64(const uint8_t* in_p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
    {
        v = (v << 8) | in_p[i];
    }
    return v;
}

const uint64_t C1 = 0x87c37b91114253d5ULL;
const uint64_t C2 = 0x4cf5ad432745937fULL;

} // namespace

void murmurhash3_x64_128(const void* in_key, size_t in_length, uint32_t in_seed, uint64_t out_hash[2])
{
    const uint8_t* data = static_cast<const uint8_t*>(in_key);
    const size_t blocks = in_length / 16;
    uint64_t h1 = in_seed;
    uint64_t h2 = in_seed;

    for (size_t i = 0; i < blocks; ++i)
    {
        uint64_t k1 = load64(data + 16 * i);
        uint64_t k2 = load64(data + 16 * i + 8);
        k1 *= C1;
        k1 = rotl64(k1, 31);
        k1 *= C2;
        h1 ^= k1;
        h1 = rotl64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= C2;
        k2 = rotl64(k2, 33);
        k2 *= C1;
        h2 ^= k2;
        h2 = rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }

    const uint8_t* tail = data + 16 * blocks;
    const size_t rest = in_length & 15;
    uint64_t k1 = 0;
    uint64_t k2 = 0;
    for (size_t i = rest; i > 8; --i)
    {
        k2 ^= static_cast<uint64_t>(tail[i - 1]) << (8 * (i - 9));
    }
    if (rest > 8)
    {
        k2 *= C2;
        k2 = rotl64(k2, 33);
        k2 *= C1;
        h2 ^= k2;
    }
    for (size_t i = (rest > 8 ? 8 : rest); i > 0; --i)
    {
        k1 ^= static_cast<uint64_t>(tail[i - 1]) << (8 * (i - 1));
    }
    if (rest > 0)
    {
        k1 *= C1;
        k1 = rotl64(k1, 31);
        k1 *= C2;
        h1 ^= k1;
    }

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
