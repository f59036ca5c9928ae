// Threads and the thread pool. Tasks that must be held while others queue
// wait on a gate that the test opens; nothing waits on time.
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// What the tasks did, in the order they did it.
struct Journal
{
    // Guards both vectors, since pool threads may record at the same time. The tests read the
    // vectors without it, after Stop.
    std::mutex m_lock;
    std::vector<int> m_order;
    // Runs parallel to m_order: the entry at an index is the thread that recorded the id at that
    // index. Adding both under one lock keeps them in step.
    std::vector<tolva_uint32> m_threads;

    void Record(int in_id)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_order.push_back(in_id);
        m_threads.push_back(Thread::GetThreadId());
    }
};

// A task with two optional semaphores, through which a test learns that it has started and decides
// when it may finish. It only borrows the journal and the semaphores, so they must outlive its
// run.
class RecordingTask : public ITask
{
public:
    RecordingTask(Journal& io_journal, int in_id, Semaphore* in_started = nullptr, Semaphore* in_gate = nullptr)
        : m_journal(io_journal), m_id(in_id), m_started(in_started), m_gate(in_gate)
    {
    }

    // Signals the start before blocking on the gate; the other order would leave a test waiting
    // for a signal that cannot come. The id is recorded last, so the journal shows the order of
    // completion, not of starting.
    void Run() override
    {
        if (nullptr != m_started)
        {
            m_started->Up();
        }
        if (nullptr != m_gate)
        {
            m_gate->Down();
        }
        m_journal.Record(m_id);
    }

private:
    Journal& m_journal;
    int m_id;
    Semaphore* m_started;
    Semaphore* m_gate;
};

// Turns the outcome of posting into a comparable string: the error's message key, or an empty
// string if the task was accepted. Exceptions of other types pass through.
std::string PostError(ThreadPool& io_pool, ITask& io_task)
{
    try
    {
        io_pool.PostTask(io_task);
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

} // namespace

TEST(ThreadPool, PostingToInactivePoolFails)
{
    Journal journal;
    RecordingTask task(journal, 1);
    ThreadPool pool;
    EXPECT_TRUE(pool.IsStopped());
    EXPECT_EQ("CannotPostTaskToInactiveThreadPool", PostError(pool, task));
    pool.Start();
    pool.Stop();
    // A pool that was started and stopped refuses tasks just like one never started.
    EXPECT_EQ("CannotPostTaskToInactiveThreadPool", PostError(pool, task));
    EXPECT_TRUE(journal.m_order.empty());
}

TEST(ThreadPool, SingleThreadRunsInPostingOrder)
{
    Journal journal;
    Semaphore started;
    Semaphore gate;
    std::vector<RecordingTask*> tasks;
    ThreadPool pool(1);
    pool.Start();
    RecordingTask first(journal, 0, &started, &gate);
    pool.PostTask(first);
    // Once this returns, the only thread is inside the first task and held by the gate, so the
    // eight tasks posted next have to queue.
    started.Down();
    // Queued behind the held first task.
    std::vector<std::unique_ptr<RecordingTask>> rest;
    for (int id = 1; id <= 8; ++id)
    {
        rest.emplace_back(new RecordingTask(journal, id));
        pool.PostTask(rest.back().get());
    }
    gate.Up();
    // Stop lets the queued tasks run before it returns, which is why all nine entries can be
    // checked right away.
    pool.Stop();
    ASSERT_EQ(9U, journal.m_order.size());
    for (int id = 0; id <= 8; ++id)
    {
        EXPECT_EQ(id, journal.m_order[id]);
        EXPECT_EQ(journal.m_threads[0], journal.m_threads[id]);
    }
}

TEST(ThreadPool, CancelRemovesOnlyWaitingTasks)
{
    Journal journal;
    Semaphore started;
    Semaphore gate;
    ThreadPool pool(1);
    pool.Start();
    RecordingTask running(journal, 0, &started, &gate);
    RecordingTask cancelled(journal, 1);
    RecordingTask kept(journal, 2);
    pool.PostTask(running);
    started.Down();
    pool.PostTask(cancelled);
    pool.PostTask(kept);
    // The first call takes the waiting task out of the queue, so the second finds nothing to
    // cancel. The running task has already left the queue and cannot be cancelled either.
    EXPECT_TRUE(pool.CancelTask(cancelled));
    EXPECT_FALSE(pool.CancelTask(cancelled));
    EXPECT_FALSE(pool.CancelTask(running));
    gate.Up();
    pool.Stop();
    EXPECT_EQ((std::vector<int>{0, 2}), journal.m_order);
}

TEST(ThreadPool, StartsAndStopsAreCounted)
{
    Journal journal;
    RecordingTask task(journal, 1);
    ThreadPool pool;
    pool.Start();
    pool.Start();
    // Two starts need two stops: after the first one the pool still accepts tasks, and only the
    // second makes it inactive.
    pool.Stop();
    EXPECT_FALSE(pool.IsStopped());
    EXPECT_EQ("", PostError(pool, task));
    pool.Stop();
    EXPECT_TRUE(pool.IsStopped());
    EXPECT_EQ(1U, journal.m_order.size());
    // Startable again after the last stop.
    pool.Start();
    EXPECT_EQ("", PostError(pool, task));
    pool.Stop();
    EXPECT_EQ(2U, journal.m_order.size());
}

TEST(ThreadPool, UnboundedPoolAddsThreadForEveryBusyOne)
{
    // Both values must let the pool grow as needed.
    for (tolva_uint32 bound : {0U, ThreadPool::NO_THREAD_BOUND})
    {
        // Each task holds its thread until all have started: they only
        // finish when every one got a thread of its own.
        const int count = 6;
        Journal journal;
        Semaphore started;
        Semaphore gate;
        std::vector<std::unique_ptr<RecordingTask>> tasks;
        ThreadPool pool(bound);
        pool.Start();
        for (int id = 0; id < count; ++id)
        {
            tasks.emplace_back(new RecordingTask(journal, id, &started, &gate));
            pool.PostTask(tasks.back().get());
        }
        // Collects six start signals before any gate opens. With fewer than six threads, one task
        // would never start and this loop would not end.
        for (int id = 0; id < count; ++id)
        {
            started.Down();
        }
        for (int id = 0; id < count; ++id)
        {
            gate.Up();
        }
        pool.Stop();
        EXPECT_EQ(static_cast<size_t>(count), journal.m_order.size());
    }
}

TEST(ThreadPool, FailingTaskDoesNotStopTheThread)
{
    class ThrowingTask : public ITask
    {
    public:
        // The exception must be contained by the pool: its single thread has to survive to run the
        // task posted next.
        void Run() override { throw std::runtime_error("task failed"); }
    };
    Journal journal;
    ThrowingTask failing;
    RecordingTask after(journal, 1);
    ThreadPool pool(1);
    pool.Start();
    pool.PostTask(failing);
    pool.PostTask(after);
    pool.Stop();
    EXPECT_EQ((std::vector<int>{1}), journal.m_order);
}

namespace {

// The handler is a plain function without captures, so its counts live in globals. They are atomic
// because it may run on pool threads, and the test resets them before use.
std::atomic<int> g_threadStarts(0);
std::atomic<int> g_threadFinishes(0);

void CountThreadEvents(ThreadEventID in_event, void* in_context)
{
    // The test registers the handler without a context, so null is what must arrive here.
    EXPECT_EQ(nullptr, in_context);
    (EVENT_THREAD_START == in_event ? g_threadStarts : g_threadFinishes)++;
}

} // namespace

TEST(ThreadPool, EventHandlerSeesEachPooledThread)
{
    Journal journal;
    RecordingTask task(journal, 1);
    g_threadStarts = 0;
    g_threadFinishes = 0;
    ThreadPool pool(1);
    pool.SetThreadEventHandler(&CountThreadEvents);
    EXPECT_EQ(&CountThreadEvents, pool.GetThreadEventHandler());
    pool.Start();
    pool.PostTask(task);
    // The same task object is posted twice, yet one thread serves both runs, so a single start and
    // a single finish are expected.
    pool.PostTask(task);
    pool.Stop();
    EXPECT_EQ(1, g_threadStarts.load());
    EXPECT_EQ(1, g_threadFinishes.load());
}

namespace {

class GatedThread : public Thread
{
public:
    explicit GatedThread(INotifiable* in_notifiable) : Thread(in_notifiable) {}
    // Joins here because DoExecute uses the semaphores of this class. They are destroyed before
    // the base destructor runs, so joining there would be too late for a body still using them.
    ~GatedThread() override { Join(); }

    Semaphore m_started;
    Semaphore m_gate;
    int m_stops = 0;

protected:
    void DoExecute() override
    {
        m_started.Up();
        m_gate.Down();
        // Every run ends in an exception, so the lifecycle test also shows that a failed body
        // still leads to a notification and allows a restart.
        throw std::runtime_error("body failed");
    }
    void DoStop() override { ++m_stops; }
};

class CountingNotifiable : public INotifiable
{
public:
    void Notify() override { ++m_count; }
    // Atomic because the notification may come from the thread that is ending while the test owns
    // the object.
    std::atomic<int> m_count{0};
};

} // namespace

TEST(Thread, LifecycleAndRestart)
{
    CountingNotifiable notifiable;
    GatedThread thread(&notifiable);
    // Joining a thread that was never started returns at once.
    thread.Join(); // never started
    thread.Start();
    thread.m_started.Down();
    EXPECT_TRUE(thread.IsRunning());
    try
    {
        thread.Start();
        FAIL() << "second start";
    }
    catch (const ProductException& e)
    {
        EXPECT_EQ("ThreadAlreadyStarted", e.GetMessageKeyOrText().GetAsUTF8());
    }
    // The body is still blocked at its gate, yet IsRunning turns false: Stop is a request and does
    // not wait for the end. A second Stop does not call DoStop again, so m_stops stays 1.
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(1, thread.m_stops);
    thread.Stop();
    EXPECT_EQ(1, thread.m_stops);
    thread.m_gate.Up();
    // The body's exception ends only the thread.
    thread.Join();
    // A repeated join is harmless and adds no notification; the count goes up once per run.
    thread.Join();
    EXPECT_EQ(1, notifiable.m_count.load());
    // After the join the same object can be started again, and its second run brings the count to
    // 2.
    thread.Start();
    thread.m_started.Down();
    thread.m_gate.Up();
    thread.Join();
    EXPECT_EQ(2, notifiable.m_count.load());
}

TEST(Thread, DetachedThreadRunsFunction)
{
    Semaphore done;
    // The function reaches the semaphore through the untyped parameter. A detached thread cannot
    // be joined, so the semaphore is the test's only sign that it ran.
    Thread::StartDetachedThread([](void* in_parameters) { static_cast<Semaphore*>(in_parameters)->Up(); }, &done);
    EXPECT_TRUE(done.Down());
}
