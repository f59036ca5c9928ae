// The Windows threads, semaphores and condition variables: joins, restarts,
// the semaphore's limits and notifications that are never lost or invented.
#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A body that runs until released through its semaphore, counting its runs
// and the stop requests it saw.
class GatedThread : public Thread
{
public:
    // The gate starts without units, so a started body blocks in DoExecute until Release adds one.
    // That lets a test look at the running state without racing the end of the body.
    GatedThread() : Thread(nullptr), m_gate(0), m_runs(0), m_stops(0), m_threadId(0) {}
    // Joins here because the body uses the gate and the counters, which are gone by the time the
    // base class destructor runs. A started body must have been released before this point, or the
    // join keeps waiting.
    ~GatedThread() override { Join(); }

    void Release() { m_gate.Up(); }
    int Runs() const { return m_runs; }
    int Stops() const { return m_stops; }
    tolva_uint32 BodyThreadId() const { return m_threadId; }

protected:
    void DoExecute() override
    {
        m_threadId = GetThreadId();
        // Each Release lets one run pass. The unit is consumed here, so the next Start blocks
        // again.
        m_gate.Down();
        ++m_runs;
    }
    // Counts the request but leaves the gate shut: a stopped body still needs Release before it
    // can end.
    void DoStop() override { ++m_stops; }

private:
    Semaphore m_gate;
    // Atomic because the body's thread writes while the test's thread may read.
    std::atomic<int> m_runs;
    std::atomic<int> m_stops;
    std::atomic<tolva_uint32> m_threadId;
};

} // namespace

TEST(WindowsThread, JoinWithoutAThreadReturnsAndABodyMayRunAgainAfterAJoin)
{
    GatedThread thread;
    thread.Join();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());

    // The second round shows that Join makes the object startable again. The run counter is not
    // reset, so it equals the round number: 1, then 2.
    for (int round = 1; round <= 2; ++round)
    {
        thread.Start();
        EXPECT_TRUE(thread.IsRunning());
        // A second start while the body runs is refused and changes nothing.
        try
        {
            thread.Start();
            ADD_FAILURE() << "a running thread started twice";
        }
        catch (const ProductException& e)
        {
            EXPECT_EQ("ThreadAlreadyStarted", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        }
        // Opened after the refused start has been checked, since the body could otherwise finish
        // first and a second Start would be accepted.
        thread.Release();
        thread.Join();
        EXPECT_EQ(round, thread.Runs());
        EXPECT_FALSE(thread.IsRunning());
    }
    // Zero is the constructor's value, so any other value proves that DoExecute stored an id.
    // Reading after Join ensures the store has happened.
    EXPECT_NE(0u, thread.BodyThreadId());
    EXPECT_NE(Thread::GetThreadId(), thread.BodyThreadId());
    EXPECT_EQ(static_cast<tolva_uint32>(GetCurrentThreadId()), Thread::GetThreadId());
}

TEST(WindowsThread, StopReachesOnlyARunningBody)
{
    GatedThread thread;
    thread.Stop();
    EXPECT_EQ(0, thread.Stops());

    thread.Start();
    thread.Stop();
    EXPECT_EQ(1, thread.Stops());
    // The object no longer counts as running although its body is still blocked at the gate.
    EXPECT_FALSE(thread.IsRunning());
    // Stopped already: a second request goes nowhere.
    thread.Stop();
    EXPECT_EQ(1, thread.Stops());
    // Stop did not end the body. Without this unit the join would hang, and the run counted
    // afterwards shows that the body completed normally.
    thread.Release();
    thread.Join();
    EXPECT_EQ(1, thread.Runs());
}

TEST(WindowsThread, TheDestructorWaitsForTheBody)
{
    std::atomic<int> runs(0);
    {
        class Body : public Thread
        {
        public:
            explicit Body(std::atomic<int>& io_runs) : Thread(nullptr), m_runs(io_runs) {}
            // The join must be in this class: once its destructor has finished, DoExecute of Body
            // can no longer be relied on.
            ~Body() override { Join(); }

        protected:
            void DoExecute() override
            {
                // The delay makes it likely that the scope ends while the body is still working,
                // so a destructor that did not wait would leave the count at 0.
                Sleep(20);
                ++m_runs;
            }

        private:
            std::atomic<int>& m_runs;
        } body(runs);
        body.Start();
    }
    EXPECT_EQ(1, runs.load());
}

TEST(WindowsSemaphore, TheCountIsLimitedToTheSigned32BitMaximum)
{
    struct Case
    {
        tolva_uint64 initial;
        bool created;
    };
    // 2147483647 is the largest signed 32-bit value and 2147483648 is one past it. 4294967295 has
    // the bit pattern of -1, so it covers a count that would turn negative.
    const Case cases[] = {{0, true}, {1, true}, {2147483647u, true}, {2147483648u, false}, {4294967295u, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.initial);
        try
        {
            Semaphore semaphore(static_cast<tolva_uint32>(c.initial));
            EXPECT_TRUE(c.created);
            // Down(0) polls: it takes a unit when there is one, else returns at once.
            EXPECT_EQ(0 != c.initial, semaphore.Down(0));
        }
        catch (const SupportException& e)
        {
            EXPECT_FALSE(c.created);
            EXPECT_EQ("ErrSemaphoreMaxValue", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        }
    }
}

TEST(WindowsSemaphore, UpPastTheMaximumThrowsAndUnitsAreTakenOneByOne)
{
    Semaphore full(2147483647u);
    EXPECT_THROW(full.Up(), SupportException);

    Semaphore semaphore(0);
    semaphore.Up();
    semaphore.Up();
    // Two units are available, so this call without a timeout cannot block. The count goes from 2
    // to 1 here and to 0 in the next poll, after which both polling forms report failure.
    EXPECT_TRUE(semaphore.Down());
    EXPECT_TRUE(semaphore.Down(0));
    EXPECT_FALSE(semaphore.Down(0));
    EXPECT_FALSE(semaphore.TryDown());
}

TEST(WindowsConditionVariable, ANotificationWithoutAWaiterIsNotKept)
{
    ConditionVariable variable;
    // The condition variable is also the lock that guards it, and it is held across both the
    // notifications and the waits.
    CriticalSectionLock lock(variable);
    variable.Notify();
    variable.NotifyAll();
    // Nothing pending: the timed wait runs out and takes nothing.
    EXPECT_FALSE(variable.Wait(10));
    EXPECT_FALSE(variable.Wait(1));
}

TEST(WindowsConditionVariable, NotifyAllReleasesEveryWaiterAndNoLaterOne)
{
    ConditionVariable variable;
    int waiting = 0;
    int woken = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&] {
            CriticalSectionLock lock(variable);
            ++waiting;
            variable.Wait();
            // The counter is a plain int, so this relies on the lock being held again when Wait
            // returns.
            ++woken;
        });
    }
    // Every waiter is inside its wait once it has counted itself and let go
    // of the lock.
    for (;;)
    {
        {
            // The inner scope drops the lock before the sleep. Holding it there would keep the
            // waiters from counting themselves.
            CriticalSectionLock lock(variable);
            if (3 == waiting)
            {
                variable.NotifyAll();
                break;
            }
        }
        Sleep(1);
    }
    for (std::thread& waiter : waiters)
    {
        waiter.join();
    }
    // Read without the lock, which is fine after the joins because no waiter is left to change it.
    EXPECT_EQ(3, woken);
    // The notifications were all taken: a new waiter finds none.
    CriticalSectionLock lock(variable);
    EXPECT_FALSE(variable.Wait(10));
}

TEST(WindowsConditionVariable, NotifyWakesOneWaiterAndAWaitOfZeroHasNoLimit)
{
    ConditionVariable variable;
    bool waiting = false;
    bool returned = false;
    std::thread waiter([&] {
        CriticalSectionLock lock(variable);
        waiting = true;
        // Zero means no time limit here, unlike Down(0) of the semaphore, which polls. The wait
        // ends through the notification and returns true.
        returned = variable.Wait(0);
    });
    for (;;)
    {
        {
            CriticalSectionLock lock(variable);
            if (waiting)
            {
                variable.Notify();
                variable.Notify(); // one waiter: the second grants nothing
                break;
            }
        }
        Sleep(1);
    }
    waiter.join();
    EXPECT_TRUE(returned);
    CriticalSectionLock lock(variable);
    EXPECT_FALSE(variable.Wait(10));
}
