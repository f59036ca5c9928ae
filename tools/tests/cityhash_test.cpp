// CityHash 1.1 against its published values.
#include "tools/cityhash.h"
#include "tools/tests/helpers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using ToolsTest::AsBytes;

namespace {

// Serves both as the multiplier of the data generator and as the second seed. The expected values
// in the table depend on it, so it cannot be changed on its own.
const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
const uint64_t kSeed0 = 1234567;
const uint64_t kSeed1 = k0;

// The published self-test data: 1 MiB of pseudo-random bytes.
const std::vector<unsigned char>& TestData()
{
    // Built on the first call and shared by later ones, so the 1 MiB is generated once and
    // references to it stay valid.
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> bytes(1 << 20);
        uint64_t a = 9;
        uint64_t b = 777;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // The order of these steps is part of the data: b uses the new a, and i is added after
            // the multiplication. Unsigned overflow is intended and simply wraps. Any change here
            // would alter the bytes and with them nearly every expected hash.
            a += b;
            b += a;
            a = (a ^ (a >> 41)) * k0;
            b = (b ^ (b >> 41)) * k0 + i;
            // Keeps bits 37 to 44 of b; the cast drops everything above them.
            bytes[i] = static_cast<unsigned char>(b >> 37);
        }
        return bytes;
    }();
    return data;
}

} // namespace

TEST(CityHash, ShortKnownValues)
{
    EXPECT_EQ(0x24a5b3a074e7f369ULL, CityHash64(AsBytes("abc"), 3));
    EXPECT_EQ(0x2f635ec7u, CityHash32(AsBytes("abc"), 3));
    // With length 0 no byte is read. The value is the same as in row 0 of the table below.
    EXPECT_EQ(0x9ae16a3b2f90404fULL, CityHash64(AsBytes(""), 0));
}

// Row i of the published table hashes the i bytes at offset i * i; the last
// row hashes all of the data. Rows are picked to cover every length class.
TEST(CityHash, PublishedTableRows)
{
    struct Row
    {
        // The fields follow the column order of the initialisers, where the 32-bit hash comes
        // last. Moving a field would silently pair values with the wrong function.
        unsigned index;
        uint64_t h64, seed, seeds, lo, hi, seedLo, seedHi;
        uint32_t h32;
    };
    // CityHash64 changes its method after 16, 32 and 64 bytes, CityHash32 after 4, 12 and 24.
    // Lengths 4, 8, 13, 20, 25, 33, 50 and 65 therefore reach each of these branches, several of
    // them right at a boundary. The rows from 297 on also reach the block loop that the 128-bit
    // hash uses from 128 bytes.
    const Row rows[] = {
        {0, 0x9ae16a3b2f90404fULL, 0x75106db890237a4aULL, 0x3feac5f636039766ULL, 0x3df09dfc64c09a2bULL,
         0x3cb540c392e51e29ULL, 0x6b56343feac0663ULL, 0x5b7bc50fd8e8ad92ULL, 0xdc56d17au},
        {1, 0x541150e87f415e96ULL, 0x1aef0d24b3148a1aULL, 0xbacc300e1e82345aULL, 0xc3cdc41e1df33513ULL,
         0x2c138ff2596d42f6ULL, 0xf58e9082aed3055fULL, 0x162e192b2957163dULL, 0x99929334u},
        {4, 0x11df592596f41d88ULL, 0x843ec0bce9042f9cULL, 0xcce2ea1e08b1eb30ULL, 0x4d09e42f09cc3495ULL,
         0x666236631b9f253bULL, 0xd28b3763cd02b6a3ULL, 0x43b249e57c4d0c1bULL, 0x26f2b463u},
        {8, 0xa0f10149a0e538d6ULL, 0x69d008c20f87419fULL, 0x41b36376185b3e9eULL, 0x26b6689960ccf81dULL,
         0x55f23b27bb9efd94ULL, 0x3a17f6166dd765dbULL, 0xc891a8a62931e782ULL, 0xc87f95deu},
        {13, 0x851fff285561dca0ULL, 0x4d1277d73cdf416fULL, 0x28ccffa61010ebe2ULL, 0x77a4ccacd131d9eeULL,
         0xe1d08eeb2f0e29aaULL, 0x70b9e3051383fa45ULL, 0x582d0120425cabaULL, 0x9cde6a54u},
        {20, 0x4182832b52d63735ULL, 0x337097e123eea414ULL, 0xb5a72ca0456df910ULL, 0x7ebc034235bc122fULL,
         0xd9a7783d4edd8049ULL, 0x5f8b04a15ae42361ULL, 0xfc193363336453ddULL, 0x7a48b105u},
        {25, 0xdc78cb032c49217ULL, 0x112464083f83e03aULL, 0x96ae53e28170c0f5ULL, 0xd367ff54952a958ULL,
         0xcdad930657371147ULL, 0xaa24dc2a9573d5feULL, 0xeb136daa89da5110ULL, 0x7c6fffe4u},
        {33, 0xc5dc19b876d37a80ULL, 0x15ffcff666cfd710ULL, 0xe8c30c72003103e2ULL, 0x7870765b470b2c5dULL,
         0x78a9103ff960d82ULL, 0x7bb50ffc9fac74b3ULL, 0x477e70ab2b347db2ULL, 0x31d13d6du},
        {50, 0x9a87bea227491d20ULL, 0xa468657e2b9c43e7ULL, 0xaf9ba60db8d89ef7ULL, 0xcc76f429ea7a12bbULL,
         0x5f30eaf2bb14870aULL, 0x434e824cb3e0cd11ULL, 0x431a4d382e39d16eULL, 0x27b0604eu},
        {65, 0x105191e0ec8f7f60ULL, 0x5918dbfcca971e79ULL, 0x6b285c8a944767b9ULL, 0xd3e86ac4f5eccfa4ULL,
         0xe5399df2b106ca1ULL, 0x814aadfacd217f1dULL, 0x2754e3def1c405a9ULL, 0xb70a6dddu},
        {297, 0x70c0637675b94150ULL, 0x259e1669305b0a15ULL, 0x46e1dd9fd387a58dULL, 0xfca4e5bc9292788eULL,
         0xcd509dc1facce41cULL, 0xbbba575a59d82feULL, 0x4e2e71c15b45d4d3ULL, 0xadec1e3cu},
        {298, 0x74c0b8a6821faafeULL, 0xabac39d7491370e7ULL, 0xfaf0b2a48a4e6aedULL, 0x967e970df9673d2aULL,
         0xd465247cffa415c0ULL, 0x33a1df0ca1107722ULL, 0x49fc2a10adce4a32ULL, 0xf6a9fbf8u},
        {299, 0x5fb5e48ac7b7fa4fULL, 0xa96170f08f5acbc7ULL, 0xbbf5c63d4f52a1e5ULL, 0x6cc09e60700563e9ULL,
         0xd18f23221e964791ULL, 0xffc23eeef7af26ebULL, 0x693a954a3622a315ULL, 0x5398210cu},
    };
    const std::vector<unsigned char>& data = TestData();
    for (const Row& row : rows)
    {
        const bool whole = 299 == row.index;
        // Row 4, for instance, hashes the bytes 16 to 19. The largest ordinary row, 298, starts at
        // 88804 and ends before 89102, well inside the 1048576 bytes. Index 299 is not a length
        // but selects the whole array.
        const unsigned char* s = data.data() + (whole ? 0 : row.index * row.index);
        const size_t len = whole ? data.size() : row.index;
        EXPECT_EQ(row.h64, CityHash64(s, len)) << row.index;
        EXPECT_EQ(row.h32, CityHash32(s, len)) << row.index;
        // The single seed is kSeed0. The two-seed form and the seeded 128-bit form take kSeed0
        // first and kSeed1 second, and swapping them would give other hashes.
        EXPECT_EQ(row.seed, CityHash64WithSeed(s, len, kSeed0)) << row.index;
        EXPECT_EQ(row.seeds, CityHash64WithSeeds(s, len, kSeed0, kSeed1)) << row.index;
        const std::pair<uint64_t, uint64_t> plain = CityHash128(s, len);
        // The first member of the pair is the low half of the 128-bit result and the second the
        // high half.
        EXPECT_EQ(row.lo, plain.first) << row.index;
        EXPECT_EQ(row.hi, plain.second) << row.index;
        const std::pair<uint64_t, uint64_t> seeded = CityHash128WithSeed(s, len, {kSeed0, kSeed1});
        EXPECT_EQ(row.seedLo, seeded.first) << row.index;
        EXPECT_EQ(row.seedHi, seeded.second) << row.index;
    }
}
