// MurmurHash3 x64-128 against the published function's outputs, every tail length included.
#include "tools/murmurhash.h"

#include <gtest/gtest.h>
#include <string>

// Checks both entry points of the hash against fixed outputs, passing length and seed explicitly.
// The first test compares the 128-bit result as two 64-bit halves and requires the 64-bit form to
// equal the first half. The second relies on that link and walks the length from 0 to 32 with the
// 64-bit form alone, so each remainder after a whole block is met.
TEST(MurmurHash3, KnownValues)
{
    struct Case { const char* m_text; uint32_t m_seed; uint64_t m_h1; uint64_t m_h2; };
    const Case cases[] = {
        {"", 0, 0x0ULL, 0x0ULL},
        {"hello", 0, 0xcbd8a7b341bd9b02ULL, 0x5b1e906a48ae1d19ULL},
        {"hello", 42, 0xc4b8b3c960af6f08ULL, 0x2334b875b0efbc7aULL},
        {"The quick brown fox jumps over the lazy dog", 0, 0xe34bbc7bbc071b6cULL, 0x7a433ca9c49a9347ULL},
        {"1.5", 7, 0x0398cc0f40d74c8cULL, 0x62e1e57089bfcf03ULL},
        {"X", 7, 0x45b17cf84504244fULL, 0x2eeb004a6a17273aULL},
        {"0123456789abcdef0", 123, 0xe0435cea4a6ba63fULL, 0x847fecf76af9dd05ULL},
    };
    for (const Case& c : cases)
    {
        uint64_t h[2];
        murmurhash3_x64_128(c.m_text, std::string(c.m_text).size(), c.m_seed, h);
        EXPECT_EQ(c.m_h1, h[0]) << c.m_text;
        EXPECT_EQ(c.m_h2, h[1]) << c.m_text;
        EXPECT_EQ(c.m_h1, murmurhash3_x64_64(c.m_text, std::string(c.m_text).size(), c.m_seed));
    }
}

TEST(MurmurHash3, EveryTailLengthOverTwoBlocks)
{
    const char* text = "abcdefghijklmnopqrstuvwxyz0123456789";
    // expected[n] is the hash of the first n bytes of text with seed 99. Lengths 0, 16 and 32
    // leave no tail, while 17 is one 16-byte block plus one tail byte.
    const uint64_t expected[33] = {
        0xb56fd7dd56c577b8ULL,
        0x5672a4cc8217d983ULL,
        0x8b23aa3c4e565b49ULL,
        0x21f02b61ee94be4bULL,
        0xbb3ca2f10bbea987ULL,
        0x833a1d757e120fc9ULL,
        0xc6a350e9b48b201eULL,
        0xa72b84df147ca9abULL,
        0x34a9d9f423e27b72ULL,
        0x04beb957fca77d2dULL,
        0x31469e817000c724ULL,
        0x4faafd50759b1b81ULL,
        0x28b5a4eb39015dc4ULL,
        0xa2ad426db16b3a2bULL,
        0x8d168c86b1004b5bULL,
        0x3c360bfb66d91713ULL,
        0xf20e78348bc97319ULL,
        0xd794a2d955ac9598ULL,
        0x059f6aae1ffaf86dULL,
        0x3be177e23b1f79dbULL,
        0xba0c23685569068aULL,
        0x03137621fd1c1581ULL,
        0x0dc203f4e047bc8dULL,
        0x3349e26d662e87efULL,
        0x0306cb8f3e18f0dcULL,
        0x96f33fda3dc3d81dULL,
        0x316b767e1d9c172eULL,
        0x293095ef7e6e34ebULL,
        0x4cb650d4f4e44c5bULL,
        0x769afa3014616c15ULL,
        0xf96dc78899d06756ULL,
        0xee5da3c507d0ee4cULL,
        0xa9dc0f9e658110f6ULL};
    // The text has 36 characters, so the longest prefix, 32, stays inside it and no terminator is
    // hashed.
    for (size_t n = 0; n <= 32; ++n)
    {
        EXPECT_EQ(expected[n], murmurhash3_x64_64(text, n, 99)) << n;
    }
}
