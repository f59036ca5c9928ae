// The process-wide pieces of the crypto and swap code under several threads:
// the swap budget, the crypto library holder and the GSS-API loader.
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/Security/GSSAPIWrapper.h"

#include "Support/tests/platform_helpers.h"
#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Also the size of the per-thread vectors, and part of the budget sum: 4 threads with 100 writes
// of 100 bytes ask for 40000 against 10000.
const int THREADS = 4;

// Passes each thread its index and returns only after all are joined. Callers can therefore let
// every thread write its own slot and read the slots afterwards without a lock.
template <typename Body>
void RunThreads(Body in_body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
    {
        threads.emplace_back(in_body, i);
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
}

} // namespace

TEST(PlatformConcurrency, SwapBudgetIsExactAcrossThreads)
{
    ToolsTest::TempDir dir;
    const tolva_wstring directory = tolva_wstring::CreateFromUTF8(dir.Path());
    // Other swap files may already be charged in this process, so the limit and the final checks
    // are relative to this figure.
    const tolva_uint64 before = SwapFile::GetUsedSwapDiskSize();
    const tolva_uint64 budget = 10000;
    SwapFile::SetSwapFileLimit(before + budget);

    // Together the threads ask for four times the budget in 100-byte steps.
    std::vector<std::unique_ptr<SwapFile>> files(THREADS);
    std::vector<tolva_int64> written(THREADS, 0);
    RunThreads([&](int in_index) {
        files[in_index].reset(new SwapFile(directory, nullptr));
        const std::vector<unsigned char> chunk(100, static_cast<unsigned char>(in_index));
        for (int i = 0; i < 100; ++i)
        {
            const tolva_int64 count = files[in_index]->Write(chunk.data(), chunk.size());
            // A negative count is a refused write, and the thread stops there. The split between
            // threads may vary, but 10000 is a multiple of 100, so exactly 100 writes succeed in
            // total.
            if (count < 0)
            {
                break;
            }
            written[in_index] += count;
        }
    });

    tolva_uint64 charged = 0;
    tolva_int64 total = 0;
    for (int i = 0; i < THREADS; ++i)
    {
        charged += files[i]->GetChargedSize();
        total += written[i];
        EXPECT_EQ(static_cast<tolva_uint64>(written[i]), files[i]->GetChargedSize());
    }
    EXPECT_EQ(budget, charged);
    EXPECT_EQ(static_cast<tolva_int64>(budget), total);
    EXPECT_EQ(before + budget, SwapFile::GetUsedSwapDiskSize());

    SwapFile::SetSwapFileLimit(0);
    // Destroying the files must give their charges back, which returns the usage to its starting
    // figure.
    files.clear();
    EXPECT_EQ(before, SwapFile::GetUsedSwapDiskSize());
}

TEST(PlatformConcurrency, CryptoLibraryIsLoadedOnceForAllThreads)
{
    std::vector<const OpenSslWrapper*> seen(THREADS, nullptr);
    // The references are kept until the comparison, so equal addresses mean one living object and
    // not memory reused after a release.
    std::vector<SharedPtr<const OpenSslWrapper>> holders(THREADS);
    RunThreads([&](int in_index) {
        holders[in_index] = OpenSslWrapper::GetInstance(nullptr);
        seen[in_index] = holders[in_index].Get();
    });
    for (int i = 0; i < THREADS; ++i)
    {
        ASSERT_NE(nullptr, seen[i]);
        EXPECT_EQ(seen[0], seen[i]);
    }
}

TEST(PlatformConcurrency, GssApiIsLoadedOnceForAllThreads)
{
    GSSAPIWrapper api(std::vector<std::string>{DocodbcTest::ModulePath("fake_gssapi")});
    std::vector<std::string> texts(THREADS);
    // All threads make their first call on the same api object, so they can meet while its library
    // is being loaded.
    RunThreads([&](int in_index) { texts[in_index] = api.GetErrorMessage(1, 0).GetAsUTF8(); });
    for (const auto& text : texts)
    {
        EXPECT_EQ("Supplementary Info: \ngss 1 message 1\ngss 1 message 2\nMajor: 1 Minor: 0", text);
    }
}
