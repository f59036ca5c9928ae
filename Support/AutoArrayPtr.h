// Owning holder of an array and its length. Copying transfers ownership.
#pragma once

#include "Support/TolvaTypes.h"

#include <algorithm>
#include <utility>

namespace Tolva {
namespace Support {

// Keeps an array from new[] together with its length and frees it with delete[] in the destructor.
// Copy construction and assignment empty their source, so an array has one holder at a time and
// can be passed or returned by value without copying elements. Clone and CopyOf duplicate the
// elements, and ResizeExponentially picks a length and leaves the reallocation to Resize.
template <typename T>
class AutoArrayPtr
{
public:
    // A view of the elements.
    struct Span
    {
        T* m_data;
        tolva_size_t m_length;
        T* begin() const { return m_data; }
        T* end() const { return m_data + m_length; }
        tolva_size_t size() const { return m_length; }
    };

    AutoArrayPtr() : m_length(0), m_ownedObjPtr(nullptr) {}

    AutoArrayPtr(T* in_array, tolva_size_t in_length) : m_length(in_length), m_ownedObjPtr(in_array) {}

    // A length of zero allocates nothing, so IsNull is then true. Elements of built-in types start
    // uninitialised.
    explicit AutoArrayPtr(tolva_size_t in_length)
        : m_length(in_length), m_ownedObjPtr((0 == in_length) ? nullptr : new T[in_length])
    {
    }

    AutoArrayPtr(const AutoArrayPtr& in_other) : m_length(in_other.m_length), m_ownedObjPtr(in_other.m_ownedObjPtr)
    {
        in_other.m_ownedObjPtr = nullptr;
        in_other.m_length = 0;
    }

    ~AutoArrayPtr() { delete[] m_ownedObjPtr; }

    AutoArrayPtr& operator=(const AutoArrayPtr& in_other)
    {
        if (this != &in_other)
        {
            // The source is emptied before Attach frees this holder's old array and takes the new
            // one.
            T* array = in_other.m_ownedObjPtr;
            const tolva_size_t length = in_other.m_length;
            in_other.m_ownedObjPtr = nullptr;
            in_other.m_length = 0;
            Attach(array, length);
        }
        return *this;
    }

    T* Get() const { return m_ownedObjPtr; }
    tolva_size_t GetLength() const { return m_length; }
    bool IsNull() const { return nullptr == m_ownedObjPtr; }
    // The index is not checked and must be below GetLength.
    T& operator[](tolva_size_t in_index) const { return m_ownedObjPtr[in_index]; }
    T& operator*() const { return *m_ownedObjPtr; }
    Span AsSpan() const { return Span{m_ownedObjPtr, m_length}; }

    // Frees the old array, unless it is the one given.
    void Attach(T* in_array, tolva_size_t in_length)
    {
        if (in_array != m_ownedObjPtr)
        {
            delete[] m_ownedObjPtr;
            m_ownedObjPtr = in_array;
        }
        m_length = in_length;
    }

    // The caller must release the result with delete[].
    T* Detach()
    {
        T* array = m_ownedObjPtr;
        m_ownedObjPtr = nullptr;
        m_length = 0;
        return array;
    }

    void Swap(AutoArrayPtr& io_other)
    {
        std::swap(m_ownedObjPtr, io_other.m_ownedObjPtr);
        std::swap(m_length, io_other.m_length);
    }

    AutoArrayPtr Clone() const { return CopyOf(m_ownedObjPtr, m_length); }

    static AutoArrayPtr CopyOf(const T* in_array, tolva_size_t in_length)
    {
        AutoArrayPtr copy(in_length);
        // With a length of zero in_array may be null.
        if (0 != in_length)
        {
            std::copy(in_array, in_array + in_length, copy.m_ownedObjPtr);
        }
        return copy;
    }

    // A new array of in_length elements, keeping the first ones when asked.
    void Resize(tolva_size_t in_length, bool in_keep)
    {
        // An unchanged length keeps the array and its contents even when in_keep is false.
        if ((in_length == m_length) && (nullptr != m_ownedObjPtr))
        {
            return;
        }
        T* array = (0 == in_length) ? nullptr : new T[in_length];
        if (in_keep && (nullptr != m_ownedObjPtr))
        {
            // Copies no more than both arrays hold: going from 5 to 3 elements copies 3.
            std::copy(m_ownedObjPtr, m_ownedObjPtr + std::min(m_length, in_length), array);
        }
        delete[] m_ownedObjPtr;
        m_ownedObjPtr = array;
        m_length = in_length;
    }

    // Grows by steps of 1.5 until at least in_length, keeping the contents.
    void ResizeExponentially(tolva_size_t in_length)
    {
        // The size is a double so that fractions add up. From length 1, whole numbers would stay
        // at 1, while here 1.5 becomes 2.25. From 3 with 7 wanted, 4.5, 6.75 and 10.125 give 10.
        double size = static_cast<double>(m_length);
        tolva_size_t newLength = m_length;
        // The body runs at least once, so a length of 10 grows to 15 even if 5 is asked for.
        do
        {
            size *= 1.5;
            newLength = static_cast<tolva_size_t>(size);
        } while ((newLength < in_length) && (0 != newLength) && (size < static_cast<double>(in_length)));
        // Covers an empty holder, where multiplying leaves 0 and ends the loop.
        if (newLength < in_length)
        {
            newLength = in_length;
        }
        Resize(newLength, true);
    }

private:
    // Both are mutable because copying takes a const source and still has to empty it.
    mutable tolva_size_t m_length;
    mutable T* m_ownedObjPtr;
};

} // namespace Support
} // namespace Tolva
