// Locks, condition variable and semaphore. Every wait that must end is ended
// by a handshake; the only timed waits are those that must run out.
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/RWLock.h"
#include "Support/PlatformAbstraction/Semaphore.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A waiter that has announced itself under the variable's lock is inside
// Wait once the announcer can take the lock.
struct Waiter
{
    ConditionVariable& m_cv;
    Semaphore m_inside;
    bool m_timedResult = false;
    int m_returns = 0;

    explicit Waiter(ConditionVariable& io_cv) : m_cv(io_cv) {}

    void WaitOnce(tolva_uint32 in_ms)
    {
        CriticalSectionLock lock(m_cv);
        m_inside.Up();
        m_timedResult = m_cv.Wait(in_ms);
        ++m_returns;
    }

    // Returns with the waiter blocked inside Wait.
    void AwaitInside()
    {
        m_inside.Down();
        CriticalSectionLock lock(m_cv);
    }
};

bool TimedWaitTimesOut(ConditionVariable& io_cv)
{
    CriticalSectionLock lock(io_cv);
    return !io_cv.Wait(1);
}

} // namespace

TEST(ConditionVariable, NotifyToWaiterInsideWaitIsNotLost)
{
    for (tolva_uint32 timeout : {0U, 3600000U})
    {
        ConditionVariable cv;
        Waiter waiter(cv);
        std::thread thread([&] { waiter.WaitOnce(timeout); });
        waiter.AwaitInside();
        {
            CriticalSectionLock lock(cv);
            cv.Notify();
        }
        thread.join();
        EXPECT_TRUE(waiter.m_timedResult) << timeout;
        EXPECT_EQ(1, waiter.m_returns);
    }
}

TEST(ConditionVariable, NotificationsWithoutWaiterAreNotKept)
{
    ConditionVariable cv;
    {
        CriticalSectionLock lock(cv);
        cv.Notify();
        cv.NotifyAll();
    }
    EXPECT_TRUE(TimedWaitTimesOut(cv));

    // Two notifications for one waiter: it returns once, the second is dropped.
    Waiter waiter(cv);
    std::thread thread([&] { waiter.WaitOnce(0); });
    waiter.AwaitInside();
    {
        CriticalSectionLock lock(cv);
        cv.Notify();
        cv.Notify();
    }
    thread.join();
    EXPECT_EQ(1, waiter.m_returns);
    EXPECT_TRUE(TimedWaitTimesOut(cv));
}

TEST(ConditionVariable, TimedOutWaiterNoLongerCounts)
{
    ConditionVariable cv;
    EXPECT_TRUE(TimedWaitTimesOut(cv));
    {
        CriticalSectionLock lock(cv);
        cv.Notify();
    }
    EXPECT_TRUE(TimedWaitTimesOut(cv));
}

TEST(ConditionVariable, NotifyAllWakesEveryWaiter)
{
    ConditionVariable cv;
    Waiter first(cv);
    Waiter second(cv);
    std::thread a([&] { first.WaitOnce(0); });
    std::thread b([&] { second.WaitOnce(3600000); });
    first.AwaitInside();
    second.AwaitInside();
    {
        CriticalSectionLock lock(cv);
        cv.NotifyAll();
    }
    a.join();
    b.join();
    EXPECT_EQ(1, first.m_returns);
    EXPECT_TRUE(second.m_timedResult);
    EXPECT_TRUE(TimedWaitTimesOut(cv));
}

TEST(CriticalSection, HolderMayEnterAgain)
{
    ConditionVariable cv;
    // Entered twice and left twice by one thread; another thread can enter after.
    cv.Enter();
    cv.Enter();
    cv.Leave();
    cv.Leave();
    bool entered = false;
    std::thread other([&] {
        CriticalSectionLock lock(cv);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(CriticalSection, ContendedEntriesAreSerialized)
{
    // Threads that enter once and again at once (a re-entry) and threads
    // that wait on a variable of the same section while others contend:
    // every increment of the unguarded counters is kept.
    ConditionVariable cv;
    const int THREADS = 4;
    const int ROUNDS = 20000;
    long outer = 0;
    long inner = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&] {
            for (int r = 0; r < ROUNDS; ++r)
            {
                CriticalSectionLock first(cv);
                ++outer;
                CriticalSectionLock again(cv);
                ++inner;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(THREADS * ROUNDS, outer);
    EXPECT_EQ(THREADS * ROUNDS, inner);

    // A holder that waits gives the section up: a contender enters, counts
    // and notifies, and the waiter holds the section again afterwards.
    Waiter waiter(cv);
    std::thread waiting([&] { waiter.WaitOnce(0); });
    waiter.AwaitInside();
    std::vector<std::thread> contenders;
    for (int t = 0; t < THREADS; ++t)
    {
        contenders.emplace_back([&] {
            for (int r = 0; r < ROUNDS / 10; ++r)
            {
                CriticalSectionLock lock(cv);
                ++outer;
            }
        });
    }
    for (std::thread& contender : contenders)
    {
        contender.join();
    }
    {
        CriticalSectionLock lock(cv);
        cv.Notify();
    }
    waiting.join();
    EXPECT_EQ(1, waiter.m_returns);
    EXPECT_EQ(THREADS * ROUNDS + THREADS * (ROUNDS / 10), outer);
}

TEST(RWLock, ReadersShareTheLock)
{
    RWLock lock;
    lock.AcquireRead();
    bool otherRead = false;
    std::thread reader([&] {
        lock.AcquireRead();
        otherRead = true;
        lock.ReleaseRead();
    });
    reader.join();
    lock.ReleaseRead();
    EXPECT_TRUE(otherRead);
    lock.AcquireWrite();
    lock.ReleaseWrite();
}

TEST(Semaphore, InitialCountLimit)
{
    Semaphore largest(Semaphore::SEMAPHORE_MAX_VALUE);
    EXPECT_TRUE(largest.TryDown());
    try
    {
        Semaphore tooLarge(2147483648U);
        FAIL() << "no error";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("ErrSemaphoreMaxValue", e.GetMessageKeyOrText().GetAsUTF8());
    }
}

TEST(Semaphore, CountsUnits)
{
    Semaphore empty;
    EXPECT_FALSE(empty.Down(0));
    EXPECT_FALSE(empty.TryDown());

    Semaphore one(1);
    EXPECT_TRUE(one.Down(0));
    EXPECT_FALSE(one.TryDown());
    one.Up();
    one.Up();
    EXPECT_TRUE(one.Down());
    EXPECT_TRUE(one.Down(3600000));
    EXPECT_FALSE(one.Down(1));
}

TEST(Semaphore, UnitFromAnotherThreadEndsWait)
{
    Semaphore semaphore;
    std::thread upper([&] { semaphore.Up(); });
    EXPECT_TRUE(semaphore.Down(3600000));
    upper.join();
}
