// Base of objects shared across threads: an atomic reference count, held
// through SharedPtr; the last release calls OnFinalRelease.
#pragma once

#include "Support/TolvaTypes.h"

#include <atomic>

namespace Tolva {
namespace Support {

template <typename T>
class SharedPtr;

class ThreadSafeSharedObject
{
public:
    // Drops a reference taken by hand (see OverrideInitialReferenceCount).
    void ManualRelease() const { Release(); }

protected:
    ThreadSafeSharedObject() : m_refCount(0) {}
    virtual ~ThreadSafeSharedObject();

    // Deletes the object; override to pool it or defer its destruction.
    virtual void OnFinalRelease() const;

    bool HasReferences() const { return 0 != m_refCount.load(std::memory_order_relaxed); }
    // One holder only: nobody else can see a change made through it.
    bool HasOneReference() const { return 1 == m_refCount.load(std::memory_order_acquire); }

    // For an object nobody holds yet.
    void OverrideInitialReferenceCount(tolva_uint32 in_count);

private:
    template <typename T>
    friend class SharedPtr;

    ThreadSafeSharedObject(const ThreadSafeSharedObject&) = delete;
    ThreadSafeSharedObject& operator=(const ThreadSafeSharedObject&) = delete;

    void Retain() const;
    void Release() const;

    mutable std::atomic<tolva_uint32> m_refCount;
};

} // namespace Support
} // namespace Tolva
