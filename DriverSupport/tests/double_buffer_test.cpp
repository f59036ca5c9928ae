// Tests of double buffer: DoubleBufferManager, SynchronousQueues.
#include "ds_test_support.h"

#include "DriverSupport/DoubleBuffer/BoundedSynchronousQueue.h"
#include "DriverSupport/DoubleBuffer/DoubleBufferManager.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace DSTest;

namespace {

// Runs a double-buffer manager through its DBM functions, with a callback as producer and the test
// body as consumer. Empty buffers go in through DBMAllowBufferToBePopulated, a worker has the
// callback fill them, DBMGetNextBuffer delivers them in order, and the test hands them back for
// reuse. A null buffer marks the end of the stream, and an exception thrown by the callback comes
// out of DBMGetNextBuffer. Buffers and user data live on the test's stack, so a begun manager is
// stopped, joined and destroyed before they go. The last two tests take the synchronous queues by
// themselves.
struct Batch
{
    int m_number = 0;
};

// Fills batches 1, 2, ... up to m_batches, then ends; or throws at
// m_throwAt; or, with m_gate, waits for the gate before each fill.
struct Producer
{
    int m_batches = 0;
    // Fill counts from 1, so -1 matches no batch and nothing is thrown.
    int m_throwAt = -1;
    // Atomic because the worker writes it while the test thread polls it. It holds the number of
    // the last batch filled, so it stays put when a fill ends the stream or throws.
    std::atomic<int> m_filled{0};
    Support::Semaphore* m_gate = nullptr;

    // Static because the manager takes a plain function pointer; the Producer travels as user
    // data. Returns 1 for a filled buffer and 0 for the end. Reading m_filled and storing it later
    // are separate steps, so the calls must come one at a time.
    static int Fill(void* in_handle, void* in_userData, void* io_buffer)
    {
        Producer& producer = *static_cast<Producer*>(in_userData);
        EXPECT_NE(nullptr, in_handle);
        if (nullptr != producer.m_gate)
        {
            producer.m_gate->Down();
        }
        // With m_batches = 3, calls one to three fill 1, 2 and 3; the fourth gets next = 4 and
        // returns 0. As m_filled stays 3, a further call would end again.
        const int next = producer.m_filled + 1;
        // Tested before the buffer or the count is touched: with m_throwAt = 2, batch 1 is
        // complete and m_filled is still 1 when the error leaves.
        if (next == producer.m_throwAt)
        {
            throw ErrorException(DIAG_GENERAL_ERROR, DS_ERROR, tolva_wstring("DSOpenSSLError"),
                                 std::vector<tolva_wstring>{tolva_wstring("cursor"), tolva_wstring("lost")});
        }
        if (next > producer.m_batches)
        {
            return 0;
        }
        static_cast<Batch*>(io_buffer)->m_number = next;
        // Stored after the number is written, so a thread that reads 2 here knows both batches are
        // complete.
        producer.m_filled = next;
        return 1;
    }
};

// A manager over two buffers, begun.
struct TwoBuffers
{
    // Buffers, callback and user data are in place before DBMBegin, because the worker may call
    // Fill at once. The Producer must be declared before this object so that it outlives the
    // worker.
    explicit TwoBuffers(Producer& io_producer) : m_handle(DBMCreate())
    {
        DBMAllowBufferToBePopulated(m_handle, &m_first);
        DBMAllowBufferToBePopulated(m_handle, &m_second);
        DBMSetRequestBufferCallback(m_handle, &Producer::Fill);
        DBMSetUserData(m_handle, &io_producer);
        DBMBegin(m_handle);
    }
    // Joining comes before destroying, so no fill can still be writing into m_first or m_second.
    // Some tests have already stopped and joined, so both calls must bear being repeated.
    ~TwoBuffers()
    {
        DBMStop(m_handle);
        DBMJoin(m_handle);
        DBMDestroy(m_handle);
    }

    bool IsOneOfOurs(void* in_buffer) const { return (in_buffer == &m_first) || (in_buffer == &m_second); }

    Batch m_first;
    Batch m_second;
    DBMHandle m_handle;
};

// Three batches need one of the two buffers twice, so this passes only if a buffer handed back is
// filled again.
TEST(DoubleBufferManager, ThreeBatchesWithTwoBuffersArriveInOrderThenTheEnd)
{
    Producer producer;
    producer.m_batches = 3;
    TwoBuffers buffers(producer);
    for (int expected = 1; expected <= 3; ++expected)
    {
        void* buffer = DBMGetNextBuffer(buffers.m_handle);
        ASSERT_TRUE(buffers.IsOneOfOurs(buffer));
        EXPECT_EQ(expected, static_cast<Batch*>(buffer)->m_number);
        DBMAllowBufferToBePopulated(buffers.m_handle, buffer);
    }
    EXPECT_EQ(nullptr, DBMGetNextBuffer(buffers.m_handle));
    // The end stays the end.
    EXPECT_EQ(nullptr, DBMGetNextBuffer(buffers.m_handle));
    // No stop is needed first: the worker finished by itself when the callback returned 0.
    DBMJoin(buffers.m_handle);
    EXPECT_EQ(0, DBMIsStillRunning(buffers.m_handle));
}

// With m_batches left at 0, the first call gets next = 1, which is past the end, so no buffer is
// ever filled.
TEST(DoubleBufferManager, ACallbackThatEndsAtOnceGivesTheEndFirst)
{
    Producer producer;
    TwoBuffers buffers(producer);
    EXPECT_EQ(nullptr, DBMGetNextBuffer(buffers.m_handle));
}

TEST(DoubleBufferManager, StoppingWithBothBuffersFullJoins)
{
    Producer producer;
    producer.m_batches = 1000;
    TwoBuffers buffers(producer);
    // Certain to be running: 1000 batches cannot fit into two buffers that nobody empties.
    EXPECT_NE(0, DBMIsStillRunning(buffers.m_handle));
    // Nobody consumes: the worker fills both buffers and waits for more.
    while (producer.m_filled < 2)
    {
        std::this_thread::yield();
    }
    DBMStop(buffers.m_handle);
    DBMJoin(buffers.m_handle);
    EXPECT_EQ(0, DBMIsStillRunning(buffers.m_handle));
    // Exactly two, since a third fill would have needed a buffer to be handed back.
    EXPECT_EQ(2, producer.m_filled.load());
    // After a stop the consumer is never left waiting.
    EXPECT_EQ(nullptr, DBMGetNextBuffer(buffers.m_handle));
}

TEST(DoubleBufferManager, StoppingAWorkerThatWaitsForAFreeBufferJoins)
{
    Producer producer;
    producer.m_batches = 1000;
    TwoBuffers buffers(producer);
    // Taking both buffers and keeping them leaves the worker nothing to fill, so the stop has to
    // wake it from that wait.
    void* first = DBMGetNextBuffer(buffers.m_handle);
    void* second = DBMGetNextBuffer(buffers.m_handle);
    ASSERT_TRUE(buffers.IsOneOfOurs(first));
    ASSERT_TRUE(buffers.IsOneOfOurs(second));
    EXPECT_NE(first, second);
    DBMStop(buffers.m_handle);
    DBMJoin(buffers.m_handle);
    EXPECT_EQ(2, producer.m_filled.load());
}

TEST(DoubleBufferManager, ACallbackThatThrowsEndsTheStreamWithItsError)
{
    Producer producer;
    producer.m_batches = 10;
    producer.m_throwAt = 2;
    TwoBuffers buffers(producer);
    void* first = DBMGetNextBuffer(buffers.m_handle);
    ASSERT_TRUE(buffers.IsOneOfOurs(first));
    EXPECT_EQ(1, static_cast<Batch*>(first)->m_number);
    DBMAllowBufferToBePopulated(buffers.m_handle, first);
    // Batch 1 was filled before the throw and is delivered first; the error takes the place of
    // batch 2.
    const ErrorException error = ErrorOf([&]() { DBMGetNextBuffer(buffers.m_handle); });
    EXPECT_EQ("DSOpenSSLError", KeyOf(error));
    EXPECT_EQ((std::vector<std::string>{"cursor", "lost"}), ParamsOf(error));
    // Reported once; then the plain end.
    EXPECT_EQ(nullptr, DBMGetNextBuffer(buffers.m_handle));
}

TEST(DoubleBufferManager, AnyExceptionOfTheCallbackReachesTheConsumer)
{
    // Ignores its arguments, so no user data is set below. The manager is built by hand because
    // TwoBuffers would install Producer::Fill.
    struct Thrower
    {
        static int Fill(void*, void*, void*) { throw std::runtime_error("not an ErrorException"); }
    };
    Batch first;
    Batch second;
    DBMHandle handle = DBMCreate();
    DBMAllowBufferToBePopulated(handle, &first);
    DBMAllowBufferToBePopulated(handle, &second);
    DBMSetRequestBufferCallback(handle, &Thrower::Fill);
    DBMBegin(handle);
    EXPECT_THROW(DBMGetNextBuffer(handle), std::runtime_error);
    DBMStop(handle);
    DBMJoin(handle);
    DBMDestroy(handle);
}

TEST(DoubleBufferManager, StopWhileTheCallbackRunsThenDestroy)
{
    // Starts at zero, so the first fill blocks in Down until the test calls Up. It is declared
    // outside the inner scope to outlive the worker.
    Support::Semaphore gate(0);
    Producer producer;
    producer.m_batches = 1000;
    producer.m_gate = &gate;
    DBMHandle handle = nullptr;
    {
        TwoBuffers buffers(producer);
        handle = buffers.m_handle;
        DBMStop(handle);
        // The callback that was waiting may finish; its buffer is not delivered.
        gate.Up();
        // A second permit, in case the worker enters another fill before it sees the stop; that
        // fill would otherwise block and the join with it.
        gate.Up();
        DBMJoin(handle);
        EXPECT_EQ(0, DBMIsStillRunning(handle));
    }
    // Each fill uses up one permit and two were given, so 0, 1 or 2 are all valid, depending on
    // when the worker saw the stop.
    EXPECT_LE(producer.m_filled.load(), 2);
}

// Without a begin there is no worker, so nothing is joined. Destroying a null handle must be
// accepted too.
TEST(DoubleBufferManager, AManagerNeverBegunStopsAndFrees)
{
    DBMHandle handle = DBMCreate();
    Batch buffer;
    DBMAllowBufferToBePopulated(handle, &buffer);
    DBMStop(handle);
    EXPECT_EQ(0, DBMIsStillRunning(handle));
    DBMDestroy(handle);
    DBMDestroy(nullptr);
}

TEST(DoubleBufferManager, ASecondBeginIsRefusedAndTheWorkerGoesOn)
{
    Producer producer;
    producer.m_batches = 2;
    TwoBuffers buffers(producer);
    EXPECT_EQ("ThreadAlreadyStarted", KeyOf(ErrorOf([&]() { DBMBegin(buffers.m_handle); })));
    // The refused begin must leave the first worker's stream intact, so batch 1 still arrives.
    void* buffer = DBMGetNextBuffer(buffers.m_handle);
    ASSERT_TRUE(buffers.IsOneOfOurs(buffer));
    EXPECT_EQ(1, static_cast<Batch*>(buffer)->m_number);
}

// A pool of its own in place of the driver's for the length of a test; a
// fresh driver's pool, started as the bootstrap starts it, afterwards.
struct PoolScope
{
    explicit PoolScope(tolva_uint32 in_threads)
    {
        typedef Support::SingletonWrapperT<Support::ThreadPool> Pool;
        if (Pool::IsSet())
        {
            // Read before the pool is replaced, as it can no longer be asked for afterwards.
            m_handler = Pool::GetInstance()->GetThreadEventHandler();
            m_hadPool = true;
            Pool::GetInstance()->Stop();
        }
        Pool::SetInstance(new Support::ThreadPool(in_threads));
        Pool::GetInstance()->Start();
    }
    ~PoolScope()
    {
        typedef Support::SingletonWrapperT<Support::ThreadPool> Pool;
        Pool::GetInstance()->Stop();
        Pool::SetInstance(nullptr);
        if (m_hadPool)
        {
            // Built with the default thread count, not in_threads. The handler is set before Start
            // so that it is in place when the threads begin.
            Pool::SetInstance(new Support::ThreadPool());
            Pool::GetInstance()->SetThreadEventHandler(m_handler);
            Pool::GetInstance()->Start();
        }
    }

    Support::EventHandler m_handler = nullptr;
    bool m_hadPool = false;
};

// Where each fill ran.
struct ThreadRecorder
{
    // One entry for each fill, across all managers. It has no lock: the fills share the pool's
    // single thread, and the test reads it after the last join.
    std::vector<std::thread::id> m_threads;

    static int Fill(void*, void* in_userData, void* io_buffer)
    {
        ThreadRecorder& recorder = *static_cast<ThreadRecorder*>(in_userData);
        recorder.m_threads.push_back(std::this_thread::get_id());
        static_cast<Batch*>(io_buffer)->m_number = static_cast<int>(recorder.m_threads.size());
        // Fills 3, 6 and 9 return 0, so each manager gets two batches and then the end.
        return (recorder.m_threads.size() % 3 == 0) ? 0 : 1;
    }
};

// With the driver's pool the worker is one of its tasks: managers begun one
// after another on a pool of one thread all fill on that thread, never on
// the consumer's; and a buffer the consumer holds at the start joins the
// circulation when handed back.
TEST(DoubleBufferManager, WorkersRunAsTasksOfThePoolAndTakeBackAHeldBuffer)
{
    // Declared first, so the pool outlives the managers whose workers run on it.
    PoolScope pool(1);
    ThreadRecorder recorder;
    for (int manager = 0; manager < 3; ++manager)
    {
        Batch held;
        Batch free;
        DBMHandle handle = DBMCreate();
        DBMAllowBufferToBePopulated(handle, &free);
        DBMSetRequestBufferCallback(handle, &ThreadRecorder::Fill);
        DBMSetUserData(handle, &recorder);
        // The 1 matches the one buffer, held, that the test keeps back at the start.
        DBMBegin(handle, 1);
        void* first = DBMGetNextBuffer(handle);
        EXPECT_EQ(&free, first);
        // The test still has the first buffer, so held is the only one the worker can fill next.
        DBMAllowBufferToBePopulated(handle, &held);
        void* second = DBMGetNextBuffer(handle);
        EXPECT_EQ(&held, second);
        // The numbering runs on across managers: manager 1 makes fills 4, 5 and 6, so its second
        // batch is 3 * 1 + 2 = 5.
        EXPECT_EQ(3 * manager + 2, static_cast<Batch*>(second)->m_number);
        // The call that ends the stream needs a buffer as well; this one lets the third fill run
        // and return 0.
        DBMAllowBufferToBePopulated(handle, first);
        EXPECT_EQ(nullptr, DBMGetNextBuffer(handle));
        DBMStop(handle);
        DBMJoin(handle);
        DBMDestroy(handle);
    }
    ASSERT_EQ(9u, recorder.m_threads.size());
    for (const std::thread::id& thread : recorder.m_threads)
    {
        EXPECT_EQ(recorder.m_threads.front(), thread);
    }
    EXPECT_NE(std::this_thread::get_id(), recorder.m_threads.front());
}

TEST(SynchronousQueues, FifoOrderTimedWaitsAndSlots)
{
    Support::SynchronousQueue<int> queue;
    int value = 0;
    // A timeout of 0 does not wait: on an empty queue it reports false at once.
    EXPECT_FALSE(queue.Dequeue(value, 0));
    queue.Enqueue(1);
    queue.Enqueue(2);
    EXPECT_EQ(2u, queue.GetSize());
    queue.Dequeue(value);
    EXPECT_EQ(1, value);
    EXPECT_TRUE(queue.Dequeue(value, 0));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(queue.IsEmpty());

    Support::BoundedSynchronousQueue<int> bounded(1);
    bounded.Enqueue(7);
    // The single slot is taken by the 7, so none can be had until the dequeue below frees it.
    EXPECT_FALSE(bounded.AcquireSlot(0));
    bounded.Dequeue(value);
    EXPECT_EQ(7, value);
    EXPECT_TRUE(bounded.AcquireSlot(0));
    // A slot taken without an entry must be given back. It never counted as an entry, so the size
    // is 0.
    bounded.ReleaseSlot();
    EXPECT_EQ(0u, bounded.GetSize());
}

TEST(SynchronousQueues, AConsumerOnAnotherThreadGetsEveryEntryInOrder)
{
    // Room for two against 500 entries makes the producer wait whenever the consumer falls behind.
    Support::BoundedSynchronousQueue<int> queue(2);
    std::vector<int> received;
    std::thread consumer([&]() {
        for (int i = 0; i < 500; ++i)
        {
            int value = 0;
            queue.Dequeue(value);
            received.push_back(value);
        }
    });
    for (int i = 0; i < 500; ++i)
    {
        queue.Enqueue(i);
    }
    // Only the consumer touches received until this join; after it the test thread may read the
    // vector without a lock.
    consumer.join();
    ASSERT_EQ(500u, received.size());
    for (int i = 0; i < 500; ++i)
    {
        EXPECT_EQ(i, received[i]);
    }
}

} // namespace
