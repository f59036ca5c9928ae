// Collations shared by several threads: the default collation is read while
// it is replaced, and one Unicode collation hands out workers to all of them.
#include "catalog_support.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIUnicodeCollation.h"

#include <gtest/gtest.h>
#include <thread>

using namespace CatalogTest;

namespace CollationThreadingTests {

// Four threads share one Unicode collation and, in each of 50 rounds, take a hasher from it and a
// LIKE matcher from whatever default collation their new metadata picked up. Meanwhile the main
// thread replaces that default 50 times. A round counts when "ABC" and "abc  " hash alike and "%"
// matches "x", and the counts are read only after the join.
TEST(SharedCollations, WorkersOfOneCollationServeManyThreads)
{
    CatalogServices services;
    const SharedPtr<ICollation> original = DSIColumnMetadata::GetDefaultCollation();
    const SharedPtr<ICollation> unicode(new DSIUnicodeCollation(EnglishSequence(false, true)));
    const std::string upper = EncodedText("ABC", ENC_UTF16_LE);
    const std::string lower = EncodedText("abc  ", ENC_UTF16_LE);
    std::vector<int> agreed(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < agreed.size(); ++t)
    {
        // The index is captured by value because the loop goes on changing it; the other locals
        // are captured by reference and stay alive until the join.
        threads.emplace_back([&, t]() {
            for (int i = 0; i < 50; ++i)
            {
                const DSIColumnMetadata metadata;
                AutoPtr<IHasher> hasher = unicode->CreateHasher(ENC_UTF16_LE);
                AutoPtr<ILikeMatcher> matcher = metadata.m_collation->CreateLikeMatcher(
                    reinterpret_cast<const tolva_byte*>("%"), 1, nullptr, 0, ENC_UTF8);
                const bool same = hasher->Hash(reinterpret_cast<const tolva_byte*>(upper.data()),
                                               static_cast<tolva_uint32>(upper.size())) ==
                                  hasher->Hash(reinterpret_cast<const tolva_byte*>(lower.data()),
                                               static_cast<tolva_uint32>(lower.size()));
                // Each thread writes only its own element and the vector is never resized, so no
                // lock is needed.
                agreed[t] += (same && matcher->Match("x", 1)) ? 1 : 0;
            }
        });
    }
    for (int i = 0; i < 50; ++i)
    {
        DSIColumnMetadata::SetDefaultCollation(SharedPtr<ICollation>(new DSIBinaryCollation()));
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // The default is shared by the whole process, so it is put back for later tests.
    DSIColumnMetadata::SetDefaultCollation(original);
    EXPECT_EQ(std::vector<int>(4, 50), agreed);
}

} // namespace CollationThreadingTests
