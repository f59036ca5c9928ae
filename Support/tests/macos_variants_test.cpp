// Tests of the macOS variants (OpenSSL library names, application name,
// thread id, semaphore), run here over our own shim of the macOS calls, and
// of the shim's answers that the variants rely on.
#include "Support/PlatformAbstraction/MacOSShim.h"
#include "Support/PlatformAbstraction/OpenSslWrapper_MacOS.h"
#include "Support/PlatformAbstraction/Platform_MacOS.h"
#include "Support/PlatformAbstraction/Semaphore_MacOS.h"
#include "Support/PlatformAbstraction/Threading/Thread_MacOS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sys/utsname.h>
#include <thread>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Runs the macOS variants over a shim of the system calls, together with the shim's own answers. A
// system release text decides which OpenSSL library names are tried and in which order; Texts
// turns such a list into UTF-8 strings so that whole lists can be compared. The sysctl and
// executable path calls share one protocol: ask for the size first, then pass a buffer of that
// size. The remaining tests cover thread ids and a counting semaphore, including waits that end by
// timeout and wake-ups from another thread.
std::vector<std::string> Texts(const std::vector<tolva_wstring>& in_names)
{
    std::vector<std::string> texts;
    for (const tolva_wstring& name : in_names)
    {
        texts.push_back(name.GetAsUTF8());
    }
    return texts;
}

// The comparisons are between whole vectors, so the order of the names is checked as well as their
// presence.
const std::vector<std::string> FROM_CATALINA = {"libcrypto.3.dylib", "libcrypto.1.1.dylib", "libcrypto.0.9.8.dylib"};
const std::vector<std::string> BEFORE_CATALINA = {"libcrypto.3.dylib", "libcrypto.1.1.dylib", "libcrypto.0.9.8.dylib",
                                                  "libcrypto.dylib"};

TEST(MacOSOpenSslNames, TheUnversionedLibraryIsTriedLastBeforeDarwin19Only)
{
    // The part before the first dot is compared with 19 as a number. As text, "9.8.0" would sort
    // after "19" and count as newer. Nothing need follow the dot, as "18." shows, and a negative
    // number simply counts as older.
    const struct
    {
        const char* m_release;
        bool m_isOlder;
    } cases[] = {{"18.7.0", true}, {"19.0.0", false}, {"10.8.0", true}, {"9.8.0", true},
                 {"20.6.0", false}, {"23.1.0", false}, {"18.", true}, {"-1.0", true}};
    for (const auto& entry : cases)
    {
        EXPECT_EQ(entry.m_isOlder, MacOS::IsOlderThanCatalina(entry.m_release)) << entry.m_release;
        EXPECT_EQ(entry.m_isOlder ? BEFORE_CATALINA : FROM_CATALINA, Texts(MacOS::GetOpenSslLibNamesFor(entry.m_release)))
            << entry.m_release;
    }
}

TEST(MacOSOpenSslNames, AMajorPartThatIsNotANumberThrows)
{
    // Three ways for the major part to fail: not a digit, empty, and too large for a 32-bit
    // integer. The kind of exception is left open.
    for (const char* release : {"x.1.0", ".1", "99999999999.0"})
    {
        EXPECT_ANY_THROW(MacOS::IsOlderThanCatalina(release)) << release;
    }
}

TEST(MacOSOpenSslNames, TheReleaseComesFromKernOsrelease)
{
    utsname names;
    // The release differs from machine to machine, so the expected text is taken from uname
    // instead of being written out here.
    ASSERT_EQ(0, uname(&names));
    EXPECT_EQ(std::string(names.release), MacOS::GetOSXVersionString());
    EXPECT_EQ(Texts(MacOS::GetOpenSslLibNamesFor(names.release)), Texts(MacOS::GetOpenSslLibNames()));
}

TEST(MacOSShimSysctl, LengthFirstThenTheTextWithItsTerminator)
{
    int name[] = {MacOSShim::CTL_KERN, MacOSShim::KERN_OSRELEASE};
    size_t length = 0;
    // With a null buffer the call only stores the needed size, which includes the terminator.
    ASSERT_EQ(0, MacOSShim::sysctl(name, 2, nullptr, &length, nullptr, 0));
    // Filled with x so that a missing terminator shows: strlen would then count the whole string,
    // and the sum below would be one too large.
    std::string text(length, 'x');
    // A separate variable, so that the refused call cannot disturb the length needed for the next
    // one.
    size_t tooSmall = length - 1;
    EXPECT_EQ(-1, MacOSShim::sysctl(name, 2, &text[0], &tooSmall, nullptr, 0));
    EXPECT_EQ(ENOMEM, errno);
    ASSERT_EQ(0, MacOSShim::sysctl(name, 2, &text[0], &length, nullptr, 0));
    EXPECT_EQ(length, strlen(text.c_str()) + 1);
    // An unknown name is told apart from a short buffer by errno: ENOENT here, ENOMEM above.
    int unknown[] = {MacOSShim::CTL_KERN, 99};
    EXPECT_EQ(-1, MacOSShim::sysctl(unknown, 2, nullptr, &length, nullptr, 0));
    EXPECT_EQ(ENOENT, errno);
}

TEST(MacOSApplicationName, TheExecutablesFileNameWithoutItsFolder)
{
    // This is the name of the test program itself, so renaming the executable breaks the check.
    EXPECT_EQ("Support_tests", MacOS::GetApplicationName().GetAsUTF8());
    // The path's size is learnt first; a buffer one short is refused.
    uint32_t size = 0;
    EXPECT_EQ(-1, MacOSShim::_NSGetExecutablePath(nullptr, &size));
    ASSERT_LT(1u, size);
    std::vector<char> buffer(size);
    uint32_t shortSize = size - 1;
    EXPECT_EQ(-1, MacOSShim::_NSGetExecutablePath(buffer.data(), &shortSize));
    // The refused call also writes the needed size back, so a caller can enlarge its buffer and
    // try again.
    EXPECT_EQ(size, shortSize);
    EXPECT_EQ(0, MacOSShim::_NSGetExecutablePath(buffer.data(), &size));
    EXPECT_EQ('/', buffer[0]);
}

TEST(MacOSThreadId, FixedForAThreadAndDifferentBetweenLiveThreads)
{
    const tolva_uint32 mine = MacOS::GetThreadId();
    EXPECT_NE(0u, mine);
    EXPECT_EQ(mine, MacOS::GetThreadId());
    EXPECT_EQ(mine, MacOSShim::pthread_mach_thread_np(pthread_self()));
    tolva_uint32 other = 0;
    tolva_uint32 otherAgain = 0;
    // The lambda writes to the variables of this function by reference. They are read only after
    // join, which makes the writes visible here and rules out a race.
    std::thread thread([&] {
        other = MacOS::GetThreadId();
        otherAgain = MacOS::GetThreadId();
    });
    thread.join();
    EXPECT_NE(0u, other);
    EXPECT_EQ(other, otherAgain);
    // The main thread was alive the whole time the other one ran, so the two cannot have shared an
    // id.
    EXPECT_NE(mine, other);
}

TEST(MacOSSemaphore, TheInitialCountLetsThatManyPassAndNoMore)
{
    for (tolva_uint32 count : {0u, 1u, 3u})
    {
        MacOS::Semaphore semaphore(count);
        // Takes exactly the initial units; for a count of 0 the loop does nothing and the
        // semaphore is empty from the start.
        for (tolva_uint32 i = 0; i < count; ++i)
        {
            EXPECT_TRUE(semaphore.Down()) << count;
        }
        EXPECT_FALSE(semaphore.TryDown()) << count;
        EXPECT_FALSE(semaphore.Down(0)) << count;
        // One unit goes back, and a wait of 0 milliseconds must still take a unit that is there.
        semaphore.Up();
        EXPECT_TRUE(semaphore.Down(0)) << count;
        // Units still held at destruction are allowed: the count started at 0.
        semaphore.Up();
        semaphore.Up();
    }
    // Destroyed with all three units unused.
    MacOS::Semaphore unused(3);
}

TEST(MacOSSemaphore, ATimedWaitOnAnEmptySemaphoreGivesUpNotBeforeItsTime)
{
    MacOS::Semaphore semaphore;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.Down(50));
    // Measured with the steady clock, so a change of the system time during the wait cannot
    // falsify the result.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // The product of the milliseconds is taken in 64 bits: a long wait is
    // still a wait, not a time already past.
    semaphore.Up();
    // 4294967295 ms times 1000000 is 4294967295000000 ns, far beyond 32 bits. The unit released
    // above lets the call return at once.
    EXPECT_TRUE(semaphore.Down(0xFFFFFFFFu));
    const MacOSShim::dispatch_time_t now = MacOSShim::dispatch_time(MacOSShim::DISPATCH_TIME_NOW, 0);
    // The lower bound is set one second short of the full distance; a wrapped product would fall
    // far below it.
    EXPECT_LT(now + 4294967295ULL * 1000000ULL - 1000000000ULL,
              MacOSShim::dispatch_time(MacOSShim::DISPATCH_TIME_NOW, 4294967295LL * 1000000LL));
    // Adding to the endless time leaves it endless instead of wrapping round to an early one.
    EXPECT_EQ(MacOSShim::DISPATCH_TIME_FOREVER,
              MacOSShim::dispatch_time(MacOSShim::DISPATCH_TIME_FOREVER, 5));
}

TEST(MacOSSemaphore, AWaiterIsWokenByAnUpFromAnotherThread)
{
    MacOS::Semaphore semaphore;
    // Tells the main thread that the waiter is running. The waiter may not have blocked yet, but
    // units are counted, so an early Up is not lost.
    MacOS::Semaphore started;
    std::atomic<int> passed{0};
    std::thread waiter([&] {
        started.Up();
        if (semaphore.Down())
        {
            ++passed;
        }
        if (semaphore.Down(60000))
        {
            ++passed;
        }
    });
    EXPECT_TRUE(started.Down());
    semaphore.Up();
    // Two units for the two waits of the other thread. The second wait has a limit of a minute, so
    // a missing unit there fails the count instead of hanging.
    semaphore.Up();
    waiter.join();
    EXPECT_EQ(2, passed.load());
}

} // namespace
