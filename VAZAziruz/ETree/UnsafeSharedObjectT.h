// An intrusive reference count on top of a node class, for nodes shared
// through SharedPtr. The count is plain: a tree is used by one thread at a time.
#pragma once

#include "Support/TolvaAbort.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

template <class Base>
class UnsafeSharedObjectT : public Base
{
public:
    void Retain() const
    {
        ++m_refCount;
        TOLVA_ASSERT_AS(0 != m_refCount, "++m_refCount");
    }

    // Deletes the object when the last reference goes.
    void Release() const
    {
        TOLVA_ASSERT_AS(0 != m_refCount, "m_refCount");
        if (0 == --m_refCount)
        {
            delete this;
        }
    }

    tolva_uint64 GetReferenceCount() const { return m_refCount; }

protected:
    UnsafeSharedObjectT() : m_refCount(0) {}
    ~UnsafeSharedObjectT() override { TOLVA_ASSERT_AS(0 == m_refCount, "!m_refCount"); }

private:
    mutable tolva_uint64 m_refCount;
};

} // namespace VAZAziruz
} // namespace Tolva
