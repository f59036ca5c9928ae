// Tracked allocation: every block handed out is freed by the wrapper at the
// latest, and reported when it had to be.
#include "Support/TrackedMallocWrapper.h"
#include "Support/tests/helpers.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using ::testing::KilledBySignal;

TEST(TrackedMallocWrapper, BlocksCanBeGrownAndFreed)
{
    TrackedMallocWrapper wrapper;
    void* zero = wrapper.Malloc(0);
    wrapper.Free(zero);
    char* block = static_cast<char*>(wrapper.Realloc(nullptr, 4));
    ASSERT_NE(nullptr, block);
    memcpy(block, "abc", 4);
    block = static_cast<char*>(wrapper.Realloc(block, 4096));
    EXPECT_STREQ("abc", block);
    wrapper.Free(block);
    wrapper.Free(nullptr);
    // Shrinking to nothing leaves nothing tracked: freeing it again would abort.
    void* other = wrapper.Malloc(8);
    void* gone = wrapper.Realloc(other, 0);
    wrapper.Free(gone);
}

TEST(TrackedMallocWrapper, LeftoversAreFreedAndReported)
{
    ToolsTest::TraceCapture trace(1);
    void* first = nullptr;
    {
        TrackedMallocWrapper wrapper;
        first = wrapper.Malloc(16);
        wrapper.Malloc(32);
        wrapper.Free(wrapper.Malloc(8));
    }
    const std::string text = trace.Text();
    EXPECT_EQ(2u, ToolsTest::CountOf(text, " leaked"));
    char pointer[32];
    snprintf(pointer, sizeof(pointer), "%p leaked", first);
    EXPECT_NE(std::string::npos, text.find(pointer)) << text;
}

TEST(TrackedMallocWrapper, UnknownPointerIsABrokenInvariant)
{
    ToolsTest::QuietTrace quiet;
    int local = 0;
    EXPECT_EXIT(
        {
            TrackedMallocWrapper wrapper;
            wrapper.Free(&local);
        },
        KilledBySignal(SIGABRT), "it != m_allocatedBlocks.end\\(\\)");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(TrackedMallocWrapper, FailedGrowthKeepsTheOldBlock)
{
    TrackedMallocWrapper wrapper;
    char* block = static_cast<char*>(wrapper.Malloc(4));
    memcpy(block, "xyz", 4);
    // Beyond PTRDIFF_MAX: refused at either width (half the address space of
    // a 32-bit process on a 64-bit kernel can be granted).
    EXPECT_THROW(wrapper.Realloc(block, static_cast<size_t>(-1) / 2 + 1), std::bad_alloc);
    EXPECT_STREQ("xyz", block);
    wrapper.Free(block);
}
#endif
