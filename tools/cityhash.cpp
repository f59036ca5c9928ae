// CityHash 1.1: the 32-, 64- and 128-bit non-cryptographic hashes of byte strings.
#include "tools/cityhash.h"

#include <cstring>

namespace {

// This is the very pair type the public functions take and return, so values cross the interface
// by plain copy.
typedef std::pair<uint64_t, uint64_t> uint128;

// These multipliers are odd, so multiplying by one modulo 2^64 (or 2^32 for c1 and c2) is
// reversible and loses no input bits. Changing one changes the hash values.
const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
const uint64_t k1 = 0xb492b66fbe98f273ULL;
const uint64_t k2 = 0x9ae16a3b2f90404fULL;
const uint32_t c1 = 0xcc9e2d51;
const uint32_t c2 = 0x1b873593;

// Loads are little-endian whatever the machine.
uint64_t Fetch64(const unsigned char* p)
{
    // The loop starts at p[7], so p[0] ends in the lowest byte: 01 00 00 00 00 00 00 02 gives
    // 0x0200000000000001. Reading byte by byte also puts no alignment demand on p.
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
    {
        value = (value << 8) | p[i];
    }
    return value;
}

uint32_t Fetch32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; left as a promoted int, p[3] of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reversing the bytes brings the high bits of a product, which depend on the most input bits, down
// to where the next multiplication spreads them again.
uint32_t Bswap32(uint32_t x)
{
    return __builtin_bswap32(x);
}

uint64_t Bswap64(uint64_t x)
{
    return __builtin_bswap64(x);
}

// Right rotations; a shift of 0 must not shift by the full width.
uint32_t Rotate32(uint32_t val, int shift)
{
    return (0 == shift) ? val : ((val >> shift) | (val << (32 - shift)));
}

uint64_t Rotate(uint64_t val, int shift)
{
    return (0 == shift) ? val : ((val >> shift) | (val << (64 - shift)));
}

// ---------------------------------------------------------------------------
// 32 bits
// ---------------------------------------------------------------------------

uint32_t Fmix(uint32_t h)
{
    // Both the xor-shifts and the odd multiplications can be undone, so two different inputs never
    // collide here; the steps only spread each bit over the word.
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

// Folds one data word a into the running state h. In nested calls the innermost runs first, so the
// order of nesting is the order of absorption and is part of the result.
uint32_t Mur(uint32_t a, uint32_t h)
{
    a *= c1;
    a = Rotate32(a, 17);
    a *= c2;
    h ^= a;
    h = Rotate32(h, 19);
    return h * 5 + 0xe6546b64;
}

uint32_t Hash32Len0to4(const unsigned char* s, size_t len)
{
    uint32_t b = 0;
    uint32_t c = 9;
    for (size_t i = 0; i < len; ++i)
    {
        // The published code adds the bytes as signed chars.
        const signed char v = static_cast<signed char>(s[i]);
        // A byte of 0xFF thus becomes 0xFFFFFFFF and subtracts 1 instead of adding 255; dropping
        // the signed cast would change the hash of inputs with bytes from 0x80 up.
        b = b * c1 + static_cast<uint32_t>(v);
        c ^= b;
    }
    return Fmix(Mur(b, Mur(static_cast<uint32_t>(len), c)));
}

uint32_t Hash32Len5to12(const unsigned char* s, size_t len)
{
    uint32_t a = static_cast<uint32_t>(len);
    uint32_t b = a * 5;
    uint32_t c = 9;
    const uint32_t d = b;
    // The three reads overlap to cover every length. The third offset is 0 for 5 to 7 bytes and 4
    // for 8 to 12, so 12 bytes are read as words at 0, 8 and 4.
    a += Fetch32(s);
    b += Fetch32(s + len - 4);
    c += Fetch32(s + ((len >> 1) & 4));
    return Fmix(Mur(c, Mur(b, Mur(a, d))));
}

uint32_t Hash32Len13to24(const unsigned char* s, size_t len)
{
    // Six overlapping words cover the input. At length 24 the offsets are 8, 4, 16, 12, 0 and 20,
    // each word once; at 13 they are 2, 4, 5, 6, 0 and 9. No read leaves the input.
    const uint32_t a = Fetch32(s - 4 + (len >> 1));
    const uint32_t b = Fetch32(s + 4);
    const uint32_t c = Fetch32(s + len - 8);
    const uint32_t d = Fetch32(s + (len >> 1));
    const uint32_t e = Fetch32(s);
    const uint32_t f = Fetch32(s + len - 4);
    const uint32_t h = static_cast<uint32_t>(len);
    return Fmix(Mur(f, Mur(e, Mur(d, Mur(c, Mur(b, Mur(a, h)))))));
}

uint32_t Mix32(uint32_t h, uint32_t a, int rotation)
{
    h ^= a;
    h = Rotate32(h, rotation);
    return h * 5 + 0xe6546b64;
}

// The first half of Mur on its own, so that the long hash can prepare a word once and pass it to
// Mix32 or add it directly.
uint32_t Scramble32(uint32_t x)
{
    return Rotate32(x * c1, 17) * c2;
}

uint32_t Hash32Long(const unsigned char* s, size_t len)
{
    uint32_t h = static_cast<uint32_t>(len);
    uint32_t g = c1 * h;
    uint32_t f = g;
    // The last 20 bytes go in before the loop, which then needs no special case for an incomplete
    // final block. At least 20 bytes are required; CityHash32 comes here only from 25 on.
    const uint32_t a0 = Scramble32(Fetch32(s + len - 4));
    const uint32_t a1 = Scramble32(Fetch32(s + len - 8));
    const uint32_t a2 = Scramble32(Fetch32(s + len - 16));
    const uint32_t a3 = Scramble32(Fetch32(s + len - 12));
    const uint32_t a4 = Scramble32(Fetch32(s + len - 20));
    h = Mix32(h, a0, 19);
    h = Mix32(h, a2, 19);
    g = Mix32(g, a1, 19);
    g = Mix32(g, a3, 19);
    f += a4;
    f = Rotate32(f, 19);
    f = f * 5 + 0xe6546b64;
    // Taking 1 off the length leaves the final block to the reads above: 40 bytes give one round
    // over bytes 0 to 19, 41 give two, whose second overlaps the tail by 19 bytes.
    for (size_t iters = (len - 1) / 20; 0 != iters; --iters)
    {
        const uint32_t b0 = Scramble32(Fetch32(s));
        const uint32_t b1 = Fetch32(s + 4);
        const uint32_t b2 = Scramble32(Fetch32(s + 8));
        const uint32_t b3 = Scramble32(Fetch32(s + 12));
        const uint32_t b4 = Fetch32(s + 16);
        h = Mix32(h, b0, 18);
        f += b1;
        f = Rotate32(f, 19);
        f = f * c1;
        g += b2;
        g = Rotate32(g, 18);
        g = g * 5 + 0xe6546b64;
        h = Mix32(h, b3 + b1, 19);
        g ^= b4;
        g = Bswap32(g) * 5;
        h += b4 * 5;
        h = Bswap32(h);
        f += b0;
        // (f, h, g) <- (g, f, h)
        const uint32_t oldF = f;
        f = g;
        g = h;
        h = oldF;
        s += 20;
    }
    // Only h is returned, so f and g are scrambled twice and then added into it; without these
    // sums their share of the input would be lost.
    g = Rotate32(g, 11) * c1;
    g = Rotate32(g, 17) * c1;
    f = Rotate32(f, 11) * c1;
    f = Rotate32(f, 17) * c1;
    h = Rotate32(h + g, 19);
    h = h * 5 + 0xe6546b64;
    h = Rotate32(h, 17) * c1;
    h = Rotate32(h + f, 19);
    h = h * 5 + 0xe6546b64;
    h = Rotate32(h, 17) * c1;
    return h;
}

// ---------------------------------------------------------------------------
// 64 and 128 bits
// ---------------------------------------------------------------------------

uint64_t ShiftMix(uint64_t val)
{
    // Folds the top 17 bits onto the lowest 17. The upper 47 bits stay as they are, so the step
    // can be undone.
    return val ^ (val >> 47);
}

uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul)
{
    // The second step takes v again, so swapping u and v changes the result, and equal arguments,
    // which make a zero, still leave a hash that depends on v.
    uint64_t a = (u ^ v) * mul;
    a ^= (a >> 47);
    uint64_t b = (v ^ a) * mul;
    b ^= (b >> 47);
    b *= mul;
    return b;
}

// The 128-to-64 folding.
uint64_t HashLen16(uint64_t u, uint64_t v)
{
    return HashLen16(u, v, 0x9ddfea08eb382d69ULL);
}

uint64_t HashLen0to16(const unsigned char* s, size_t len)
{
    if (len >= 8)
    {
        // Adding twice the length keeps the multiplier odd while making it differ between lengths.
        // The two 8-byte reads coincide at length 8 and just meet at 16.
        const uint64_t mul = k2 + len * 2;
        const uint64_t a = Fetch64(s) + k2;
        const uint64_t b = Fetch64(s + len - 8);
        const uint64_t c = Rotate(b, 37) * mul + a;
        const uint64_t d = (Rotate(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (len >= 4)
    {
        const uint64_t mul = k2 + len * 2;
        const uint64_t a = Fetch32(s);
        // The length is 4 to 7 here and fits in the three bits freed by the shift, so the sum
        // keeps both apart. The shift is done in 64 bits and drops nothing of a.
        return HashLen16(len + (a << 3), Fetch32(s + len - 4), mul);
    }
    if (len > 0)
    {
        // The three picks cover 1 to 3 bytes: length 1 reads byte 0 three times, length 2 reads 0,
        // 1, 1 and length 3 reads 0, 1, 2.
        const uint8_t a = s[0];
        const uint8_t b = s[len >> 1];
        const uint8_t c = s[len - 1];
        const uint32_t y = static_cast<uint32_t>(a) + (static_cast<uint32_t>(b) << 8);
        const uint32_t z = static_cast<uint32_t>(len) + (static_cast<uint32_t>(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    // Length zero gets here without a read, so s is not dereferenced.
    return k2;
}

uint64_t HashLen17to32(const unsigned char* s, size_t len)
{
    const uint64_t mul = k2 + len * 2;
    // The first and the last 16 bytes are read; for 17 bytes the second pair starts at offset 1,
    // so the two overlap.
    const uint64_t a = Fetch64(s) * k1;
    const uint64_t b = Fetch64(s + 8);
    const uint64_t c = Fetch64(s + len - 8) * mul;
    const uint64_t d = Fetch64(s + len - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

// A quick 16-byte hash of 32 bytes and two seeds.
uint128 WeakHashLen32WithSeeds(uint64_t w, uint64_t x, uint64_t y, uint64_t z, uint64_t a, uint64_t b)
{
    a += w;
    b = Rotate(b + a + z, 21);
    // c keeps the sum before x and y are added, so the second half of the result depends on both
    // stages.
    const uint64_t c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return uint128(a + z, b + c);
}

uint128 WeakHashLen32WithSeeds(const unsigned char* s, uint64_t a, uint64_t b)
{
    return WeakHashLen32WithSeeds(Fetch64(s), Fetch64(s + 8), Fetch64(s + 16), Fetch64(s + 24), a, b);
}

uint64_t HashLen33to64(const unsigned char* s, size_t len)
{
    const uint64_t mul = k2 + len * 2;
    // Four words from the start and four from the end cover 33 to 64 bytes, overlapping below 64.
    uint64_t a = Fetch64(s) * k2;
    uint64_t b = Fetch64(s + 8);
    const uint64_t c = Fetch64(s + len - 24);
    const uint64_t d = Fetch64(s + len - 32);
    const uint64_t e = Fetch64(s + 16) * k2;
    const uint64_t f = Fetch64(s + 24) * 9;
    const uint64_t g = Fetch64(s + len - 8);
    const uint64_t h = Fetch64(s + len - 16) * mul;
    const uint64_t u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    const uint64_t v = ((a + g) ^ d) + f + 1;
    const uint64_t w = Bswap64((u + v) * mul) + h;
    const uint64_t x = Rotate(e + f, 42) + c;
    const uint64_t y = (Bswap64((v + w) * mul) + g) * mul;
    const uint64_t z = e + f + c;
    a = Bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

// One 64-byte round of the long hashes; the state is x, y, z, v and w.
void Round64(const unsigned char* s, uint64_t& x, uint64_t& y, uint64_t& z, uint128& v, uint128& w)
{
    // The order of statements is part of the hash: v is rebuilt from the old w, then w from its
    // old second half and the new y and z. The closing swap makes x and z trade places for the
    // next round.
    x = Rotate(x + y + v.first + Fetch64(s + 8), 37) * k1;
    y = Rotate(y + v.second + Fetch64(s + 48), 42) * k1;
    x ^= w.second;
    y += v.first + Fetch64(s + 40);
    z = Rotate(z + w.first, 33) * k1;
    v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
    w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + Fetch64(s + 16));
    std::swap(z, x);
}

uint64_t Hash64Long(const unsigned char* s, size_t len)
{
    // The end first; then 64-byte chunks from the start.
    uint64_t x = Fetch64(s + len - 40);
    // Seeding the state from the last 64 bytes requires len to be at least 64; CityHash64 calls
    // this only above 64.
    uint64_t y = Fetch64(s + len - 16) + Fetch64(s + len - 56);
    uint64_t z = HashLen16(Fetch64(s + len - 48) + len, Fetch64(s + len - 24));
    uint128 v = WeakHashLen32WithSeeds(s + len - 64, len, z);
    uint128 w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + Fetch64(s);

    // The rounded-down count leaves the final chunk to the seeding: 128 bytes give one round, 129
    // give two, the second overlapping the tail by 63 bytes.
    for (size_t left = (len - 1) & ~static_cast<size_t>(63); 0 != left; left -= 64)
    {
        Round64(s, x, y, z, v, w);
        s += 64;
    }
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}

uint128 CityMurmur(const unsigned char* s, size_t len, uint128 seed)
{
    uint64_t a = seed.first;
    uint64_t b = seed.second;
    uint64_t c = 0;
    uint64_t d = 0;
    if (len <= 16)
    {
        a = ShiftMix(a * k1) * k1;
        c = b * k1 + HashLen0to16(s, len);
        // The length test keeps the 8-byte read inside short inputs; below 8 bytes c, which
        // already holds their hash, stands in.
        d = ShiftMix(a + (len >= 8 ? Fetch64(s) : c));
    }
    else
    {
        c = HashLen16(Fetch64(s + len - 8) + k1, a);
        d = HashLen16(b + len, c + Fetch64(s + len - 16));
        a += d;
        // The counter is signed because it may step below zero: 17 bytes start it at 1, run one
        // round and leave -15. The last 16 bytes were absorbed above, so 32 bytes also take one
        // round.
        for (long l = static_cast<long>(len) - 16; l > 0; l -= 16)
        {
            a ^= ShiftMix(Fetch64(s) * k1) * k1;
            a *= k1;
            b ^= a;
            c ^= ShiftMix(Fetch64(s + 8) * k1) * k1;
            c *= k1;
            d ^= c;
            s += 16;
        }
    }
    a = HashLen16(a, c);
    b = HashLen16(d, b);
    return uint128(a ^ b, HashLen16(b, a));
}

uint128 Hash128WithSeed(const unsigned char* s, size_t len, uint128 seed)
{
    if (len < 128)
    {
        return CityMurmur(s, len, seed);
    }
    uint128 v;
    uint128 w;
    uint64_t x = seed.first;
    uint64_t y = seed.second;
    uint64_t z = len * k1;
    v.first = Rotate(y ^ k1, 49) * k1 + Fetch64(s);
    v.second = Rotate(v.first, 42) * k1 + Fetch64(s + 8);
    w.first = Rotate(y + z, 35) * k1 + x;
    // The read at offset 88 relies on the 128-byte minimum checked above, as does the first pass
    // of the loop, which tests only afterwards.
    w.second = Rotate(x + Fetch64(s + 88), 53) * k1;
    do
    {
        Round64(s, x, y, z, v, w);
        s += 64;
        Round64(s, x, y, z, v, w);
        s += 64;
        len -= 128;
    } while (len >= 128);
    x += Rotate(v.first + z, 49) * k0;
    y = y * k0 + Rotate(w.second, 37);
    z = z * k0 + Rotate(w.first, 27);
    w.first *= 9;
    v.first *= k0;
    // Up to four 32-byte chunks from the end of what is left.
    for (size_t tailDone = 0; tailDone < len;)
    {
        // Chunks are taken backwards. With 40 bytes left they start at offsets 8 and -24; the
        // second reaches into bytes already hashed, which exist because at least 128 were consumed
        // before.
        tailDone += 32;
        y = Rotate(x + y, 42) * k0 + v.second;
        w.first += Fetch64(s + len - tailDone + 16);
        x = x * k0 + w.first;
        z += w.second + Fetch64(s + len - tailDone);
        w.second += v.first;
        v = WeakHashLen32WithSeeds(s + len - tailDone, v.first + z, v.second);
        v.first *= k0;
    }
    x = HashLen16(x, v.first);
    y = HashLen16(y + z, w.first);
    return uint128(HashLen16(x + v.second, w.second) + y, HashLen16(x + w.second, y + v.second));
}

std::pair<uint64_t, uint64_t> Wide(uint128 in_value)
{
    return std::pair<uint64_t, uint64_t>(in_value.first, in_value.second);
}

} // namespace

// The length tests here establish what the helpers assume, since those read at fixed distances
// from both ends without checking. Moving a threshold can make a helper read outside the input.
uint32_t CityHash32(unsigned char const* s, size_t len)
{
    if (len <= 4)
    {
        return Hash32Len0to4(s, len);
    }
    if (len <= 12)
    {
        return Hash32Len5to12(s, len);
    }
    if (len <= 24)
    {
        return Hash32Len13to24(s, len);
    }
    return Hash32Long(s, len);
}

uint64_t CityHash64(unsigned char const* s, size_t len)
{
    if (len <= 16)
    {
        return HashLen0to16(s, len);
    }
    if (len <= 32)
    {
        return HashLen17to32(s, len);
    }
    if (len <= 64)
    {
        return HashLen33to64(s, len);
    }
    return Hash64Long(s, len);
}

uint64_t CityHash64WithSeed(unsigned char const* s, size_t len, uint64_t seed)
{
    return CityHash64WithSeeds(s, len, k2, seed);
}

uint64_t CityHash64WithSeeds(unsigned char const* s, size_t len, uint64_t seed0, uint64_t seed1)
{
    // The subtraction wraps modulo 2^64, so any seed is accepted.
    return HashLen16(CityHash64(s, len) - seed0, seed1);
}

std::pair<uint64_t, uint64_t> CityHash128WithSeed(unsigned char const* s, size_t len,
                                                  std::pair<uint64_t, uint64_t> seed)
{
    return Wide(Hash128WithSeed(s, len, uint128(seed.first, seed.second)));
}

std::pair<uint64_t, uint64_t> CityHash128(unsigned char const* s, size_t len)
{
    if (len >= 16)
    {
        // The first 16 bytes serve as the seed and only the rest is hashed, so the 128-byte rounds
        // begin at a total length of 144. Exactly 16 bytes leave an empty rest, which is accepted.
        return Wide(Hash128WithSeed(s + 16, len - 16, uint128(Fetch64(s), Fetch64(s + 8) + k0)));
    }
    return Wide(Hash128WithSeed(s, len, uint128(k0, k1)));
}
