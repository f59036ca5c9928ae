#include "Support/TypedDataWrapper/TDWHash.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

inline tolva_uint64 Rotl64(tolva_uint64 in_x, int in_r)
{
    return (in_x << in_r) | (in_x >> (64 - in_r));
}

inline tolva_uint64 FinalMix(tolva_uint64 in_k)
{
    in_k ^= in_k >> 33;
    in_k *= 0xff51afd7ed558ccdULL;
    in_k ^= in_k >> 33;
    in_k *= 0xc4ceb9fe1a85ec53ULL;
    in_k ^= in_k >> 33;
    return in_k;
}

// Little-endian block reads, so the hash is the same on every host.
inline tolva_uint64 Load64(const tolva_byte* in_p)
{
    tolva_uint64 value = 0;
    for (int i = 7; i >= 0; --i)
    {
        value = (value << 8) | in_p[i];
    }
    return value;
}

} // namespace

tolva_uint64 TDWHashBytes(const void* in_data, tolva_size_t in_length, tolva_uint32 in_seed)
{
    if (nullptr == in_data)
    {
        return in_seed;
    }
    const tolva_byte* data = static_cast<const tolva_byte*>(in_data);
    const tolva_size_t blocks = in_length / 16;
    const tolva_uint64 c1 = 0x87c37b91114253d5ULL;
    const tolva_uint64 c2 = 0x4cf5ad432745937fULL;
    tolva_uint64 h1 = in_seed;
    tolva_uint64 h2 = in_seed;

    for (tolva_size_t i = 0; i < blocks; ++i)
    {
        tolva_uint64 k1 = Load64(data + i * 16);
        tolva_uint64 k2 = Load64(data + i * 16 + 8);
        k1 *= c1;
        k1 = Rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = Rotl64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= c2;
        k2 = Rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = Rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }

    const tolva_byte* tail = data + blocks * 16;
    const tolva_size_t rest = in_length & 15;
    tolva_uint64 k1 = 0;
    tolva_uint64 k2 = 0;
    for (tolva_size_t i = rest; i > 8; --i)
    {
        k2 ^= static_cast<tolva_uint64>(tail[i - 1]) << ((i - 9) * 8);
    }
    if (rest > 8)
    {
        k2 *= c2;
        k2 = Rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
    }
    for (tolva_size_t i = (rest > 8 ? 8 : rest); i > 0; --i)
    {
        k1 ^= static_cast<tolva_uint64>(tail[i - 1]) << ((i - 1) * 8);
    }
    if (rest > 0)
    {
        k1 *= c1;
        k1 = Rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= in_length;
    h2 ^= in_length;
    h1 += h2;
    h2 += h1;
    h1 = FinalMix(h1);
    h2 = FinalMix(h2);
    h1 += h2;
    return h1;
}

} // namespace Support
} // namespace Tolva
