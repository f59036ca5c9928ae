// Base of objects shared across threads: an atomic reference count, held through SharedPtr.
#include "Support/ThreadSafeSharedObject.h"

#include "Support/TolvaAbort.h"

using namespace Tolva::Support;

ThreadSafeSharedObject::~ThreadSafeSharedObject()
{
    TOLVA_ASSERT(!m_refCount.load(std::memory_order_relaxed));
}

void ThreadSafeSharedObject::OnFinalRelease() const
{
    delete this;
}

void ThreadSafeSharedObject::OverrideInitialReferenceCount(tolva_uint32 in_count)
{
    TOLVA_ASSERT(!HasReferences());
    m_refCount.store(in_count, std::memory_order_seq_cst);
}

void ThreadSafeSharedObject::Retain() const
{
    TOLVA_ASSERT(m_refCount.fetch_add(1u, std::memory_order_relaxed) + 1 != 0);
}

void ThreadSafeSharedObject::Release() const
{
    // acq_rel: the thread that frees must see every other owner's writes.
    if (1u == m_refCount.fetch_sub(1u, std::memory_order_acq_rel))
    {
        OnFinalRelease();
    }
}
