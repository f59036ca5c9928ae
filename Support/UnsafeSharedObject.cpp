// Base of shared objects confined to one thread at a time: a plain count.
#include "Support/UnsafeSharedObject.h"

#include "Support/TolvaAbort.h"

using namespace Tolva::Support;

UnsafeSharedObject::~UnsafeSharedObject()
{
    TOLVA_ASSERT(!m_refCount);
}

void UnsafeSharedObject::Retain() const
{
    TOLVA_ASSERT(m_refCount < TOLVA_SIZE_MAX);
    ++m_refCount;
}

void UnsafeSharedObject::Release() const
{
    TOLVA_ASSERT(m_refCount > 0);
    if (0 == --m_refCount)
    {
        delete this;
    }
}
