#include "Support/TypedDataWrapper/TDWHash.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;

TEST(TDWHash, PublishedVectorsAndTails)
{
    // MurmurHash3 x64-128, first half of the published results.
    const char* fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(0xe34bbc7bbc071b6cULL, TDWHashBytes(fox, strlen(fox), 0));
    EXPECT_EQ(0u, TDWHashBytes("", 0, 0));
    EXPECT_EQ(9u, TDWHashBytes(nullptr, 10, 9));
    // Every tail length gives its own value, and the seed matters.
    const char* text = "0123456789abcdefXYZ";
    for (size_t length = 1; length < 19; ++length)
    {
        EXPECT_NE(TDWHashBytes(text, length, 1), TDWHashBytes(text, length + 1, 1)) << length;
        EXPECT_NE(TDWHashBytes(text, length, 1), TDWHashBytes(text, length, 2)) << length;
    }
}
