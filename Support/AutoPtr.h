// Single-owner holder. Copying transfers ownership (the source becomes null),
// so factories can hand out their products by value.
#pragma once

#include <utility>

namespace Tolva {
namespace Support {

template <typename T>
struct AutoPtr_DefaultDeallocator
{
    static void Free(const T* in_object) { delete in_object; }
};

template <typename T, typename Deallocator = AutoPtr_DefaultDeallocator<T> >
class AutoPtr
{
public:
    explicit AutoPtr(T* in_object = nullptr) : m_ownedObjPtr(in_object) {}

    AutoPtr(const AutoPtr& in_other) : m_ownedObjPtr(in_other.Release()) {}

    // From a holder of a derived type.
    template <typename U, typename D>
    AutoPtr(const AutoPtr<U, D>& in_other) : m_ownedObjPtr(in_other.Release())
    {
    }

    ~AutoPtr() { Clear(); }

    AutoPtr& operator=(const AutoPtr& in_other)
    {
        if (this != &in_other)
        {
            Attach(in_other.Release());
        }
        return *this;
    }

    AutoPtr& operator=(T* in_object)
    {
        Attach(in_object);
        return *this;
    }

    // Takes ownership and frees the old object; the object already held is kept.
    void Attach(T* in_object)
    {
        if (in_object != m_ownedObjPtr)
        {
            T* old = m_ownedObjPtr;
            m_ownedObjPtr = in_object;
            FreeIfSet(old);
        }
    }

    T* Detach()
    {
        T* object = m_ownedObjPtr;
        m_ownedObjPtr = nullptr;
        return object;
    }

    void Clear() { Attach(nullptr); }

    T* Get() const { return m_ownedObjPtr; }
    T* operator->() const { return m_ownedObjPtr; }
    T& operator*() const { return *m_ownedObjPtr; }
    bool IsNull() const { return nullptr == m_ownedObjPtr; }

    void Swap(AutoPtr& io_other) { std::swap(m_ownedObjPtr, io_other.m_ownedObjPtr); }
    void Swap(T*& io_object) { std::swap(m_ownedObjPtr, io_object); }

private:
    template <typename U, typename D>
    friend class AutoPtr;

    // Transfer out of a holder passed by const reference.
    T* Release() const
    {
        T* object = m_ownedObjPtr;
        m_ownedObjPtr = nullptr;
        return object;
    }

    static void FreeIfSet(T* in_object)
    {
        if (nullptr != in_object)
        {
            Deallocator::Free(in_object);
        }
    }

    mutable T* m_ownedObjPtr;
};

} // namespace Support
} // namespace Tolva
