// Tests of shared: SharedPtr, UnsafeSharedObject, AutoPtr, AutoArrayPtr.
#include "helpers.h"

#include "Support/AutoArrayPtr.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/UnsafeSharedObject.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using ::testing::KilledBySignal;

namespace {

// Reports its destruction through a counter outside the object, which can still be read once the
// object is gone. Held and Override give the tests access to the base class's reference count.
class Counted : public ThreadSafeSharedObject
{
public:
    explicit Counted(std::atomic<int>* io_destroyed) : m_destroyed(io_destroyed) {}
    ~Counted() override { ++*m_destroyed; }
    bool Held() const { return HasReferences(); }
    void Override(tolva_uint32 in_count) { OverrideInitialReferenceCount(in_count); }

private:
    // Not owned, and must outlive the object. It is atomic because the last release may happen on
    // any of the threads in ManyThreadsDestroyOnce.
    std::atomic<int>* m_destroyed;
};

// Survives its last release, the way a pooled object does.
class Pooled : public ThreadSafeSharedObject
{
public:
    ~Pooled() override = default;
    int m_finalReleases = 0;
    bool Held() const { return HasReferences(); }

protected:
    // Counts instead of deleting, so the object outlives its holders and whoever created it must
    // delete it. The cast is needed because the hook is const.
    void OnFinalRelease() const override { ++const_cast<Pooled*>(this)->m_finalReleases; }
};

class Local : public UnsafeSharedObject
{
public:
    explicit Local(int* io_destroyed) : m_destroyed(io_destroyed) {}
    ~Local() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

struct Tracked
{
    explicit Tracked(int* io_destroyed) : m_destroyed(io_destroyed) {}
    ~Tracked() { ++*m_destroyed; }
    int* m_destroyed;
};

} // namespace

TEST(SharedPtr, CountsReferences)
{
    std::atomic<int> destroyed(0);
    Counted* object = new Counted(&destroyed);
    // A new object starts with no references; the first SharedPtr brings the count to one.
    EXPECT_FALSE(object->Held());
    {
        SharedPtr<Counted> first(object);
        EXPECT_TRUE(object->Held());
        SharedPtr<const Counted> second(first);
        SharedPtr<Counted> third(std::move(first));
        EXPECT_TRUE(first.IsNull());
        EXPECT_EQ(object, third.Get());
        // Assigning a pointer to itself, or resetting it to the object it already holds, must
        // leave the count balanced. One release too many would destroy the object early, one
        // retain too many would keep it alive past the scope.
        third = third;
        third.Reset(object);
        EXPECT_TRUE(second == SharedPtr<const Counted>(object));
        EXPECT_EQ(0, destroyed.load());
    }
    EXPECT_EQ(1, destroyed.load());

    Counted* manual = new Counted(&destroyed);
    // Stands in for two holders without any SharedPtr: the first ManualRelease takes the count
    // from 2 to 1, the second to 0, which destroys the object.
    manual->Override(2);
    manual->ManualRelease();
    EXPECT_EQ(1, destroyed.load());
    manual->ManualRelease();
    EXPECT_EQ(2, destroyed.load());

    SharedPtr<Counted> a(new Counted(&destroyed));
    SharedPtr<Counted> b;
    a.Swap(b);
    EXPECT_TRUE(a.IsNull());
    // Assigning a null pointer releases the object that b received in the swap, the third one
    // destroyed.
    b = static_cast<Counted*>(nullptr);
    EXPECT_EQ(3, destroyed.load());
}

TEST(SharedPtr, OverrideOnAHeldObjectIsFatal)
{
    std::atomic<int> destroyed(0);
    SharedPtr<Counted> held(new Counted(&destroyed));
    // EXPECT_EXIT runs the statement in a child process, so the abort does not end the test
    // program. The pattern is matched against what the child writes to stderr.
    EXPECT_EXIT(held->Override(3), KilledBySignal(SIGABRT), "Assertion Failed: !HasReferences\\(\\)");
}

TEST(SharedPtr, FinalReleaseMayKeepTheObject)
{
    Pooled* pooled = new Pooled();
    {
        SharedPtr<Pooled> holder(pooled);
    }
    EXPECT_EQ(1, pooled->m_finalReleases);
    EXPECT_FALSE(pooled->Held());
    {
        // The count may rise from zero again, and dropping it once more calls the hook a second
        // time.
        SharedPtr<Pooled> again(pooled);
        EXPECT_TRUE(pooled->Held());
    }
    EXPECT_EQ(2, pooled->m_finalReleases);
    delete pooled;
}

TEST(SharedPtr, ManyThreadsDestroyOnce)
{
    std::atomic<int> destroyed(0);
    SharedPtr<Counted> shared(new Counted(&destroyed));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // The capture copies shared on the main thread, so each thread owns a reference before
        // shared is reset below. Each pass then adds one reference, moves it and drops it again.
        threads.emplace_back([held = shared]() mutable {
            for (int i = 0; i < 10000; ++i)
            {
                SharedPtr<Counted> copy(held);
                SharedPtr<Counted> moved(std::move(copy));
            }
        });
    }
    shared.Reset();
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(1, destroyed.load());
}

TEST(UnsafeSharedObject, CountsOnOneThread)
{
    int destroyed = 0;
    {
        SharedPtr<Local> first(new Local(&destroyed));
        SharedPtr<Local> second = first;
        first.Reset();
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
    // The bytes of the raw pointer are copied over an empty SharedPtr, so no reference is counted.
    // Its destructor then releases an object whose count is 0 and hits the assertion.
    EXPECT_EXIT(
        {
            int unused = 0;
            Local* unheld = new Local(&unused);
            // A holder that never retained it, as a double release would leave things.
            SharedPtr<Local> stale;
            memcpy(static_cast<void*>(&stale), &unheld, sizeof(unheld));
        },
        KilledBySignal(SIGABRT), "Assertion Failed: m_refCount > 0");
}

TEST(AutoPtr, CopyingTransfersOwnership)
{
    int destroyed = 0;
    AutoPtr<Tracked> source(new Tracked(&destroyed));
    Tracked* raw = source.Get();
    AutoPtr<Tracked> copy(source);
    EXPECT_TRUE(source.IsNull());
    EXPECT_EQ(raw, copy.Get());
    // Attaching the pointer already owned must not delete it.
    copy.Attach(raw);
    EXPECT_EQ(0, destroyed);
    AutoPtr<Tracked> assigned;
    assigned = copy;
    EXPECT_TRUE(copy.IsNull());
    // Taking a new object deletes the one owned before, hence the count of 1.
    assigned = new Tracked(&destroyed);
    EXPECT_EQ(1, destroyed);
    Tracked* detached = assigned.Detach();
    EXPECT_TRUE(assigned.IsNull());
    Tracked* plain = nullptr;
    assigned.Attach(detached);
    // Swap also works with a raw pointer: assigned is left null and plain must now be deleted by
    // hand.
    assigned.Swap(plain);
    EXPECT_EQ(detached, plain);
    EXPECT_TRUE(assigned.IsNull());
    delete plain;
    EXPECT_EQ(2, destroyed);
    {
        AutoPtr<Tracked> scoped(new Tracked(&destroyed));
        // Clear deletes at once and leaves nothing for the destructor, so the count stays at 3
        // after the scope.
        scoped.Clear();
        EXPECT_EQ(3, destroyed);
    }
    EXPECT_EQ(3, destroyed);
}

TEST(AutoArrayPtr, OwnershipAndResizing)
{
    AutoArrayPtr<int> array(10);
    for (int i = 0; i < 10; ++i)
    {
        array[i] = i;
    }
    AutoArrayPtr<int> copy(array);
    EXPECT_TRUE(array.IsNull());
    EXPECT_EQ(0u, array.GetLength());
    EXPECT_EQ(10u, copy.GetLength());

    copy.ResizeExponentially(100);
    // The array may grow beyond the length asked for, here 113 for 100, and the ten old elements
    // are kept.
    EXPECT_EQ(113u, copy.GetLength());
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(i, copy[i]);
    }
    // With true the remaining elements survive the shrinking: 0 + 1 + 2 = 3.
    copy.Resize(3, true);
    int sum = 0;
    for (int value : copy.AsSpan())
    {
        sum += value;
    }
    EXPECT_EQ(3, sum);
    int* before = copy.Get();
    // The length is unchanged, so the same buffer stays in use.
    copy.Resize(3, false);
    EXPECT_EQ(before, copy.Get());

    // Unlike copying, Clone leaves the source its elements and gives the clone a buffer of its
    // own.
    AutoArrayPtr<int> clone = copy.Clone();
    EXPECT_NE(copy.Get(), clone.Get());
    EXPECT_EQ(2, clone[2]);
    AutoArrayPtr<int> other;
    other = clone;
    EXPECT_TRUE(clone.IsNull());
    EXPECT_EQ(3u, other.GetLength());
    int* raw = other.Detach();
    EXPECT_TRUE(other.IsNull());
    // A raw pointer carries no length, so the caller has to supply it.
    other.Attach(raw, 3);
    other.Swap(clone);
    EXPECT_EQ(3u, clone.GetLength());
    EXPECT_EQ(0u, other.GetLength());
}
