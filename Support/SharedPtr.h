// Holder of an object that counts its own references (ThreadSafeSharedObject
// or UnsafeSharedObject); T may be const.
#pragma once

#include <utility>

namespace Tolva {
namespace Support {

template <typename T>
class SharedPtr
{
public:
    SharedPtr() : m_sharedObjPtr(nullptr) {}

    explicit SharedPtr(T* in_object) : m_sharedObjPtr(in_object) { RetainIfSet(m_sharedObjPtr); }

    SharedPtr(const SharedPtr& in_other) : m_sharedObjPtr(in_other.m_sharedObjPtr) { RetainIfSet(m_sharedObjPtr); }

    SharedPtr(SharedPtr&& io_other) noexcept : m_sharedObjPtr(io_other.m_sharedObjPtr)
    {
        io_other.m_sharedObjPtr = nullptr;
    }

    // From a holder of a derived (or less const) type.
    template <typename U>
    SharedPtr(const SharedPtr<U>& in_other) : m_sharedObjPtr(in_other.Get())
    {
        RetainIfSet(m_sharedObjPtr);
    }

    ~SharedPtr() { ReleaseIfSet(m_sharedObjPtr); }

    SharedPtr& operator=(const SharedPtr& in_other)
    {
        Reset(in_other.m_sharedObjPtr);
        return *this;
    }

    SharedPtr& operator=(SharedPtr&& io_other) noexcept
    {
        if (this != &io_other)
        {
            T* old = m_sharedObjPtr;
            m_sharedObjPtr = io_other.m_sharedObjPtr;
            io_other.m_sharedObjPtr = nullptr;
            ReleaseIfSet(old);
        }
        return *this;
    }

    SharedPtr& operator=(T* in_object)
    {
        Reset(in_object);
        return *this;
    }

    // Retains the new object before releasing the old, so resetting to the
    // object already held is safe.
    void Reset(T* in_object = nullptr)
    {
        RetainIfSet(in_object);
        T* old = m_sharedObjPtr;
        m_sharedObjPtr = in_object;
        ReleaseIfSet(old);
    }

    T* Get() const { return m_sharedObjPtr; }
    T* operator->() const { return m_sharedObjPtr; }
    T& operator*() const { return *m_sharedObjPtr; }
    bool IsNull() const { return nullptr == m_sharedObjPtr; }

    bool operator==(const SharedPtr& in_other) const { return m_sharedObjPtr == in_other.m_sharedObjPtr; }
    bool operator!=(const SharedPtr& in_other) const { return m_sharedObjPtr != in_other.m_sharedObjPtr; }

    void Swap(SharedPtr& io_other) noexcept { std::swap(m_sharedObjPtr, io_other.m_sharedObjPtr); }

private:
    static void RetainIfSet(T* in_object)
    {
        if (nullptr != in_object)
        {
            in_object->Retain();
        }
    }

    static void ReleaseIfSet(T* in_object)
    {
        if (nullptr != in_object)
        {
            in_object->Release();
        }
    }

    T* m_sharedObjPtr;
};

} // namespace Support
} // namespace Tolva
